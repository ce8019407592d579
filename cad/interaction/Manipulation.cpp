// TZiVAD - moving shapes: dragging the selection with grid and edge snapping, moving an info
// text, and the moves a host makes in code.
#include <algorithm>
#include <cmath>

#include "cad/cad.h"
#include "interaction/InteractionPriv.h"
#include "shapes/ShapesPriv.h"
#include "surface/SurfacePriv.h"

namespace cad {

// =============================================================================================
// TZiVAD - snapping and the drag constraint
// =============================================================================================

void TZiVAD::ApplyDragMode(TPoint Ref, TPoint& P) const {
  // Horizontal dragging takes Y from Ref, vertical dragging takes X: with Ref (10,20) and P
  // (35,27), dgHorz gives (35,20). In any other mode P stays as it is.
  if (FDragMode == TDragMode::dgHorz) P.Y = Ref.Y;
  if (FDragMode == TDragMode::dgVert) P.X = Ref.X;
}

// Moves X and Y in place. The grid has priority: shape edges are tried only when neither axis
// snapped to a grid line.
bool TZiVAD::SnapPoint(int& X, int& Y) {
  const int SP = FSnapPixels;
  bool Snapped = false;
  if (FSnap) {
    Snapped = detail::SnapAxis(X, GridOperation().GridWidth(), SP);
    // The call stands left of the || so that Y is snapped even when X already was; the other way
    // round, short-circuiting would skip it.
    Snapped = detail::SnapAxis(Y, GridOperation().GridHeight(), SP) || Snapped;
  }
  if (Snapped || !FSnapShape) return Snapped;
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool Found = false;
  const bool Dragging = Operation == TMouseOperation::moDragging;
  for (const auto& T : Shapes) {
    TMyShape* S = T.get();
    // A dragged shape does not snap to the place it is leaving.
    if (S->IsGrouped() || S == ActiveShape || (Dragging && IndexOfSelected(S) >= 0)) continue;
    const TMyRect B = ShapesDeviceBounds(TArrMyShape{S});
    const bool InY = 0.8 * B.Top < Y && Y < 1.2 * B.Bottom;
    const bool InX = 0.8 * B.Left < X && X < 1.2 * B.Right;
    // Each side keeps the signed distance from its edge to the point, and a later shape overwrites
    // an earlier one. With SP 5, an edge at 100 and X at 103, Left becomes 3, and subtracting it
    // puts X on 100.
    if (B.Left - SP < X && X < B.Left + SP && InY) Left = Round(X - B.Left), Found = true;
    if (B.Right - SP < X && X < B.Right + SP && InY) Right = Round(X - B.Right), Found = true;
    if (B.Top - SP < Y && Y < B.Top + SP && InX) Top = Round(Y - B.Top), Found = true;
    if (B.Bottom - SP < Y && Y < B.Bottom + SP && InX) Bottom = Round(Y - B.Bottom), Found = true;
  }
  // Zero counts as no correction here, so the other side's value is taken. Of 3 and -2 the result
  // is -2; on equal sizes the left or top edge wins.
  const auto Smaller = [](int A, int B) {
    if (A == 0) return B;
    if (B == 0) return A;
    return std::abs(B) < std::abs(A) ? B : A;
  };
  X -= Smaller(Left, Right);
  Y -= Smaller(Top, Bottom);
  // True also when the point already lay exactly on an edge and did not move.
  return Found;
}

// R is the box at its shifted place, X and Y the mouse point that carries it. Each corner is
// snapped on its own, and the smallest non-zero correction per axis shifts the mouse. With a grid
// of 10, SP 4, Left 23 and Right 58, the corrections are 3 and -2, so X grows by 2 and the right
// side lands on 60.
void TZiVAD::SnapRect(const TRect& R, int& X, int& Y) {
  detail::TSmallestCorrection CX, CY;
  const TPoint Corners[4] = {
      {R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Top}, {R.Right, R.Bottom}};
  for (const TPoint& P : Corners) {
    int SX = P.X, SY = P.Y;
    if (!SnapPoint(SX, SY)) continue;
    CX.Note(P.X - SX);
    CY.Note(P.Y - SY);
  }
  X -= CX.Value();
  Y -= CY.Value();
}

// =============================================================================================
// TZiVAD - moving shape trees
// =============================================================================================

void TZiVAD::MoveShapeBy(TMyShape* Shape, Double DX, Double DY) {
  // Members first; a locked shape keeps still, its members each decide for themselves.
  detail::WalkShapeTree(*this, Shape, detail::TNoVisit{}, [&](TMyShape& S) {
    if (!S.Locked()) S.MoveBy(DX, DY);
  });
}

void TZiVAD::DrawShapeMoving(TCanvas& ACanvas, TMyShape* Shape, TPoint From, TPoint To) {
  if (Shape && !Shape->Locked()) Shape->DrawMoving(ACanvas, From, To);
}

// The handler runs before the move and so still finds the shape at its old place. Non-finite
// distances are refused, as they would spoil every coordinate they are added to. Unlike a mouse
// drag, this neither calls RecordAction nor sets Modified itself.
void TZiVAD::CodeDragShape(TMyShape* Shape, Double DX, Double DY) {
  if (!Shape || !std::isfinite(DX) || !std::isfinite(DY)) return;
  if (OnShapeCodeDragging) OnShapeCodeDragging(Shape, Single(DX), Single(DY));
  MoveShapeBy(Shape, DX, DY);
  UpdateLinkLines(Shape);
  ReattachMovedConnector(Shape);
  Invalidate();
}

// =============================================================================================
// TZiVAD - dragging the selection
// =============================================================================================

void TZiVAD::DraggingMove(int X, int Y) {
  // At the press point itself nothing is snapped, so pressing without moving does not make the
  // outline jump.
  if ((FSnap || FSnapShape) && (X != DownPoint.X || Y != DownPoint.Y)) {
    // The drag does not move the shapes before release, so these bounds are still the starting
    // ones and the whole offset from DownPoint is added each time.
    TRect R = RoundMyRect(ShapesDeviceBounds(Selection));
    const int OX = X - DownPoint.X, OY = Y - DownPoint.Y;
    R = TRect{R.Left + OX, R.Top + OY, R.Right + OX, R.Bottom + OY};
    SnapRect(R, X, Y);
  }
  if (FLockBound) {
    CurPoint = TPoint{X, Y};
    if (!Selection.empty() && ActiveShape && ActiveShape->HotIndex == -1) {
      // The cursor is confined so that the selection stays within the surface. For a selection
      // from 40 to 100 pressed at 60, L is 20 and Ri is 40; on a surface 500 wide the cursor may
      // run from 20 to 460.
      const TMyRect B = ShapesDeviceBounds(Selection);
      const int L = Round(DownPoint.X - B.Left), T = Round(DownPoint.Y - B.Top);
      const int Ri = Round(B.Right - DownPoint.X), Bo = Round(B.Bottom - DownPoint.Y);
      const TPoint O = ClientToScreen({0, 0});
      ClipCursorTo(TRect{O.X + L, O.Y + T, O.X + Width() - Ri, O.Y + Height() - Bo});
    }
  }
  // The old outlines go before any handler runs: a handler may move shapes.
  HidePreview();
  struct TOutline {
    TMyShape* Shape;
    TPoint To;
  };
  std::vector<TOutline> Outlines;
  // A copy, because a handler may change Selection during the loop; shapes dropped meanwhile are
  // skipped by the test below.
  const TArrMyShape Moving = Selection;
  for (TMyShape* S : Moving) {
    if (IndexOfSelected(S) < 0) continue;
    // Set afresh for each shape, so that a point changed by the handler for one shape does not
    // carry over to the next.
    CurPoint = TPoint{X, Y};
    ApplyDragMode(DownPoint, CurPoint);
    if (OnShapeMouseDragging) {
      CurPoint = DeviceToXY(CurPoint);
      OnShapeMouseDragging(S, DeviceToXY(DownPoint), CurPoint);
      CurPoint = DeviceToXY(CurPoint);
    }
    Outlines.push_back({S, CurPoint});
  }
  if (!FDragTrace) return;
  const TPoint A = DownPoint;
  // Only the shapes still selected after the handlers are drawn.
  std::erase_if(Outlines, [this](const TOutline& O) { return IndexOfSelected(O.Shape) < 0; });
  // The stored figure is drawn a second time to erase itself, so it must repeat exactly the same
  // lines. That is why it holds copies of the points instead of reading DownPoint and CurPoint.
  ShowPreview([this, A, Outlines](TCanvas& C) {
    SetTraceCanvas(C);
    for (const TOutline& O : Outlines) DrawShapeMoving(C, O.Shape, A, O.To);
  });
}

void TZiVAD::DraggingUp() {
  // Must come before the shapes move: the outline is erased by drawing it again from the shapes as
  // they are now.
  HidePreview();
  Modified = true;
  ApplyDragMode(DownPoint, CurPoint);
  int DX = CurPoint.X - DownPoint.X, DY = CurPoint.Y - DownPoint.Y;
  if ((DX != 0 || DY != 0) && !Selection.empty()) {
    if (FSnap || FSnapShape) {
      // MouseUp has set CurPoint to the raw release point, so the snapping done during the drag
      // has to be repeated here.
      TRect R = RoundMyRect(ShapesDeviceBounds(Selection));
      R = TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
      int X = CurPoint.X, Y = CurPoint.Y;
      SnapRect(R, X, Y);
      CurPoint = TPoint{X, Y};
      DX = CurPoint.X - DownPoint.X;
      DY = CurPoint.Y - DownPoint.Y;
    }
    const TArrMyShape Moved = Selection;
    // Recorded while the shapes still have their old geometry, hence ahead of the first
    // MoveShapeBy.
    RecordAction(Moved, ACT_CHANGE);
    // Only the area the moved trees painted before and paint now needs a repaint, unless
    // connectors follow them, a handler may change more, or the marks change their look.
    detail::TShapeBoxIndex& Index = detail::ScratchOf(*this).BoxIndex;
    TRect Before{}, After{};
    bool Partial = !OnShapeMouseDragged && ResumeOperation == TMouseOperation::moSelecting &&
                   Index.TreeArea(*this, Moved, false, Before);
    for (TMyShape* S : Moved)
      detail::WalkShapeTree(*this, S, detail::TNoVisit{}, [&](TMyShape& T) {
        Partial = Partial && T.LinkLines.empty() && !T.IsLinkLine();
      });
    for (TMyShape* S : Moved) MoveShapeBy(S, DX, DY);
    // A separate loop, since a connector may join two moved shapes and should be updated only once
    // both have arrived.
    for (TMyShape* S : Moved) UpdateLinkLines(S);
    // Only a connector dragged on its own leaves its shapes (or lands on other anchors).
    if (Moved.size() == 1) ReattachMovedConnector(Moved.front());
    if (Partial && Index.TreeArea(*this, Moved, true, After)) {
      Operation = ResumeOperation;
      InvalidateRect(Before);
      InvalidateRect(After);
      return;
    }
    if (OnShapeMouseDragged) {
      TPoint T = DeviceToXY(CurPoint);
      const TPoint Given = T;
      OnShapeMouseDragged(ActiveShape, DeviceToXY(DownPoint), T);
      // The shapes have already moved by DX and DY, so only the difference to the handler's point
      // is added. If CurPoint.X is 150 and the returned point maps to 160, EX is 10. Shapes the
      // handler deselected are left out.
      if (T != Given) {
        const TPoint Back = DeviceToXY(T);
        const int EX = Back.X - CurPoint.X, EY = Back.Y - CurPoint.Y;
        for (TMyShape* S : Moved)
          if (IndexOfSelected(S) >= 0) MoveShapeBy(S, EX, EY);
        for (TMyShape* S : Moved)
          if (IndexOfSelected(S) >= 0) UpdateLinkLines(S);
        if (Moved.size() == 1 && IndexOfSelected(Moved.front()) >= 0)
          ReattachMovedConnector(Moved.front());
      }
    }
  }
  Operation = ResumeOperation;
  Invalidate();
}

// =============================================================================================
// TZiVAD - moving an info text
// =============================================================================================

void TZiVAD::InfoMovingMove(int X, int Y) {
  TMyShape* S = ActiveShape;
  if (!S) return;
  CurPoint = TPoint{X, Y};
  const TMyPoint At{Single(CurPoint.X + S->InfoPos.X - DownPoint.X),
                    Single(CurPoint.Y + S->InfoPos.Y - DownPoint.Y)};
  ShowPreview([S, At](TCanvas& C) {
    SetTraceCanvas(C);
    S->DrawInfoMark(C, At);
  });
}

void TZiVAD::InfoMovingUp() {
  HidePreview();
  // A click on the mark without moving leaves the text where it is.
  if (ActiveShape && FMouseMoved) {
    Modified = true;
    const Double Z = Zoom();
    // InfoPos is stored without zoom, so the device point is divided by it: a release at (200,100)
    // with zoom 2 stores (100,50).
    ActiveShape->InfoPos = TMyPoint{Single(CurPoint.X / Z), Single(CurPoint.Y / Z)};
  }
  Operation = ResumeOperation;
  Invalidate();
}

}  // namespace cad
