// TZiVAD - zoom, drawing scale, measurement unit, corner systems, page size and the labels.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

#include "cad/Surface.h"
#include "surface/FlagGuard.h"

namespace cad {

namespace {

struct TPageSize {
  Cardinal W, H;
};

// Portrait sizes in millimetres, in TPageStyle order (CustomerPage has none).
constexpr TPageSize PageSizes[] = {{841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297},
                                   {148, 210},  {353, 500}, {257, 364}, {182, 257}};
constexpr int StandardPageCount = int(std::size(PageSizes));

bool IsStandardPage(TPageStyle S) { return int(S) >= 0 && int(S) < StandardPageCount; }

String Formatted(const char* Pattern, Extended V) {
  char Buf[400];
  std::snprintf(Buf, sizeof Buf, Pattern, double(V));
  return Buf;
}

// Clamps a pixel count to what a control side can hold.
int ClampToInt(double V) {
  if (!(V > 0)) return 0;
  if (V >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return Round(V);
}

}  // namespace

// A zoom or page change that would make the control larger than a picture can be (its front
// image holds every pixel) is refused: the page settings, the zoom and the control's size are
// put back as they were, so the surface stays usable.
template <class F>
void TZiVAD::ChangePageOrRollBack(F&& Change) {
  const Double OldZoom = FZoom;
  const Cardinal OldW = FPageWidth, OldH = FPageHeight;
  const TPageStyle OldStyle = FPageStyle;
  const TPrinterOrientation OldOrientation = FPageOrientation;
  const int OldLeft = Left(), OldTop = Top(), OldWidth = Width(), OldHeight = Height();
  detail::TFlagGuard B(Busy);
  // A nested change (orientation applying the page style) leaves the roll-back to the outermost.
  struct TDepth {
    int& D;
    explicit TDepth(int& Depth) : D(Depth) { ++D; }
    ~TDepth() { --D; }
  } Depth(FPageChangeDepth);
  try {
    Change();
  } catch (const EInvalidGraphic&) {
    if (FPageChangeDepth > 1) throw;
    FZoom = OldZoom;
    FPageWidth = OldW;
    FPageHeight = OldH;
    FPageStyle = OldStyle;
    FPageOrientation = OldOrientation;
    SetBounds(OldLeft, OldTop, OldWidth, OldHeight);
  }
}

// ---------------------------------------------------------------------------------------------
// TZiVAD - zoom, ratio, unit, corner system
// ---------------------------------------------------------------------------------------------

void TZiVAD::SetZoom(Double Value) {
  // Every device/logical conversion divides by the zoom: only finite positive factors are taken.
  if (!std::isfinite(Value) || Value <= 0) return;
  if (Value == FZoom) return;
  ChangePageOrRollBack([&] {
    FZoom = Value;
    SetHeight(PageSideToDevice(FPageHeight));
    SetWidth(PageSideToDevice(FPageWidth));
  });
}

void TZiVAD::SetRatio(Double V) {
  // The drawing scale multiplies every reported length: only finite positive scales are taken.
  if (!std::isfinite(V) || V <= 0) return;
  FRatio = V;
  Invalidate();
}

void TZiVAD::SetTheUNIT(TUnits V) {
  FTheUNIT = V;
  Invalidate();
}

TPoint TZiVAD::XYConvert(TPoint P) const {
  switch (FXYMode) {
    case TXYMode::Mode1:
      return {P.X, Height() - P.Y};
    case TXYMode::Mode2:
      return {Width() - P.X, Height() - P.Y};
    case TXYMode::Mode3:
      return {Width() - P.X, P.Y};
    case TXYMode::Mode0:
      break;
  }
  return P;
}

// ---------------------------------------------------------------------------------------------
// TZiVAD - page
// ---------------------------------------------------------------------------------------------

int TZiVAD::PageSideToDevice(Cardinal Millimetres) const {
  return ClampToInt(double(Millimetres) * FZoom * Screen().PixelsPerInch() / 25.4);
}

Cardinal TZiVAD::DeviceToPageSide(int Pixels) const {
  const double V = double(Pixels) * 25.4 / (Screen().PixelsPerInch() * FZoom);
  return V > 0 ? Cardinal(Round(V)) : 0;
}

TPageStyle TZiVAD::MatchPageStyle(Cardinal W, Cardinal H) const {
  for (int i = 0; i < StandardPageCount; ++i) {
    const TPageSize S = PageSizes[i];
    const bool Match = FPageOrientation == TPrinterOrientation::poPortrait ? (S.W == W && S.H == H)
                                                                           : (S.W == H && S.H == W);
    if (Match) return TPageStyle(i);
  }
  return TPageStyle::CustomerPage;
}

void TZiVAD::SetPageStyle(TPageStyle Value) {
  ChangePageOrRollBack([&] {
    FPageStyle = Value;
    if (IsStandardPage(Value)) {
      FPageWidth = PageSizes[int(Value)].W;
      FPageHeight = PageSizes[int(Value)].H;
    }
    if (FPageOrientation == TPrinterOrientation::poLandscape) std::swap(FPageWidth, FPageHeight);
    if (FPageStyle != TPageStyle::CustomerPage) {
      SetWidth(PageSideToDevice(FPageWidth));
      SetHeight(PageSideToDevice(FPageHeight));
    }
  });
}

void TZiVAD::SetPageWidth(Cardinal Value) {
  if (Value == 0) return;  // a page has a size
  ChangePageOrRollBack([&] {
    FPageWidth = Value;
    FPageStyle = MatchPageStyle(FPageWidth, FPageHeight);
    if (FPageStyle != TPageStyle::CustomerPage) SetWidth(PageSideToDevice(FPageWidth));
  });
}

void TZiVAD::SetPageHeight(Cardinal Value) {
  if (Value == 0) return;
  ChangePageOrRollBack([&] {
    FPageHeight = Value;
    FPageStyle = MatchPageStyle(FPageWidth, FPageHeight);
    if (FPageStyle != TPageStyle::CustomerPage) SetHeight(PageSideToDevice(FPageHeight));
  });
}

void TZiVAD::SetPageOrientation(TPrinterOrientation V) {
  if (V == FPageOrientation) return;
  ChangePageOrRollBack([&] {
    FPageOrientation = V;
    SetPageStyle(FPageStyle);
  });
}

void TZiVAD::Resize() {
  // The page and zoom setters resize the control themselves; so does a paint in progress.
  if (Busy) return;
  TGraphicControl::Resize();
  SetPageHeight(DeviceToPageSide(Height()));
  SetPageWidth(DeviceToPageSide(Width()));
  FPageStyle = MatchPageStyle(FPageWidth, FPageHeight);
}

// ---------------------------------------------------------------------------------------------
// TZiVAD - labels
// ---------------------------------------------------------------------------------------------

void TZiVAD::SetLabelXY(TLabel* V) {
  if (V == FLabelXY) return;
  if (FLabelXY != nullptr && FLabelXY != FLabelValue) FLabelXY->RemoveFreeNotification(this);
  FLabelXY = V;
  if (V != nullptr) V->FreeNotification(this);
}

void TZiVAD::SetLabelValue(TLabel* V) {
  if (V == FLabelValue) return;
  if (FLabelValue != nullptr && FLabelValue != FLabelXY) FLabelValue->RemoveFreeNotification(this);
  FLabelValue = V;
  if (V != nullptr) V->FreeNotification(this);
}

// ---------------------------------------------------------------------------------------------
// TZiVAD - measurement texts
// ---------------------------------------------------------------------------------------------

String TZiVAD::LengthText(Extended LogicalLength) const {
  const Extended Ppi = Screen().PixelsPerInch();
  const Extended Inches = LogicalLength * FRatio / Ppi;
  const Extended Mm = Inches * 25.4L;
  switch (FTheUNIT) {
    case TUnits::pixel:
      return Formatted("%9.0f", LogicalLength * FRatio) + " pixel(s)";
    case TUnits::mm:
      return Formatted("%9.2f", Mm) + " mm";
    case TUnits::cm:
      return Formatted("%9.2f", Mm / 10) + " cm";
    case TUnits::dm:
      return Formatted("%9.2f", Mm / 100) + " dm";
    case TUnits::m:
      return Formatted("%9.2f", Mm / 1000) + " m";
    case TUnits::inch:
      return Formatted("%9.2f", Inches) + " in";
  }
  return {};
}

String TZiVAD::AreaText(Extended LogicalArea) const {
  const Extended Ppi = Screen().PixelsPerInch();
  const Extended R2 = Extended(FRatio) * FRatio;
  const Extended SqInches = LogicalArea * R2 / (Ppi * Ppi);
  const Extended SqMm = SqInches * 25.4L * 25.4L;
  switch (FTheUNIT) {
    case TUnits::pixel:
      return "Area=" + Formatted("%9.2f", LogicalArea * R2) + "pixel(s)2";
    case TUnits::mm:
      return "Area=" + Formatted("%9.2f", SqMm) + "mm2";
    case TUnits::cm:
      return "Area=" + Formatted("%9.2f", SqMm / 100) + "cm2";
    case TUnits::dm:
      return "Area=" + Formatted("%9.2f", SqMm / 10000) + "dm2";
    case TUnits::m:
      return "Area=" + Formatted("%9.2f", SqMm / 1000000) + "m2";
    case TUnits::inch:
      return "Area=" + Formatted("%9.2f", SqInches) + "inch2";
  }
  return {};
}

}  // namespace cad
