// The gradient patterns of a shape's FillBitmap, their colour ramp, and the bitmap mirroring and
// stretch-and-turn helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"
#include "shapes/ShapesPriv.h"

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
    const char* Name;
    TGradientStyle Style;
    int W, H;
  };
  const Row Rows[] = {
      {"gsRadialC", TGradientStyle::gsRadialC, 362, 362},
      {"gsRadialT", TGradientStyle::gsRadialT, 362, 181},
      {"gsRadialB", TGradientStyle::gsRadialB, 362, 181},
      {"gsRadialL", TGradientStyle::gsRadialL, 181, 362},
      {"gsRadialR", TGradientStyle::gsRadialR, 181, 362},
      {"gsRadialTL", TGradientStyle::gsRadialTL, 181, 181},
      {"gsRadialTR", TGradientStyle::gsRadialTR, 181, 181},
      {"gsRadialBL", TGradientStyle::gsRadialBL, 181, 181},
      {"gsRadialBR", TGradientStyle::gsRadialBR, 181, 181},
      {"gsLinearH", TGradientStyle::gsLinearH, 1, 256},
      {"gsLinearV", TGradientStyle::gsLinearV, 256, 1},
      {"gsReflectedH", TGradientStyle::gsReflectedH, 1, 512},
      {"gsReflectedV", TGradientStyle::gsReflectedV, 512, 1},
      {"gsDiagonalLF", TGradientStyle::gsDiagonalLF, 128, 129},
      {"gsDiagonalLB", TGradientStyle::gsDiagonalLB, 128, 129},
      {"gsDiagonalRF", TGradientStyle::gsDiagonalRF, 256, 256},
      {"gsDiagonalRB", TGradientStyle::gsDiagonalRB, 256, 256},
      {"gsArrowL", TGradientStyle::gsArrowL, 129, 256},
      {"gsArrowR", TGradientStyle::gsArrowR, 129, 256},
      {"gsArrowU", TGradientStyle::gsArrowU, 256, 129},
      {"gsArrowD", TGradientStyle::gsArrowD, 256, 129},
      {"gsDiamond", TGradientStyle::gsDiamond, 256, 256},
      {"gsButterfly", TGradientStyle::gsButterfly, 256, 256},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Build(R.Style, clBlack, clWhite);
    EXPECT_EQ(Shape.FillBitmap->Width(), R.W);
    EXPECT_EQ(Shape.FillBitmap->Height(), R.H);
    EXPECT_EQ(Shape.FillBitmap->PixelFormat(), TPixelFormat::pf24bit);
  }
}

