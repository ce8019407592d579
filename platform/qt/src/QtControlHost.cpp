// The widget that shows a graphic control: mouse in, front image out.
#include "platform/QtControlHost.h"

#include <QCursor>
#include <QGuiApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "Internal.h"  // the front image's pixels, without a copy

namespace platform {

namespace {

// Forwards Qt's mouse, hover and key events to one TGraphicControl and copies that control's front
// image to the widget. Input runs from a Qt handler through ShiftOf, ButtonOf and ControlPoint
// into the control; requests come back through the Host methods, which mostly end in update() and
// so in paintEvent. Size travels both ways, between resizeEvent and HostResized. FControl is
// shared by nearly all of it and turns null when the control goes first, so handlers test it
// before use.
Qt::CursorShape ShapeOf(TCursor C) {
  switch (C) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crDrag:
      return Qt::DragCopyCursor;
    case crNoDrop:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crMultiDrag:
      return Qt::DragCopyCursor;
    case crNo:
      return Qt::ForbiddenCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

// Held keys and buttons become one set: Ctrl with the left button down gives bits 2 and 3, raw
// value 12. ssDouble can't be derived from these arguments; ForwardPress adds it.
TShiftState ShiftOf(Qt::KeyboardModifiers M, Qt::MouseButtons B) {
  TShiftState S;
  if (M & Qt::ShiftModifier) S.Include(TShiftStateItem::ssShift);
  if (M & Qt::AltModifier) S.Include(TShiftStateItem::ssAlt);
  if (M & Qt::ControlModifier) S.Include(TShiftStateItem::ssCtrl);
  if (B & Qt::LeftButton) S.Include(TShiftStateItem::ssLeft);
  if (B & Qt::RightButton) S.Include(TShiftStateItem::ssRight);
  if (B & Qt::MiddleButton) S.Include(TShiftStateItem::ssMiddle);
  return S;
}

// Out is written only when the result is true, so callers must test the result before reading it.
bool ButtonOf(Qt::MouseButton B, TMouseButton& Out) {
  switch (B) {
    case Qt::LeftButton:
      Out = TMouseButton::mbLeft;
      return true;
    case Qt::RightButton:
      Out = TMouseButton::mbRight;
      return true;
    case Qt::MiddleButton:
      Out = TMouseButton::mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

QtControlHost::QtControlHost(TGraphicControl& Control, QWidget* Parent)
    : QWidget(Parent), FControl(&Control) {
  // Without tracking, Qt reports moves only while a button is down, and the control would miss
  // plain hovering.
  setMouseTracking(true);
  // A click gives the keyboard to the control (Delete, arrows, Escape).
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
  // exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(Control.Width(), Control.Height());
  Control.SetHost(this);
  SyncScale();
}

QtControlHost::~QtControlHost() {
  // The control is not owned and may outlive the widget, so it must drop its pointer to this host.
  // After HostControlDestroyed there is nothing left to detach.
  if (FControl != nullptr) FControl->SetHost(nullptr);
}

double QtControlHost::Ratio() const {
  const double R = devicePixelRatioF();
  return R > 0 ? R : 1.0;
}

// A ratio of 1.25 gives 1 and 1.5 gives 2; anything outside 1 to 8 is pulled to the nearer end.
int QtControlHost::Scale() const { return std::clamp(int(std::lround(Ratio())), 1, 8); }

void QtControlHost::SyncScale() {
  if (FControl != nullptr && FControl->DeviceScale() != Scale()) FControl->SetDeviceScale(Scale());
}

TPoint QtControlHost::ControlPoint(const QPointF& LogicalPos) {
  // Floor comes first so that every position within a pixel names that pixel: 10.7 gives 10, where
  // Round alone would give 11. Just left of the widget, -0.3 gives -1 and stays outside.
  return {Round(std::floor(LogicalPos.x())), Round(std::floor(LogicalPos.y()))};
}

namespace {
// Passes a width and height because QRect's own right and bottom are inclusive, unlike TRect's:
// {10, 20, 30, 50} becomes 20 by 30 at (10, 20).
QRect LogicalRect(const TRect& R) { return {R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top}; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// QtControlHost - what the control asks of its host
// ---------------------------------------------------------------------------------------------

void QtControlHost::HostInvalidate(const TRect& R) { update(LogicalRect(R)); }

void QtControlHost::HostPixelsChanged(const TRect& R) {
  const QRect L = LogicalRect(R);
  if (!FInPaint) {
    update(L);
    return;
  }
  // Only what lies outside the paint in progress still needs a paint of its own.
  const QRegion Rest = QRegion(L).subtracted(FPaintRegion);
  // If the paint covers x 0 to 100 and the change x 0 to 120 in the same rows, only the strip from
  // 100 to 120 is queued.
  if (!Rest.isEmpty()) update(Rest);
}

void QtControlHost::HostResized() {
  if (FControl == nullptr) return;
  const QSize Want(FControl->Width(), FControl->Height());
  // The comparison ends the round trip with resizeEvent, which hands the widget's size to the
  // control.
  if (Want != size()) resize(Want);
}

void QtControlHost::HostCursorChanged() {
  if (FControl == nullptr) return;
  if (FControl->Cursor() == crDefault) {
    // Unsetting lets the widget show its parent's cursor, whereas crArrow forces the arrow through
    // ShapeOf's default case.
    unsetCursor();
  } else {
    setCursor(ShapeOf(FControl->Cursor()));
  }
}

void QtControlHost::HostHintChanged() {
  if (FControl == nullptr) return;
  setToolTip(FControl->ShowHint() ? ToQString(FControl->Hint()) : QString());
}

void QtControlHost::HostClipCursor(const std::optional<TRect>& ScreenRect) {
  // Stored before the move below, since HostSetCursorPos clamps against FClip. An empty optional
  // lifts the confinement.
  FClip = ScreenRect;
  if (FClip) HostSetCursorPos(HostCursorPos());  // pulls the mouse inside now
}

TPoint QtControlHost::HostClientToScreen(TPoint P) const {
  const QPoint G = mapToGlobal(QPoint(P.X, P.Y));
  return {G.x(), G.y()};
}

TPoint QtControlHost::HostCursorPos() const {
  const QPoint G = QCursor::pos();
  return {G.x(), G.y()};
}

void QtControlHost::HostSetCursorPos(TPoint ScreenP) {
  if (FClip) {
    // Right is exclusive, so with edges 100 and 200 an X of 250 becomes 199. The max keeps the
    // upper bound from falling below the lower, which std::clamp requires: a zero-width rectangle
    // at 100 pins X to 100.
    ScreenP.X = std::clamp(ScreenP.X, FClip->Left, std::max(FClip->Left, FClip->Right - 1));
    ScreenP.Y = std::clamp(ScreenP.Y, FClip->Top, std::max(FClip->Top, FClip->Bottom - 1));
  }
  QCursor::setPos(ScreenP.X, ScreenP.Y);
}

void QtControlHost::HostControlDestroyed() {
  FControl = nullptr;
  update();
}

// ---------------------------------------------------------------------------------------------
// QtControlHost - Qt events
// ---------------------------------------------------------------------------------------------

void QtControlHost::paintEvent(QPaintEvent* Event) {
  QPainter P(this);
  if (FControl == nullptr) {
    P.fillRect(Event->rect(), palette().window());
    return;
  }
  // The widget may have moved to a screen of another density.
  SyncScale();
  // Painting the pending area first: what the control draws is what this paint shows.
  if (FControl->PendingInvalidation()) {
    FInPaint = true;
    // HostPixelsChanged subtracts this region, so it must be set before Update() runs.
    FPaintRegion = Event->region();
    try {
      FControl->Update();
    } catch (...) {
      // Left set, the flag would make later changes inside the old region go unpainted.
      FInPaint = false;
      throw;
    }
    FInPaint = false;
  }
  const QImage& Front = FControl->FrontImage().impl().Image;
  if (Front.isNull()) {
    P.fillRect(Event->rect(), palette().window());
    return;
  }
  // A view of the front pixels, without a copy.
  QImage View(Front.constBits(), Front.width(), Front.height(), Front.bytesPerLine(),
              Front.format());
  const int S = FControl->DeviceScale();
  View.setDevicePixelRatio(S);
  const QRect Area = Event->rect();
  // The source is in image pixels, the target in widget pixels: at scale 2, a 30 by 40 area at
  // (10, 20) reads 60 by 80 pixels from (20, 40).
  const QRectF Source(Area.x() * S, Area.y() * S, Area.width() * S, Area.height() * S);
  P.drawImage(QRectF(Area), View, Source);
  // Outside the control (a widget larger than its control): the window colour.
  const QRect Covered(0, 0, Front.width() / S, Front.height() / S);
  for (const QRect& Rest : QRegion(Area).subtracted(Covered)) P.fillRect(Rest, palette().window());
}

void QtControlHost::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (FControl == nullptr) return;
  SyncScale();
  // Only the size follows the widget; the control keeps its own Left and Top.
  FControl->SetBounds(FControl->Left(), FControl->Top(), width(), height());
}

void QtControlHost::ForwardPress(QMouseEvent* Event, bool Double) {
  TMouseButton B;
  if (FControl == nullptr || !FControl->Enabled() || !ButtonOf(Event->button(), B)) return;
  TShiftState S = ShiftOf(Event->modifiers(), Event->buttons());
  if (Double) S.Include(TShiftStateItem::ssDouble);
  const TPoint P = ControlPoint(Event->position());
  FControl->MouseDown(B, S, P.X, P.Y);
}

void QtControlHost::mousePressEvent(QMouseEvent* Event) { ForwardPress(Event, false); }

// Qt sends this event in place of the second press, so the control still gets one MouseDown per
// click, the second with ssDouble.
void QtControlHost::mouseDoubleClickEvent(QMouseEvent* Event) { ForwardPress(Event, true); }

void QtControlHost::mouseMoveEvent(QMouseEvent* Event) {
  if (FControl == nullptr || !FControl->Enabled()) return;
  QPointF Local = Event->position();
  if (FClip) {
    // Confinement: a mouse that left the rectangle is put back, and the control sees the
    // point on the rectangle's edge.
    const QPointF G = Event->globalPosition();
    const double X =
        std::clamp(G.x(), double(FClip->Left), double(std::max(FClip->Left, FClip->Right - 1)));
    const double Y =
        std::clamp(G.y(), double(FClip->Top), double(std::max(FClip->Top, FClip->Bottom - 1)));
    if (X != G.x() || Y != G.y()) {
      QCursor::setPos(Round(X), Round(Y));
      // The event still holds the unclamped position, so the clamped point is mapped back to
      // widget coordinates for the control.
      Local = mapFromGlobal(QPointF(X, Y));
    }
  }
  const TPoint P = ControlPoint(Local);
  FControl->MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), P.X, P.Y);
}

void QtControlHost::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton B;
  if (FControl == nullptr || !FControl->Enabled() || !ButtonOf(Event->button(), B)) return;
  const TPoint P = ControlPoint(Event->position());
  // On a release, Qt's buttons() leaves out the button just let go, so B is not in the shift
  // state.
  FControl->MouseUp(B, ShiftOf(Event->modifiers(), Event->buttons()), P.X, P.Y);
}

void QtControlHost::enterEvent(QEnterEvent* Event) {
  QWidget::enterEvent(Event);
  // FInside pairs the calls: MouseEnter is not repeated until a MouseLeave has gone out.
  if (FControl != nullptr && !FInside) {
    FInside = true;
    FControl->MouseEnter();
  }
}

void QtControlHost::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  if (FControl != nullptr && FInside) {
    FInside = false;
    FControl->MouseLeave();
  }
}

void QtControlHost::keyPressEvent(QKeyEvent* Event) {
  Word Key = 0;
  switch (Event->key()) {
    case Qt::Key_Escape:
      Key = VK_ESCAPE;
      break;
    case Qt::Key_Left:
      Key = VK_LEFT;
      break;
    case Qt::Key_Up:
      Key = VK_UP;
      break;
    case Qt::Key_Right:
      Key = VK_RIGHT;
      break;
    case Qt::Key_Down:
      Key = VK_DOWN;
      break;
    case Qt::Key_Delete:
      Key = VK_DELETE;
      break;
    default:
      break;
  }
  // Unmapped keys keep Key at 0 and go to QWidget, which lets the parent widget have them.
  if (FControl == nullptr || !FControl->Enabled() || Key == 0) {
    QWidget::keyPressEvent(Event);
    return;
  }
  // A key event carries no mouse buttons, so they are asked of the application.
  FControl->KeyDown(Key, ShiftOf(Event->modifiers(), QGuiApplication::mouseButtons()));
  Event->accept();
}

bool QtControlHost::event(QEvent* Event) {
  // No hint while the control has none to show, even if a tooltip was set earlier.
  if (Event->type() == QEvent::ToolTip && (FControl == nullptr || !FControl->ShowHint())) {
    Event->ignore();
    // Returning true ends the handling here, before QWidget::event could show the stored tooltip.
    return true;
  }
  return QWidget::event(Event);
}

}  // namespace platform
