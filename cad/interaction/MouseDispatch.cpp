// TZiVAD - the mouse handlers, the keyboard, the XOR preview and the read-outs: every mouse
// message is dispatched on the current operation here.
#include "cad/cad.h"
#include "interaction/InteractionPriv.h"
#include "shapes/ShapesPriv.h"

namespace cad {

// =============================================================================================
// TZiVAD - XOR preview
// =============================================================================================

void TZiVAD::ShowPreview(std::function<void(TCanvas&)> Figure) {
  HidePreview();
  if (!Figure) return;
  Figure(Canvas());
  FPreview = std::move(Figure);
}

void TZiVAD::HidePreview() {
  if (!FPreview) return;
  const auto Figure = std::move(FPreview);
  FPreview = nullptr;
  Figure(Canvas());
}

void TZiVAD::DrawPreviewAfterPaint() {
  // The paint has covered the figure in the repainted area only; drawing it again there (the
  // canvas is clipped to that area) puts back exactly what the next erase will take away.
  if (FPreview) FPreview(Canvas());
}

// =============================================================================================
// TZiVAD - read-outs and cursor
// =============================================================================================

void TZiVAD::ShowXY(int X, int Y) {
  if (!FLabelXY) return;
  const TPoint P = DeviceToXY({X, Y});
  FLabelXY->SetCaption("(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")");
}

void TZiVAD::ShowValue(const String& Text) {
  if (FLabelValue) FLabelValue->SetCaption(Text);
}

void TZiVAD::ClipCursorTo(const TRect& ScreenRect) { ClipCursor(&ScreenRect); }

void TZiVAD::EndMouseCapture() {
  ClipCursor(nullptr);
  if (FMouseEffect) SetCursor(crCross);
}

// =============================================================================================
// TZiVAD - mouse handlers
// =============================================================================================

void TZiVAD::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Operation == TMouseOperation::moNone || Button != TMouseButton::mbLeft) return;
  // A press while an operation is still under way (its release was lost) ends that one first.
  if (MouseIsDown) CancelMouseOperation();
  DownPoint = CurPoint = FPressPoint = TPoint{X, Y};
  FMouseMoved = false;
  MouseIsDown = true;
  // The marks of a member picked on its own give way to those of the whole selection.
  if (SelectedChild) Invalidate();
  SelectedChild = nullptr;
  FPressedChild = nullptr;
  ClickThroughShape = nullptr;
  switch (Operation) {
    case TMouseOperation::moCreating:
      CreatingDown(Shift, X, Y);
      break;
    case TMouseOperation::moSelecting:
    case TMouseOperation::moRotateSelecting:
    case TMouseOperation::moBrowsing:
      SelectingDown(Shift);
      break;
    default:
      break;
  }
  if (MouseIsDown) {
    const TPoint O = ClientToScreen({0, 0});
    ClipCursorTo(TRect{O.X, O.Y, O.X + Width(), O.Y + Height()});
  }
}

void TZiVAD::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (Operation == TMouseOperation::moNone) return;
  if (MouseIsDown && (X != FPressPoint.X || Y != FPressPoint.Y)) FMouseMoved = true;
  int AX = X, AY = Y;
  switch (Operation) {
    case TMouseOperation::moCreating:
      CreatingMove(Shift, AX, AY);
      break;
    case TMouseOperation::moSelecting:
    case TMouseOperation::moRotateSelecting:
      HoverMove(X, Y);
      break;
    default:
      break;
  }
  ShowXY(AX, AY);
  if (!MouseIsDown) return;
  switch (Operation) {
    case TMouseOperation::moSelecting:
    case TMouseOperation::moRotateSelecting:
      RubberBandMove(X, Y);
      break;
    case TMouseOperation::moDragging:
      DraggingMove(X, Y);
      break;
    case TMouseOperation::moInfoMoving:
      InfoMovingMove(X, Y);
      break;
    case TMouseOperation::moResizing:
      ResizingMove(Shift, X, Y);
      break;
    case TMouseOperation::moRotating:
      RotatingMove(X, Y);
      break;
    case TMouseOperation::moWholeDragging:
      WholeDraggingMove(X, Y);
      break;
    default:
      break;
  }
}

