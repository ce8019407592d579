// TZiVAD - resizing a shape by a grabbed handle (groups in proportion) and rotating it in steps.
#include <algorithm>
#include <cmath>

#include "cad/cad.h"
#include "interaction/InteractionPriv.h"
#include "shapes/ShapesPriv.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// The box of S's points turned by Angle about C.
TMyRect TurnedBounds(const TMyShape& S, TMyPoint C, Single Angle) {
  TArrMyPoint Turned;
  Turned.reserve(S.Points.size());
  for (const TMyPoint& P : S.Points) Turned.push_back(RotatePoint(P, C, Angle));
  return MyPointsBounds(Turned);
}

// What a handle drag changes on one shape, so that a trial can be taken back exactly.
struct TShapeGeometry {
  TArrMyPoint Points, Anchors;
  TMyPoint Centre, InfoPos;
  explicit TShapeGeometry(const TMyShape& S)
      : Points(S.Points), Anchors(S.Anchors), Centre(S.Centre), InfoPos(S.InfoPos) {}
  void Restore(TMyShape& S) const {
    S.Points = Points;
    S.Anchors = Anchors;
    S.Centre = Centre;
    S.InfoPos = InfoPos;
  }
};

}  // namespace

// =============================================================================================
// TZiVAD - Shift constraint while resizing
// =============================================================================================

void TZiVAD::ConstrainResizePoint(TShiftState Shift, TMyShape* Shape, TPoint& P, TPoint /*Ref*/) {
  if (!Shift.Contains(TShiftStateItem::ssShift) || !Shape) return;
  const int H = Shape->HotIndex;
  if (ShapeCast<TMyRectangle>(Shape)) {
    if (H < 0 || H > 3 || Shape->PointCount() < 4) return;
    // The square's diagonal runs from the fixed corner towards the mouse, whichever way the
    // corners were entered.
    const TMyPoint C = Shape->GetZoomedCentre();
    const Single A = Shape->Angle();
    const TMyPoint F = RotatePoint(Shape->ZoomedPoint((H + 2) % 4), C, -A);
    const TMyPoint Q = detail::ConstrainDiagonal(RotatePoint(ToMyPoint(P), C, -A), F);
    P = RoundPoint(RotatePoint(Q, C, A));
    return;
  }
  const String Class = Shape->ClassName();
  if ((Class == "TMyLine" || Class == "TMyRuleLine") && Shape->PointCount() == 2 &&
      (H == 0 || H == 1)) {
    const TMyPoint F = Shape->ZoomedPoint(1 - H);
    if (std::fabs(P.X - F.X) >= std::fabs(P.Y - F.Y)) {
      P.Y = Round(F.Y);
    } else {
      P.X = Round(F.X);
    }
  }
}

// =============================================================================================
// TZiVAD - resizing
// =============================================================================================

