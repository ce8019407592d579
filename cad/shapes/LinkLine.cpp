// TMyLinkLine, TMyLinkPoint and TMyLineLinkLine: construction and copying of the connector
// shapes.
#include <algorithm>
#include <cmath>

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
  if (const auto* L = ShapeCast<TMyLinkLine>(&Source); L && L != this) {
    EndShapeIndex = L->EndShapeIndex;
    EndAnchor = L->EndAnchor;
    FLinkLineDrawStyle = L->FLinkLineDrawStyle;
    StartShapeIndex = L->StartShapeIndex;
    StartAnchor = L->StartAnchor;
  }
}

TPaintReach TMyLinkLine::PaintReach(Double Z) const {
  TPaintReach R = TMyLine::PaintReach(Z);
  R.Pixels = std::max(R.Pixels, std::abs(double(HopSize)) * Z + 2);
  return R;
}

// =============================================================================================
// TMyLinkPoint and TMyLineLinkLine
// =============================================================================================

TMyLinkPoint::TMyLinkPoint(TZiVAD* ACAD) : TMyRectangle(ACAD) { FSize = 8; }

TMyLineLinkLine::TMyLineLinkLine(TZiVAD* ACAD) : TMyLinkPoint(ACAD) {}

}  // namespace cad
