// TMyPolyBezier: a chain of cubic Bezier segments (a start node, then two controls and an end
// node per segment). Entered click by click with every junction node placed halfway between its
// controls, and edited so that the curve stays smooth through its nodes.
#include <algorithm>
#include <vector>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

TArrPoint RoundedDevicePoints(const TMyShape& S) {
  TArrPoint Q(std::size_t(S.PointCount()));
  for (int i = 0; i < S.PointCount(); ++i) Q[std::size_t(i)] = RoundPoint(S.ZoomedPoint(i));
  return Q;
}

bool IsWholeCount(std::size_t N) { return N >= 4 && N % 3 == 1; }

// The curve through device points; other counts make no curve and draw nothing.
void DrawCurve(TCanvas& Canvas, const TArrPoint& Q) {
  if (IsWholeCount(Q.size())) Canvas.PolyBezier(Q);
}

}  // namespace

TMyPolyBezier::TMyPolyBezier(TZiVAD* ACAD) : TMyShape(ACAD) {}

TMyPoint TMyPolyBezier::Midpoint(TMyPoint A, TMyPoint B) {
  return {A.X + (B.X - A.X) / 2, A.Y + (B.Y - A.Y) / 2};
}

bool TMyPolyBezier::IsWholeCurve() const { return IsWholeCount(Points.size()); }

// ---------------------------------------------------------------------------------------------
// TMyPolyBezier - creation
// ---------------------------------------------------------------------------------------------

void TMyPolyBezier::AddPoint(TPoint P) {
  AppendZoomedPoint(ToMyPoint(P));
  const int N = PointCount();
  if (N < 4 || (N - 4) % 3 != 0) return;
  // A segment is complete: the click becomes the first control of the next segment, and the
  // segment's end node moves halfway between its incoming control and that click, so the curve
  // is tangent-continuous there. The rubber band is taken off before and put back after.
  TCanvas* C = Surface != nullptr ? &Surface->Canvas() : nullptr;
  if (C) DrawCreating(*C, {0, 0}, P);
  AppendZoomedPoint(ZoomedPoint(N - 1));
  SetPoint(N - 1, Midpoint(GetPoint(N - 2), GetPoint(N - 1)));
  if (C) DrawCreating(*C, {0, 0}, P);
}

bool TMyPolyBezier::CreateComplete(TMouseButton, TPoint P) {
  int N = PointCount();
  if (N < 4) return false;
  // A double click repeats the last point.
  if (!(ZoomedPoint(N - 2) == ZoomedPoint(N - 1))) return false;
  DeleteMyPoint(N - 1, Points);
  N = PointCount();
  if (N == 4) return true;
  if (N < 4) return false;
  // The last segment is padded with the mouse position.
  for (; (N - 1) % 3 != 0; ++N) AppendZoomedPoint(ToMyPoint(P));
  return true;
}

void TMyPolyBezier::DrawCreating(TCanvas& Canvas, TPoint /*P1*/, TPoint P2) {
  const int N = PointCount();
  // The points so far and the mouse position in every place up to the next whole segment:
  // 4 points for one entered, 7 for two to six, 10 for seven to nine, ...
  const int Count = 3 * ((N - 4) / 3) + 7;
  TArrPoint Q(std::size_t(Count), P2);
  for (int i = 0; i < N && i < Count; ++i) Q[std::size_t(i)] = RoundPoint(ZoomedPoint(i));
  Canvas.PolyBezier(Q);
}

// ---------------------------------------------------------------------------------------------
// TMyPolyBezier - drawing
// ---------------------------------------------------------------------------------------------

void TMyPolyBezier::Draw(TCanvas& Canvas) {
  if (IsWholeCurve()) {
    const TArrPoint Q = RoundedDevicePoints(*this);
    PrepareCanvas(Canvas);
    Canvas.BeginPath();
    bool Selected = false;
    const auto Old = SelectGeometricPen(Canvas, FPen.Style(), FPen.Width(), FPen.Color(), Selected);
    Canvas.PolyBezier(Q);
    Canvas.EndPath();
    // Filling closes the curve from its last point to its first.
    if (FBrush.Style() == TBrushStyle::bsClear)
      Canvas.StrokePath();
    else
      Canvas.StrokeAndFillPath();
    if (Selected) Canvas.RestoreGeometricPen(Old);
  }
  DrawInfoText(Canvas);
}

void TMyPolyBezier::DrawHotPoints(TCanvas& Canvas) {
  if (Surface == nullptr || !Surface->HotShow()) return;
  const int N = PointCount();
  for (int i = 0; i < N; ++i) DrawHotMark(Canvas, ZoomedPoint(i));
  if (N > 4) {
    // The tangent through every interior node, from its incoming to its outgoing control.
    for (int j = 2; j < N - 2; j += 3) {
      Canvas.Pen().SetColor(clGray);
      const TPoint A = RoundPoint(ZoomedPoint(j)), B = RoundPoint(ZoomedPoint(j + 2));
      Canvas.MoveTo(A.X, A.Y);
      Canvas.LineTo(B.X, B.Y);
    }
  }
  DrawInfoMark(Canvas, ToZoomed(InfoPos));
}

void TMyPolyBezier::DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  const Single DX = Single(double(ToPoint.X) - FromPoint.X);
  const Single DY = Single(double(ToPoint.Y) - FromPoint.Y);
  TArrPoint Q(Points.size());
  for (int i = 0; i < PointCount(); ++i) {
    const TMyPoint P = ZoomedPoint(i);
    Q[std::size_t(i)] = RoundPoint({P.X + DX, P.Y + DY});
  }
  DrawCurve(Canvas, Q);
}

