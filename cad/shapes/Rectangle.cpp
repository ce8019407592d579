// TMyRectangle: the four-cornered shape and the base of every box-like shape (corner model, eight
// handles, handle-driven resizing in the rectangle's own frame, hit test).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

bool IsRotatingOperation(const TZiVAD* S) {
  return S != nullptr && (S->Operation == TMouseOperation::moRotateSelecting ||
                          S->Operation == TMouseOperation::moRotating);
}

// Handle positions in device units. Side midpoints are taken in the unrotated frame and turned
// back, so that they sit on the true side midpoints of a rotated rectangle.
struct THandles {
  TMyPoint H[8];
  bool Shown[8] = {};
};

THandles HandlePositions(const TMyRectangle& R, bool Rotating) {
  THandles Out;
  const Single Th = R.Angle();
  const TMyPoint C = R.GetZoomedCentre();
  TMyPoint U[8];
  for (int i = 0; i < 4; ++i) {
    U[i] = RotatePoint(R.ZoomedPoint(i), C, -Th);
    Out.Shown[i] = true;
  }
  if (R.ShowSideHot() && !Rotating) {
    if (R.ShowVerticalSideHot()) {
      U[4] = {U[0].X + (U[1].X - U[0].X) / 2, U[0].Y};
      U[6] = {U[3].X + (U[2].X - U[3].X) / 2, U[2].Y};
      Out.Shown[4] = Out.Shown[6] = true;
    }
    if (R.ShowHorizontalSideHot()) {
      U[5] = {U[1].X, U[1].Y + (U[2].Y - U[1].Y) / 2};
      U[7] = {U[0].X, U[1].Y + (U[2].Y - U[1].Y) / 2};
      Out.Shown[5] = Out.Shown[7] = true;
    }
  }
  for (int k = 0; k < 8; ++k) {
    if (Out.Shown[k]) Out.H[k] = RotatePoint(U[k], C, Th);
  }
  return Out;
}

// Dragged corner a, the corner h sharing its horizontal side and v sharing its vertical side.
struct THandleCorners {
  int A, H, V;
};
constexpr THandleCorners HandleCorners[8] = {{0, 1, 3}, {1, 0, 2}, {2, 3, 1}, {3, 2, 0},
                                             {0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 0}};

// The corners a handle drag to target T leaves, all in one unit system (logical or device):
// Pts the four corners, C the centre, Th the angle. False when the drag would turn the rectangle
// inside out; Pts is then unchanged.
bool ResizeByHandle(TMyPoint Pts[4], TMyPoint C, Single Th, int HotIndex, TMyPoint T) {
  if (HotIndex < 0 || HotIndex > 7) return false;
  const THandleCorners K = HandleCorners[HotIndex];
  // Bounding corners of the unrotated rectangle.
  TMyPoint U[4];
  for (int i = 0; i < 4; ++i) U[i] = RotatePoint(Pts[i], C, -Th);
  TMyPoint Lo = U[0], Hi = U[0];
  for (const TMyPoint& P : U) {
    Lo = {std::min(Lo.X, P.X), std::min(Lo.Y, P.Y)};
    Hi = {std::max(Hi.X, P.X), std::max(Hi.Y, P.Y)};
  }
  const TMyPoint TL = Lo, TR = {Hi.X, Lo.Y}, BR = Hi, BL = {Lo.X, Hi.Y};
  const TMyPoint P = U[K.A];
  const TMyPoint Q = RotatePoint(T, C, -Th);
  // The target must stay on the same side of the opposite corner as the dragged corner is of C.
  const bool Accepted = (IsUpperLeftOf(C, P) && IsUpperLeftOf(BR, Q)) ||
                        (IsLowerRightOf(C, P) && IsLowerRightOf(TL, Q)) ||
                        (IsUpperRightOf(C, P) && IsUpperRightOf(BL, Q)) ||
                        (IsLowerLeftOf(C, P) && IsLowerLeftOf(TR, Q));
  if (!Accepted) return false;
  const bool Side = HotIndex >= 4;
  Single DX = Q.X - P.X, DY = Q.Y - P.Y;
  if (Side) {
    if (K.A == 0 || K.A == 2) DX = 0;
    if (K.A == 1 || K.A == 3) DY = 0;
  }
  TMyPoint Uh = U[K.H], Uv = U[K.V];
  Uh.Y += DY;
  if (Side) Uh.X += DX;
  Uv.X += DX;
  if (Side) Uv.Y += DY;
  // Only the corners that move are written, so the others keep their exact values. A side handle
  // moves both corners of its side: h is the dragged corner itself there.
  if (!Side) Pts[K.A] = T;
  Pts[K.H] = RotatePoint(Uh, C, Th);
  Pts[K.V] = RotatePoint(Uv, C, Th);
  return true;
}

