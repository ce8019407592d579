// The two-colour gradient patterns of a shape's FillBitmap, and the bitmap mirroring and
// stretch-and-turn shared by the gradient fill and the image shape.
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <utility>

#include "cad/Shapes.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

using TRamp = std::array<TRGBTriple, 256>;

TRGBTriple* Row(TBitmap& B, int Y) { return reinterpret_cast<TRGBTriple*>(B.ScanLine(Y)); }

// The mirrored column table of the 362-pixel sides: columns 180 and 181 are both at distance 0.
int Mirrored(int X) { return X <= 180 ? 180 - X : X - 181; }

int RadialIndex(int A, int B) {
  return Round(double(std::sqrt(Extended(A) * A + Extended(B) * B)));
}

// Every style's size and ramp index per pixel, in the order of TGradientStyle; each index stays
// within 0..255 over its size.
constexpr std::array<TGradientPattern, 23> Patterns = {{
    {362, 362, [](int x, int y) { return RadialIndex(Mirrored(x), 180 - y); }},  // gsRadialC
    {362, 181, [](int x, int y) { return RadialIndex(Mirrored(x), y); }},        // gsRadialT
    {362, 181, [](int x, int y) { return RadialIndex(Mirrored(x), 180 - y); }},  // gsRadialB
    {181, 362, [](int x, int y) { return RadialIndex(x, Mirrored(y)); }},        // gsRadialL
    {181, 362, [](int x, int y) { return RadialIndex(180 - x, Mirrored(y)); }},  // gsRadialR
    {181, 181, [](int x, int y) { return RadialIndex(x, y); }},                  // gsRadialTL
    {181, 181, [](int x, int y) { return RadialIndex(180 - x, y); }},            // gsRadialTR
    {181, 181, [](int x, int y) { return RadialIndex(x, 180 - y); }},            // gsRadialBL
    {181, 181, [](int x, int y) { return RadialIndex(180 - x, 180 - y); }},      // gsRadialBR
    {1, 256, [](int, int y) { return y; }},                                      // gsLinearH
    {256, 1, [](int x, int) { return x; }},                                      // gsLinearV
    {1, 512, [](int, int y) { return y <= 255 ? 255 - y : y - 256; }},           // gsReflectedH
    {512, 1, [](int x, int) { return x <= 255 ? 255 - x : x - 256; }},           // gsReflectedV
    {128, 129, [](int x, int y) { return y - x + 127; }},                        // gsDiagonalLF
    {128, 129, [](int x, int y) { return x + y; }},                              // gsDiagonalLB
    {256, 256, [](int x, int y) { return std::abs(x - y); }},                    // gsDiagonalRF
    {256, 256, [](int x, int y) { return std::abs(x + y - 255); }},              // gsDiagonalRB
    {129, 256, [](int x, int y) { return y <= 127 ? 255 - x - y : y - x; }},     // gsArrowL
    {129, 256, [](int x, int y) { return y <= 127 ? x - y + 127 : x + y - 128; }},  // gsArrowR
    {256, 129, [](int x, int y) { return x <= 127 ? 255 - x - y : x - y; }},        // gsArrowU
    {256, 129, [](int x, int y) { return x <= 127 ? y - x + 127 : x + y - 128; }},  // gsArrowD
    {256, 256,
     [](int x, int y) {
       if (y <= 127) return x <= 127 ? 255 - x - y : x - y;
       return x <= 127 ? y - x : x + y - 255;
     }},  // gsDiamond
    {256, 256,
     [](int x, int y) {
       if (y <= 127) return x <= 127 ? x - y + 128 : 383 - x - y;
       return x <= 127 ? x + y - 128 : y - x + 128;
     }},  // gsButterfly
}};

// Writes every pixel of a style's pattern from the ramp. No clamp: an index outside the ramp is
// a wrong formula, which must show instead of being painted over with an end colour (the mask
// only keeps a release build inside the ramp's memory).
void FillPattern(const TRamp& C, TBitmap& B, const TGradientPattern& P) {
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(P.Width, P.Height);
  for (int y = 0; y < P.Height; ++y) {
    TRGBTriple* R = Row(B, y);
    for (int x = 0; x < P.Width; ++x) {
      const int I = P.Index(x, y);
      assert(I >= 0 && I <= 255);
      R[x] = C[std::size_t(I) & 0xFF];
    }
  }
}

TRamp BuildRamp(TColor Begin, TColor End) {
  const TColor C1 = ColorToRGB(Begin), C2 = ColorToRGB(End);
  const int R1 = GetRValue(C1), G1 = GetGValue(C1), B1 = GetBValue(C1);
  const int R2 = GetRValue(C2), G2 = GetGValue(C2), B2 = GetBValue(C2);
  TRamp Ramp{};
  for (int i = 0; i < 256; ++i) {
    // Integer division truncates towards zero, so a falling channel steps down at once.
    Ramp[std::size_t(i)] =
        TRGBTriple{Byte(B1 + (B2 - B1) * i / 255), Byte(G1 + (G2 - G1) * i / 255),
                   Byte(R1 + (R2 - R1) * i / 255)};
  }
  return Ramp;
}