void TMyPolyBezier::DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) {
  TArrPoint Q(Points.size());
  for (int i = 0; i < PointCount(); ++i)
    Q[std::size_t(i)] = RoundPoint(RotatePoint(ZoomedPoint(i), C, Single(AAngle)));
  DrawCurve(Canvas, Q);
}

// ---------------------------------------------------------------------------------------------
// TMyPolyBezier - hit tests
// ---------------------------------------------------------------------------------------------

int TMyPolyBezier::HotPointAt(TPoint P) {
  HotIndex = -1;
  const long long H = Surface != nullptr ? Surface->HotSize() : 0;
  for (int i = 0; i < PointCount(); ++i) {
    const TPoint M = RoundPoint(ZoomedPoint(i));
    // In 64 bits: a point far out rounds to the int limits, where M +- H would overflow.
    if (P.X >= M.X - H && P.X < M.X + H && P.Y >= M.Y - H && P.Y < M.Y + H) HotIndex = i;
  }
  return HotIndex;
}

bool TMyPolyBezier::ContainsPoint(TCanvas& Canvas, TPoint P) {
  if (!IsWholeCurve()) return false;
  // The curve flattened exactly as the canvas draws it; only the outline is hit, not the area
  // a filled curve covers.
  Canvas.BeginPath();
  Canvas.PolyBezier(RoundedDevicePoints(*this));
  Canvas.EndPath();
  Canvas.FlattenPath();
  const std::vector<TPathPoint> Path = Canvas.GetPath();
  Canvas.AbortPath();
  TArrPoint V;
  V.reserve(Path.size());
  for (const TPathPoint& Q : Path) V.push_back(Q.P);
  return NearPolyline(V, P, 10);
}

// ---------------------------------------------------------------------------------------------
// TMyPolyBezier - editing
// ---------------------------------------------------------------------------------------------

namespace {

// The change a drag of point K by D makes to the device points V. Returns the pair of points the
// new tangent runs between (-1 when the drag has no partner to show).
std::pair<int, int> DragPoint(TMyShape& S, std::vector<TMyPoint>& V, int K, TMyPoint FromPoint,
                              TMyPoint ToPoint) {
  const int N = int(V.size());
  const Single DX = ToPoint.X - FromPoint.X, DY = ToPoint.Y - FromPoint.Y;
  const auto Shift = [&](int I) {
    V[std::size_t(I)] = {V[std::size_t(I)].X + DX, V[std::size_t(I)].Y + DY};
  };
  if (K > 1 && K < N - 2) {
    switch (K % 3) {
      case 2: {
        // The incoming control of node K+1: the outgoing one turns with it about the node.
        Shift(K);
        const TMyPoint Node = V[std::size_t(K + 1)];
        const auto Phi = Single(S.RotationAngle(FromPoint, ToPoint, Node));
        V[std::size_t(K + 2)] = RotatePoint(V[std::size_t(K + 2)], Node, Phi);
        return {K, K + 2};
      }
      case 1: {
        Shift(K);
        const TMyPoint Node = V[std::size_t(K - 1)];
        const auto Phi = Single(S.RotationAngle(FromPoint, ToPoint, Node));
        V[std::size_t(K - 2)] = RotatePoint(V[std::size_t(K - 2)], Node, Phi);
        return {K, K - 2};
      }
      default:
        // A node carries both its controls.
        Shift(K - 1);
        Shift(K);
        Shift(K + 1);
        return {K - 1, K + 1};
    }
  }
  // The ends and their controls move alone.
  if (K >= 0 && K < N) Shift(K);
  return {-1, -1};
}

std::vector<TMyPoint> ZoomedPoints(const TMyShape& S) {
  std::vector<TMyPoint> V(std::size_t(S.PointCount()));
  for (int i = 0; i < S.PointCount(); ++i) V[std::size_t(i)] = S.ZoomedPoint(i);
  return V;
}

}  // namespace

void TMyPolyBezier::MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) {
  TMyShape::MoveHotPoint(FromPoint, ToPoint);
  const int K = HotIndex;
  if (K < 0 || K >= PointCount()) return;
  std::vector<TMyPoint> V = ZoomedPoints(*this);
  const std::vector<TMyPoint> Before = V;
  DragPoint(*this, V, K, FromPoint, ToPoint);
  // Only the points the drag changed are stored, so the others keep their exact values.
  for (std::size_t i = 0; i < V.size(); ++i)
    if (!(V[i] == Before[i])) SetZoomedPoint(int(i), V[i]);
  String Text;
  MakeInfo(Text);
  Centre = BoundsCorner(4);
}

void TMyPolyBezier::DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  TMyShape::DrawHotPointMoving(Canvas, FromPoint, ToPoint);
  const int K = HotIndex;
  if (K < 0 || K >= PointCount()) return;
  std::vector<TMyPoint> V = ZoomedPoints(*this);
  const auto [A, B] = DragPoint(*this, V, K, ToMyPoint(FromPoint), ToMyPoint(ToPoint));
  if (A >= 0) {
    const TPoint From = RoundPoint(V[std::size_t(A)]), To = RoundPoint(V[std::size_t(B)]);
    Canvas.MoveTo(From.X, From.Y);
    Canvas.LineTo(To.X, To.Y);
  }
  TArrPoint Q(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) Q[i] = RoundPoint(V[i]);
  DrawCurve(Canvas, Q);
  String Text;
  MakeInfo(Text);
}

}  // namespace cad
