// TZiVAD - selecting with the mouse: what a click hits, the selection rubber band, clicks on a
// group's member and through a selected shape, and the hover feedback.
#include <algorithm>

#include "cad/cad.h"
#include "interaction/InteractionPriv.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

// Mouse presses, moves and releases become selection changes and shape events here. A press tries
// the hot points and info texts of the selected shapes, then their bodies, then the unselected
// shapes from the top down, and leaves its result in ActiveShape, Operation, FPressedChild and
// ClickThroughShape. The release first settles clicks on a group's member or through a selected
// shape, which count only if the mouse stayed still. Event handlers run in between and may delete
// shapes, so selection and fields are checked again before a pointer is used further.
void SetRubberBandPen(TCanvas& C, TColor PenColor) {
  C.Pen().SetWidth(1);
  C.Pen().SetStyle(TPenStyle::psDot);
  // Half way to 0xFFFFFF, taken as one number: black (0) gives 0x7FFFFF. With the XOR mode below,
  // a plain black pen would change no pixel and the band would be invisible.
  C.Pen().SetColor(TColor((std::uint32_t(PenColor) + 0xFFFFFFu) / 2));
  C.Pen().SetMode(TPenMode::pmXor);
  C.Brush().SetStyle(TBrushStyle::bsClear);
}

}  // namespace

// =============================================================================================
// TZiVAD - hit tests
// =============================================================================================

bool TZiVAD::ShapeHit(TCanvas& ACanvas, TMyShape* Shape, TPoint P) {
  if (!Shape || !Shape->Visible()) return false;
  if (Shape->ContainsPoint(ACanvas, P)) return true;
  // A group also counts as hit where only one of its members contains the point.
  for (std::uint32_t K : Shape->Children)
    if (TMyShape* M = ShapeByIndex(int(K)); M && M->ContainsPoint(ACanvas, P)) return true;
  return false;
}

// True only if the whole shape lies inside the rectangle, edges included; a group's member is
// judged by the bounds of its top-level shape.
bool TZiVAD::ShapeInRect(TPoint P1, TPoint P2, TMyShape* Shape) const {
  const TMyShape* S = TopLevelShape(Shape);
  if (!S || S->Points.empty()) return false;
  const TMyRect B = ShapesDeviceBounds(TArrMyShape{const_cast<TMyShape*>(S)});
  // The corners may come in any order: a band dragged from (100,80) to (10,20) spans 10..100 by
  // 20..80, and a shape whose right edge is at 101 is outside.
  const int L = std::min(P1.X, P2.X), R = std::max(P1.X, P2.X);
  const int T = std::min(P1.Y, P2.Y), Bo = std::max(P1.Y, P2.Y);
  return B.Left >= L && B.Right <= R && B.Top >= T && B.Bottom <= Bo;
}

void TZiVAD::LayerShapes(int LayerId, TArrMyShape& List) const {
  List.clear();
  // With no current layer the list stays empty, whatever LayerId was asked for.
  if (CurrentLayerId == -1) return;
  for (const auto& S : Shapes)
    if (S->LayerId == LayerId && !S->IsGrouped()) List.push_back(S.get());
}

void TZiVAD::StartDragging() {
  // Handles are circles while rotating and squares otherwise: leaving the rotating tool for a
  // drag changes how the marks look.
  if (Operation == TMouseOperation::moRotateSelecting) Invalidate();
  Operation = TMouseOperation::moDragging;
}

// =============================================================================================
// TZiVAD - mouse-down in the selecting tools
// =============================================================================================

