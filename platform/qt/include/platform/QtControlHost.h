// The QWidget that shows any TGraphicControl and feeds it the mouse.
#pragma once

#include <QRegion>
#include <QWidget>

#include "platform/Controls.h"

namespace platform {

class QtControlHost : public QWidget, public TControlHost {
 public:
  // Hosts Control (not owned); the widget takes the control's size.
  explicit QtControlHost(TGraphicControl& Control, QWidget* Parent = nullptr);
  ~QtControlHost() override;
  [[nodiscard]] TGraphicControl& Control() { return *FControl; }

  void HostInvalidate(const TRect& R) override;
  void HostPixelsChanged(const TRect& R) override;
  void HostResized() override;
  void HostCursorChanged() override;
  void HostHintChanged() override;
  void HostClipCursor(const std::optional<TRect>& ScreenRect) override;
  [[nodiscard]] TPoint HostClientToScreen(TPoint P) const override;
  [[nodiscard]] TPoint HostCursorPos() const override;
  void HostSetCursorPos(TPoint ScreenP) override;
  void HostControlDestroyed() override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  void ForwardPress(QMouseEvent* Event, bool Double);
  // The control pixel under a widget position (widget and control pixels are the same size).
  [[nodiscard]] static TPoint ControlPoint(const QPointF& LogicalPos);
  // The screen's device pixels per widget pixel, and the whole number of device pixels the
  // control draws per control pixel (Qt maps its picture onto a fractional ratio).
  [[nodiscard]] double Ratio() const;
  [[nodiscard]] int Scale() const;
  // Follows the screen the widget is on.
  void SyncScale();

  TGraphicControl* FControl;  // null once the control is gone
  std::optional<TRect> FClip;
  bool FInside = false;
  // Set while paintEvent has the control paint its pending area: that area is copied to the
  // screen by the same paint event, so asking for another paint of it would only copy it again.
  bool FInPaint = false;
  QRegion FPaintRegion;
};

}  // namespace platform
