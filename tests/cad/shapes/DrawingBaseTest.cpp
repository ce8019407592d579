// The drawing base every shape shares: canvas set-up on screen and paper, the geometric pen,
// handle marks, the info text and the gradient step of a closed outline.
#include <gtest/gtest.h>

#include <numbers>

#include "cad/cad.h"

namespace cad {
namespace {

std::vector<TMyPoint> Box(Single L, Single T, Single R, Single B) { return {{L, T}, {R, T}, {R, B}, {L, B}}; }

// A white picture to draw on.
struct Paper {
  TBitmap Bmp;
  explicit Paper(int W = 200, int H = 200) {
    Bmp.SetSize(W, H);
    Bmp.Canvas().Brush().SetColor(clWhite);
    Bmp.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Bmp.Canvas().FillRect(Rect(0, 0, W, H));
  }
  TCanvas& C() { return Bmp.Canvas(); }
  [[nodiscard]] TColor At(int X, int Y) { return Bmp.Canvas().Pixel(X, Y); }
  // Box of the pixels that are not white (Right/Bottom inclusive); Left > Right when there is none.
  [[nodiscard]] TRect Ink() {
    TRect R{Bmp.Width(), Bmp.Height(), -1, -1};
    for (int Y = 0; Y < Bmp.Height(); ++Y)
      for (int X = 0; X < Bmp.Width(); ++X)
        if (At(X, Y) != clWhite) R = {std::min(R.Left, X), std::min(R.Top, Y), std::max(R.Right, X), std::max(R.Bottom, Y)};
    return R;
  }
};

class DrawingBase : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    const int Id = Cad.AddShape(&Cad, TDrawTool::SpRectangle, "R", Box(40, 40, 120, 100), 0, "");
    Shape = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
    ASSERT_NE(Shape, nullptr);
  }
  void TearDown() override {
    Printer().SetColorCount(-1);
    HotMarkColor = clLime;
  }
  TZiVAD Cad;
  TMyShape* Shape = nullptr;
};

TEST_F(DrawingBase, MonochromePrinterGetsTheGreyOfEachColour) {
  Printer().SetColorCount(2);
  Shape->Pen().SetColor(RGB(255, 0, 0));
  Shape->Brush().SetColor(RGB(255, 255, 254));
  TCanvas& P = Printer().Canvas();
  ASSERT_TRUE(IsPrinterCanvas(P));
  ASSERT_TRUE(IsMonochromePrinter());
  Shape->PrepareCanvas(P);
  EXPECT_EQ(P.Pen().Color(), RGB(85, 85, 85));
  EXPECT_EQ(P.Brush().Color(), RGB(254, 254, 254));
  EXPECT_EQ(P.Brush().Style(), TBrushStyle::bsSolid);

  // A clear brush stays clear although its colour is set after the style.
  Shape->Brush().SetStyle(TBrushStyle::bsClear);
  Shape->PrepareCanvas(P);
  EXPECT_EQ(P.Brush().Style(), TBrushStyle::bsClear);

  // A colour printer and the screen take the colours as they are.
  Printer().SetColorCount(-1);
  Shape->Brush().SetColor(RGB(255, 255, 254));
  Shape->PrepareCanvas(P);
  EXPECT_EQ(P.Pen().Color(), RGB(255, 0, 0));
  Paper S;
  EXPECT_FALSE(IsPrinterCanvas(S.C()));
  Shape->PrepareCanvas(S.C());
  EXPECT_EQ(S.C().Pen().Color(), RGB(255, 0, 0));
  EXPECT_EQ(S.C().Brush().Color(), RGB(255, 255, 254));
  EXPECT_EQ(S.C().Pen().Mode(), TPenMode::pmCopy);
}

TEST_F(DrawingBase, GeometricPenWidthGrowsWithTheZoomOnlyOnPaper) {
  Cad.SetZoom(2);
  Paper S;
  bool Selected = false;
  const auto Old = Shape->SelectGeometricPen(S.C(), TPenStyle::psDash, 3, clRed, Selected);
  ASSERT_TRUE(Selected);
  // Selecting again hands back the pen that the first call selected.
  const auto Mine = S.C().SelectGeometricPen(TGeometricPen{});
  ASSERT_TRUE(Mine.has_value());
  EXPECT_EQ(Mine->Width, 3);
  EXPECT_EQ(Mine->Style, TPenStyle::psDash);
  EXPECT_EQ(Mine->EndCap, TPenEndCap::Square);
  EXPECT_EQ(Mine->Join, TPenJoin::Mitre);
  S.C().RestoreGeometricPen(Old);

  TCanvas& P = Printer().Canvas();
  const auto OldP = Shape->SelectGeometricPen(P, TPenStyle::psSolid, 3, clRed, Selected);
  const auto MineP = P.SelectGeometricPen(TGeometricPen{});
  ASSERT_TRUE(MineP.has_value());
  EXPECT_EQ(MineP->Width, 6);
  P.RestoreGeometricPen(OldP);
}