void TZiVAD::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (MouseIsDown) {
    CurPoint = TPoint{X, Y};
    if (ClickChecksUp(Button, Shift, X, Y)) return;
    switch (Operation) {
      case TMouseOperation::moCreating:
        if (Button == TMouseButton::mbLeft) CreatingUp(Button, Shift);
        break;
      case TMouseOperation::moSelecting:
      case TMouseOperation::moRotateSelecting:
        RubberBandUp();
        break;
      case TMouseOperation::moDragging:
        DraggingUp();
        break;
      case TMouseOperation::moInfoMoving:
        InfoMovingUp();
        break;
      case TMouseOperation::moResizing:
        ResizingUp(Shift);
        break;
      case TMouseOperation::moRotating:
        RotatingUp();
        break;
      case TMouseOperation::moNodeRemoving:
        NodeRemovingUp();
        break;
      case TMouseOperation::moNodeAdding:
        NodeAddingUp();
        break;
      case TMouseOperation::moWholeDragging:
        WholeDraggingUp();
        break;
      default:
        break;
    }
    MouseIsDown = false;
    EndMouseCapture();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// Gives up what the mouse is doing and puts the picture back as it was.
void TZiVAD::CancelMouseOperation() {
  HidePreview();
  switch (Operation) {
    case TMouseOperation::moCreating:
      AbandonDrawing();
      break;
    case TMouseOperation::moDragging:
    case TMouseOperation::moInfoMoving:
    case TMouseOperation::moResizing:
    case TMouseOperation::moRotating:
      Operation = ResumeOperation;
      break;
    default:
      break;
  }
  if (MouseIsDown) {
    MouseIsDown = false;
    EndMouseCapture();
  }
  FPressedChild = nullptr;
  ClickThroughShape = nullptr;
  // The repaint takes the anchor highlight away.
  LitAnchorShape = nullptr;
  LitAnchorIndex = -1;
  Invalidate();
}

// =============================================================================================
// TZiVAD - keyboard
// =============================================================================================

void TZiVAD::KeyDown(Word Key, TShiftState Shift) {
  TGraphicControl::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    if (MouseIsDown || DrawingShape()) CancelMouseOperation();
    return;
  }
  // Editing keys wait until the mouse operation under way has ended.
  if (MouseIsDown || Operation == TMouseOperation::moNone ||
      Operation == TMouseOperation::moBrowsing || Operation == TMouseOperation::moCreating)
    return;
  const bool ByGrid = Shift.Contains(TShiftStateItem::ssShift);
  const int GX = ByGrid ? std::max(1, Round(GridOperation().GridWidth())) : 1;
  const int GY = ByGrid ? std::max(1, Round(GridOperation().GridHeight())) : 1;
  switch (Key) {
    case VK_DELETE:
      DeleteSelection();
      break;
    case VK_LEFT:
      NudgeSelection(-GX, 0);
      break;
    case VK_RIGHT:
      NudgeSelection(GX, 0);
      break;
    case VK_UP:
      NudgeSelection(0, -GY);
      break;
    case VK_DOWN:
      NudgeSelection(0, GY);
      break;
    default:
      break;
  }
}

void TZiVAD::NudgeSelection(int DX, int DY) {
  if (Selection.empty()) return;
  const TArrMyShape Moved = Selection;
  RecordAction(Moved, ACT_CHANGE);
  for (TMyShape* S : Moved) MoveShapeBy(S, DX, DY);
  for (TMyShape* S : Moved) UpdateLinkLines(S);
  if (Moved.size() == 1) ReattachMovedConnector(Moved.front());
  Modified = true;
  Invalidate();
}

void TZiVAD::DeleteSelection() {
  if (Selection.empty()) return;
  // By id: deleting may run host code, which may delete shapes too.
  std::vector<int> Ids;
  for (TMyShape* S : Selection) Ids.push_back(S->ShapeId);
  if (DeleteShapes(Ids, true) > 0) Modified = true;
  Invalidate();
}

}  // namespace cad