String Fixed2(Extended V) {
  char Buf[400];
  std::snprintf(Buf, sizeof Buf, "%9.2f", double(V));
  return Buf;
}

}  // namespace

TMyRectangle::TMyRectangle(TZiVAD* ACAD) : TMyShape(ACAD) {
  FAssociateSideResizing = false;
  FShowSideHot = true;
  FShowHorizontalSideHot = true;
  FShowVerticalSideHot = true;
}

// ---------------------------------------------------------------------------------------------
// TMyRectangle - creation
// ---------------------------------------------------------------------------------------------

void TMyRectangle::AddPoint(TPoint P) {
  const Double Z = Zoom();
  if (Points.empty()) {
    Points.push_back({Single(P.X / Z), Single(P.Y / Z)});
  } else if (Points.size() == 1) {
    const TMyPoint Q0 = ZoomedPoint(0);
    Points.push_back({Single(P.X / Z), Single(Q0.Y / Z)});
    Points.push_back({Single(P.X / Z), Single(P.Y / Z)});
    Points.push_back({Single(Q0.X / Z), Single(P.Y / Z)});
  }
}

bool TMyRectangle::CreateComplete(TMouseButton, TPoint) { return PointCount() == 4; }

void TMyRectangle::DrawCreating(TCanvas& Canvas, TPoint P1, TPoint P2) {
  Canvas.Rectangle(P1.X, P1.Y, P2.X, P2.Y);
}

void TMyRectangle::MeasureText(TPoint P1, TPoint P2, String& Text) {
  const Extended K = Extended(Surface != nullptr ? Surface->Ratio() : 1) / Zoom();
  const Extended M = PointDistance(ToMyPoint(P1), MyPoint(Single(P2.X), Single(P1.Y)));
  const Extended N = PointDistance(ToMyPoint(P2), MyPoint(Single(P2.X), Single(P1.Y)));
  const Extended I = Screen().PixelsPerInch();
  Extended A = M * K, B = N * K;
  const char* S1 = " pixel(s)";
  const char* S2 = "pixel(s)";
  const TUnits U = Surface != nullptr ? Surface->TheUNIT() : TUnits::mm;
  if (U != TUnits::pixel) {
    A = A * 25.4L / I;
    B = B * 25.4L / I;
  }
  switch (U) {
    case TUnits::pixel:
      break;
    case TUnits::mm:
      S1 = " mm";
      S2 = "mm";
      break;
    case TUnits::cm:
      A /= 10;
      B /= 10;
      S1 = " cm";
      S2 = "cm";
      break;
    case TUnits::dm:
      A /= 100;
      B /= 100;
      S1 = " dm";
      S2 = "dm";
      break;
    case TUnits::m:
      A /= 1000;
      B /= 1000;
      S1 = " m";
      S2 = "m";
      break;
    case TUnits::inch:
      A /= 25.4L;
      B /= 25.4L;
      S1 = " in";
      S2 = "in";
      break;
  }
  Text = "m=" + Fixed2(A) + S1 + "\r" + "n=" + Fixed2(B) + S2;
}

void TMyRectangle::MakeInfo(String& Text) {
  if (Points.empty() || Surface == nullptr) return;
  const TMyRect R = UnrotatedBounds();
  Text = Surface->AreaText(Extended(RoundedWidth(R)) * RoundedHeight(R));
  SetInfo(Text);
}

// ---------------------------------------------------------------------------------------------
// TMyRectangle - geometry
// ---------------------------------------------------------------------------------------------

TMyPoint TMyRectangle::GetCentre() const { return Points.empty() ? Centre : BoundsCorner(4); }

TMyPoint TMyRectangle::GetZoomedCentre() const {
  const TMyPoint C = GetCentre();
  const Double Z = Zoom();
  return {Single(C.X * Z), Single(C.Y * Z)};
}

