// The image shape: the pixel effects channel by channel, their order, the placeholder, the
// picture stretched, mirrored and turned with the box, border, transparency, pictures too large
// to make, and repainting.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

using test::Box;
using test::ExpectPartialEqualsFull;

// A one-pixel 24-bit picture of colour C.
std::unique_ptr<TBitmap> Pixel(TColor C) {
  auto P = std::make_unique<TBitmap>();
  P->SetPixelFormat(TPixelFormat::pf24bit);
  P->SetSize(1, 1);
  P->Canvas().SetPixel(0, 0, C);
  return P;
}

TEST(ImageEffects, ChannelTables) {
  enum TEffect { Grey, Contrast, Brightness };
  const struct {
    const char* Label;
    TEffect Effect;
    int Amount;
    TColor In, Out;
  } Rows[] = {
      {"grey is the integer mean", Grey, 1, RGB(255, 0, 1), RGB(85, 85, 85)},
      {"grey off", Grey, 0, RGB(255, 0, 1), RGB(255, 0, 1)},
      // d = |127 - c| * 255 div 255: 200 + 73 clamps, 100 - 27, 127 stays.
      {"full contrast", Contrast, 255, RGB(200, 100, 127), RGB(255, 73, 127)},
      // d = 73 * 100 div 255 = 28 and 77 * 100 div 255 = 30, truncated.
      {"some contrast", Contrast, 100, RGB(200, 50, 128), RGB(228, 20, 128)},
      // A negative amount pulls every channel to 127 at -255.
      {"no contrast", Contrast, -255, RGB(200, 0, 255), RGB(127, 127, 127)},
      // d = 73 * -100 div 255 = -28 (toward zero): 200 - 28; 0 + 49 (127 * -100 div 255 = -49).
      {"less contrast", Contrast, -100, RGB(200, 0, 127), RGB(172, 49, 127)},
      {"brighter", Brightness, 10, RGB(250, 5, 0), RGB(255, 15, 10)},
      {"darker", Brightness, -10, RGB(250, 5, 0), RGB(240, 0, 0)},
      {"zero brightness", Brightness, 0, RGB(250, 5, 0), RGB(250, 5, 0)},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Label);
    const auto Pic = Pixel(R.In);
    TBitmap& P = *Pic;
    switch (R.Effect) {
      case Grey:
        TMyImage::GrayScaleBitmap(P, R.Amount != 0);
        break;
      case Contrast:
        TMyImage::ContrastBitmap(P, R.Amount);
        break;
      case Brightness:
        TMyImage::BrightnessBitmap(P, R.Amount);
        break;
    }
    EXPECT_EQ(P.Canvas().Pixel(0, 0), R.Out);
  }
}

class Image : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    Cad.GridOperation().SetGridShow(false);
    Paper.SetSize(300, 300);
    Clear();
    // Left half red, right half blue, 4 x 2 pixels.
    Picture.SetPixelFormat(TPixelFormat::pf24bit);
    Picture.SetSize(4, 2);
    Picture.Canvas().Brush().SetColor(clRed);
    Picture.Canvas().FillRect(Rect(0, 0, 2, 2));
    Picture.Canvas().Brush().SetColor(clBlue);
    Picture.Canvas().FillRect(Rect(2, 0, 4, 2));
  }
  // An image on the box, showing the picture when one is given.
  TMyImage* Add(std::vector<TMyPoint> Corners, const TBitmap* Pic, Extended Angle = 0) {
    TMyImage* I = test::Store<TMyImage>(Cad, std::move(Corners));
    if (Pic) {
      const TArrMyPoint Keep = I->Points;
      I->SetBitmap(Pic);
      I->Points = Keep;  // stretched to the box, not the box to the picture
    }
    I->Brush().SetStyle(TBrushStyle::bsClear);
    I->Pen().SetColor(clBlack);
    if (Angle != 0) I->SetAngle(Single(Angle));
    return I;
  }
  // Paints the paper in C (shapes leave their own brush on the canvas).
  void Clear(TColor C = clWhite) {
    Paper.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Paper.Canvas().Brush().SetColor(C);
    Paper.Canvas().FillRect(Rect(0, 0, 300, 300));
  }
  [[nodiscard]] TColor At(int X, int Y) { return Paper.Canvas().Pixel(X, Y); }
  TZiVAD Cad;
  TBitmap Paper;
  TBitmap Picture;
};

TEST_F(Image, WithoutAPictureAGreyBoxWithItsDiagonals) {
  TMyImage* I = Add(Box(100, 100, 140, 140), nullptr);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(100, 120), clGray);  // the left side
  EXPECT_EQ(At(120, 120), clGray);  // where the diagonals cross
  EXPECT_EQ(At(110, 130), clGray);  // on the diagonal from corner 1 to corner 3
  EXPECT_EQ(At(115, 105), clWhite);
}

