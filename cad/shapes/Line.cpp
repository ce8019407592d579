// TMyLine: the open chain of straight segments with optional arrowheads, the base of polylines,
// polygons, rule lines and connectors (segment drawing, arrowheads, point handles, point dragging,
// segment hit test, node editing).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"

namespace cad {

namespace {

// The hot-square rule in 64 bits: a point far out rounds to the int limits, where M +- S would
// overflow.
bool InHotSquare(TPoint P, TPoint M, int S) {
  const long long X = M.X, Y = M.Y;
  return X - S <= P.X && P.X < X + S && Y - S <= P.Y && P.Y < Y + S;
}

TPoint Shifted(TMyPoint P, TPoint D) {
  return RoundPoint({Single(Double(P.X) + D.X), Single(Double(P.Y) + D.Y)});
}

// Whether P lies within 8 device pixels of the segment S-E. Vertical and horizontal segments are
// hit in a band 8 pixels to either side (right and bottom edges outside). A sloped segment is hit
// over the extent of its main axis and within 8 pixels of the line across it, the same band as a
// horizontal or vertical one.
bool NearSegment(TPoint S, TPoint E, TPoint P) {
  constexpr long long Tol = 8;
  const long long MinX = std::min(S.X, E.X), MaxX = std::max(S.X, E.X);
  const long long MinY = std::min(S.Y, E.Y), MaxY = std::max(S.Y, E.Y);
  const long long DX = static_cast<long long>(E.X) - S.X, DY = static_cast<long long>(E.Y) - S.Y;
  if (DX == 0) return P.X >= MinX - Tol && P.X < MaxX + Tol && P.Y >= MinY && P.Y < MaxY;
  if (DY == 0) return P.X >= MinX && P.X < MaxX && P.Y >= MinY - Tol && P.Y < MaxY + Tol;
  if (std::llabs(DY) < std::llabs(DX)) {
    if (P.X < MinX || P.X >= MaxX || P.Y < MinY - Tol || P.Y >= MaxY + Tol) return false;
    const double Yl = double(DY) / double(DX) * (double(P.X) - S.X) + S.Y;
    return Yl - Tol <= P.Y && P.Y <= Yl + Tol;
  }
  if (P.X < MinX - Tol || P.X >= MaxX + Tol || P.Y < MinY || P.Y >= MaxY) return false;
  const double Xl = double(DX) / double(DY) * (double(P.Y) - S.Y) + S.X;
  return Xl - Tol <= P.X && P.X <= Xl + Tol;
}

// The line's angle from the vertical axis, 0..Pi/2.
Extended AngleFromVertical(TMyPoint A, TMyPoint B) {
  if (A.Y == B.Y) return std::numbers::pi_v<Extended> / 2;
  const Extended T = std::fabs(std::atan((Extended(A.X) - B.X) / (Extended(A.Y) - B.Y)));
  return std::isfinite(T) ? T : std::numbers::pi_v<Extended> / 2;
}

}  // namespace

// =============================================================================================
// TMyLine - construction and copying
// =============================================================================================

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

TPaintReach TMyLine::PaintReach(Double Z) const {
  if (FArrowStyle == TArrowStyle::ANone) return {};
  // A barb reaches its scaled length from a tip that may be pulled back by the offset (past the
  // other end of a short segment), plus a pixel of rounding.
  return {std::fabs(Z) * FArrowLength + FArrowOffset + 2, false};
}

// =============================================================================================
// TMyLine - arrowheads
// =============================================================================================

TMyPoint TMyLine::ArrowTipOffset(TMyPoint A, TMyPoint B, int D) {
  const Extended Beta = AngleFromVertical(A, B);
  const Extended DS = D * std::sin(Beta), DC = D * std::cos(Beta);
  const Extended X = A.X > B.X ? A.X - DS : A.X + DS;
  const Extended Y = A.Y > B.Y ? A.Y - DC : A.Y + DC;
  return {Single(X), Single(Y)};
}

TMyLine::TBarbs TMyLine::ArrowBarbs(TMyPoint A, TMyPoint B, int L, Double Alpha) {
  const Extended Beta = AngleFromVertical(A, B);
  const Extended U = Beta - Alpha, W = Beta + Alpha;
  const Extended SX = A.X > B.X ? -1 : 1, SY = A.Y > B.Y ? -1 : 1;
  return {{Single(A.X + SX * L * std::sin(U)), Single(A.Y + SY * L * std::cos(U))},
          {Single(A.X + SX * L * std::sin(W)), Single(A.Y + SY * L * std::cos(W))}};
}

void TMyLine::DrawArrowHead(TCanvas& Canvas, TMyPoint Tip, TMyPoint From) {
  const TMyPoint T = ArrowTipOffset(Tip, From, FArrowOffset);
  // The whole scaled length: at zoom 2 a 200 pixel barb is 400 pixels long.
  const int L = Round(Zoom() * FArrowLength);
  const TBarbs B = ArrowBarbs(T, From, L, FArrowAngle * std::numbers::pi / 180);
  Canvas.Polygon({RoundPoint(T), RoundPoint(B.B1), RoundPoint(B.B2)});
}

// =============================================================================================
// TMyLine - drawing
// =============================================================================================

void TMyLine::Draw(TCanvas& Canvas) {
  PrepareCanvas(Canvas);
  const int N = PointCount();
  if (N >= 2) {
    bool Selected = false;
    const auto Old = SelectGeometricPen(Canvas, FPen.Style(), FPen.Width(), FPen.Color(), Selected);
    for (int i = 0; i + 1 < N; ++i) DrawSegment(Canvas, ZoomedPoint(i), ZoomedPoint(i + 1));
    // The arrowheads are outlined with the canvas pen the arrow set-up gives.
    if (Selected) Canvas.RestoreGeometricPen(Old);
  }
  if (FArrowStyle != TArrowStyle::ANone) {
    PrepareArrowCanvas(Canvas);
    // Missing points read as (0, 0), as GetPoint gives them.
    if (FArrowStyle == TArrowStyle::ALeft || FArrowStyle == TArrowStyle::ADouble)
      DrawArrowHead(Canvas, ZoomedPoint(N - 1), ZoomedPoint(N - 2));
    if (FArrowStyle == TArrowStyle::ARight || FArrowStyle == TArrowStyle::ADouble)
      DrawArrowHead(Canvas, ZoomedPoint(0), ZoomedPoint(1));
  }
  PrepareCanvas(Canvas);
  DrawInfoText(Canvas);
}

void TMyLine::DrawHotPoints(TCanvas& Canvas) {
  if (Surface == nullptr || !Surface->HotShow()) return;
  for (int i = 0; i < PointCount(); ++i) DrawHotMark(Canvas, ZoomedPoint(i));
  DrawInfoMark(Canvas, ToZoomed(InfoPos));
}

// =============================================================================================
// TMyLine - feedback outlines
// =============================================================================================

void TMyLine::DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  const TPoint D{ToPoint.X - FromPoint.X, ToPoint.Y - FromPoint.Y};
  for (int i = 0; i + 1 < PointCount(); ++i) {
    const TPoint A = Shifted(ZoomedPoint(i), D), B = Shifted(ZoomedPoint(i + 1), D);
    Canvas.MoveTo(A.X, A.Y);
    Canvas.LineTo(B.X, B.Y);
  }
}