TMyPoint TMyRectangle::GetPoint(int Index) const {
  if (Index >= 0 && Index < 4) return Index < PointCount() ? Points[Index] : TMyPoint{};
  if (PointCount() < 4) return {};
  const TMyPoint& P0 = Points[0];
  const TMyPoint& P1 = Points[1];
  const TMyPoint& P2 = Points[2];
  const TMyPoint& P3 = Points[3];
  switch (Index) {
    case 4:
      return {P0.X + (P1.X - P0.X) / 2, P0.Y};
    case 5:
      return {P1.X, P1.Y + (P2.Y - P1.Y) / 2};
    case 6:
      return {P3.X + (P2.X - P3.X) / 2, P2.Y};
    case 7:
      return {P0.X, P1.Y + (P2.Y - P1.Y) / 2};
    default:
      return {};
  }
}

int TMyRectangle::HotPointAt(TPoint P) {
  HotIndex = -1;
  if (PointCount() < 4) return HotIndex;
  const int S = Surface != nullptr ? Surface->HotSize() : 0;
  const THandles Hs = HandlePositions(*this, IsRotatingOperation(Surface));
  for (int k = 0; k < 8; ++k) {
    if (!Hs.Shown[k]) continue;
    // In 64 bits: a handle far out rounds to the int limits, where H +- S would overflow.
    const TPoint H = RoundPoint(Hs.H[k]);
    const long long HX = H.X, HY = H.Y;
    if (P.X >= HX - S && P.X < HX + S && P.Y >= HY - S && P.Y < HY + S) HotIndex = k;
  }
  return HotIndex;
}

TCursor TMyRectangle::CursorAt(int X, int Y) {
  const int K = HotPointAt({X, Y});
  if (K < 0) return crCross;
  if (K == 4 || K == 6) return crSizeNS;
  if (K == 5 || K == 7) return crSizeWE;
  const TMyPoint C = GetZoomedCentre();
  const TMyPoint P = MyPoint(Single(X), Single(Y));
  TCursor Result = crCross;
  if (IsUpperLeftOf(C, P)) Result = crSizeNWSE;
  if (IsLowerLeftOf(C, P)) Result = crSizeNESW;
  if (IsUpperRightOf(C, P)) Result = crSizeNESW;
  if (IsLowerRightOf(C, P)) Result = crSizeNWSE;
  return Result;
}

bool TMyRectangle::ContainsPoint(TCanvas&, TPoint P) {
  if (PointCount() < 4) return false;
  TMyPoint Z[4];
  for (int i = 0; i < 4; ++i) Z[i] = ZoomedPoint(i);
  // Rounding moves a corner by half a pixel at most: a point more than a pixel beyond the
  // unrounded corners is outside the rounded box below too, and needs no rounding at all.
  if (std::all_of(Z, Z + 4, [](TMyPoint C) { return std::isfinite(C.X) && std::isfinite(C.Y); })) {
    Single L = Z[0].X, R = Z[0].X, T = Z[0].Y, B = Z[0].Y;
    for (int i = 1; i < 4; ++i) {
      L = std::min(L, Z[i].X);
      R = std::max(R, Z[i].X);
      T = std::min(T, Z[i].Y);
      B = std::max(B, Z[i].Y);
    }
    if (P.X < Double(L) - 1 || P.X > Double(R) + 1 || P.Y < Double(T) - 1 || P.Y > Double(B) + 1)
      return false;
  }
  TPoint Q[4];
  for (int i = 0; i < 4; ++i) Q[i] = RoundPoint(Z[i]);
  // A polygon region holds only pixels whose centre lies inside the polygon, all within
  // [min, max) of the corners on each axis: most shapes are settled here without building one.
  int MinX = Q[0].X, MaxX = Q[0].X, MinY = Q[0].Y, MaxY = Q[0].Y;
  for (int i = 1; i < 4; ++i) {
    MinX = std::min(MinX, Q[i].X);
    MaxX = std::max(MaxX, Q[i].X);
    MinY = std::min(MinY, Q[i].Y);
    MaxY = std::max(MaxY, Q[i].Y);
  }
  if (P.X < MinX || P.X >= MaxX || P.Y < MinY || P.Y >= MaxY) return false;
  return TRegion::Polygon(Q, 4, TPolyFillMode::ALTERNATE).Contains(P);
}

void TMyRectangle::MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) {
  TMyShape::MoveHotPoint(FromPoint, ToPoint);
  if (PointCount() >= 4 && HotIndex >= 0 && HotIndex <= 7) {
    const Double Z = Zoom();
    TMyPoint Pts[4] = {Points[0], Points[1], Points[2], Points[3]};
    const TMyPoint T{Single(ToPoint.X / Z), Single(ToPoint.Y / Z)};
    if (ResizeByHandle(Pts, GetCentre(), FAngle, HotIndex, T))
      std::copy(Pts, Pts + 4, Points.begin());
  }
  if (!Points.empty()) Centre = BoundsCorner(4);
}

