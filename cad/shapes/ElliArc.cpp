// TMyElliArc: the curve through three points. Circle mode draws the arc of the circle through
// them (open, or closed as a chord or sector and filled); ellipse mode draws a quarter-ellipse
// arc with the middle point as the corner of its control polygon.
#include <algorithm>
#include <cmath>
#include <utility>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

// Exact products of device coordinates: a coordinate is 32 bits, so a product of two sums or
// differences needs 66 bits and a difference of two such products one more.
__extension__ typedef __int128 TWide;

// A curve has at most this many steps. Three nearly collinear points make a circle with a radius
// of millions of pixels, whose arc would otherwise take tens of millions of vertices on every
// paint and hit test; at this count the chords of a circle of that size still stay within a
// pixel or two of it, and the circles people draw never reach it.
constexpr int MaxArcSteps = 16384;

// Full turn and quarter turn as the arc's angle arithmetic has always written them.
constexpr double FullTurn = 6.28319;
constexpr double QuarterTurn = 1.5707962;

void Emit(TCanvas& Canvas, const TArrPoint& V) {
  if (V.empty()) return;
  Canvas.MoveTo(V[0].X, V[0].Y);
  for (std::size_t i = 1; i < V.size(); ++i) Canvas.LineTo(V[i].X, V[i].Y);
}

// Device points of the arc: the rounded zoomed points, the last existing one repeated where
// fewer than three exist.
void DevicePoints(const TMyShape& S, TPoint Q[3]) {
  const int N = std::min(S.PointCount(), 3);
  for (int i = 0; i < 3; ++i) Q[i] = RoundPoint(S.ZoomedPoint(std::min(i, N - 1)));
}