TEST_F(Image, PictureStretchedMirroredAndTurnedWithTheBox) {
  {
    SCOPED_TRACE("stretched to 40 x 20");
    TMyImage* I = Add(Box(100, 100, 140, 120), &Picture);
    I->Draw(Paper.Canvas());
    EXPECT_EQ(At(101, 101), clRed);
    EXPECT_EQ(At(119, 118), clRed);
    EXPECT_EQ(At(121, 118), clBlue);
    EXPECT_EQ(At(139, 119), clBlue);
    EXPECT_EQ(At(140, 110), clWhite);
    EXPECT_EQ(At(99, 110), clWhite);
  }
  {
    SCOPED_TRACE("mirrored left-right; the stored picture stays");
    Clear();
    TMyImage* I = Add(Box(100, 100, 140, 120), &Picture);
    I->FlipHorizontal();
    I->Draw(Paper.Canvas());
    EXPECT_EQ(At(101, 110), clBlue);
    EXPECT_EQ(At(138, 110), clRed);
    EXPECT_EQ(I->Bitmap().Canvas().Pixel(0, 0), clRed);
  }
  {
    SCOPED_TRACE("turned a quarter clockwise about (120, 110): the left half goes up");
    Clear();
    TMyImage* I = Add(Box(100, 100, 140, 120), &Picture, std::numbers::pi / 2);
    I->Draw(Paper.Canvas());
    EXPECT_EQ(At(120, 95), clRed);
    EXPECT_EQ(At(120, 125), clBlue);
    EXPECT_EQ(At(105, 110), clWhite);  // the box is 20 wide now
    EXPECT_EQ(At(120, 85), clWhite);   // clipped to the turned box
  }
  {
    SCOPED_TRACE("mirrored top-bottom, turned a little");
    Clear();
    TBitmap TopBottom;
    TopBottom.Assign(Picture);
    TopBottom.Canvas().Brush().SetColor(clLime);
    TopBottom.Canvas().FillRect(Rect(0, 1, 4, 2));  // lower row green
    TMyImage* I = Add(Box(100, 100, 140, 140), &TopBottom, 0.1);
    I->FlipVertical();
    I->Draw(Paper.Canvas());
    EXPECT_EQ(At(120, 108), clLime);
    EXPECT_EQ(At(110, 132), clRed);
    EXPECT_EQ(At(130, 132), clBlue);
  }
}

TEST_F(Image, EffectsApplyInTheirOrderAtEveryPaint) {
  // Grey first, then brightness: (10, 20, 30) -> 20 -> 30.
  const auto P = Pixel(RGB(10, 20, 30));
  TMyImage* I = Add(Box(100, 100, 110, 110), P.get());
  I->SetGrayScale(true);
  I->SetBrightness(10);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(105, 105), RGB(30, 30, 30));
  EXPECT_EQ(I->Bitmap().Canvas().Pixel(0, 0), RGB(10, 20, 30));  // the picture is untouched
  // Contrast between them: grey 20, pushed down by 107 * 255 div 255, clamped, then + 10.
  I->SetContrast(255);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(105, 105), RGB(10, 10, 10));
}

TEST_F(Image, BorderPaintsTheBoxWithTheBrushOverThePicture) {
  TMyImage* I = Add(Box(100, 100, 140, 120), &Picture);
  I->SetBorder(true);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(100, 110), clBlack);  // the frame
  EXPECT_EQ(At(105, 110), clRed);    // a clear brush leaves the picture
  I->Brush().SetColor(clWhite);
  I->Brush().SetStyle(TBrushStyle::bsSolid);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(105, 110), clWhite);
}

TEST_F(Image, TransparentPictureLeavesOutItsBottomLeftColour) {
  TBitmap P;
  P.SetSize(2, 2);
  P.Canvas().Brush().SetColor(clRed);
  P.Canvas().FillRect(Rect(0, 0, 2, 2));
  P.Canvas().SetPixel(0, 1, clLime);
  Clear(clYellow);
  TMyImage* I = Add(Box(100, 100, 120, 120), &P);
  I->SetTransparent(true);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(105, 115), clYellow);
  EXPECT_EQ(At(105, 105), clRed);
  I->SetTransparent(false);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(105, 115), clLime);
}

// A box whose stretched picture would be larger than a picture may be: the placeholder shows
// instead, and nothing fails.
TEST_F(Image, PictureTooLargeToMakeShowsThePlaceholder) {
  TMyImage* I = Add(Box(0, 0, 300, 40000), &Picture);
  I->Draw(Paper.Canvas());
  EXPECT_EQ(At(299, 150), clGray);  // on the diagonal from (300, 0) to (0, 40000)
  EXPECT_EQ(At(150, 150), clWhite);
  Cad.SetHotShow(false);
  Cad.Repaint();
  EXPECT_EQ(Cad.Canvas().Pixel(299, 150), clGray);
}

TEST_F(Image, PartialRepaintsEqualTheFullOne) {
  TMyImage* I = Add(Box(100, 100, 180, 140), &Picture, 0.3);
  ExpectPartialEqualsFull(Cad, I, Rect(105, 95, 145, 125));
  ExpectPartialEqualsFull(Cad, I, Rect(150, 120, 190, 160));
}

}  // namespace
}  // namespace cad
