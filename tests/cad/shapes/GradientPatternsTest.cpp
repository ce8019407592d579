// The gradient patterns of a shape's FillBitmap, their colour ramp, and the bitmap mirroring and
// stretch-and-turn helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cad/cad.h"

using namespace cad;

namespace {

constexpr double Pi = 3.14159265358979323846;

class GradientPatternsTest : public ::testing::Test {
 protected:
  void SetUp() override { Surface.SetBounds(0, 0, 100, 100); }

  // Rebuilds the shape's pattern and returns the colour of pixel (X, Y).
  TColor PatternPixel(int X, int Y) { return Shape.FillBitmap->Canvas().Pixel(X, Y); }
  void Build(TGradientStyle Style, TColor Begin, TColor End) {
    Shape.SetColorBegin(Begin);
    Shape.SetColorEnd(End);
    Shape.SetGradientStyle(Style);
    Shape.RebuildGradient();
  }

  TZiVAD Surface;
  TMyShape Shape{&Surface};
};

TEST_F(GradientPatternsTest, EveryStyleHasItsFixedSize) {
  struct Row {
    TGradientStyle Style;
    int W, H;
  };
  const Row Rows[] = {
      {TGradientStyle::gsRadialC, 362, 362},    {TGradientStyle::gsRadialT, 362, 181},
      {TGradientStyle::gsRadialB, 362, 181},    {TGradientStyle::gsRadialL, 181, 362},
      {TGradientStyle::gsRadialR, 181, 362},    {TGradientStyle::gsRadialTL, 181, 181},
      {TGradientStyle::gsRadialTR, 181, 181},   {TGradientStyle::gsRadialBL, 181, 181},
      {TGradientStyle::gsRadialBR, 181, 181},   {TGradientStyle::gsLinearH, 1, 256},
      {TGradientStyle::gsLinearV, 256, 1},      {TGradientStyle::gsReflectedH, 1, 512},
      {TGradientStyle::gsReflectedV, 512, 1},   {TGradientStyle::gsDiagonalLF, 128, 129},
      {TGradientStyle::gsDiagonalLB, 128, 129}, {TGradientStyle::gsDiagonalRF, 256, 256},
      {TGradientStyle::gsDiagonalRB, 256, 256}, {TGradientStyle::gsArrowL, 129, 256},
      {TGradientStyle::gsArrowR, 129, 256},     {TGradientStyle::gsArrowU, 256, 129},
      {TGradientStyle::gsArrowD, 256, 129},     {TGradientStyle::gsDiamond, 256, 256},
      {TGradientStyle::gsButterfly, 256, 256},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(int(R.Style));
    Build(R.Style, clBlack, clWhite);
    EXPECT_EQ(Shape.FillBitmap->Width(), R.W);
    EXPECT_EQ(Shape.FillBitmap->Height(), R.H);
    EXPECT_EQ(Shape.FillBitmap->PixelFormat(), TPixelFormat::pf24bit);
  }
}

TEST_F(GradientPatternsTest, RampRunsFromBeginToEndTruncatingEachStep) {
  Build(TGradientStyle::gsLinearV, clBlack, clWhite);  // pixel x shows ramp entry x
  EXPECT_EQ(PatternPixel(0, 0), clBlack);
  EXPECT_EQ(PatternPixel(128, 0), RGB(128, 128, 128));
  EXPECT_EQ(PatternPixel(255, 0), clWhite);

  Build(TGradientStyle::gsLinearV, clWhite, clBlack);
  EXPECT_EQ(PatternPixel(1, 0), RGB(254, 254, 254));  // 255 - 255*1 div 255

  Build(TGradientStyle::gsLinearV, RGB(10, 200, 30), RGB(10, 200, 30));
  for (int x : {0, 77, 255}) EXPECT_EQ(PatternPixel(x, 0), RGB(10, 200, 30));

  // Channels move on their own: red rises while blue falls.
  Build(TGradientStyle::gsLinearV, RGB(0, 0, 255), RGB(255, 0, 0));
  EXPECT_EQ(PatternPixel(51, 0), RGB(51, 0, 204));
}

TEST_F(GradientPatternsTest, SystemColoursAreResolved) {
  Build(TGradientStyle::gsLinearH, clBtnFace, clBlack);
  EXPECT_EQ(PatternPixel(0, 0), ColorToRGB(clBtnFace));
}

TEST_F(GradientPatternsTest, RadialAndReflectedIndices) {
  Build(TGradientStyle::gsRadialTL, clBlack, clWhite);
  EXPECT_EQ(PatternPixel(0, 0), clBlack);
  EXPECT_EQ(PatternPixel(180, 180), clWhite);  // sqrt(64800) = 254.56 rounds to 255
  EXPECT_EQ(PatternPixel(3, 4), RGB(5, 5, 5));

  Build(TGradientStyle::gsRadialC, clBlack, clWhite);
  // Columns 180 and 181 are both at distance 0; rows are not mirrored.
  EXPECT_EQ(PatternPixel(180, 180), clBlack);
  EXPECT_EQ(PatternPixel(181, 180), clBlack);
  EXPECT_EQ(PatternPixel(0, 361), clWhite);  // sqrt(180^2 + 181^2) rounds to 255

  Build(TGradientStyle::gsReflectedH, clBlack, clWhite);
  EXPECT_EQ(PatternPixel(0, 255), clBlack);
  EXPECT_EQ(PatternPixel(0, 256), clBlack);
  EXPECT_EQ(PatternPixel(0, 0), clWhite);
  EXPECT_EQ(PatternPixel(0, 511), clWhite);

  Build(TGradientStyle::gsButterfly, clBlack, clWhite);
  EXPECT_EQ(PatternPixel(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(PatternPixel(128, 0), RGB(255, 255, 255));  // 383 - 128
}

TEST_F(GradientPatternsTest, NoneKeepsWhateverThePatternHeld) {
  Build(TGradientStyle::gsLinearV, clRed, clBlue);
  Shape.SetGradientStyle(TGradientStyle::gsNone);
  Shape.RebuildGradient();
  EXPECT_EQ(Shape.FillBitmap->Width(), 256);
  EXPECT_EQ(PatternPixel(0, 0), clRed);
}

TEST(MirrorBitmapTest, SwapsColumnsAndRows) {
  TBitmap B;
  B.SetSize(4, 3);
  B.Canvas().SetPixel(0, 0, clRed);
  B.Canvas().SetPixel(3, 2, clBlue);
  B.SetTransparent(true);

  MirrorBitmap(B, false, false);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clRed);

  MirrorBitmap(B, true, false);
  EXPECT_EQ(B.Canvas().Pixel(3, 0), clRed);
  EXPECT_EQ(B.Canvas().Pixel(0, 2), clBlue);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clWhite);

  MirrorBitmap(B, false, true);
  EXPECT_EQ(B.Canvas().Pixel(3, 2), clRed);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clBlue);

