// Controls without a window of their own: the graphic control base and the label.
#pragma once

#include <functional>
#include <memory>

#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace platform {

class TControlHost;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Key codes a host forwards to KeyDown.
inline constexpr Word VK_ESCAPE = 27;
inline constexpr Word VK_LEFT = 37;
inline constexpr Word VK_UP = 38;
inline constexpr Word VK_RIGHT = 39;
inline constexpr Word VK_DOWN = 40;
inline constexpr Word VK_DELETE = 46;

enum class TControlStyleItem {
  csOpaque,
  csReplicatable,
  csCaptureMouse,
  csClickEvents,
  csDoubleClicks
};
using TControlStyle = TSet<TControlStyleItem>;

// A control that draws into a front image the size of the control (what the screen shows).
// Paint renders into it; drawing on Canvas between paints (XOR previews) changes it directly;
// a host copies it to the screen.
class TGraphicControl : public TComponent {
 public:
  TGraphicControl();
  ~TGraphicControl() override;

  // --- position and size ---
  [[nodiscard]] int Left() const { return FLeft; }
  [[nodiscard]] int Top() const { return FTop; }
  [[nodiscard]] int Width() const { return FWidth; }
  [[nodiscard]] int Height() const { return FHeight; }
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  // Resizes the front image and calls Resize when the size changed.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  [[nodiscard]] TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }

  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool V);
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  [[nodiscard]] bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool V);
  [[nodiscard]] const String& Hint() const { return FHint; }
  void SetHint(const String& V);
  [[nodiscard]] TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V);
  [[nodiscard]] TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle V) { FControlStyle = V; }

  // --- painting ---
  // The front image's canvas. Its ClipRect is the area being repainted while Paint runs.
  [[nodiscard]] TCanvas& Canvas();
  // The screen's pixels: the control's size times DeviceScale along each axis.
  [[nodiscard]] TBitmap& FrontImage() { return *FFront; }
  // Device pixels per control pixel along each axis (a host on a high-density screen sets 2):
  // the front image grows by it and the canvas draws at that resolution, while positions, sizes
  // and the canvas's coordinates stay in control pixels. 1 to 8; out of range is clamped.
  [[nodiscard]] int DeviceScale() const { return FScale; }
  void SetDeviceScale(int V);
  // Asks for a repaint of the whole control / of R: a host schedules it; without a host the
  // request is recorded (PendingInvalidation) and painted by the next Repaint or Update.
  void Invalidate();
  void InvalidateRect(const TRect& R);
  // Paints the whole control now.
  void Repaint();
  // Paints the pending invalid area now (what a host's paint event calls).
  void Update();
  // Paints R now: clips the canvas to R, calls Paint, removes the clip.
  void PaintRect(const TRect& R);
  [[nodiscard]] const std::optional<TRect>& PendingInvalidation() const { return FPending; }
  // How many times Invalidate or InvalidateRect was called (whatever the area): caches of what
  // is painted compare it to learn that something may have changed.
  [[nodiscard]] std::uint64_t InvalidationCount() const { return FInvalidations; }

  // --- mouse: the host calls these; the base raises the On... events ---
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // --- keyboard: the host forwards the keys above while it has the focus ---
  virtual void KeyDown(Word /*Key*/, TShiftState /*Shift*/) {}

  // --- cursor confinement and screen position ---
  // Keeps the mouse inside R (screen coordinates); nullptr releases it.
  void ClipCursor(const TRect* R);
  [[nodiscard]] std::optional<TRect> CursorClip() const { return FCursorClip; }
  [[nodiscard]] TPoint ClientToScreen(TPoint P) const;
  [[nodiscard]] TPoint ScreenToClient(TPoint P) const;
  // Mouse position on the screen (the host's, else the last position the control saw).
  [[nodiscard]] TPoint CursorPos() const;
  void SetCursorPos(TPoint ScreenP);

  void SetHost(TControlHost* Host);
  [[nodiscard]] TControlHost* Host() const { return FHost; }

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 protected:
  virtual void Paint() {}
  virtual void Resize() {}

 private:
  void ResizeFront();
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int FScale = 1, FWantedScale = 1;
  bool FVisible = true;
  bool FEnabled = true;
  bool FShowHint = false;
  String FHint;
  TCursor FCursor = crDefault;
  TControlStyle FControlStyle;
  std::unique_ptr<TBitmap> FFront;
  std::optional<TRect> FPending;
  std::optional<TRect> FCursorClip;
  TPoint FLastMouse;
  TControlHost* FHost = nullptr;
  bool FPainting = false;
  bool FClicked = false;
  std::uint64_t FInvalidations = 0;
};

// What a control needs from the widget that shows it.
class TControlHost {
 public:
  virtual ~TControlHost() = default;
  virtual void HostInvalidate(const TRect& R) = 0;     // schedule a paint of R
  virtual void HostPixelsChanged(const TRect& R) = 0;  // copy R of the front image to the screen
  virtual void HostResized() = 0;
  virtual void HostCursorChanged() = 0;
  virtual void HostHintChanged() = 0;
  virtual void HostClipCursor(const std::optional<TRect>& ScreenRect) = 0;
  virtual TPoint HostClientToScreen(TPoint P) const = 0;
  virtual TPoint HostCursorPos() const = 0;
  virtual void HostSetCursorPos(TPoint ScreenP) = 0;
  // The control is being destroyed: the host must not touch it any more.
  virtual void HostControlDestroyed() {}
};

// A caption that a host shows (coordinate and value read-outs of the surface).
class TLabel : public TComponent {
 public:
  ~TLabel() override;
  [[nodiscard]] const String& Caption() const { return FCaption; }
  void SetCaption(const String& V);
  TNotifyEvent OnChange;  // the host updates its widget here

 private:
  String FCaption;
};

}  // namespace platform
