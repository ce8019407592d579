// TMyElliArc: construction and copying of the arc, chord and sector shape.
#include "cad/ShapeKinds.h"

namespace cad {

TMyElliArc::TMyElliArc(TZiVAD* ACAD) : TMyShape(ACAD) {
  FArcStyle = TArcStyle::asArc;
  FArcMode = TArcMode::amCircle;
}

void TMyElliArc::AssignShape(const TMyShape& Source) {
  TMyShape::AssignShape(Source);
  if (const auto* A = ShapeCast<TMyElliArc>(&Source); A && A != this) {
    FArcStyle = A->FArcStyle;
    FArcMode = A->FArcMode;
  }
}

}  // namespace cad