// ---------------------------------------------------------------------------------------------
// TMyRectangle - drawing
// ---------------------------------------------------------------------------------------------

void TMyRectangle::DrawQuadOutline(TCanvas& Canvas, const TPoint P[4]) {
  Canvas.MoveTo(P[0].X, P[0].Y);
  Canvas.LineTo(P[1].X, P[1].Y);
  Canvas.LineTo(P[2].X, P[2].Y);
  Canvas.LineTo(P[3].X, P[3].Y);
  Canvas.LineTo(P[0].X, P[0].Y);
}

TPaintReach TMyRectangle::PaintReach(Double) const {
  // Sides along the axes stay so when each corner is rounded to a pixel: the corners are right
  // angles, whose mitres reach half a width out diagonally. A turned one's rounded corners can
  // make a sliver with a sharp corner. A pixel more for the rounding.
  TPaintReach R{1, false};
  if (Points.size() >= 4) {
    bool Upright = true;
    for (std::size_t i = 0; i < 4 && Upright; ++i) {
      const TMyPoint& A = Points[i];
      const TMyPoint& B = Points[(i + 1) % 4];
      Upright = A.X == B.X || A.Y == B.Y;
    }
    if (Upright) R.JoinWidths = 1;
  }
  return R;
}

void TMyRectangle::Draw(TCanvas& Canvas) {
  if (PointCount() >= 4) {
    PrepareCanvas(Canvas);
    // The surface's buffer is reused between calls: the painter calls this for every rectangle.
    TArrPoint Local;
    TArrPoint& Pts = Surface ? detail::ScratchOf(*Surface).Outline : Local;
    Pts.resize(5);
    for (int i = 0; i < 4; ++i) Pts[i] = RoundPoint(ZoomedPoint(i));
    Pts[4] = Pts[0];
    FillAndStrokePolygon(Canvas, Pts, true, 5);
  }
  if (DrawsInfoText()) DrawInfoText(Canvas);
}

void TMyRectangle::DrawMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  if (PointCount() < 4) return;
  // In 64 bits and clamped: a corner far out rounds to the int limits, where adding would overflow.
  const long long DX = static_cast<long long>(ToPoint.X) - FromPoint.X;
  const long long DY = static_cast<long long>(ToPoint.Y) - FromPoint.Y;
  const auto Clamped = [](long long V) {
    return int(
        std::clamp<long long>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  TPoint Q[4];
  for (int i = 0; i < 4; ++i) {
    const TPoint P = RoundPoint(ZoomedPoint(i));
    Q[i] = {Clamped(P.X + DX), Clamped(P.Y + DY)};
  }
  DrawQuadOutline(Canvas, Q);
}

void TMyRectangle::DrawRotating(TCanvas& Canvas, TMyPoint C, Extended AAngle) {
  if (PointCount() < 4) return;
  TPoint Q[4];
  for (int i = 0; i < 4; ++i) Q[i] = RoundPoint(RotatePoint(ZoomedPoint(i), C, Single(AAngle)));
  DrawQuadOutline(Canvas, Q);
}

void TMyRectangle::DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  TMyShape::DrawHotPointMoving(Canvas, FromPoint, ToPoint);
  if (PointCount() < 4) return;
  TMyPoint Pts[4];
  for (int i = 0; i < 4; ++i) Pts[i] = ZoomedPoint(i);
  if (!ResizeByHandle(Pts, GetZoomedCentre(), FAngle, HotIndex, ToMyPoint(ToPoint))) return;
  TPoint Q[4];
  for (int i = 0; i < 4; ++i) Q[i] = RoundPoint(Pts[i]);
  DrawQuadOutline(Canvas, Q);
}

void TMyRectangle::DrawHotPoints(TCanvas& Canvas) {
  if (PointCount() >= 4 && Surface != nullptr && Surface->HotShow()) {
    const THandles Hs = HandlePositions(*this, IsRotatingOperation(Surface));
    for (int k = 0; k < 8; ++k)
      if (Hs.Shown[k]) DrawHotMark(Canvas, Hs.H[k]);
  }
  DrawInfoMark(Canvas, ToZoomed(InfoPos));
}

}  // namespace cad