int HandleAt(TMyShape& S, TPoint P) {
  S.HotIndex = -1;
  const long long H = S.Surface != nullptr ? S.Surface->HotSize() : 0;
  for (int i = 0; i < S.PointCount(); ++i) {
    const TPoint M = RoundPoint(S.ZoomedPoint(i));
    // In 64 bits: a point far out rounds to the int limits, where M +- H would overflow.
    if (P.X >= M.X - H && P.X < M.X + H && P.Y >= M.Y - H && P.Y < M.Y + H) S.HotIndex = i;
  }
  return S.HotIndex;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Curve hit test, shared with the Bezier curve
// ---------------------------------------------------------------------------------------------

bool NearPolyline(const TArrPoint& V, TPoint P, int Tolerance) {
  const auto Near = [&](long double DX, long double DY) {
    return Round(double(std::sqrt(DX * DX + DY * DY))) < Tolerance;
  };
  if (V.size() == 1)
    return Near(static_cast<long double>(P.X) - V[0].X, static_cast<long double>(P.Y) - V[0].Y);
  for (std::size_t i = 0; i + 1 < V.size(); ++i) {
    const long double AX = V[i].X, AY = V[i].Y;
    const long double BX = V[i + 1].X, BY = V[i + 1].Y;
    const long double EX = BX - AX, EY = BY - AY;
    const long double PX = static_cast<long double>(P.X) - AX,
                      PY = static_cast<long double>(P.Y) - AY;
    const long double L2 = EX * EX + EY * EY;
    // The nearest point of the segment: its parameter clamped to the segment's ends.
    const long double T = L2 > 0 ? std::clamp((PX * EX + PY * EY) / L2, 0.0L, 1.0L) : 0.0L;
    if (Near(PX - T * EX, PY - T * EY)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// TMyElliArc - construction and copying
// ---------------------------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------------------------
// TMyElliArc - the two curves
// ---------------------------------------------------------------------------------------------

TMyElliArc::TCircleArc TMyElliArc::CircleArcGeometry(TPoint Q0, TPoint Q1, TPoint Q2) {
  TCircleArc G;
  if (Q1 == Q2) return G;
  const TWide X0 = Q0.X, Y0 = Q0.Y, X1 = Q1.X, Y1 = Q1.Y, X2 = Q2.X, Y2 = Q2.Y;
  const TWide A = (X0 - X1) * (X0 + X1) + (Y0 - Y1) * (Y0 + Y1);
  const TWide B = (X2 - X1) * (X2 + X1) + (Y2 - Y1) * (Y2 + Y1);
  const TWide D = (X0 - X1) * (Y2 - Y1) - (X1 - X2) * (Y1 - Y0);
  if (D == 0) return G;  // collinear: no circle
  // The centre's products leave the exact range: they are taken in floating point.
  const long double Ad = static_cast<long double>(A), Bd = static_cast<long double>(B),
                    D2 = 2 * static_cast<long double>(D);
  const long double Cx =
      (static_cast<long double>(Y2 - Y1) * Ad + static_cast<long double>(Y1 - Y0) * Bd) / D2;
  const long double Cy =
      (static_cast<long double>(X1 - X2) * Ad + static_cast<long double>(X0 - X1) * Bd) / D2;
  const long double R =
      std::hypot(static_cast<long double>(Q0.X) - Cx, static_cast<long double>(Q0.Y) - Cy);
  G.Cx = double(Cx);
  G.Cy = double(Cy);
  G.R = double(R);
  // A point straight above or below the centre gets its quarter turn without atan2.
  const auto AngleOf = [&G](TPoint Q) {
    if (double(Q.X) == G.Cx) return double(Q.Y) <= G.Cy ? -QuarterTurn : QuarterTurn;
    return std::atan2(double(Q.Y) - G.Cy, double(Q.X) - G.Cx);
  };
  const double A0 = AngleOf(Q0);
  double A1 = AngleOf(Q2);
  // A chord of about S * 25.4 pixels per step, finer on small circles.
  const double S = G.R < 5.08 ? 0.015 : G.R < 7.62 ? 0.06 : G.R < 25.4 ? 0.075 : 0.15;
  double DA = S * 25.4 / G.R;
  if (A1 < A0) A1 += FullTurn;
  double Span = A1 - A0;
  int N = Round(Span / DA + 0.5);
  if (N == 0) {
    // Start and end at the same angle: the full circle.
    Span = FullTurn;
    N = Round(FullTurn / DA + 0.5);
  }
  if (N > MaxArcSteps || N < 0) {
    N = MaxArcSteps;
    DA = Span / N;
  }
  G.A0 = A0;
  G.DA = DA;
  G.N = N;
  G.Valid = std::isfinite(G.Cx) && std::isfinite(G.Cy) && std::isfinite(G.R) && G.R > 0;
  return G;
}

TArrPoint TMyElliArc::CircleArcVertices(TPoint Q0, TPoint Q1, TPoint Q2) const {
  TArrPoint V;
  const TCircleArc G = CircleArcGeometry(Q0, Q1, Q2);
  if (!G.Valid) return V;
  V.reserve(std::size_t(G.N) + 3);
  for (int k = 0; k <= G.N; ++k) {
    const double A = G.A0 + k * G.DA;
    V.push_back({Round(G.R * std::cos(A) + G.Cx), Round(G.R * std::sin(A) + G.Cy)});
  }
  if (FArcStyle == TArcStyle::asChord) {
    V.push_back(V[0]);
  } else if (FArcStyle == TArcStyle::asSector) {
    V.push_back({Round(G.Cx), Round(G.Cy)});
    V.push_back(V[0]);
  }
  return V;
}

int TMyElliArc::ConicArcSteps(TPoint Q0, TPoint Q1, TPoint Q2) {
  // From the length of the control polygon, which only vanishes with the arc itself.
  const double L = std::hypot(double(Q1.X) - Q0.X, double(Q1.Y) - Q0.Y) +
                   std::hypot(double(Q2.X) - Q1.X, double(Q2.Y) - Q1.Y);
  return std::min(Round(std::sqrt(100 * L)), MaxArcSteps);
}

TArrPoint TMyElliArc::ConicArcVertices(TPoint Q0, TPoint Q1, TPoint Q2) {
  const int N = ConicArcSteps(Q0, Q1, Q2);
  TArrPoint V;
  V.reserve(std::size_t(N) + 2);
  V.push_back(Q0);
  // The rational quadratic Bezier with weights 1, 1, 2: t = 0 gives Q0, t = 1 gives Q2.
  const double Rx = double(Q0.X) - 2.0 * Q1.X + 2.0 * Q2.X;
  const double Ry = double(Q0.Y) - 2.0 * Q1.Y + 2.0 * Q2.Y;
  const double Ux = 2.0 * (double(Q1.X) - Q0.X), Uy = 2.0 * (double(Q1.Y) - Q0.Y);
  for (int k = 1; k <= N; ++k) {
    const double T = double(k) / N, W = 1 + T * T;
    V.push_back({Round((Rx * T * T + Ux * T + Q0.X) / W), Round((Ry * T * T + Uy * T + Q0.Y) / W)});
  }
  V.push_back(Q2);
  return V;
}

void TMyElliArc::DrawCircleArc(TCanvas& Canvas, TPoint Q0, TPoint Q1, TPoint Q2, bool Fill) {
  const TArrPoint V = CircleArcVertices(Q0, Q1, Q2);
  if (V.empty()) return;
  if (Fill && FArcStyle != TArcStyle::asArc) {
    // The brush only: a chord or sector has no gradient.
    TBrush Grey;
    Canvas.FillRgn(TRegion::Polygon(V, TPolyFillMode::ALTERNATE),
                   FillBrushFor(Canvas, FBrush, Grey));
  }
  Emit(Canvas, V);
}

void TMyElliArc::DrawConicArc(TCanvas& Canvas, TPoint Q0, TPoint Q1, TPoint Q2) {
  Emit(Canvas, ConicArcVertices(Q0, Q1, Q2));
}

// ---------------------------------------------------------------------------------------------
// TMyElliArc - drawing
// ---------------------------------------------------------------------------------------------

void TMyElliArc::Draw(TCanvas& Canvas) {
  if (!Points.empty()) {
    PrepareCanvas(Canvas);
    TPoint Q[3];
    DevicePoints(*this, Q);
    Canvas.BeginPath();
    bool Selected = false;
    const auto Old = SelectGeometricPen(Canvas, FPen.Style(), FPen.Width(), FPen.Color(), Selected);
    // The chord or sector fill is painted at once; the outline goes into the path.
    if (FArcMode == TArcMode::amEllipse)
      DrawConicArc(Canvas, Q[0], Q[1], Q[2]);
    else
      DrawCircleArc(Canvas, Q[0], Q[1], Q[2], true);
    Canvas.EndPath();
    Canvas.StrokePath();
    if (Selected) Canvas.RestoreGeometricPen(Old);
  }
  DrawInfoText(Canvas);
}

namespace {

// The feedback curve through three device points, with the canvas as the caller set it.
void DrawFeedback(TMyElliArc& A, TCanvas& Canvas, const TPoint Q[3]) {
  if (A.ArcMode() == TArcMode::amEllipse)
    A.DrawConicArc(Canvas, Q[0], Q[1], Q[2]);
  else
    A.DrawCircleArc(Canvas, Q[0], Q[1], Q[2], false);
}

}  // namespace

void TMyElliArc::DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  if (Points.empty()) return;
  const Single DX = Single(double(ToPoint.X) - FromPoint.X);
  const Single DY = Single(double(ToPoint.Y) - FromPoint.Y);
  TPoint Q[3];
  const int N = std::min(PointCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TMyPoint P = ZoomedPoint(std::min(i, N - 1));
    Q[i] = RoundPoint({P.X + DX, P.Y + DY});
  }
  DrawFeedback(*this, Canvas, Q);
}

void TMyElliArc::DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) {
  if (Points.empty()) return;
  SetTraceCanvas(Canvas);
  TPoint Q[3];
  const int N = std::min(PointCount(), 3);
  for (int i = 0; i < 3; ++i)
    Q[i] = RoundPoint(RotatePoint(ZoomedPoint(std::min(i, N - 1)), C, Single(AAngle)));
  DrawFeedback(*this, Canvas, Q);
}

void TMyElliArc::DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  TMyShape::DrawHotPointMoving(Canvas, FromPoint, ToPoint);
  if (Points.empty()) return;
  TPoint Q[3];
  DevicePoints(*this, Q);
  // The dragged point is where the mouse is, not displaced by the drag.
  if (HotIndex >= 0 && HotIndex < 3) Q[HotIndex] = ToPoint;
  DrawFeedback(*this, Canvas, Q);
}

void TMyElliArc::DrawCreating(TCanvas& Canvas, TPoint /*P1*/, TPoint P2) {
  const int N = PointCount();
  if (N == 0) return;
  if (FArcMode == TArcMode::amEllipse) {
    const TPoint Q0 = RoundPoint(ZoomedPoint(0));
    const TPoint Q1 = N == 1 ? P2 : RoundPoint(ZoomedPoint(1));
    DrawConicArc(Canvas, Q0, Q1, P2);
    return;
  }
  DrawHotMark(Canvas, ZoomedPoint(0));
  if (N == 1) return;
  DrawHotMark(Canvas, ZoomedPoint(1));
  SetTraceCanvas(Canvas);
  DrawCircleArc(Canvas, RoundPoint(ZoomedPoint(0)), RoundPoint(ZoomedPoint(1)), P2, false);
}

void TMyElliArc::DrawHotPoints(TCanvas& Canvas) {
  if (Surface != nullptr && Surface->HotShow()) {
    for (int i = 0; i < PointCount(); ++i) DrawHotMark(Canvas, ZoomedPoint(i));
  }
  DrawInfoMark(Canvas, ToZoomed(InfoPos));
}

TPaintReach TMyElliArc::PaintReach(Double Z) const {
  // The conic lies inside the triangle of its control points; an arc on its circle, whose box
  // may reach far past the points. Two pixels cover the rounding of the device points.
  constexpr double Rounding = 2;
  if (FArcMode == TArcMode::amEllipse || Points.size() < 3) return {Rounding, false};
  TPoint Q[3];
  for (int i = 0; i < 3; ++i)
    Q[i] = RoundPoint({Single(Points[std::size_t(i)].X * Z), Single(Points[std::size_t(i)].Y * Z)});
  const TCircleArc G = CircleArcGeometry(Q[0], Q[1], Q[2]);
  if (!G.Valid) return {Rounding, false};
  const double MinX = std::min({Q[0].X, Q[1].X, Q[2].X}), MaxX = std::max({Q[0].X, Q[1].X, Q[2].X});
  const double MinY = std::min({Q[0].Y, Q[1].Y, Q[2].Y}), MaxY = std::max({Q[0].Y, Q[1].Y, Q[2].Y});
  const double Beyond = std::max(
      {MinX - (G.Cx - G.R), G.Cx + G.R - MaxX, MinY - (G.Cy - G.R), G.Cy + G.R - MaxY, 0.0});
  return {Beyond + Rounding, false};
}

// ---------------------------------------------------------------------------------------------
// TMyElliArc - creation and editing
// ---------------------------------------------------------------------------------------------

bool TMyElliArc::CreateComplete(TMouseButton, TPoint) {
  // A repeated click is dropped: start, middle and end are three distinct clicks.
  if (PointCount() == 2 && Points[1] == Points[0]) DeleteMyPoint(1, Points);
  if (PointCount() != 3) return false;
  if (!(Points[2] == Points[1])) return true;
  DeleteMyPoint(2, Points);
  return false;
}

void TMyElliArc::MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) {
  TMyShape::MoveHotPoint(FromPoint, ToPoint);
  MovePoint(HotIndex, Extended(ToPoint.X) - FromPoint.X, Extended(ToPoint.Y) - FromPoint.Y);
  if (!Points.empty()) Centre = BoundsCorner(4);
}