void TMyLine::DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) {
  Canvas.MoveTo(P1.X, P1.Y);
  Canvas.LineTo(P2.X, P2.Y);
}

void TMyLine::DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) {
  const auto A = Single(AAngle);
  for (int i = 1; i < PointCount(); ++i) {
    const TPoint R = RoundPoint(RotatePoint(ZoomedPoint(i), C, A));
    const TPoint Q = RoundPoint(RotatePoint(ZoomedPoint(i - 1), C, A));
    Canvas.MoveTo(R.X, R.Y);
    Canvas.LineTo(Q.X, Q.Y);
  }
}

void TMyLine::DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  const int K = HotIndex;
  if (K < 0 || K >= PointCount()) return;
  const TPoint D{ToPoint.X - FromPoint.X, ToPoint.Y - FromPoint.Y};
  const TPoint M = Shifted(ZoomedPoint(K), D);
  for (const int J : {K - 1, K + 1}) {
    if (J < 0 || J >= PointCount()) continue;
    const TPoint F = RoundPoint(ZoomedPoint(J));
    Canvas.MoveTo(M.X, M.Y);
    Canvas.LineTo(F.X, F.Y);
  }
}

// =============================================================================================
// TMyLine - creation, handles, hit test
// =============================================================================================

bool TMyLine::CreateComplete(TMouseButton, TPoint) { return PointCount() == 2; }

void TMyLine::MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) {
  TMyShape::MoveHotPoint(FromPoint, ToPoint);
  MovePoint(HotIndex, Extended(ToPoint.X) - FromPoint.X, Extended(ToPoint.Y) - FromPoint.Y);
  if (!Points.empty()) Centre = BoundsCorner(4);
}

void TMyLine::MakeInfo(String& Text) {
  if (PointCount() < 2) return;
  TMyShape::MeasureText(RoundPoint(ZoomedPoint(0)), RoundPoint(ZoomedPoint(1)), Text);
  SetInfo(Text);
}

int TMyLine::HotPointAt(TPoint P) {
  HotIndex = -1;
  const int S = Surface != nullptr ? Surface->HotSize() : 0;
  for (int i = 0; i < PointCount(); ++i)
    if (InHotSquare(P, RoundPoint(ZoomedPoint(i)), S)) HotIndex = i;  // the last match wins
  return HotIndex;
}

bool TMyLine::SegmentIndexAt(TPoint P, int& Index) const {
  Index = -1;
  for (int i = 0; i + 1 < PointCount(); ++i) {
    if (NearSegment(RoundPoint(ZoomedPoint(i)), RoundPoint(ZoomedPoint(i + 1)), P)) {
      Index = i + 1;
      return true;
    }
  }
  return false;
}

bool TMyLine::ContainsPoint(TCanvas&, TPoint P) {
  int Index = -1;
  return SegmentIndexAt(P, Index);
}

// =============================================================================================
// TMyLine - node editing
// =============================================================================================

bool TMyLine::InsertNode(int Index, TPoint P) {
  const Double Z = Zoom();
  return InsertMyPoint({Single(P.X / Z), Single(P.Y / Z)}, Index, Points);
}

int TMyLine::NodeRemovalCode(int Index) const {
  if (!IsPointIndex(Index, Points)) return -9;
  return PointCount() > 2 ? Index : -8;
}

bool TMyLine::RemoveNode(int Index) {
  if (NodeRemovalCode(Index) != Index) return false;
  DeleteMyPoint(Index, Points);
  return true;
}

}  // namespace cad
