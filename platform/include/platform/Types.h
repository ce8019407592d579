// Value types shared by the whole platform layer: integer geometry, colours, cursors, mouse state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace platform {

using String = std::string;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;

// ---------------------------------------------------------------------------------------------
// Integer geometry
// ---------------------------------------------------------------------------------------------

struct TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

constexpr TPoint Point(int X, int Y) { return TPoint{X, Y}; }

// Right and bottom edges lie outside the rectangle, as in every drawing call that takes one.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  [[nodiscard]] constexpr int Width() const { return Right - Left; }
  [[nodiscard]] constexpr int Height() const { return Bottom - Top; }
  [[nodiscard]] constexpr TPoint TopLeft() const { return {Left, Top}; }
  [[nodiscard]] constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int Left, int Top, int Right, int Bottom) {
  return {Left, Top, Right, Bottom};
}
constexpr TRect Bounds(int Left, int Top, int Width, int Height) {
  return {Left, Top, Left + Width, Top + Height};
}

// True when P lies inside R (left/top inclusive, right/bottom exclusive).
constexpr bool PtInRect(const TRect& R, TPoint P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
constexpr bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
// Intersection of A and B; returns false (and an all-zero Dst) when they do not overlap.
bool IntersectRect(TRect& Dst, const TRect& A, const TRect& B);
// Smallest rectangle holding both; an empty operand is ignored.
bool UnionRect(TRect& Dst, const TRect& A, const TRect& B);
void OffsetRect(TRect& R, int DX, int DY);
void InflateRect(TRect& R, int DX, int DY);
// Orders the edges so that Left <= Right and Top <= Bottom.
TRect NormalizeRect(const TRect& R);

// ---------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR; system colours have the high byte 0xFF and the palette index in the low
// byte.
// ---------------------------------------------------------------------------------------------

using TColor = std::int32_t;

constexpr TColor RGB(int R, int G, int B) {
  return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int Index) { return TColor(0xFF000000u | unsigned(Index)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr bool IsSystemColor(TColor C) { return (std::uint32_t(C) & 0xFF000000u) == 0xFF000000u; }
// Resolves a system colour to RGB from the host's palette; plain colours pass through (without
// their high byte).
TColor ColorToRGB(TColor C);

// ---------------------------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------------------------

using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// ---------------------------------------------------------------------------------------------
// Small set of enumeration values (shift state, font styles)
// ---------------------------------------------------------------------------------------------

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E e : Items) Bits |= Bit(e);
  }
  [[nodiscard]] constexpr bool Contains(E e) const { return (Bits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    Bits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    Bits &= ~Bit(e);
    return *this;
  }
  [[nodiscard]] constexpr bool Empty() const { return Bits == 0; }
  [[nodiscard]] constexpr std::uint32_t Raw() const { return Bits; }
  static constexpr TSet FromRaw(std::uint32_t R) {
    TSet s;
    s.Bits = R;
    return s;
  }
  friend constexpr TSet operator+(TSet a, TSet b) { return FromRaw(a.Bits | b.Bits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromRaw(a.Bits & ~b.Bits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromRaw(a.Bits & b.Bits); }
  friend constexpr bool operator==(TSet, TSet) = default;

 private:
  static constexpr std::uint32_t Bit(E e) { return 1u << static_cast<unsigned>(e); }
  std::uint32_t Bits = 0;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Rounds to the nearest integer, ties to the even neighbour (the one rounding rule of the project);
// NaN gives 0, values beyond int's range its ends.
int Round(double V);

}  // namespace platform
