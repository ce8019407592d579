// TMyLine: construction and copying of the straight-segment shape and its arrow settings.
#include "cad/ShapeKinds.h"
#include "cad/Surface.h"

namespace cad {

TMyLine::TMyLine(TZiVAD* ACAD) : TMyShape(ACAD) {
  if (Surface) {
    FArrowOffset = Surface->ArrowOffset();
    FArrowLength = Surface->ArrowLength();
    FArrowAngle = Surface->ArrowAngle();
    FArrowStyle = Surface->ArrowStyle();
  }
}

void TMyLine::AssignShape(const TMyShape& Source) {
  TMyShape::AssignShape(Source);
  if (const auto* L = ShapeCast<TMyLine>(&Source); L && L != this) {
    FArrowLength = L->FArrowLength;
    FArrowAngle = L->FArrowAngle;
    FArrowStyle = L->FArrowStyle;
    FArrowOffset = L->FArrowOffset;
  }
}

TPaintReach TMyLine::PaintReach(Double) const {
  // Arrowhead barbs are at most 255 pixels long (their length is carried in a byte).
  return {FArrowStyle != TArrowStyle::ANone ? 256.0 : 0.0, false};
}

}  // namespace cad
