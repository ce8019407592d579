// Rectangle helpers, rounding and colour resolution.
#include "platform/Types.h"

#include <QGuiApplication>
#include <QPalette>

#include <climits>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------------------------------------
// Rectangles
// ---------------------------------------------------------------------------------------------

bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (IsRectEmpty(R)) {
    Dst = TRect{};
    return false;
  }
  Dst = R;
  return true;
}

bool UnionRect(TRect& Dst, const TRect& A, const TRect& B) {
  if (IsRectEmpty(A)) {
    Dst = IsRectEmpty(B) ? TRect{} : B;
  } else if (IsRectEmpty(B)) {
    Dst = A;
  } else {
    Dst = {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
           std::max(A.Bottom, B.Bottom)};
  }
  return !IsRectEmpty(Dst);
}

void OffsetRect(TRect& R, int DX, int DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

void InflateRect(TRect& R, int DX, int DY) {
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
}

TRect NormalizeRect(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

// ---------------------------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------------------------

// Out of line, in a file built with this library's flags: with -ffast-math a compiler may fold
// the addition and subtraction below away, so a host's flags must not reach it.
#if defined(__FAST_MATH__)
#error "Types.cpp relies on IEEE arithmetic: build it without -ffast-math"
#endif

int Round(double V) {
  if (!(V > -2147483648.5 && V < 2147483647.5)) {
    if (V != V) return 0;
    return V > 0 ? INT_MAX : INT_MIN;
  }
  // Adding and taking away 1.5 * 2^52 leaves a whole number, rounded as IEEE arithmetic rounds
  // (to the nearest, ties to even): no branch on the fraction, which no predictor guesses.
  const double R = (V + 0x1.8p52) - 0x1.8p52;
  return static_cast<int>(R);
}

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

namespace {

// Classic desktop colours, used when no GUI application (and so no palette) exists.
constexpr TColor FixedSystemColors[] = {
    0xC8C8C8,  // scroll bar
    0x000000,  // background
    0xD1B499,  // active caption
    0xDBCDBF,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xFCF7F4,  // inactive border
    0xABABAB,  // application workspace
    0xFF9933,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x544E43,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3D dark shadow
    0xE3E3E3,  // 3D light
    0x000000,  // info text
    0xE1FFFF,  // info background
    0xB5B5B5,  // (unused)
    0xCC6600,  // hot light
    0xEAD1B9,  // gradient active caption
    0xF2E4D7,  // gradient inactive caption
    0xFF9933,  // menu highlight
    0xF0F0F0,  // menu bar
};

TColor FromQColor(const QColor& C) { return RGB(C.red(), C.green(), C.blue()); }

// The colour of the palette role that plays the part of a system colour, in Out; false when the
// fixed table answers.
bool PaletteColor(int Index, TColor& Out) {
  auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (App == nullptr) return false;
  const QPalette P = QGuiApplication::palette();
  QPalette::ColorGroup G = QPalette::Active;
  QPalette::ColorRole Role;
  switch (Index) {
    case 0:
      Role = QPalette::Button;
      break;  // scroll bar
    case 2:
      Role = QPalette::Highlight;
      break;  // active caption
    case 3:
      Role = QPalette::Mid;
      break;  // inactive caption
    case 4:
      Role = QPalette::Window;
      break;  // menu
    case 5:
      Role = QPalette::Base;
      break;  // window
    case 6:
      Role = QPalette::Shadow;
      break;  // window frame
    case 7:
      Role = QPalette::WindowText;
      break;  // menu text
    case 8:
      Role = QPalette::Text;
      break;  // window text
    case 9:
      Role = QPalette::HighlightedText;
      break;  // caption text
    case 13:
      Role = QPalette::Highlight;
      break;
    case 14:
      Role = QPalette::HighlightedText;
      break;
    case 15:
      Role = QPalette::Button;
      break;  // button face
    case 16:
      Role = QPalette::Dark;
      break;  // button shadow
    case 17:
      Role = QPalette::Text;
      G = QPalette::Disabled;
      break;  // grey text
    case 18:
      Role = QPalette::ButtonText;
      break;
    case 20:
      Role = QPalette::Light;
      break;  // button highlight
    case 21:
      Role = QPalette::Shadow;
      break;  // 3D dark shadow
    case 22:
      Role = QPalette::Midlight;
      break;  // 3D light
    case 23:
      Role = QPalette::ToolTipText;
      break;
    case 24:
      Role = QPalette::ToolTipBase;
      break;
    default:
      return false;
  }
  Out = FromQColor(P.color(G, Role));
  return true;
}

}  // namespace

TColor ColorToRGB(TColor C) {
  if (!IsSystemColor(C)) return C & 0xFFFFFF;
  const int Index = C & 0xFF;
  TColor Out;
  if (PaletteColor(Index, Out)) return Out;
  constexpr int Count = int(sizeof(FixedSystemColors) / sizeof(FixedSystemColors[0]));
  return Index < Count ? FixedSystemColors[Index] : clBlack;
}

}  // namespace platform