// With the ramp from black to white, entry i is grey (i, i, i): each row pins the ramp index of
// six pixels of one style (its four corners and two inner pixels), from the index table of the
// pattern routines.
struct TPinnedPixel {
  int X, Y, Index;
};
struct TPinnedStyle {
  const char* Name;
  TGradientStyle Style;
  std::vector<TPinnedPixel> Pixels;
};
const TPinnedStyle PinnedStyles[] = {
    {"gsRadialC",
     TGradientStyle::gsRadialC,
     {{0, 0, 255}, {361, 0, 255}, {0, 361, 255}, {361, 361, 255}, {120, 181, 60}, {271, 72, 141}}},
    {"gsRadialT",
     TGradientStyle::gsRadialT,
     {{0, 0, 180}, {361, 0, 180}, {0, 180, 255}, {361, 180, 255}, {120, 90, 108}, {271, 36, 97}}},
    {"gsRadialB",
     TGradientStyle::gsRadialB,
     {{0, 0, 255}, {361, 0, 255}, {0, 180, 180}, {361, 180, 180}, {120, 90, 108}, {271, 36, 170}}},
    {"gsRadialL",
     TGradientStyle::gsRadialL,
     {{0, 0, 180}, {180, 0, 255}, {0, 361, 180}, {180, 361, 255}, {60, 181, 60}, {135, 72, 173}}},
    {"gsRadialR",
     TGradientStyle::gsRadialR,
     {{0, 0, 255}, {180, 0, 180}, {0, 361, 255}, {180, 361, 180}, {60, 181, 120}, {135, 72, 117}}},
    {"gsRadialTL",
     TGradientStyle::gsRadialTL,
     {{0, 0, 0}, {180, 0, 180}, {0, 180, 180}, {180, 180, 255}, {60, 90, 108}, {135, 36, 140}}},
    {"gsRadialTR",
     TGradientStyle::gsRadialTR,
     {{0, 0, 180}, {180, 0, 0}, {0, 180, 255}, {180, 180, 180}, {60, 90, 150}, {135, 36, 58}}},
    {"gsRadialBL",
     TGradientStyle::gsRadialBL,
     {{0, 0, 180}, {180, 0, 255}, {0, 180, 0}, {180, 180, 180}, {60, 90, 108}, {135, 36, 197}}},
    {"gsRadialBR",
     TGradientStyle::gsRadialBR,
     {{0, 0, 255}, {180, 0, 180}, {0, 180, 180}, {180, 180, 0}, {60, 90, 150}, {135, 36, 151}}},
    {"gsLinearH",
     TGradientStyle::gsLinearH,
     {{0, 0, 0}, {0, 0, 0}, {0, 255, 255}, {0, 255, 255}, {0, 128, 128}, {0, 51, 51}}},
    {"gsLinearV",
     TGradientStyle::gsLinearV,
     {{0, 0, 0}, {255, 0, 255}, {0, 0, 0}, {255, 0, 255}, {85, 0, 85}, {192, 0, 192}}},
    {"gsReflectedH",
     TGradientStyle::gsReflectedH,
     {{0, 0, 255}, {0, 0, 255}, {0, 511, 255}, {0, 511, 255}, {0, 256, 0}, {0, 102, 153}}},
    {"gsReflectedV",
     TGradientStyle::gsReflectedV,
     {{0, 0, 255}, {511, 0, 255}, {0, 0, 255}, {511, 0, 255}, {170, 0, 85}, {384, 0, 128}}},
    {"gsDiagonalLF",
     TGradientStyle::gsDiagonalLF,
     {{0, 0, 127}, {127, 0, 0}, {0, 128, 255}, {127, 128, 128}, {42, 64, 149}, {96, 25, 56}}},
    {"gsDiagonalLB",
     TGradientStyle::gsDiagonalLB,
     {{0, 0, 0}, {127, 0, 127}, {0, 128, 128}, {127, 128, 255}, {42, 64, 106}, {96, 25, 121}}},
    {"gsDiagonalRF",
     TGradientStyle::gsDiagonalRF,
     {{0, 0, 0}, {255, 0, 255}, {0, 255, 255}, {255, 255, 0}, {85, 128, 43}, {192, 51, 141}}},
    {"gsDiagonalRB",
     TGradientStyle::gsDiagonalRB,
     {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {85, 128, 42}, {192, 51, 12}}},
    {"gsArrowL",
     TGradientStyle::gsArrowL,
     {{0, 0, 255}, {128, 0, 127}, {0, 255, 255}, {128, 255, 127}, {43, 128, 85}, {96, 51, 108}}},
    {"gsArrowR",
     TGradientStyle::gsArrowR,
     {{0, 0, 127}, {128, 0, 255}, {0, 255, 127}, {128, 255, 255}, {43, 128, 43}, {96, 51, 172}}},
    {"gsArrowU",
     TGradientStyle::gsArrowU,
     {{0, 0, 255}, {255, 0, 255}, {0, 128, 127}, {255, 128, 127}, {85, 64, 106}, {192, 25, 167}}},
    {"gsArrowD",
     TGradientStyle::gsArrowD,
     {{0, 0, 127}, {255, 0, 127}, {0, 128, 255}, {255, 128, 255}, {85, 64, 106}, {192, 25, 89}}},
    {"gsDiamond",
     TGradientStyle::gsDiamond,
     {{0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}, {85, 128, 43}, {192, 51, 141}}},
    {"gsButterfly",
     TGradientStyle::gsButterfly,
     {{0, 0, 128}, {255, 0, 128}, {0, 255, 127}, {255, 255, 128}, {85, 128, 85}, {192, 51, 140}}},
};