int TMyElliArc::HotPointAt(TPoint P) { return HandleAt(*this, P); }

bool TMyElliArc::ContainsPoint(TCanvas&, TPoint P) {
  if (Points.empty()) return false;
  TPoint Q[3];
  DevicePoints(*this, Q);
  if (TRegion::Polygon(Q, 3, TPolyFillMode::ALTERNATE).Contains(P)) return true;
  // The curve as drawn, chord and sector closings included.
  const TArrPoint V = FArcMode == TArcMode::amEllipse ? ConicArcVertices(Q[0], Q[1], Q[2])
                                                      : CircleArcVertices(Q[0], Q[1], Q[2]);
  return NearPolyline(V, P, 10);
}

// ---------------------------------------------------------------------------------------------
// TMyElliArc - centre and mirroring
// ---------------------------------------------------------------------------------------------

TMyPoint TMyElliArc::GetCentre() const {
  if (Points.empty()) return Centre;
  if (Points.size() < 3) return BoundsCorner(4);
  const double X0 = Points[0].X, Y0 = Points[0].Y, X1 = Points[1].X, Y1 = Points[1].Y;
  const double X2 = Points[2].X, Y2 = Points[2].Y;
  const double H = (X0 + X1) * (X0 - X1) + (Y1 + Y0) * (Y0 - Y1);
  const double K = (X1 + X2) * (X2 - X1) + (Y2 + Y1) * (Y2 - Y1);
  const double T = 2 * ((X0 - X1) * (Y2 - Y1) - (X1 - X2) * (Y1 - Y0));
  // Collinear points have no circle: turning or mirroring about their box's centre keeps every
  // point finite.
  if (T == 0) return BoundsCorner(4);
  const TMyPoint C{Single(((Y2 - Y1) * H + (Y1 - Y0) * K) / T),
                   Single((H * (X1 - X2) + (X0 - X1) * K) / T)};
  if (!std::isfinite(C.X) || !std::isfinite(C.Y)) return BoundsCorner(4);
  return C;
}

TMyPoint TMyElliArc::GetZoomedCentre() const { return ToZoomed(GetCentre()); }

void TMyElliArc::FlipHorizontal() {
  TMyShape::FlipHorizontal();
  if (Points.size() >= 3) std::swap(Points[0], Points[2]);
}

void TMyElliArc::FlipVertical() {
  TMyShape::FlipVertical();
  if (Points.size() >= 3) std::swap(Points[0], Points[2]);
}

}  // namespace cad
