// The graphic control base and the label.
#include "platform/Controls.h"

#include "Internal.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// TGraphicControl - size and properties
// ---------------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl() : FFront(std::make_unique<TBitmap>()) {
  FControlStyle = {TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents,
                   TControlStyleItem::csDoubleClicks};
  FFront->SetPixelFormat(TPixelFormat::pf24bit);
  // Drawing outside Paint (XOR previews) reaches the screen through the host.
  FFront->Canvas().OnPixelsChanged = [this](const TRect& R) {
    // While PaintRect runs, drawing is not reported piece by piece; it sends one notice for the
    // whole area when it finishes.
    if (FPainting || FHost == nullptr) return;
    // The canvas reports device pixels; the host takes control pixels.
    const int S = FScale;
    // Left and top round down and right and bottom round up, so a partly touched control pixel is
    // included: at scale 2, {3, 3, 5, 5} becomes {1, 1, 3, 3}.
    FHost->HostPixelsChanged(
        {R.Left / S, R.Top / S, (R.Right + S - 1) / S, (R.Bottom + S - 1) / S});
  };
}

TGraphicControl::~TGraphicControl() {
  if (FHost != nullptr) FHost->HostControlDestroyed();
}

void TGraphicControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::clamp(AWidth, 0, 32768);
  AHeight = std::clamp(AHeight, 0, 32768);
  FLeft = ALeft;
  FTop = ATop;
  // A pure move ends here: the image, the pending area and the host's size are unaffected.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  ResizeFront();
  // The area still waiting for Update is cut to the new size. At zero width or height Invalidate
  // below marks nothing, so this step is what drops the old area.
  if (FPending) {
    TRect R;
    if (IntersectRect(R, *FPending, ClientRect())) {
      FPending = R;
    } else {
      FPending.reset();
    }
  }
  Resize();
  if (FHost != nullptr) FHost->HostResized();
  Invalidate();
}

void TGraphicControl::SetDeviceScale(int V) {
  V = std::clamp(V, 1, 8);
  if (V == FWantedScale) return;
  FWantedScale = V;
  ResizeFront();
  Invalidate();
}

// FWantedScale keeps the request and FScale holds what fits, worked out afresh at each size, so a
// control that shrinks regains its scale. For 12000 x 1000 at a wanted 4, widths of 48000 and
// 36000 exceed 32768, so 2 is used.
void TGraphicControl::ResizeFront() {
  // A scale the front image cannot hold (bitmaps have limits) is lowered for this size.
  int S = FWantedScale;
  const auto Fits = [&](int K) {
    const long long W = 1LL * FWidth * K, H = 1LL * FHeight * K;
    return W <= 32768 && H <= 32768 && W * H <= (1LL << 27);
  };
  while (S > 1 && !Fits(S)) --S;
  FScale = S;
  FFront->SetSize(FWidth * S, FHeight * S);
  FFront->Canvas().SetDeviceScale(S);
}

void TGraphicControl::SetVisible(bool V) {
  if (V == FVisible) return;
  FVisible = V;
  Invalidate();
}

void TGraphicControl::SetShowHint(bool V) {
  if (V == FShowHint) return;
  FShowHint = V;
  if (FHost != nullptr) FHost->HostHintChanged();
}

void TGraphicControl::SetHint(const String& V) {
  if (V == FHint) return;
  FHint = V;
  if (FHost != nullptr) FHost->HostHintChanged();
}

