// TMyLinkLine, TMyLinkPoint and TMyLineLinkLine: construction and copying of the connector
// shapes.
#include "cad/ShapeKinds.h"
#include "cad/Surface.h"

namespace cad {

// =============================================================================================
// TMyLinkLine
// =============================================================================================

TMyLinkLine::TMyLinkLine(TZiVAD* ACAD) : TMyLine(ACAD) {
  FIsLinkLine = true;
  if (Surface) FLinkLineDrawStyle = Surface->LinkLineDrawStyle();
}

void TMyLinkLine::AssignShape(const TMyShape& Source) {
  TMyLine::AssignShape(Source);
  if (const auto* L = dynamic_cast<const TMyLinkLine*>(&Source); L && L != this) {
    EndShapeIndex = L->EndShapeIndex;
    EndAnchor = L->EndAnchor;
    FLinkLineDrawStyle = L->FLinkLineDrawStyle;
    StartShapeIndex = L->StartShapeIndex;
    StartAnchor = L->StartAnchor;
  }
}

// =============================================================================================
// TMyLinkPoint and TMyLineLinkLine
// =============================================================================================

TMyLinkPoint::TMyLinkPoint(TZiVAD* ACAD) : TMyRectangle(ACAD) { FSize = 8; }

TMyLineLinkLine::TMyLineLinkLine(TZiVAD* ACAD) : TMyLinkPoint(ACAD) {}

}  // namespace cad