void TZiVAD::ResizeShape(TMyShape* Shape, TMyPoint From, TMyPoint To) {
  if (!Shape || Shape->Locked() || !Shape->ResizeEnable()) return;
  const Single A = Shape->Angle();
  const TMyPoint Pivot = TopLevelShape(Shape)->GetCentre();
  if (ShapeCast<TMyGroup>(Shape)) {
    if (Shape->PointCount() < 4 || Shape->HotIndex < 0) return;
    const int K = (Shape->HotIndex % 4 + 2) % 4;
    const TMyPoint Fix = RotatePoint(Shape->Points[size_t(K)], Pivot, -A);
    const TMyPoint C = Shape->GetCentre();
    const Double W0 = Shape->UnrotatedWidth(), H0 = Shape->UnrotatedHeight();
    // A flat group has no proportion to keep: scaling it would divide by zero.
    if (!(W0 > 0) || !(H0 > 0)) return;
    const TShapeGeometry Before(*Shape);
    Shape->MoveHotPoint(From, To);
    const Double W1 = Shape->UnrotatedWidth(), H1 = Shape->UnrotatedHeight();
    Before.Restore(*Shape);
    if (W1 < 5 || H1 < 5 || !std::isfinite(W1) || !std::isfinite(H1)) return;
    const Double SX = W1 / W0, SY = H1 / H0;
    detail::WalkShapeTree(*this, Shape, detail::TNoVisit{}, [&](TMyShape& S) {
      if (!S.Locked() && S.ResizeEnable()) S.ScaleAbout(Fix, C, SX, SY);
    });
    return;
  }
  const TMyRect B0 = TurnedBounds(*Shape, Pivot, -A);
  const Double W0 = Shape->UnrotatedWidth(), H0 = Shape->UnrotatedHeight();
  Shape->MoveHotPoint(From, To);
  const TMyRect B1 = TurnedBounds(*Shape, Pivot, -A);
  // The corner that stayed: the side that moved less (exactly none for an unturned shape).
  TMyPoint Fix{B0.Left, B0.Top};
  if (std::fabs(B1.Right - B0.Right) < std::fabs(B1.Left - B0.Left)) Fix.X = B0.Right;
  if (std::fabs(B1.Bottom - B0.Bottom) < std::fabs(B1.Top - B0.Top)) Fix.Y = B0.Bottom;
  const Double W1 = Shape->UnrotatedWidth(), H1 = Shape->UnrotatedHeight();
  TMyPoint I = RotatePoint(Shape->InfoPos, Pivot, -A);
  if (W0 != 0) I.X = Single(Fix.X + (I.X - Fix.X) * W1 / W0);
  if (H0 != 0) I.Y = Single(Fix.Y + (I.Y - Fix.Y) * H1 / H0);
  Shape->InfoPos = RotatePoint(I, Pivot, A);
}

void TZiVAD::ResizingMove(TShiftState Shift, int X, int Y) {
  TMyShape* S = ActiveShape;
  if (!S || S->Locked() || !S->ResizeEnable()) return;
  HidePreview();
  CurPoint = TPoint{X, Y};
  if (!S->IsLinkLine()) SnapPoint(CurPoint.X, CurPoint.Y);
  ConstrainResizePoint(Shift, S, CurPoint, DownPoint);
  if (OnShapeMouseResizing) {
    CurPoint = DeviceToXY(CurPoint);
    const TPoint Saved = CurPoint;
    OnShapeMouseResizing(S, DeviceToXY(DownPoint), CurPoint);
    const auto* R = ShapeCast<TMyRectangle>(S);
    if (R && S->HotIndex > 3 && !R->AssociateSideResizing()) CurPoint = Saved;
    CurPoint = DeviceToXY(CurPoint);
  }
  // The handler may have deleted the shape.
  if (ActiveShape != S) return;
  const TPoint A = DownPoint, B = CurPoint;
  const int Hot = S->HotIndex;
  if (auto* L = ShapeCast<TMyLinkLine>(S); L && (Hot == 0 || Hot == L->PointCount() - 1)) {
    // The anchor the dragged end would attach to on release is lit (the same point is looked
    // up then).
    const TMyPoint P = L->ZoomedPoint(Hot);
    int SI = -1, AI = -1;
    FindAnchorAt(TMyPoint{Single(P.X + B.X - A.X), Single(P.Y + B.Y - A.Y)}, SI, AI);
  }
  ShowPreview([S, A, B, Hot](TCanvas& C) {
    SetTraceCanvas(C);
    const int Saved = S->HotIndex;
    S->HotIndex = Hot;
    S->DrawHotPointMoving(C, A, B);
    S->HotIndex = Saved;
  });
  String Text;
  S->MeasureText(DownPoint, CurPoint, Text);
  ShowValue(Text);
}

