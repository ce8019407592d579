// The drawing base every shape shares: canvas set-up on screen and paper, the geometric pen,
// handle marks, the info text and the gradient step of a closed outline.
#include <gtest/gtest.h>

#include <numbers>

#include "cad/cad.h"
#include "shapes/ShapesPriv.h"

namespace cad {
namespace {

std::vector<TMyPoint> Box(Single L, Single T, Single R, Single B) {
  return {{L, T}, {R, T}, {R, B}, {L, B}};
}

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
        if (At(X, Y) != clWhite)
          R = {std::min(R.Left, X), std::min(R.Top, Y), std::max(R.Right, X),
               std::max(R.Bottom, Y)};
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

// A clip region the caller selected limits a filled shape's fill; its outline is drawn whole.
TEST_F(DrawingBase, ACallersClipRegionLimitsTheFill) {
  Shape->Brush().SetColor(clRed);
  Shape->Pen().SetColor(clBlue);
  TBitmap Bm;
  Bm.SetSize(200, 200);
  TCanvas& C = Bm.Canvas();
  const TRegion Left = TRegion::Rectangle(Rect(0, 0, 80, 200));
  C.SelectClipRgn(&Left);
  Shape->Draw(C);
  EXPECT_EQ(C.Pixel(60, 70), clRed);
  EXPECT_EQ(C.Pixel(100, 70), clWhite);
  EXPECT_EQ(C.Pixel(120, 70), clBlue) << "the outline right of the clip";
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
  Shape->Anchors = {MyPoint(100, 50), MyPoint(20, 20)};  // marks that would show with HotShow on
  Cad.SetHotShow(false);
  Shape->DrawHotMark(N.C(), MyPoint(100, 50));
  Shape->DrawAnchorMarks(N.C());
  EXPECT_GT(N.Ink().Left, N.Ink().Right);
}

TEST_F(DrawingBase, AnchorMarksAreBlueCrossesRoundedTiesToEvenAndFollowHotShowAndShowHotLink) {
  // (50.5, 31): x 48..53 exactly; y 28.5 -> 28 and 33.5 -> 34 (ties to even). The lines leave out
  // their end points, so the bottom corners (row 34) stay white.
  Shape->Anchors = {MyPoint(50.5f, 31)};
  Paper S;
  Shape->DrawAnchorMarks(S.C());
  EXPECT_EQ(S.Ink(), (TRect{48, 28, 53, 33}));
  EXPECT_EQ(S.At(48, 28), clBlue);
  EXPECT_EQ(S.At(53, 28), clBlue);
  EXPECT_EQ(S.At(48, 34), clWhite);
  EXPECT_EQ(S.At(53, 34), clWhite);
  const TRect I = S.Ink();
  for (int Y = I.Top; Y <= I.Bottom; ++Y)
    for (int X = I.Left; X <= I.Right; ++X)
      EXPECT_TRUE(S.At(X, Y) == clWhite || S.At(X, Y) == clBlue) << X << "," << Y;
  // Zoomed: the anchor times Zoom is the cross's middle.
  Cad.SetZoom(2);
  Paper Z;
  Shape->DrawAnchorMarks(Z.C());
  EXPECT_EQ(Z.Ink(),
            (TRect{98, 60, 104, 63}));  // (101, 62) -/+ 2.5: 98.5 -> 98, 59.5 -> 60, 103.5 -> 104
  EXPECT_EQ(Z.At(98, 60), clBlue);
  Cad.SetZoom(1);
  Cad.SetBounds(0, 0, 300, 300);

  for (const bool Hot : {false, true}) {
    Cad.SetHotShow(Hot);
    Cad.SetShowHotLink(!Hot);
    Paper N;
    Shape->DrawAnchorMarks(N.C());
    EXPECT_GT(N.Ink().Left, N.Ink().Right) << Hot;
  }
  Cad.SetHotShow(true);
  Cad.SetShowHotLink(true);

  // The painter draws them (step 4) on top of the shapes; without ShowHotLink it does not.
  Shape->Anchors = {MyPoint(150.5f, 150.5f)};
  Cad.Repaint();
  EXPECT_EQ(Cad.Canvas().Pixel(148, 148), clBlue);
  EXPECT_EQ(Cad.Canvas().Pixel(153, 148), clBlue);
  Cad.SetShowHotLink(false);
  Cad.Repaint();
  EXPECT_NE(Cad.Canvas().Pixel(148, 148), clBlue);
  EXPECT_NE(Cad.Canvas().Pixel(153, 148), clBlue);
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
  // The text cell is centred on (100, 40): the same pixels as the text written with its cell's
  // top-left at (round(100 - cx / 2), round(40 - cy / 2)).
  Paper Want(200, 100);
  const TPoint Cell = Shape->RotatedTextExtent(Want.C(), "HHHHH", 2, 0, Shape->Font());
  ASSERT_GT(Cell.X, 20);
  Shape->DrawRotatedText(Want.C(), Round(100 - Cell.X / 2.0), Round(40 - Cell.Y / 2.0), "HHHHH",
                         Shape->Font(), 0, 2);
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 200; ++X) ASSERT_EQ(S.At(X, Y), Want.At(X, Y)) << X << "," << Y;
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

TEST_F(DrawingBase, ALogicalCellWidthDoesNotCarryOverToTheNextShapesText) {
  Shape->SetLogUse(true);
  Shape->SetLogHeight(12);
  Shape->SetLogWidth(30);
  const int Id = Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Plain", Box(10, 10, 30, 30), 0, "");
  TMyShape* Plain = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
  ASSERT_NE(Plain, nullptr);
  Paper Fresh, Shared;
  const TPoint Want = Plain->RotatedTextExtent(Fresh.C(), "Some info", 1, 0, Plain->Font());
  const TPoint Wide = Shape->RotatedTextExtent(Shared.C(), "Some info", 1, 0, Shape->Font());
  ASSERT_NE(Wide.X, Want.X);  // the logical width does change the text
  EXPECT_EQ(Plain->RotatedTextExtent(Shared.C(), "Some info", 1, 0, Plain->Font()), Want);
  EXPECT_EQ(Shared.C().Font().LogFont().Width, 0);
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

// The gradient as the whole picture paints it: the pattern stretched and turned at full size by
// StretchRotateBitmap and drawn, clipped to the region, at the shape's corner (for a polygon the
// corner of its own-frame box turned back).
void PaintWholeGradient(TMyShape& S, TCanvas& C, const TRegion& Rgn) {
  const Double Z = S.Zoom();
  const auto P = StretchRotateBitmap(*S.FillBitmap, Round(Z * S.UnrotatedWidth()),
                                     Round(Z * S.UnrotatedHeight()), -S.Angle());
  ASSERT_NE(P, nullptr);
  TMyPoint TL = S.BoundsCorner(0);
  if (dynamic_cast<TMyPolygon*>(&S) != nullptr) {
    TMyPoint Lo{1e30f, 1e30f}, Hi{-1e30f, -1e30f};
    for (const TMyPoint& Q : S.Points) {
      const TMyPoint U = RotatePoint(Q, S.Centre, -S.Angle());
      Lo = {std::min(Lo.X, U.X), std::min(Lo.Y, U.Y)};
      Hi = {std::max(Hi.X, U.X), std::max(Hi.Y, U.Y)};
    }
    TL = {1e30f, 1e30f};
    for (const TMyPoint& K : {Lo, MyPoint(Hi.X, Lo.Y), Hi, MyPoint(Lo.X, Hi.Y)}) {
      const TMyPoint B = RotatePoint(K, S.Centre, S.Angle());
      TL = {std::min(TL.X, B.X), std::min(TL.Y, B.Y)};
    }
  }
  C.SelectClipRgn(&Rgn);
  C.Draw(Round(TL.X * Z), Round(TL.Y * Z), *P);
  C.SelectClipRgn(nullptr);
}

TEST(GradientWindow, PaintsThePixelsOfTheWholeTurnedPicture) {
  struct Row {
    const char* Name;
    TDrawTool Tool;
    std::vector<TMyPoint> Pts;
    Extended Angle;
    Double Zoom;
    TGradientStyle Style;
    bool Transparent;
    TPoint Origin;
    int PaperW, PaperH;
  };
  const Row Rows[] = {
      {"turned rectangle",
       TDrawTool::SpRectangle,
       Box(30, 25, 130, 90),
       0.5,
       1.5,
       TGradientStyle::gsRadialC,
       false,
       {0, 0},
       260,
       220},
      {"rectangle turned backwards, transparent pattern, shifted canvas",
       TDrawTool::SpRectangle,
       Box(40, 30, 111, 77),
       -2.2,
       1,
       TGradientStyle::gsDiagonalLF,
       true,
       {7, -3},
       200,
       160},
      {"turned polygon",
       TDrawTool::SpPolygon,
       {{40, 20}, {150, 45}, {120, 130}, {70, 100}, {30, 70}},
       0.7,
       1.25,
       TGradientStyle::gsArrowR,
       false,
       {0, 0},
       240,
       200},
      {"unturned polygon, transparent pattern",
       TDrawTool::SpPolygon,
       {{10, 10}, {90, 15}, {60, 80}},
       0,
       2,
       TGradientStyle::gsRadialC,
       true,
       {0, 0},
       200,
       180},
      {"rectangle larger than the canvas",
       TDrawTool::SpRectangle,
       Box(-50, 20, 400, 180),
       0.3,
       1,
       TGradientStyle::gsRadialT,
       false,
       {-5, 11},
       200,
       150},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TZiVAD Cad;
    Cad.SetZoom(R.Zoom);
    const int Id = Cad.AddShape(&Cad, R.Tool, "", R.Pts, R.Angle, "");
    TMyShape* S = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
    ASSERT_NE(S, nullptr);
    S->SetColorBegin(clRed);
    S->SetColorEnd(clBlue);
    S->SetGradientStyle(R.Style);
    S->FillBitmap->SetTransparent(R.Transparent);
    std::vector<TPoint> Outline;
    for (int i = 0; i < S->PointCount(); ++i) Outline.push_back(RoundPoint(S->ZoomedPoint(i)));
    const TRegion Rgn = TRegion::Polygon(Outline, TPolyFillMode::WINDING);

    Paper Window(R.PaperW, R.PaperH), Whole(R.PaperW, R.PaperH);
    for (Paper* P : {&Window, &Whole}) {
      // Yellow shows where the picture's white corners or transparent pixels are left out.
      P->C().Brush().SetColor(clYellow);
      P->C().FillRect(Rect(0, 0, R.PaperW, R.PaperH));
      P->C().SetOrigin(R.Origin);
    }
    S->PaintGradientInRegion(Window.C(), Rgn);
    Window.C().SelectClipRgn(nullptr);
    PaintWholeGradient(*S, Whole.C(), Rgn);
    int Painted = 0;
    for (int Y = 0; Y < R.PaperH; ++Y) {
      for (int X = 0; X < R.PaperW; ++X) {
        const TColor Want = Whole.C().Pixel(X + R.Origin.X, Y + R.Origin.Y);
        Painted += Want != clYellow;
        ASSERT_EQ(Window.C().Pixel(X + R.Origin.X, Y + R.Origin.Y), Want) << X << "," << Y;
      }
    }
    EXPECT_GT(Painted, 1000);
  }
}

}  // namespace
}  // namespace cad