void TZiVAD::SelectingDown(TShiftState Shift) {
  TCanvas& C = Canvas();
  // Kept before any change below, so that ClickChecksUp can put the tool's own operation back
  // after a click.
  ResumeOperation = Operation;
  const bool Browsing = Operation == TMouseOperation::moBrowsing;

  // 1. Hot points and info texts of the selection.
  const TArrMyShape Selected = Selection;
  for (TMyShape* S : Selected) {
    if (IndexOfSelected(S) < 0) continue;
    ActiveShape = S;
    for (std::uint32_t K : S->Children)
      if (TMyShape* M = ShapeByIndex(int(K)); M && M->ContainsPoint(C, DownPoint))
        FPressedChild = M;
    if (S->HotPointAt(DownPoint) >= 0) {
      // For the first four hot points the drag starts at the point itself, not at the spot inside
      // the handle that was clicked. Link lines and higher indices keep the clicked position.
      if (!S->IsLinkLine() && S->HotIndex < 4) DownPoint = RoundPoint(S->ZoomedPoint(S->HotIndex));
      if (Operation == TMouseOperation::moSelecting && FResizeEnable) {
        Operation = TMouseOperation::moResizing;
      } else if (Operation == TMouseOperation::moRotateSelecting && FRotateEnable) {
        Operation = TMouseOperation::moRotating;
      }
      // The press is used up even if no resizing or rotating began, as when browsing or when it is
      // disabled.
      return;
    }
    const bool HasInfo = S->HasMultiInfo() || !S->Info().empty();
    if (HasInfo && S->InfoPosHit(DownPoint) && !S->Locked()) {
      DownPoint = TPoint{Round(S->InfoPos.X), Round(S->InfoPos.Y)};
      if (Operation == TMouseOperation::moSelecting) Operation = TMouseOperation::moInfoMoving;
      return;
    }
  }

  // 2. The body of a selected shape.
  for (TMyShape* S : Selected) {
    if (IndexOfSelected(S) < 0 || !ShapeHit(C, S, DownPoint)) continue;
    ActiveShape = S;
    if (Shift.Contains(TShiftStateItem::ssShift)) {
      // The member under the mouse goes with its group: the release must not select it again.
      FPressedChild = nullptr;
      UnselectShape(S);
      Invalidate();  // its marks go
      return;
    }
    ClickThroughShape = nullptr;
    // Looks for a shape of the current layer that is also under the mouse and lies wholly within
    // the bounds of S. It is only remembered here: the selection changes on a release without
    // movement, so a drag still moves S.
    if (!FOperateAllLayer) {
      const TRect B = RoundMyRect(ShapesDeviceBounds(TArrMyShape{S}));
      for (const auto& T : Shapes) {
        TMyShape* Tp = T.get();
        if (Tp == S || Tp->ParentIndex == S->ShapeIndex || Tp->LayerId != CurrentLayerId) continue;
        if (ShapeHit(C, Tp, DownPoint) &&
            ShapeInRect(TPoint{B.Left, B.Top}, TPoint{B.Right, B.Bottom}, Tp)) {
          // A hit member stands for its group, as grouped shapes are not selected by this path.
          ClickThroughShape = Tp->IsGrouped() ? ShapeByIndex(Tp->ParentIndex) : Tp;
          break;
        }
      }
    }
    if (!Browsing) StartDragging();
    if (OnShapeSelected) OnShapeSelected(S, S);
    // OnShapeSelected may have removed S, so its place in the selection is checked before S is
    // touched.
    if (IndexOfSelected(S) >= 0 && S->OnClick) S->OnClick(this);
    return;
  }

  // 3. Nothing selected was hit: the topmost shape under the mouse.
  if (!Selection.empty() && OnShapeSelected) OnShapeSelected(Selection.front(), nullptr);
  TMyShape* LinkPoint = nullptr;
  TMyShape* Other = nullptr;
  // Runs backwards because later shapes lie on top. The first TMyLineLinkLine found wins over any
  // other shape, even one above it.
  for (int I = ShapeCount() - 1; I >= 0; --I) {
    TMyShape* T = Shapes[size_t(I)].get();
    if (IndexOfSelected(T) >= 0 || T->IsGrouped() || !ShapeHit(C, T, DownPoint)) continue;
    const bool Visible = FOperateAllLayer
                             ? IsLayerVisible(T->LayerId)
                             : (T->LayerId == CurrentLayerId && IsLayerVisible(CurrentLayerId));
    if (!Visible) continue;
    if (ShapeCast<TMyLineLinkLine>(T)) {
      if (!LinkPoint) LinkPoint = T;
    } else if (!Other) {
      Other = T;
    }
  }
  TMyShape* P = LinkPoint ? LinkPoint : Other;
  if (!P) {
    if (!Selection.empty()) Invalidate();  // the marks go
    ClearSelection();
    return;
  }
  const bool IsLinkPoint = ShapeCast<TMyLineLinkLine>(P) != nullptr;
  // Shift adds P to the selection and starts no drag.
  if (Shift.Contains(TShiftStateItem::ssShift)) {
    SelectShape(P);
    Invalidate();  // its marks come
    if (OnShapeSelected) OnShapeSelected(nullptr, P);
    return;
  }
  if (Selection.empty()) {
    SelectShape(P);
    if (OnShapeSelected) OnShapeSelected(nullptr, P);
    if (P->OnClick) P->OnClick(this);
  } else {
    TMyShape* L = Selection.front();
    ClearSelection();
    SelectShape(P);
    // The order of events differs: a link point reports the selection before its click, other
    // shapes the click first.
    if (IsLinkPoint) {
      if (OnShapeSelected) OnShapeSelected(L, P);
      if (P->OnClick) P->OnClick(this);
    } else {
      if (P->OnClick) P->OnClick(this);
      if (OnShapeSelected) OnShapeSelected(L, P);
    }
  }
  // A handler may have deleted the shape.
  if (IndexOfSelected(P) < 0) return;
  if (!IsLinkPoint) Repaint();
  ActiveShape = P;
  if (!Browsing) StartDragging();
}