void TZiVAD::ResizingUp(TShiftState Shift) {
  HidePreview();
  TMyShape* S = ActiveShape;
  // A click on a handle that did not move the mouse changes nothing.
  if (!S || !FMouseMoved) {
    Operation = ResumeOperation;
    Invalidate();
    return;
  }
  Modified = true;
  // A connector end is not snapped to the grid on release, as it is not during the drag: it
  // attaches to the anchor that was lit.
  if (!S->IsLinkLine()) SnapPoint(CurPoint.X, CurPoint.Y);
  if (S->IsLinkLine()) {
    LitAnchorShape = nullptr;
    LitAnchorIndex = -1;
  }
  RecordAction(TArrMyShape{S}, ACT_CHANGE);
  auto* R = ShapeCast<TMyRectangle>(S);
  if (!S->IsLinkLine() && S->HotIndex >= 0)
    DownPoint = RoundPoint(S->ZoomedPoint(R && S->HotIndex > 3 ? S->HotIndex - 4 : S->HotIndex));
  ConstrainResizePoint(Shift, S, CurPoint, DownPoint);
  ResizeShape(S, ToMyPoint(DownPoint), ToMyPoint(CurPoint));
  if (OnShapeMouseResized) {
    const TPoint Device = CurPoint;
    TPoint T = DeviceToXY(CurPoint);
    const TPoint Saved = T;
    OnShapeMouseResized(S, DeviceToXY(DownPoint), T);
    if (ActiveShape == S && R && T != Saved) {
      // Redone towards the host's point, unless a side handle ignores the host.
      if (S->HotIndex <= 3 || R->AssociateSideResizing()) {
        ResizeShape(S, ToMyPoint(Device), ToMyPoint(DownPoint));
        CurPoint = DeviceToXY(T);
        ResizeShape(S, ToMyPoint(DownPoint), ToMyPoint(CurPoint));
      }
    }
  }
  if (ActiveShape == S) {
    if (OnShapeMouseResizeFinished) OnShapeMouseResizeFinished(S, DownPoint, CurPoint);
    if (ActiveShape == S) UpdateLinkLines(S);
  }
  Operation = ResumeOperation;
  Invalidate();
}

// =============================================================================================
// TZiVAD - rotating
// =============================================================================================

void TZiVAD::DrawShapeRotating(TCanvas& ACanvas, TMyShape* Shape, Extended AAngle, TMyPoint C) {
  // A shape with members shows its members turning, not its own box.
  detail::WalkShapeTree(
      *this, Shape,
      [&](TMyShape& S) {
        if (!S.HasChildren() && !S.Locked()) S.DrawRotating(ACanvas, C, AAngle);
      },
      detail::TNoVisit{});
}

void TZiVAD::RotatingMove(int X, int Y) {
  TMyShape* S = ActiveShape;
  if (!S) return;
  HidePreview();
  CurPoint = TPoint{X, Y};
  if (OnShapeMouseRotating) {
    CurPoint = DeviceToXY(CurPoint);
    OnShapeMouseRotating(S, DeviceToXY(DownPoint), CurPoint);
    CurPoint = DeviceToXY(CurPoint);
    if (ActiveShape != S) return;
  }
  const TMyPoint Cz = TopLevelShape(S)->GetZoomedCentre();
  const Extended Angle = S->RotationAngle(ToMyPoint(DownPoint), ToMyPoint(CurPoint), Cz);
  ShowPreview([this, S, Angle, Cz](TCanvas& C) {
    SetTraceCanvas(C);
    DrawShapeRotating(C, S, Angle, Cz);
  });
}

void TZiVAD::RotatingUp() {
  HidePreview();
  TMyShape* S = ActiveShape;
  if (!S || !FMouseMoved) {
    Operation = ResumeOperation;
    Invalidate();
    return;
  }
  Modified = true;
  RecordAction(TArrMyShape{S}, ACT_CHANGE);
  const TMyPoint C = TopLevelShape(S)->GetCentre();
  const Double Z = Zoom();
  const TMyPoint Cz{Single(C.X * Z), Single(C.Y * Z)};
  const Extended Angle = S->RotationAngle(ToMyPoint(DownPoint), ToMyPoint(CurPoint), Cz);
  if (Angle != 0) RotateShapeTree(S, C, Double(Angle));
  UpdateLinkLines(S);
  if (OnShapeMouseRotated) {
    TPoint T = DeviceToXY(CurPoint);
    OnShapeMouseRotated(S, DeviceToXY(DownPoint), T);
  }
  Operation = ResumeOperation;
  Invalidate();
}

}  // namespace cad
