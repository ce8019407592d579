// TMyEllipse: the ellipse inscribed in a rectangle's four corners, in the rectangle's own frame.
#include <cmath>
#include <numbers>

#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"
#include "surface/SurfacePriv.h"

namespace cad {

TMyEllipse::TMyEllipse(TZiVAD* ACAD) : TMyRectangle(ACAD) {}

TPaintReach TMyEllipse::PaintReach(Double Z) const {
  // The outline is laid out from the own-frame size rounded to whole logical units, so it can
  // reach past the points by a fraction of Zoom (further along a diagonal when turned) plus a
  // pixel of rounding.
  return {0.75 * Z + 1, false};
}

namespace {

// The 73 outline vertices about the device point C into V (which keeps its storage).
void OutlineInto(const TMyEllipse& E, TMyPoint C, TArrPoint& V) {
  V.resize(73);
  const Double Z = E.Zoom();
  const Double Th = E.Angle();
  const TMyRect R = E.UnrotatedBounds();
  const Double A = Z * TMyShape::RoundedWidth(R) / 2;
  const Double B = Z * TMyShape::RoundedHeight(R) / 2;
  const Double CosT = std::cos(Th), SinT = std::sin(Th);
  // Every 5 degrees; the last vertex repeats the first. The 73 sines and cosines are the same for
  // every ellipse, so they are computed once.
  struct TTable {
    Double Sin[73], Cos[73];
    TTable() {
      for (int i = 0; i <= 72; ++i) {
        const Double t = i * std::numbers::pi / 36;
        Sin[i] = std::sin(t);
        Cos[i] = std::cos(t);
      }
    }
  };
  static const TTable T;
  for (int i = 0; i <= 72; ++i) {
    const Double S = T.Sin[i], Co = T.Cos[i];
    V[i] = {Round(A * S * CosT - B * Co * SinT + C.X), Round(A * S * SinT + B * Co * CosT + C.Y)};
  }
}

}  // namespace

TArrPoint TMyEllipse::OutlineVertices(TMyPoint C) const {
  TArrPoint V;
  if (!Points.empty()) OutlineInto(*this, C, V);
  return V;
}

void TMyEllipse::Draw(TCanvas& Canvas) {
  if (!Points.empty()) {
    PrepareCanvas(Canvas);
    // The surface's buffer is reused between calls: the painter calls this for every ellipse.
    TArrPoint Local;
    TArrPoint& V = Surface ? detail::ScratchOf(*Surface).Outline : Local;
    OutlineInto(*this, GetZoomedCentre(), V);
    FillAndStrokePolygon(Canvas, V, true, 73);
  }
  DrawInfoText(Canvas);
}

void TMyEllipse::DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  if (Points.empty()) return;
  TMyPoint C = GetZoomedCentre();
  C.X += Single(ToPoint.X - FromPoint.X);
  C.Y += Single(ToPoint.Y - FromPoint.Y);
  const TArrPoint V = OutlineVertices(C);
  Canvas.BeginPath();
  Canvas.MoveTo(V[0].X, V[0].Y);
  for (std::size_t i = 1; i < V.size(); ++i) Canvas.LineTo(V[i].X, V[i].Y);
  Canvas.EndPath();
  Canvas.StrokeAndFillPath();
}

void TMyEllipse::DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) {
  Canvas.Ellipse(P1.X, P1.Y, P2.X, P2.Y);
}

void TMyEllipse::MakeInfo(String& Text) {
  if (Points.empty() || Surface == nullptr) return;
  const TMyRect R = UnrotatedBounds();
  const Extended W = RoundedWidth(R), H = RoundedHeight(R);
  Text = Surface->AreaText(std::numbers::pi_v<Extended> * (W / 2) * (H / 2));
  SetInfo(Text);
}

}  // namespace cad