TEST_F(DrawingBase, HotMarkSpansRoundTiesToEven) {
  Cad.SetHotSize(4);
  Paper S;
  // 100.5 - 4 = 96.5 rounds to 96 and 104.5 to 104: outline columns 96..103.
  Shape->DrawHotMark(S.C(), MyPoint(100.5f, 50));
  EXPECT_EQ(S.At(95, 50), clWhite);
  EXPECT_EQ(S.At(96, 50), clBlack);
  EXPECT_EQ(S.At(100, 50), clLime);
  EXPECT_EQ(S.At(103, 50), clBlack);
  EXPECT_EQ(S.At(104, 50), clWhite);

  // A group member's mark is half the size: 98.5 -> 98, 102.5 -> 102.
  Paper M;
  Shape->ParentIndex = 0;
  Shape->DrawHotMark(M.C(), MyPoint(100.5f, 50));
  Shape->ParentIndex = -1;
  EXPECT_EQ(M.Ink(), (TRect{98, 48, 101, 51}));

  // A locked shape's mark is grey; with HotShow off nothing is drawn.
  Paper L;
  Shape->SetLockedState(true);
  Shape->DrawHotMark(L.C(), MyPoint(100, 50));
  Shape->SetLockedState(false);
  EXPECT_EQ(L.At(100, 50), clGray);
  Paper N;
  Cad.SetHotShow(false);
  Shape->DrawHotMark(N.C(), MyPoint(100, 50));
  Shape->DrawAnchorMarks(N.C());
  EXPECT_GT(N.Ink().Left, N.Ink().Right);
}

TEST_F(DrawingBase, RotatingMarksAreCirclesAndFollowRotateEnable) {
  Cad.SetHotSize(6);
  Cad.Operation = TMouseOperation::moRotating;
  Paper S;
  Shape->DrawHotMark(S.C(), MyPoint(50, 50));
  // A circle: its box's corner stays white, its middle is filled.
  EXPECT_EQ(S.At(44, 44), clWhite);
  EXPECT_EQ(S.At(50, 50), clLime);
  Paper N;
  Cad.SetRotateEnable(false);
  Shape->DrawHotMark(N.C(), MyPoint(50, 50));
  EXPECT_GT(N.Ink().Left, N.Ink().Right);
  Cad.Operation = TMouseOperation::moSelecting;
}

TEST_F(DrawingBase, InfoTextIsCentredOnInfoPosInAZoomedFont) {
  Cad.SetZoom(2);
  Shape->Font().SetSize(10);
  Shape->Font().SetColor(clBlack);
  Shape->SetInfo("HHHHH");
  Shape->InfoPos = MyPoint(50, 20);
  Paper S(200, 100);
  Shape->DrawInfoText(S.C());
  EXPECT_EQ(S.C().Font().Size(), 20);
  const TRect Ink = S.Ink();
  ASSERT_LE(Ink.Left, Ink.Right);
  // The glyph ink sits inside the text cell, which is centred on (100, 40).
  EXPECT_NEAR((Ink.Left + Ink.Right) / 2.0, 100, 2.5);
  EXPECT_NEAR((Ink.Top + Ink.Bottom) / 2.0, 40, 4);
  const TPoint Cell = Shape->RotatedTextExtent(S.C(), "HHHHH", 2, 0, Shape->Font());
  EXPECT_LE(Ink.Right - Ink.Left + 1, Cell.X);
  EXPECT_GT(Ink.Right - Ink.Left + 1, Cell.X / 2);
}

TEST_F(DrawingBase, InfoHidesMultiInfoAndCaptionShowHidesBoth) {
  Shape->Font().SetColor(clBlack);
  Shape->InfoPos = MyPoint(100, 50);
  Shape->MultiInfo().Add("WWWWWWWWWWWWWWWW");
  Paper Multi;
  Shape->DrawInfoText(Multi.C());
  const TRect M = Multi.Ink();
  ASSERT_LE(M.Left, M.Right);

  Shape->SetInfo("i");
  Paper One;
  Shape->DrawInfoText(One.C());
  const TRect O = One.Ink();
  ASSERT_LE(O.Left, O.Right);
  EXPECT_LT(O.Right - O.Left, (M.Right - M.Left) / 4);

  Shape->SetCaptionShow(false);
  Paper None;
  Shape->DrawInfoText(None.C());
  Shape->DrawInfoMark(None.C(), MyPoint(20, 20));  // the mark does not depend on CaptionShow
  EXPECT_EQ(None.Ink(), (TRect{16, 16, 24, 24}));
}

