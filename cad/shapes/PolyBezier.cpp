// TMyPolyBezier: the curve adds no state of its own; it is built like the base shape.
#include "cad/ShapeKinds.h"

namespace cad {

TMyPolyBezier::TMyPolyBezier(TZiVAD* ACAD) : TMyShape(ACAD) {}

}  // namespace cad