int BytesPerPixel(const TBitmap& B) { return B.PixelFormat() == TPixelFormat::pf8bit ? 1 : 3; }

}  // namespace

// =============================================================================================
// TMyShape - gradient rebuild
// =============================================================================================

const TGradientPattern* GradientPatternOf(TGradientStyle Style) {
  const auto I = std::size_t(Style);
  return I < Patterns.size() ? &Patterns[I] : nullptr;
}

void TMyShape::RebuildGradient() {
  // gsNone leaves the bitmap as it was.
  if (const TGradientPattern* P = GradientPatternOf(FGradientStyle))
    FillPattern(BuildRamp(FColorBegin, FColorEnd), *FillBitmap, *P);
}

// =============================================================================================
// Bitmap mirroring and stretch-and-turn
// =============================================================================================

void MirrorBitmap(TBitmap& Bitmap, bool Horz, bool Vert) {
  if (!Horz && !Vert) return;
  const int W = Bitmap.Width(), H = Bitmap.Height();
  if (W <= 0 || H <= 0) return;
  const int Bpp = BytesPerPixel(Bitmap);
  if (Vert) {
    std::vector<Byte> Tmp(std::size_t(W) * std::size_t(Bpp));
    for (int y = 0; y < H / 2; ++y) {
      Byte* A = Bitmap.ScanLine(y);
      Byte* B = Bitmap.ScanLine(H - 1 - y);
      std::memcpy(Tmp.data(), A, Tmp.size());
      std::memcpy(A, B, Tmp.size());
      std::memcpy(B, Tmp.data(), Tmp.size());
    }
  }
  if (Horz) {
    for (int y = 0; y < H; ++y) {
      Byte* R = Bitmap.ScanLine(y);
      for (int x = 0; x < W / 2; ++x) {
        Byte* A = R + std::size_t(x) * std::size_t(Bpp);
        Byte* B = R + std::size_t(W - 1 - x) * std::size_t(Bpp);
        std::swap_ranges(A, A + Bpp, B);
      }
    }
  }
}

namespace {

// The largest picture StretchRotateBitmap makes: 64 M pixels (192 MB at 24 bits), no side above
// what a bitmap can hold. Beyond that a zoomed-in shape would cost gigabytes per paint.
constexpr long long MaxPictureSide = 32768;
constexpr long long MaxPicturePixels = 1LL << 26;

bool PictureFits(long long W, long long H) {
  return W <= MaxPictureSide && H <= MaxPictureSide && W * H <= MaxPicturePixels;
}

}  // namespace

// nullptr, without allocating, when the stretched or the turned picture would be larger than
// the limit above; painting then shows nothing of it instead of failing.
std::unique_ptr<TBitmap> StretchRotateBitmap(const TBitmap& Src, int W, int H, Double Angle) {
  // A box that rounds to nothing has nothing to show.
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (!PictureFits(W, H)) return nullptr;
  if (Angle != 0) {
    const Double Co = std::cos(Angle), Si = std::sin(Angle);
    const Double U = std::fabs(Si * H) + std::fabs(Co * W),
                 V = std::fabs(Si * W) + std::fabs(Co * H);
    if (!(U < Double(MaxPictureSide) + 1 && V < Double(MaxPictureSide) + 1) ||
        !PictureFits(Round(U), Round(V))) {
      return nullptr;
    }
  }
  TBitmap T;
  T.SetPixelFormat(TPixelFormat::pf24bit);
  T.SetSize(W, H);
  T.Canvas().Brush().SetColor(clWhite);
  T.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
  T.Canvas().FillRect(Rect(0, 0, W, H));
  if (W > 0 && H > 0 && !Src.Empty()) T.Canvas().StretchDraw(Rect(0, 0, W, H), Src);

  auto Result = std::make_unique<TBitmap>();
  if (Angle == 0) {
    Result->Assign(T);
  } else {
    const Double Co = std::cos(Angle), Si = std::sin(Angle);
    const int Cx = W / 2, Cy = H / 2;
    const int U = Round(std::fabs(Si * H) + std::fabs(Co * W));
    const int V = Round(std::fabs(Si * W) + std::fabs(Co * H));
    const int Ox = (U - W) / 2, Oy = (V - H) / 2;
    Result->SetPixelFormat(TPixelFormat::pf24bit);
    Result->SetSize(U, V);
    const TRGBTriple White{255, 255, 255};
    for (int y = 0; y < V; ++y) {
      TRGBTriple* Out = Row(*Result, y);
      const int Dy = 2 * (y - Cy - Oy) + 1;
      for (int x = 0; x < U; ++x) {
        // Pixel centres in half-pixel units, turned back into the stretched picture.
        const int Dx = 2 * (x - Cx - Ox) + 1;
        const int Sx = Round(Co * Dx - Si * Dy);
        const int Sy = Round(Si * Dx + Co * Dy);
        const int X = Cx + (Sx - 1) / 2, Y = Cy + (Sy - 1) / 2;
        Out[x] = (X >= 0 && X < W && Y >= 0 && Y < H) ? Row(T, Y)[X] : White;
      }
    }
  }
  Result->SetTransparent(Src.Transparent());
  Result->SetTransparentMode(Src.TransparentMode());
  return Result;
}

}  // namespace cad
