// The mouse code's private side: the arithmetic of snapping and of the Shift constraints, kept
// free of the surface so that it can be checked row by row.
#pragma once

#include <cmath>
#include <cstdlib>

#include "cad/cad.h"

namespace cad::detail {

// One axis of grid snapping: V snaps to the grid line nearest to it when it lies closer than
// SP pixels, or to the next line when that one is closer than SP. Returns true when it snapped.
inline bool SnapAxis(int& V, Double Grid, int SP) {
  if (!(Grid > 0)) return false;
  const Double K = Double(Round(V / Grid));
  const Double Off = V - K * Grid;
  if (SP > std::fabs(Off)) {
    V = Round(K * Grid);
    return true;
  }
  if (Off > Grid - SP) {
    V = Round((K + 1) * Grid);
    return true;
  }
  return false;
}

// The non-zero correction of smallest size among those noted (10000 stands for none, and a
// later correction replaces an earlier one only when it is strictly smaller).
struct TSmallestCorrection {
  int Best = 10000;
  void Note(int C) {
    if (C != 0 && std::abs(C) < std::abs(Best)) Best = C;
  }
  [[nodiscard]] int Value() const { return Best == 10000 ? 0 : Best; }
};

// Shift while drawing a line kind: horizontal or vertical from Ref, whichever is nearer (a tie
// gives horizontal).
inline TPoint ConstrainAxisParallel(TPoint P, TPoint Ref) {
  if (std::abs(P.X - Ref.X) < std::abs(P.Y - Ref.Y)) {
    P.X = Ref.X;
  } else {
    P.Y = Ref.Y;
  }
  return P;
}

// Shift while drawing a box: a square on the shorter side, towards the mouse.
inline TPoint ConstrainSquare(TPoint P, TPoint Ref) {
  if (P.X == Ref.X) P.X = Ref.X + 1;
  if (P.Y == Ref.Y) P.Y = Ref.Y + 1;
  const int DX = P.X - Ref.X, DY = P.Y - Ref.Y;
  const int SX = DX < 0 ? -1 : 1, SY = DY < 0 ? -1 : 1;
  if (std::abs(DY) < std::abs(DX)) {
    P.X = Ref.X + SX * std::abs(DY);
  } else {
    P.Y = Ref.Y + SY * std::abs(DX);
  }
  return P;
}

// Shift while dragging a corner of a box in its own frame: the corner P stays on a diagonal
// through the fixed corner F, on the side the mouse is on.
inline TMyPoint ConstrainDiagonal(TMyPoint P, TMyPoint F) {
  const Double DX = Double(P.X) - F.X, DY = Double(P.Y) - F.Y;
  const Double SX = DX < 0 ? -1 : 1, SY = DY < 0 ? -1 : 1;
  if (std::fabs(DY) >= std::fabs(DX)) {
    P.Y = Single(Round(F.Y + SY * std::fabs(DX)));
  } else {
    P.X = Single(Round(F.X + SX * std::fabs(DY)));
  }
  return P;
}

// Squared distance from P to the segment A-B (device pixels).
inline Double SegmentDistance2(TMyPoint P, TMyPoint A, TMyPoint B) {
  const Double VX = Double(B.X) - A.X, VY = Double(B.Y) - A.Y;
  const Double WX = Double(P.X) - A.X, WY = Double(P.Y) - A.Y;
  const Double L2 = VX * VX + VY * VY;
  Double T = L2 > 0 ? (WX * VX + WY * VY) / L2 : 0;
  T = T < 0 ? 0 : (T > 1 ? 1 : T);
  const Double DX = WX - T * VX, DY = WY - T * VY;
  return DX * DX + DY * DY;
}

// The node of a polyline or polygon under device point P (a square of half-width HotSize about
// each node), the last one winning. A polygon's stored closing point is left out, so that its
// first corner can be picked; -1 when no node is hit.
inline int NodeAt(const TMyShape& S, TPoint P, int HotSize, bool Closed) {
  const int N = S.PointCount() - (Closed ? 1 : 0);
  int Hit = -1;
  for (int I = 0; I < N; ++I) {
    const TPoint Q = RoundPoint(S.ZoomedPoint(I));
    if (P.X >= Q.X - HotSize && P.X < Q.X + HotSize && P.Y >= Q.Y - HotSize && P.Y < Q.Y + HotSize)
      Hit = I;
  }
  return Hit;
}

// The kinds whose nodes the node tools edit.
inline bool IsNodeShape(const TMyShape* S) { return ShapeCast<TMyPolyLine>(S) != nullptr; }

}  // namespace cad::detail