  MirrorBitmap(B, true, true);
  EXPECT_EQ(B.Canvas().Pixel(0, 0), clRed);
  EXPECT_EQ(B.Canvas().Pixel(3, 2), clBlue);
  EXPECT_TRUE(B.Transparent());
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(B.Height(), 3);
}

TEST(StretchRotateBitmapTest, StretchesThenTurnsBackwards) {
  TBitmap Src;
  Src.SetSize(10, 4);
  Src.Canvas().SetPixel(0, 0, clRed);
  Src.SetTransparent(true);
  Src.SetTransparentMode(TTransparentMode::tmFixed);

  const auto Same = StretchRotateBitmap(Src, 10, 4, 0);
  EXPECT_EQ(Same->Width(), 10);
  EXPECT_EQ(Same->Height(), 4);
  EXPECT_EQ(Same->Canvas().Pixel(0, 0), clRed);
  EXPECT_TRUE(Same->Transparent());
  EXPECT_EQ(Same->TransparentMode(), TTransparentMode::tmFixed);

  const auto Doubled = StretchRotateBitmap(Src, 20, 8, 0);
  EXPECT_EQ(Doubled->Width(), 20);
  EXPECT_EQ(Doubled->Canvas().Pixel(1, 1), clRed);
  EXPECT_EQ(Doubled->Canvas().Pixel(2, 2), clWhite);

  // A quarter turn by -Pi/2: a wide picture becomes tall, its top-left corner goes bottom-left.
  const auto Turned = StretchRotateBitmap(Src, 10, 4, Pi / 2);
  EXPECT_EQ(Turned->Width(), 4);
  EXPECT_EQ(Turned->Height(), 10);
  EXPECT_EQ(Turned->Canvas().Pixel(0, 9), clRed);
  EXPECT_EQ(Turned->Canvas().Pixel(0, 0), clWhite);
  EXPECT_TRUE(Turned->Transparent());

  // Corners of a turned box outside the picture are white.
  const auto Eighth = StretchRotateBitmap(Src, 10, 4, Pi / 4);
  EXPECT_EQ(Eighth->Width(), Round(std::sin(Pi / 4) * 4 + std::cos(Pi / 4) * 10));
  EXPECT_EQ(Eighth->Canvas().Pixel(0, 0), clWhite);

  // A box that rounds to nothing (or less) gives an empty picture instead of an error.
  EXPECT_TRUE(StretchRotateBitmap(Src, 0, 0, 0)->Empty());
  EXPECT_TRUE(StretchRotateBitmap(Src, -3, -5, 0)->Empty());
  EXPECT_NO_THROW((void)StretchRotateBitmap(Src, -3, 5, 0.3));
}

TEST(StretchRotateBitmapTest, RefusesPicturesTooLargeToMakeInsteadOfThrowing) {
  TBitmap Src;
  Src.SetSize(10, 4);
  struct Row {
    int W, H;
    double Angle;
    bool Made;
  };
  const Row Rows[] = {
      {40000, 10, 0, false},       // a side beyond what a bitmap holds
      {30000, 30000, 0, false},    // 900 M pixels: gigabytes
      {20000, 20000, 0.5, false},  // turned: the box grows further
      {20000, 100, 0.8, false},    // fits unturned; its turned box holds 200 M pixels
      {2000, 1500, 0, true},      {300, 200, 0.5, true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::to_string(R.W) + "x" + std::to_string(R.H));
    std::unique_ptr<TBitmap> P;
    ASSERT_NO_THROW(P = StretchRotateBitmap(Src, R.W, R.H, R.Angle));
    EXPECT_EQ(P != nullptr, R.Made);
  }
}

}  // namespace