TEST_F(DrawingBase, RightJustifiedMultiInfoLinesEndTogether) {
  Shape->Font().SetColor(clBlack);
  Shape->Font().SetSize(14);
  Shape->InfoPos = MyPoint(100, 60);
  Shape->MultiInfo().Add("l");
  Shape->MultiInfo().Add("llllllll");
  Shape->SetMultiInfoAlignment(TAlignment::taRightJustify);
  Paper S;
  Shape->DrawInfoText(S.C());
  // Rightmost ink of the upper and the lower half of the text.
  const TRect All = S.Ink();
  ASSERT_LE(All.Left, All.Right);
  const int Mid = (All.Top + All.Bottom) / 2;
  int RightTop = -1, RightBottom = -1, LeftTop = 1000, LeftBottom = 1000;
  for (int Y = All.Top; Y <= All.Bottom; ++Y)
    for (int X = All.Left; X <= All.Right; ++X)
      if (S.At(X, Y) != clWhite) {
        (Y < Mid ? RightTop : RightBottom) = std::max(Y < Mid ? RightTop : RightBottom, X);
        (Y < Mid ? LeftTop : LeftBottom) = std::min(Y < Mid ? LeftTop : LeftBottom, X);
      }
  EXPECT_NEAR(RightTop, RightBottom, 1);
  EXPECT_GT(LeftTop - LeftBottom, 10);  // the short line starts further right
}

TEST_F(DrawingBase, LogicalFontSizeScalesWithTheZoomOnScreen) {
  Shape->SetLogUse(true);
  Shape->SetLogHeight(20);
  Shape->SetLogWidth(8);
  Paper S;
  (void)Shape->RotatedTextExtent(S.C(), "x", 1.5, 0, Shape->Font());
  EXPECT_EQ(S.C().Font().LogFont().Height, 30);
  EXPECT_EQ(S.C().Font().LogFont().Width, 12);
  // Turned text: tenths of a degree, negated because screen Y grows downwards.
  (void)Shape->RotatedTextExtent(S.C(), "x", 1, std::numbers::pi / 2, Shape->Font());
  EXPECT_EQ(S.C().Font().LogFont().Escapement, -900);
  // On paper the logical size is used unscaled.
  (void)Shape->RotatedTextExtent(Printer().Canvas(), "x", 1.5, 0, Shape->Font());
  EXPECT_EQ(Printer().Canvas().Font().LogFont().Height, 20);
}

TEST_F(DrawingBase, AnchorHighlightDrawnTwiceRestoresThePicture) {
  Paper S;
  S.C().Brush().SetColor(clBlue);
  S.C().FillRect(Rect(40, 40, 60, 60));
  Shape->DrawAnchorHighlight(S.C(), MyPoint(50, 50));
  EXPECT_NE(S.At(45, 50), clBlue);
  Shape->DrawAnchorHighlight(S.C(), MyPoint(50, 50));
  for (int X = 40; X < 60; ++X) EXPECT_EQ(S.At(X, 45), clBlue) << X;
  EXPECT_EQ(S.At(39, 45), clWhite);
}

TEST_F(DrawingBase, GradientShowsThroughAClearBrushAndIsCoveredByASolidOne) {
  Shape->SetColorBegin(clRed);
  Shape->SetColorEnd(clBlue);
  Shape->SetGradientStyle(TGradientStyle::gsLinearV);
  Shape->Brush().SetStyle(TBrushStyle::bsClear);
  Paper S;
  Shape->Draw(S.C());
  // Begin colour at the left, end colour at the right, nothing outside the outline.
  const TColor Left = S.At(43, 70), Right = S.At(117, 70);
  EXPECT_GT(GetRValue(Left), 200);
  EXPECT_LT(GetBValue(Left), 40);
  EXPECT_GT(GetBValue(Right), 200);
  EXPECT_LT(GetRValue(Right), 40);
  EXPECT_EQ(S.At(30, 70), clWhite);
  EXPECT_FALSE(S.C().HasClip());

  Shape->Brush().SetColor(clYellow);  // solid again
  Paper T;
  Shape->Draw(T.C());
  EXPECT_EQ(T.At(43, 70), clYellow);
  EXPECT_EQ(T.At(117, 70), clYellow);
}

}  // namespace
}  // namespace cad