// =============================================================================================
// TZiVAD - checks at mouse-up before the operation's own work
// =============================================================================================

bool TZiVAD::ClickChecksUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool Still = CurPoint == DownPoint && !FMouseMoved;
  if (FPressedChild) {
    if (!Still) {
      // After a movement the member is dropped and the release goes on to the operation's own
      // work.
      FPressedChild = nullptr;
    } else {
      HidePreview();
      TMyShape* Child = FPressedChild;
      bool Accept = true;
      if (OnChildShapeSelected) OnChildShapeSelected(Child, Accept);
      // The handler may have deleted it (ForgetShape clears the field).
      if (Accept && FPressedChild == Child) {
        ActiveShape = Child;
        ClearSelection();
        SelectShape(Child);
        SelectedChild = Child;
      }
      FPressedChild = nullptr;
      MouseIsDown = false;
      EndMouseCapture();
      DrawHotMarks();
      Operation = ResumeOperation;
      Invalidate();
      TGraphicControl::MouseUp(Button, Shift, X, Y);
      return true;
    }
  }
  if (ClickThroughShape && Still) {
    HidePreview();
    TMyShape* L = ActiveShape;
    TMyShape* T = ClickThroughShape;
    ClearSelection();
    SelectShape(T);
    MouseIsDown = false;
    EndMouseCapture();
    // Back to where the click came from: browsing stays browsing, rotate-selecting stays so.
    Operation = ResumeOperation;
    DrawHotMarks();
    Invalidate();
    if (OnShapeSelected) OnShapeSelected(L, T);
    // The field is cleared only after this test, so a change made to it by the handler above is
    // noticed before T is used.
    if (ClickThroughShape == T && T->OnClick) T->OnClick(this);
    ClickThroughShape = nullptr;
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    return true;
  }
  return false;
}

// =============================================================================================
// TZiVAD - selection rubber band
// =============================================================================================

void TZiVAD::RubberBandMove(int X, int Y) {
  CurPoint = TPoint{X, Y};
  // The figure captures copies, so it can be drawn again unchanged after DownPoint or CurPoint has
  // moved on.
  const TPoint A = DownPoint, B = CurPoint;
  const TColor PenColor = FPen->Color();
  ShowPreview([A, B, PenColor](TCanvas& C) {
    SetRubberBandPen(C, PenColor);
    C.Rectangle(A.X, A.Y, B.X, B.Y);
  });
}

void TZiVAD::RubberBandUp() {
  HidePreview();
  // Adds to the selection without clearing it first. Members are skipped; their group is tested as
  // a whole.
  for (const auto& T : Shapes) {
    TMyShape* S = T.get();
    if (S->IsGrouped() || !S->Visible()) continue;
    if (!FOperateAllLayer && S->LayerId != CurrentLayerId) continue;
    if (ShapeInRect(DownPoint, CurPoint, S)) SelectShape(S);
  }
  DrawHotMarks();
  Invalidate();
}

// =============================================================================================
// TZiVAD - hover
// =============================================================================================

void TZiVAD::HoverMove(int X, int Y) {
  if (FMouseEffect && !MouseIsDown) {
    for (TMyShape* S : Selection) {
      const TCursor Cur = S->CursorAt(X, Y);
      SetCursor(Cur);
      // The first selected shape that offers something other than crCross decides the cursor.
      if (Cur != crCross) break;
    }
  }
  if (MouseIsDown) return;
  TMyShape* H = TopShapeAt(TPoint{X, Y});
  SetHotShape(H, H != nullptr, TPoint{X, Y});
}

void TZiVAD::SetHotShape(TMyShape* Shape, bool Entered, TPoint /*P*/) {
  TMyShape* Old = HotShape;
  // HotShape still holds the old shape here, so going from A to B reports entering B, then leaving
  // A. Staying on one shape reports nothing.
  if (Entered && Shape != Old && OnMouseEnterShape) OnMouseEnterShape(Shape);
  // The enter handler may have deleted the old shape (ForgetShape then cleared HotShape).
  if (HotShape && Shape != HotShape && OnMouseLeaveShape) OnMouseLeaveShape(HotShape);
  HotShape = Shape;
  // The hint is activated only when the caption differs from the current one, not on each mouse
  // move.
  if (Shape && ShowHint() && Hint() != Shape->Caption()) {
    SetHint(Shape->Caption());
    Application().ActivateHint(CursorPos(), Shape->Caption());
  }
}

}  // namespace cad
