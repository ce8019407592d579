// TMyShape geometry: point access, extents, moving, turning, mirroring, scaling, creation hooks,
// the shared hit tests and the measurement text of a distance.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "cad/Shapes.h"
#include "cad/Surface.h"

namespace cad {

namespace {

constexpr Extended Pi = 3.1415926535897932385L;

// The hot-square rule: the right and bottom edges of the square lie outside.
bool InHotSquare(TPoint P, TPoint M, int S) {
  return M.X - S <= P.X && P.X < M.X + S && M.Y - S <= P.Y && P.Y < M.Y + S;
}

// Direction of P about C in [0, 2*Pi), clockwise on the screen from the +X axis. P at C has no
// direction and counts as 0.
Extended DirectionAbout(TMyPoint P, TMyPoint C) {
  const Extended DX = Extended(P.X) - C.X;
  const Extended DY = Extended(P.Y) - C.Y;
  Extended T;
  if (P.X == C.X) {
    T = (DY > 0 ? 1 : DY < 0 ? -1 : 0) * Pi / 2;
  } else {
    T = std::atan(DY / DX);
  }
  if (!std::isfinite(T)) return 0;
  const int SX = C.X > P.X ? 1 : -1;
  const int SY = C.Y > P.Y ? 1 : -1;
  if (SX == 1 && SY == -1) {
    T = T + Pi;
  } else if (SX == 1 && SY == 1) {
    T = std::fabs(T) + Pi;
  } else if (SX == -1 && SY == 1) {
    T = 2 * Pi - std::fabs(T);
  }
  return std::fabs(T);
}

}  // namespace

// =============================================================================================
// TMyShape - point access
// =============================================================================================

Double TMyShape::Zoom() const { return Surface ? Surface->Zoom() : 1.0; }

TMyPoint TMyShape::GetPoint(int Index) const {
  if (!IsPointIndex(Index, Points)) return TMyPoint{};
  return Points[std::size_t(Index)];
}

TMyPoint TMyShape::ZoomedPoint(int Index) const { return ToZoomed(GetPoint(Index)); }

void TMyShape::SetPoint(int Index, TMyPoint P) {
  if (IsPointIndex(Index, Points)) Points[std::size_t(Index)] = P;
}

void TMyShape::SetZoomedPoint(int Index, TMyPoint P) {
  const Double Z = Zoom();
  SetPoint(Index, TMyPoint{Single(P.X / Z), Single(P.Y / Z)});
}

void TMyShape::MovePoint(int Index, Extended DX, Extended DY) {
  if (!IsPointIndex(Index, Points)) return;
  const Extended Z = Zoom();
  TMyPoint& P = Points[std::size_t(Index)];
  P.X = Single(P.X + DX / Z);
  P.Y = Single(P.Y + DY / Z);
}

void TMyShape::AppendZoomedPoint(TMyPoint P) {
  const Double Z = Zoom();
  AppendMyPoint(TMyPoint{Single(P.X / Z), Single(P.Y / Z)}, Points);
}

TMyPoint TMyShape::GetAnchor(int Index) const {
  if (!IsPointIndex(Index, Anchors)) return TMyPoint{};
  return Anchors[std::size_t(Index)];
}

TMyPoint TMyShape::ZoomedAnchor(int Index) const { return ToZoomed(GetAnchor(Index)); }

void TMyShape::SetAnchor(int Index, TMyPoint P) {
  if (IsPointIndex(Index, Anchors)) Anchors[std::size_t(Index)] = P;
}

void TMyShape::AddAnchor(TMyPoint Logical) {
  if (!std::isfinite(Logical.X) || !std::isfinite(Logical.Y)) return;
  Anchors.push_back(Logical);
}

void TMyShape::MoveAnchor(int Index, Double DX, Double DY) {
  if (!IsPointIndex(Index, Anchors)) return;
  const Double Z = Zoom();
  TMyPoint& P = Anchors[std::size_t(Index)];
  P.X = Single(P.X + DX / Z);
  P.Y = Single(P.Y + DY / Z);
}

TMyPoint TMyShape::ToZoomed(TMyPoint P) const {
  const Double Z = Zoom();
  return TMyPoint{Single(P.X * Z), Single(P.Y * Z)};
}

// =============================================================================================
// TMyShape - extents
// =============================================================================================

TMyPoint TMyShape::BoundsCorner(int K) const {
  if (Points.empty() || K < 0 || K > 4) return TMyPoint{};
  // Only strictly smaller or larger values replace the first point's.
  Single MinX = Points[0].X, MaxX = Points[0].X, MinY = Points[0].Y, MaxY = Points[0].Y;
  for (const TMyPoint& P : Points) {
    if (P.X < MinX) MinX = P.X;
    if (P.X > MaxX) MaxX = P.X;
    if (P.Y < MinY) MinY = P.Y;
    if (P.Y > MaxY) MaxY = P.Y;
  }
  switch (K) {
    case 0:
      return TMyPoint{MinX, MinY};
    case 1:
      return TMyPoint{MaxX, MinY};
    case 2:
      return TMyPoint{MaxX, MaxY};
    case 3:
      return TMyPoint{MinX, MaxY};
    default:
      return TMyPoint{(MaxX - MinX) / 2 + MinX, (MaxY - MinY) / 2 + MinY};
  }
}

Single TMyShape::BoundsWidth() const { return BoundsCorner(1).X - BoundsCorner(0).X; }

Single TMyShape::BoundsHeight() const { return BoundsCorner(3).Y - BoundsCorner(0).Y; }

TMyRect TMyShape::UnrotatedBounds() const {
  const int N = PointCount();
  if (N == 0) return TMyRect{};
  // Each point turned back by the angle exactly as RotatePoint turns it, with the cosine and sine
  // taken once for all points.
  const Extended A = Extended(Single(-FAngle));  // RotatePoint takes a Single angle
  const Extended Co = std::cos(A), Si = std::sin(A);
  const auto Turned = [&](TMyPoint P) {
    const Extended DX = Extended(P.X) - Centre.X;
    const Extended DY = Extended(P.Y) - Centre.Y;
    return TMyPoint{Single(Centre.X + Co * DX - Si * DY), Single(Centre.Y + Si * DX + Co * DY)};
  };
  const TMyPoint First = Turned(GetPoint(0));
  TMyRect R{First.X, First.Y, First.X, First.Y};
  for (int i = 1; i < N; ++i) {
    const TMyPoint P = Turned(GetPoint(i));
    if (P.X < R.Left) R.Left = P.X;
    if (P.X > R.Right) R.Right = P.X;
    if (P.Y < R.Top) R.Top = P.Y;
    if (P.Y > R.Bottom) R.Bottom = P.Y;
  }
  return R;
}

Single TMyShape::RoundedWidth(const TMyRect& R) { return Single(Round(Double(R.Right) - R.Left)); }

Single TMyShape::RoundedHeight(const TMyRect& R) { return Single(Round(Double(R.Bottom) - R.Top)); }

Single TMyShape::UnrotatedWidth() const { return RoundedWidth(UnrotatedBounds()); }

Single TMyShape::UnrotatedHeight() const { return RoundedHeight(UnrotatedBounds()); }

// =============================================================================================
// TMyShape - moving, turning, mirroring, scaling
// =============================================================================================

void TMyShape::MoveFromTo(TPoint FromPoint, TPoint ToPoint) {
  int DX = 0, DY = 0;
  PointOffset(FromPoint, ToPoint, DX, DY);
  MoveBy(DX, DY);
}

void TMyShape::MoveBy(Double DX, Double DY) {
  if (DX == 0 && DY == 0) return;
  for (int i = 0; i < PointCount(); ++i) MovePoint(i, DX, DY);
  for (int i = 0; i < AnchorCount(); ++i) MoveAnchor(i, DX, DY);
  const Double Z = Zoom();
  Centre.X = Single(Centre.X + DX / Z);
  Centre.Y = Single(Centre.Y + DY / Z);
  InfoPos.X = Single(InfoPos.X + DX / Z);
  InfoPos.Y = Single(InfoPos.Y + DY / Z);
}

void TMyShape::OffsetPoints(Extended DX, Extended DY) {
  for (TMyPoint& P : Points) P = TMyPoint{Single(P.X + DX), Single(P.Y + DY)};
  for (TMyPoint& P : Anchors) P = TMyPoint{Single(P.X + DX), Single(P.Y + DY)};
  InfoPos = TMyPoint{Single(InfoPos.X + DX), Single(InfoPos.Y + DY)};
}

void TMyShape::RotateAround(TMyPoint C, Double AAngle) {
  if (Points.empty()) return;
  const auto A = Single(AAngle);
  for (int i = 0; i < PointCount(); ++i) SetPoint(i, RotatePoint(GetPoint(i), C, A));
  for (int i = 0; i < AnchorCount(); ++i) SetAnchor(i, RotatePoint(GetAnchor(i), C, A));
  InfoPos = RotatePoint(InfoPos, C, A);
  Centre = RotatePoint(Centre, C, A);
  FAngle = Single(FAngle + AAngle);
  NormalizeAngle(FAngle);
}

namespace {

// The centre a shape mirrors about: its outermost group's when it is a member.
TMyPoint MirrorCentre(TMyShape& S) {
  if (S.IsGrouped() && S.Surface) {
    if (TMyShape* Top = S.Surface->TopLevelShape(&S)) return Top->GetCentre();
  }
  return S.GetCentre();
}

Single MirrorAbout(Single V, Single A) { return Single(A - (Double(V) - A)); }

}  // namespace

void TMyShape::FlipHorizontal() {
  const Single A = MirrorCentre(*this).X;
  for (int i = 0; i < PointCount(); ++i) {
    const TMyPoint P = GetPoint(i);
    SetPoint(i, TMyPoint{MirrorAbout(P.X, A), P.Y});
  }
  for (TMyPoint& P : Anchors) P.X = MirrorAbout(P.X, A);
  Centre.X = MirrorAbout(Centre.X, A);
  InfoPos.X = MirrorAbout(InfoPos.X, A);
  if (FAngle != 0) FAngle = Single(Pi - FAngle);
  FIsFlipHorz = !FIsFlipHorz;
  if (Surface) Surface->Invalidate();
}

void TMyShape::FlipVertical() {
  const Single A = MirrorCentre(*this).Y;
  for (int i = 0; i < PointCount(); ++i) {
    const TMyPoint P = GetPoint(i);
    SetPoint(i, TMyPoint{P.X, MirrorAbout(P.Y, A)});
  }
  for (TMyPoint& P : Anchors) P.Y = MirrorAbout(P.Y, A);
  Centre.Y = MirrorAbout(Centre.Y, A);
  InfoPos.Y = MirrorAbout(InfoPos.Y, A);
  if (FAngle != 0) FAngle = -FAngle;
  FIsFlipVert = !FIsFlipVert;
  if (Surface) Surface->Invalidate();
}

void TMyShape::ScaleAbout(TMyPoint Fixed, TMyPoint C, Double SX, Double SY) {
  auto Scaled = [&](TMyPoint P) {
    TMyPoint Q = RotatePoint(P, C, -FAngle);
    Q = TMyPoint{Single(Fixed.X + (Double(Q.X) - Fixed.X) * SX),
                 Single(Fixed.Y + (Double(Q.Y) - Fixed.Y) * SY)};
    return RotatePoint(Q, C, FAngle);
  };
  for (TMyPoint& P : Anchors) P = Scaled(P);
  for (int i = 0; i < PointCount(); ++i) SetPoint(i, Scaled(GetPoint(i)));
  InfoPos = Scaled(InfoPos);
  if (!Points.empty()) Centre = BoundsCorner(4);
}

Extended TMyShape::RotationAngle(TMyPoint FromPoint, TMyPoint ToPoint, TMyPoint C) const {
  Extended D = DirectionAbout(ToPoint, C) - DirectionAbout(FromPoint, C);
  const int N = Surface ? Surface->RotateConstraintDegree() : 0;
  if (N >= 1) {
    // The sweep is taken the short way round first, so that a step that does not divide 360
    // snaps to the side the mouse is on (a sweep of 359 degrees is one of -1).
    if (D > Pi) D -= 2 * Pi;
    if (D <= -Pi) D += 2 * Pi;
    // Snap to whole multiples of N degrees; the step count fits an int, the product is 64-bit.
    const std::int64_t Steps = Round(Double(D * 180 / Pi / N));
    const std::int64_t Degrees = Steps * std::int64_t(N);
    D = Extended(Degrees) * Pi / 180;
  }
  return D;
}

// =============================================================================================
// TMyShape - creation hooks and centre queries
// =============================================================================================

void TMyShape::AddPoint(TPoint P) { AppendZoomedPoint(ToMyPoint(P)); }

bool TMyShape::CreateComplete(TMouseButton /*Button*/, TPoint /*P*/) { return false; }

void TMyShape::EndCreate(TPoint /*DownPoint*/, TPoint /*UpPoint*/) {
  if (Points.empty()) return;  // nothing was entered: no box to centre on
  Centre = BoundsCorner(4);
  InfoPos = TMyPoint{BoundsCorner(4).X, BoundsCorner(2).Y + 10};
}

TMyPoint TMyShape::GetCentre() const { return Centre; }

TMyPoint TMyShape::GetZoomedCentre() const { return ToZoomed(Centre); }

// =============================================================================================
// TMyShape - hit tests and cursor
// =============================================================================================

int TMyShape::HotPointAt(TPoint /*P*/) { return -1; }

bool TMyShape::ContainsPoint(TCanvas& /*Canvas*/, TPoint /*P*/) { return false; }

TCursor TMyShape::CursorAt(int /*X*/, int /*Y*/) { return crCross; }

bool TMyShape::InfoPosHit(TPoint P) const {
  const int S = Surface ? Surface->HotSize() : 4;
  return InHotSquare(P, RoundPoint(ToZoomed(InfoPos)), S);
}

int TMyShape::AnchorAt(TMyPoint P) {
  if (!Surface) return -1;
  const TPoint Pt = RoundPoint(P);
  auto SwitchOffLit = [this] {
    TMyShape* Lit = Surface->LitAnchorShape;
    if (Surface->LitAnchorIndex >= 0 && Lit)
      Lit->DrawAnchorHighlight(Surface->Canvas(), Lit->ZoomedAnchor(Surface->LitAnchorIndex));
  };
  for (int i = 0; i < AnchorCount(); ++i) {
    if (!InHotSquare(Pt, RoundPoint(ZoomedAnchor(i)), 5)) continue;
    // The lit anchor is this shape's anchor i only when both the index and the shape match.
    if (i == Surface->LitAnchorIndex && Surface->LitAnchorShape == this) return i;
    SwitchOffLit();
    DrawAnchorHighlight(Surface->Canvas(), ZoomedAnchor(i));
    Surface->LitAnchorShape = this;
    Surface->LitAnchorIndex = i;
    return i;
  }
  SwitchOffLit();
  Surface->LitAnchorShape = nullptr;
  Surface->LitAnchorIndex = -1;
  return -1;
}

// =============================================================================================
// TMyShape - measurement text
// =============================================================================================

void TMyShape::MeasureText(TPoint P1, TPoint P2, String& Text) {
  // The distance is in device pixels: the surface words its logical length in the current unit.
  const Extended D = PointDistance(ToMyPoint(P1), ToMyPoint(P2));
  if (Surface) {
    Text = Surface->LengthText(D / Surface->Zoom());
    return;
  }
  // Without a surface: millimetres at scale 1.
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%9.2f", double(D / Screen().PixelsPerInch() * 25.4L));
  Text = String(Buf) + " mm";
}

// =============================================================================================
// TMyShape - base feedback drawing (shapes without outlines draw nothing)
// =============================================================================================

void TMyShape::DrawMoving(TCanvas& /*Canvas*/, TPoint /*FromPoint*/, TPoint /*ToPoint*/) {}

void TMyShape::DrawHotPoints(TCanvas& /*Canvas*/) {}

void TMyShape::DrawCreating(TCanvas& /*Canvas*/, TPoint /*P1*/, TPoint /*P2*/) {}

void TMyShape::DrawRotating(TCanvas& /*Canvas*/, TMyPoint /*C*/, Extended /*AAngle*/) {}

void TMyShape::MoveHotPoint(TMyPoint /*FromPoint*/, TMyPoint /*ToPoint*/) {}

void TMyShape::DrawHotPointMoving(TCanvas& /*Canvas*/, TPoint /*FromPoint*/, TPoint /*ToPoint*/) {}

}  // namespace cad
