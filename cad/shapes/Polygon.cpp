// TMyPolyLine and TMyPolygon: construction (neither adds fields of its own).
#include <algorithm>

#include "cad/ShapeKinds.h"

namespace cad {

TMyPolyLine::TMyPolyLine(TZiVAD* ACAD) : TMyLine(ACAD) { FArrowStyle = TArrowStyle::ANone; }

TMyPolygon::TMyPolygon(TZiVAD* ACAD) : TMyPolyLine(ACAD) {}

TMyPoint TMyPolygon::GradientOrigin(const TMyRect& Own) const {
  const TMyPoint Lo{Own.Left, Own.Top}, Hi{Own.Right, Own.Bottom};
  const TMyPoint Corners[4] = {Lo, {Hi.X, Lo.Y}, Hi, {Lo.X, Hi.Y}};
  TMyPoint TopLeft{1e30f, 1e30f};
  for (const TMyPoint& K : Corners) {
    const TMyPoint B = RotatePoint(K, Centre, FAngle);
    TopLeft = {std::min(TopLeft.X, B.X), std::min(TopLeft.Y, B.Y)};
  }
  return TopLeft;
}

}  // namespace cad
