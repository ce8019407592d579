// TMyPolyLine and TMyPolygon: construction (neither adds fields of its own).
#include "cad/ShapeKinds.h"

namespace cad {

TMyPolyLine::TMyPolyLine(TZiVAD* ACAD) : TMyLine(ACAD) { FArrowStyle = TArrowStyle::ANone; }

TMyPolygon::TMyPolygon(TZiVAD* ACAD) : TMyPolyLine(ACAD) {}

}  // namespace cad