void TGraphicControl::SetCursor(TCursor V) {
  if (V == FCursor) return;
  FCursor = V;
  if (FHost != nullptr) FHost->HostCursorChanged();
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl - painting
// ---------------------------------------------------------------------------------------------

TCanvas& TGraphicControl::Canvas() { return FFront->Canvas(); }

void TGraphicControl::Invalidate() { InvalidateRect(ClientRect()); }

// Pending areas merge into one bounding rectangle: {0, 0, 10, 10} and then {50, 50, 60, 60} leave
// {0, 0, 60, 60}. The host receives the merged area, and the counter rises even when nothing
// inside the control was hit.
void TGraphicControl::InvalidateRect(const TRect& R) {
  ++FInvalidations;
  TRect Area;
  if (!IntersectRect(Area, NormalizeRect(R), ClientRect())) return;
  if (FPending) {
    UnionRect(Area, Area, *FPending);
  }
  FPending = Area;
  if (FHost != nullptr) FHost->HostInvalidate(Area);
}

void TGraphicControl::Repaint() {
  FPending.reset();
  PaintRect(ClientRect());
}

void TGraphicControl::Update() {
  if (!FPending) return;
  const TRect R = *FPending;
  // Cleared before painting, so that an area invalidated from within Paint stays pending for the
  // next Update.
  FPending.reset();
  PaintRect(R);
}

void TGraphicControl::PaintRect(const TRect& R) {
  TRect Area;
  if (!IntersectRect(Area, NormalizeRect(R), ClientRect())) return;
  if (FPainting) return;  // a Paint that asks for a paint of itself draws nothing twice
  TCanvas& C = Canvas();
  // The repainted area is the canvas's base clip: Paint may select and remove clip regions of
  // its own without drawing outside it.
  FPainting = true;
  C.impl().SetBaseClip(Area);
  try {
    // A hidden control skips Paint, yet its area is still reported to the host below.
    if (FVisible) Paint();
  } catch (...) {
    // Without this reset, a Paint that throws would leave the canvas clipped and the flag set, and
    // every later PaintRect would return early.
    C.impl().SetBaseClip(std::nullopt);
    FPainting = false;
    throw;
  }
  C.impl().SetBaseClip(std::nullopt);
  FPainting = false;
  if (FHost != nullptr) FHost->HostPixelsChanged(Area);
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl - mouse
// ---------------------------------------------------------------------------------------------

void TGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMouse = {X, Y};
  if (Button == TMouseButton::mbLeft) {
    // A left press arms the click that MouseUp delivers. A double click arms it too, so OnDblClick
    // here is followed by OnClick on release.
    FClicked = FControlStyle.Contains(TControlStyleItem::csClickEvents);
    if (Shift.Contains(TShiftStateItem::ssDouble) &&
        FControlStyle.Contains(TControlStyleItem::csDoubleClicks) && OnDblClick) {
      OnDblClick(this);
    }
  }
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TGraphicControl::MouseMove(TShiftState Shift, int X, int Y) {
  FLastMouse = {X, Y};
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMouse = {X, Y};
  if (Button == TMouseButton::mbLeft && FClicked) {
    // Disarmed before the handler runs and also when the release falls outside, so one press gives
    // at most one OnClick. It comes before OnMouseUp.
    FClicked = false;
    if (PtInRect(ClientRect(), {X, Y}) && OnClick) OnClick(this);
  }
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TGraphicControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TGraphicControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl - cursor confinement and screen coordinates
// ---------------------------------------------------------------------------------------------

void TGraphicControl::ClipCursor(const TRect* R) {
  if (R != nullptr) {
    // Kept in screen coordinates, with ordered edges that SetCursorPos can clamp against.
    FCursorClip = NormalizeRect(*R);
  } else {
    FCursorClip.reset();
  }
  if (FHost != nullptr) FHost->HostClipCursor(FCursorClip);
}

TPoint TGraphicControl::ClientToScreen(TPoint P) const {
  if (FHost != nullptr) return FHost->HostClientToScreen(P);
  // Without a host, the control's own position serves as its offset on the screen.
  return {P.X + FLeft, P.Y + FTop};
}

TPoint TGraphicControl::ScreenToClient(TPoint P) const {
  // Mapping the origin forward gives the offset to subtract, so one formula serves with or without
  // a host, provided the mapping is a plain shift.
  const TPoint Origin = ClientToScreen({0, 0});
  return {P.X - Origin.X, P.Y - Origin.Y};
}

TPoint TGraphicControl::CursorPos() const {
  if (FHost != nullptr) return FHost->HostCursorPos();
  return ClientToScreen(FLastMouse);
}

void TGraphicControl::SetCursorPos(TPoint ScreenP) {
  if (FCursorClip) {
    const TRect& C = *FCursorClip;
    // The right and bottom edges are exclusive: 10 to 20 allows 10 to 19. The max keeps the upper
    // bound from falling below the lower one for an empty rectangle, which std::clamp does not
    // permit.
    ScreenP.X = std::clamp(ScreenP.X, C.Left, std::max(C.Left, C.Right - 1));
    ScreenP.Y = std::clamp(ScreenP.Y, C.Top, std::max(C.Top, C.Bottom - 1));
  }
  if (FHost != nullptr) {
    FHost->HostSetCursorPos(ScreenP);
  } else {
    FLastMouse = ScreenToClient(ScreenP);
  }
}

void TGraphicControl::SetHost(TControlHost* Host) {
  FHost = Host;
  // The setters report changes only while a host is attached, so a new host is brought up to date
  // here. Passing null detaches without any call.
  if (FHost != nullptr) {
    FHost->HostResized();
    FHost->HostCursorChanged();
    FHost->HostHintChanged();
    FHost->HostClipCursor(FCursorClip);
  }
}

// ---------------------------------------------------------------------------------------------
// TLabel
// ---------------------------------------------------------------------------------------------

TLabel::~TLabel() = default;

void TLabel::SetCaption(const String& V) {
  if (V == FCaption) return;
  FCaption = V;
  // Runs after the caption is stored, so the handler sees the new text; setting an equal caption
  // raises nothing.
  if (OnChange) OnChange(this);
}

}  // namespace platform