TEST_F(GradientPatternsTest, EveryStylePinnedByPixelValues) {
  for (const TPinnedStyle& S : PinnedStyles) {
    SCOPED_TRACE(S.Name);
    Build(S.Style, clBlack, clWhite);
    for (const TPinnedPixel& P : S.Pixels)
      EXPECT_EQ(PatternPixel(P.X, P.Y), RGB(P.Index, P.Index, P.Index)) << P.X << "," << P.Y;
  }
}

// The pattern routines read the ramp without a clamp: every index of every style must lie in the
// ramp (a debug build asserts it while painting; this checks every pixel in any build).
TEST_F(GradientPatternsTest, EveryIndexOfEveryStyleLiesInTheRamp) {
  for (const TPinnedStyle& S : PinnedStyles) {
    SCOPED_TRACE(S.Name);
    const TGradientPattern* P = GradientPatternOf(S.Style);
    ASSERT_NE(P, nullptr);
    int Outside = 0, Low = 255, High = 0;
    for (int y = 0; y < P->Height; ++y)
      for (int x = 0; x < P->Width; ++x) {
        const int I = P->Index(x, y);
        Outside += I < 0 || I > 255;
        Low = std::min(Low, I);
        High = std::max(High, I);
      }
    EXPECT_EQ(Outside, 0);
    EXPECT_EQ(High, 255);  // every style reaches the end colour
    EXPECT_LE(Low, 1);
  }
  EXPECT_EQ(GradientPatternOf(TGradientStyle::gsNone), nullptr);
}

// A polygon 362 pixels square with no outline shows its pattern stretched corner to corner: the
// corner pixels are the pattern's corner pixels, in every style. Mirrored and turned, the pattern
// goes with the shape.
TEST(GradientFill, PolygonShowsEveryStyleMirroredAndTurnedWithIt) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 500, 500);
  Cad.GridOperation().SetGridShow(false);
  Cad.SetHotShow(false);
  const int Id = Cad.AddShape(&Cad, TDrawTool::SpPolygon, "", test::Box(100, 100, 462, 462), 0, "");
  TMyShape* P = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
  ASSERT_NE(P, nullptr);
  P->Pen().SetStyle(TPenStyle::psClear);
  P->Brush().SetStyle(TBrushStyle::bsClear);
  P->SetColorBegin(clBlack);
  P->SetColorEnd(clWhite);
  const auto At = [&](int X, int Y) { return Cad.Canvas().Pixel(X, Y); };
  for (const TPinnedStyle& S : PinnedStyles) {
    SCOPED_TRACE(S.Name);
    P->SetGradientStyle(S.Style);
    Cad.Repaint();
    const TPoint Corner[4] = {{100, 100}, {461, 100}, {100, 461}, {461, 461}};
    for (int k = 0; k < 4; ++k) {
      const int I = S.Pixels[std::size_t(k)].Index;
      EXPECT_EQ(At(Corner[k].X, Corner[k].Y), RGB(I, I, I)) << "corner " << k;
    }
    EXPECT_EQ(At(99, 99), clWhite);  // outside the outline
  }

  // Left black, right white; then mirrored, turned a quarter clockwise and a half.
  P->SetGradientStyle(TGradientStyle::gsLinearV);
  const auto Dark = [&](int X, int Y) { return GetRValue(At(X, Y)) < 30; };
  const auto Light = [&](int X, int Y) { return GetRValue(At(X, Y)) > 225; };
  Cad.Repaint();
  EXPECT_TRUE(Dark(105, 280) && Light(456, 280));
  P->SetIsFlipHorz(true);
  Cad.Repaint();
  EXPECT_TRUE(Light(105, 280) && Dark(456, 280));
  P->SetIsFlipHorz(true);
  P->SetAngle(Single(std::numbers::pi / 2));  // the black left side goes to the top
  Cad.Repaint();
  EXPECT_TRUE(Dark(280, 105) && Light(280, 456));
  EXPECT_NEAR(GetRValue(At(105, 280)), GetRValue(At(456, 280)), 2);  // one row, one shade
  P->SetAngle(Single(std::numbers::pi / 2));  // half a turn: black on the right
  Cad.Repaint();
  EXPECT_TRUE(Light(105, 280) && Dark(456, 280));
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
