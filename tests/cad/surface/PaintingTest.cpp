// The painting pipeline: background colour and bitmap, grid phase, the shapes that take part in a
// (partial) repaint, hidden layers and groups, selection marks and OnPaint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::Box;
using test::ExpectPartialEqualsFull;

class Painting : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    Cad.GridOperation().SetGridShow(false);
  }
  void TearDown() override { HotMarkColor = clLime; }
  [[nodiscard]] TColor At(int X, int Y) { return Cad.Canvas().Pixel(X, Y); }
  int AddShape(TDrawTool Tool, std::vector<TMyPoint> Pts, Extended Angle = 0) {
    const int Id = Cad.AddShape(&Cad, Tool, "", Pts, Angle, "");
    Cad.ClearSelection();
    return Cad.IndexOfShapeId(Id);
  }
  TZiVAD Cad;
};

TEST_F(Painting, PartialRepaintPutsGridLinesOnTheColumnsOfAFullOne) {
  Cad.Repaint();
  ASSERT_EQ(At(20, 30), clWhite);
  TGridObject G;
  G.SetGridShow(true);
  G.SetGridType(TGridType::gLine);
  G.SetGridWidth(20);
  G.SetGridHeight(20);
  Cad.SetGridOperation(G);
  Cad.PaintRect(Rect(15, 15, 65, 65));
  for (const int X : {20, 40, 60}) EXPECT_EQ(At(X, 30), clSilver) << X;
  for (const int X : {15, 25, 39, 41, 64}) EXPECT_EQ(At(X, 30), clWhite) << X;
  EXPECT_EQ(At(30, 40), clSilver);
  EXPECT_EQ(At(80, 30), clWhite);  // outside the repainted area: still the old picture
  // The full repaint agrees.
  Cad.Repaint();
  for (const int X : {0, 20, 40, 60, 80}) EXPECT_EQ(At(X, 30), clSilver) << X;
  EXPECT_EQ(At(25, 30), clWhite);

  // Dots at the crossings, of half-size GridPenSize, with the same phase.
  Cad.GridOperation().SetGridType(TGridType::gPixel);
  Cad.GridOperation().SetGridPenSize(2);
  Cad.PaintRect(Rect(33, 33, 67, 67));
  EXPECT_EQ(At(40, 40), clSilver);
  EXPECT_EQ(At(39, 39), clSilver);
  EXPECT_EQ(At(40, 50), clWhite);
  EXPECT_EQ(At(60, 60), clSilver);
}

TEST_F(Painting, GridSpacingsThatCannotAdvanceAreRefused) {
  TGridObject& G = Cad.GridOperation();
  G.SetGridShow(true);
  for (const double V : {0.0, -20.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    G.SetGridWidth(V);
    G.SetGridHeight(V);
    EXPECT_EQ(G.GridWidth(), 20) << V;
    EXPECT_EQ(G.GridHeight(), 20) << V;
  }
  // The grid keeps its lines.
  Cad.Repaint();
  EXPECT_EQ(At(20, 30), clSilver);
}

TEST_F(Painting, BackgroundBitmapLargerThanTheControlIsCentredAndCut) {
  TBitmap B;
  B.SetSize(400, 300);
  TCanvas& C = B.Canvas();
  C.Brush().SetColor(clRed);
  C.FillRect(Rect(0, 0, 400, 300));
  C.Brush().SetColor(clGreen);
  C.FillRect(Rect(50, 0, 350, 300));
  C.Brush().SetColor(clYellow);
  C.FillRect(Rect(50, 0, 51, 300));
  Cad.SetBkBitmap(&B);
  Cad.SetBkBitmapMode(TBkBitmapMode::Center);
  Cad.Repaint();
  EXPECT_EQ(At(0, 150), clYellow);  // bitmap column 50 at control column 0
  EXPECT_EQ(At(1, 150), clGreen);
  EXPECT_EQ(At(299, 150), clGreen);
  // A partial repaint cuts the same picture.
  Cad.PaintRect(Rect(0, 100, 10, 110));
  EXPECT_EQ(At(0, 105), clYellow);
  EXPECT_EQ(At(1, 105), clGreen);
  Cad.SetBkBitmap(nullptr);
  Cad.Repaint();
  EXPECT_EQ(At(0, 150), clWhite);
}

TEST_F(Painting, TiledBackgroundCountsTilesFromTheControlsCorner) {
  TBitmap B;
  B.SetSize(64, 64);
  B.Canvas().Brush().SetColor(clGreen);
  B.Canvas().FillRect(Rect(0, 0, 64, 64));
  B.Canvas().SetPixel(0, 0, clRed);
  Cad.SetBkBitmap(&B);
  Cad.SetBkBitmapMode(TBkBitmapMode::Tiled);
  Cad.Repaint();
  for (const int P : {0, 64, 128, 192, 256}) EXPECT_EQ(At(P, P), clRed) << P;
  EXPECT_EQ(At(65, 64), clGreen);
  EXPECT_EQ(At(299, 299), clGreen);
  Cad.SetColorOfBackGround(clBlue);
  Cad.PaintRect(Rect(60, 60, 140, 140));
  EXPECT_EQ(At(128, 128), clRed);
  EXPECT_EQ(At(64, 128), clRed);
  EXPECT_EQ(At(100, 100), clGreen);
  // Stretched over the whole control.
  Cad.SetBkBitmapMode(TBkBitmapMode::Stretch);
  Cad.Repaint();
  EXPECT_EQ(At(2, 2), clRed);
  EXPECT_EQ(At(10, 10), clGreen);
}

TEST_F(Painting, HiddenLayerAndInvisibleGroupDrawNothing) {
  const int Hidden = Cad.AddLayer("Hidden", false);
  Cad.CurrentLayerId = 0;
  const int R = AddShape(TDrawTool::SpRectangle, Box(20, 20, 60, 60));
  TMyShape* Rect1 = Cad.ShapeByIndex(R);
  Rect1->Brush().SetColor(clRed);
  Rect1->LayerId = Hidden;
  Cad.SelectShape(Rect1);
  Cad.Repaint();
  EXPECT_EQ(At(40, 40), clWhite);
  EXPECT_EQ(At(20, 20), clWhite);  // no handle either

  TMyShape* G = test::StoreByClass(Cad, "TMyGroup", Box(100, 100, 200, 200));
  const int M = AddShape(TDrawTool::SpRectangle, Box(120, 120, 180, 180));
  TMyShape* Member = Cad.ShapeByIndex(M);
  Member->Brush().SetColor(clRed);
  test::MakeGroup(G, {Member});
  Cad.Repaint();
  EXPECT_EQ(At(150, 150), clRed);
  G->SetVisible(false);
  Cad.Repaint();
  EXPECT_EQ(At(150, 150), clWhite);
  EXPECT_EQ(At(120, 150), clWhite);
}

TEST_F(Painting, EllipseOutlineBeyondItsCornersAtHighZoomIsRepainted) {
  // Width 1.5 rounds to 2 logical units: at zoom 64 the outline reaches 16 pixels left of the
  // corners (x 128 against 144), past the pen-and-handle margin of the cull. (AddShape takes
  // device pixels.)
  Cad.SetPageWidth(10);  // a page of A4 would be a control of 50000 pixels at this zoom
  Cad.SetPageHeight(10);
  Cad.SetZoom(64);
  Cad.SetBounds(0, 0, 300, 300);
  const int E = AddShape(TDrawTool::SpEllipse, Box(144, 64, 240, 192));
  ExpectPartialEqualsFull(Cad, Cad.ShapeByIndex(E), Rect(126, 100, 130, 160));
}

TEST_F(Painting, PartialRepaintsOfHalfPixelCoordinatesEqualTheFullRepaint) {
  // At zoom 1.5 odd logical coordinates fall on half pixels, which round to even columns. A
  // partial repaint must round them in control coordinates too, whatever the area's corner.
  // (AddShape takes device pixels: 10.5 is logical 7.)
  Cad.SetZoom(1.5);
  Cad.SetBounds(0, 0, 300, 300);
  const int Rc = AddShape(TDrawTool::SpRectangle, Box(10.5f, 10.5f, 52.5f, 31.5f));
  ASSERT_EQ(Cad.ShapeByIndex(Rc)->Points[0], MyPoint(7, 7));
  const int E = AddShape(TDrawTool::SpEllipse, Box(61.5f, 10.5f, 94.5f, 43.5f));
  AddShape(TDrawTool::SpPolygon,
           {MyPoint(13.5f, 49.5f), MyPoint(67.5f, 55.5f), MyPoint(40.5f, 88.5f)});
  AddShape(TDrawTool::SpLine, {MyPoint(76.5f, 52.5f), MyPoint(145.5f, 91.5f)});
  const int G = AddShape(TDrawTool::SpRectangle, Box(97.5f, 13.5f, 151.5f, 46.5f), 0.3);
  TMyShape* Grad = Cad.ShapeByIndex(G);
  Grad->SetColorBegin(clRed);
  Grad->SetColorEnd(clBlue);
  Grad->SetGradientStyle(TGradientStyle::gsRadialC);
  Grad->Brush().SetStyle(TBrushStyle::bsClear);
  TMyShape* Ell = Cad.ShapeByIndex(E);
  Ell->Anchors = {MyPoint(41, 17), MyPoint(63, 19)};  // anchor marks at half pixels
  Ell->Font().SetColor(clBlack);
  Ell->SetInfo("Ab");
  Ell->InfoPos = MyPoint(51, 19);
  Cad.Repaint();
  std::vector<TColor> Full;
  for (int Y = 0; Y < 140; ++Y)
    for (int X = 0; X < 200; ++X) Full.push_back(At(X, Y));

  for (const TRect& A :
       {Rect(1, 1, 60, 40), Rect(2, 2, 60, 40), Rect(9, 9, 31, 31), Rect(10, 11, 55, 35),
        Rect(51, 3, 54, 44), Rect(3, 31, 71, 34), Rect(61, 7, 143, 95), Rect(97, 13, 155, 50),
        Rect(11, 47, 150, 94), Rect(60, 21, 97, 46)}) {
    SCOPED_TRACE(std::to_string(A.Left) + "," + std::to_string(A.Top));
    // Everything else blue first, so that the area must be painted again to match.
    Cad.SetColorOfBackGround(clBlue);
    Cad.Repaint();
    Cad.SetColorOfBackGround(clWhite);
    Cad.PaintRect(A);
    for (int Y = A.Top; Y < A.Bottom; ++Y)
      for (int X = A.Left; X < A.Right; ++X)
        ASSERT_EQ(At(X, Y), Full[std::size_t(Y * 200 + X)]) << X << "," << Y;
  }
  EXPECT_EQ(Cad.BackBitmap->Canvas().Origin(), Point(0, 0));
}

TEST_F(Painting, GradientOfAShapeWiderThanAnyBitmapPaintsTheVisiblePart) {
  // 40000 pixels wide: the stretched pattern alone would be beyond what a bitmap can hold.
  const int R = AddShape(TDrawTool::SpRectangle, Box(-20000, 10, 20000, 100));
  TMyShape* S = Cad.ShapeByIndex(R);
  S->SetColorBegin(clBlack);
  S->SetColorEnd(clWhite);
  S->SetGradientStyle(TGradientStyle::gsLinearV);
  S->Brush().SetStyle(TBrushStyle::bsClear);
  ASSERT_NO_THROW(Cad.Repaint());
  S->SetVisible(false);
  Cad.Repaint();  // the area must be painted again to show the gradient
  S->SetVisible(true);
  ASSERT_NO_THROW(Cad.PaintRect(Rect(150, 40, 160, 60)));
  // Column x of the control is column x + 20000 of the 40000 wide stretch of the 256 wide ramp:
  // ramp entry (2 (x + 20000) + 1) * 256 div 80000, which steps from 128 to 129 at x = 156.
  EXPECT_EQ(At(155, 50), RGB(128, 128, 128));
  EXPECT_EQ(At(156, 50), RGB(129, 129, 129));
  EXPECT_EQ(At(150, 40), RGB(128, 128, 128));
  EXPECT_EQ(At(160, 50), clWhite);  // outside the area
}

TEST_F(Painting, SurfacesOwnBackgroundBitmapHandedBackIsConvertedTo24Bits) {
  TBitmap& Own = Cad.BkBitmap();
  Own.SetPixelFormat(TPixelFormat::pf8bit);
  Own.SetSize(10, 10);
  ASSERT_EQ(Own.PixelFormat(), TPixelFormat::pf8bit);
  Cad.SetBkBitmap(&Own);
  EXPECT_EQ(Own.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(Own.Width(), 10);
}

TEST_F(Painting, DiagonalBarCrossingASmallAreaWithoutAPointInItIsRepainted) {
  // A bar 2 pixels thick from about (130, 170) to (170, 130): its box is no larger than the
  // area and none of its corners lies in it, but its middle crosses it.
  const int L =
      AddShape(TDrawTool::SpRectangle, Box(121.72f, 149, 178.28f, 151), -std::numbers::pi / 4);
  ExpectPartialEqualsFull(Cad, Cad.ShapeByIndex(L), Rect(140, 140, 182, 182));
  EXPECT_EQ(Cad.PaintList, TMyShapeNo{std::uint32_t(L)});
}

TEST_F(Painting, TurnedEllipseCrossingAnAreaWithNoCornerInItIsRepainted) {
  // A circle of radius 20 about (150, 150) whose box corners, turned by 45 degrees, lie at the
  // ends of the axes; the area takes part of its upper-right arc only.
  const int E = AddShape(TDrawTool::SpEllipse, Box(130, 130, 170, 170), std::numbers::pi / 4);
  ExpectPartialEqualsFull(Cad, Cad.ShapeByIndex(E), Rect(151, 88, 211, 145));
}

TEST_F(Painting, ShapesFarFromTheAreaAreLeftOut) {
  Cad.SetZoom(3);
  Cad.SetBounds(0, 0, 600, 600);
  // Device points: the near box overlaps the area, the far one is 300 pixels away.
  const int Near = AddShape(TDrawTool::SpRectangle, Box(100.1f, 100.3f, 120.7f, 110.9f));
  const int Far = AddShape(TDrawTool::SpRectangle, Box(400.1f, 400.3f, 420.7f, 410.9f));
  TMyShape* N = Cad.ShapeByIndex(Near);
  N->InfoPos = MyPoint(0.1f, 0.7f);
  N->Anchors = {MyPoint(33.3f, 31.1f)};
  Cad.PaintRect(Rect(97, 101, 131, 113));
  EXPECT_EQ(Cad.PaintList, TMyShapeNo{std::uint32_t(Near)});
  (void)Far;
}

TEST_F(Painting, InfoTextReachingIntoTheAreaIsRepainted) {
  const int R = AddShape(TDrawTool::SpRectangle, Box(20, 20, 40, 40));
  TMyShape* S = Cad.ShapeByIndex(R);
  S->Font().SetColor(clBlack);
  S->SetInfo("A long info text");
  S->InfoPos = MyPoint(30, 100);
  ExpectPartialEqualsFull(Cad, S, Rect(50, 90, 90, 110));
}

TEST_F(Painting, SelectionMarksFollowHotShowAndOnPaintAlwaysRuns) {
  const int R = AddShape(TDrawTool::SpRectangle, Box(20, 20, 60, 60));
  Cad.SelectShape(Cad.ShapeByIndex(R));
  int Painted = 0;
  Cad.OnPaint = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Cad);
    ++Painted;
  };
  Cad.Repaint();
  EXPECT_EQ(At(20, 20), clLime);
  EXPECT_EQ(At(16, 17), clBlack);  // the outline of the corner's handle, outside the shape
  EXPECT_EQ(Painted, 1);
  Cad.SetHotShow(false);
  Cad.Repaint();
  EXPECT_EQ(At(16, 17), clWhite);
  EXPECT_NE(At(20, 20), clLime);
  EXPECT_EQ(Painted, 2);
  EXPECT_FALSE(Cad.Busy);
}

TEST_F(Painting, ColorOfHotOnOneSurfaceColoursTheHandlesOfAll) {
  TZiVAD Other;
  Other.SetColorOfHot(clRed);
  EXPECT_EQ(HotMarkColor, clRed);
  EXPECT_EQ(Cad.ColorOfHot(), clGray);  // the other surface's own property is untouched
  const int R = AddShape(TDrawTool::SpRectangle, Box(20, 20, 60, 60));
  Cad.SelectShape(Cad.ShapeByIndex(R));
  Cad.Repaint();
  EXPECT_EQ(At(20, 20), clRed);
}

TEST_F(Painting, GridObjectAssignCopiesAllSixValues) {
  TGridObject A;
  A.SetGridColor(clRed);
  A.SetGridHeight(7.5);
  A.SetGridWidth(9);
  A.SetGridPenSize(3);
  A.SetGridShow(false);
  A.SetGridType(TGridType::gPixel);
  TGridObject B;
  B.Assign(A);
  EXPECT_EQ(B.GridColor(), clRed);
  EXPECT_EQ(B.GridHeight(), 7.5);
  EXPECT_EQ(B.GridWidth(), 9);
  EXPECT_EQ(B.GridPenSize(), 3);
  EXPECT_FALSE(B.GridShow());
  EXPECT_EQ(B.GridType(), TGridType::gPixel);
  TPen NotAGrid;
  EXPECT_THROW(B.Assign(NotAGrid), platform::EConvertError);
}

// On a high-density screen the control draws two device pixels per control pixel. Rectangles
// and fills then give exactly the picture of scale 1 with every pixel a 2 x 2 block, curves and
// lines are drawn at device resolution (not enlarged), and a partial repaint still equals the
// full one in every device pixel.
class HighDensityPainting : public ::testing::Test {
 protected:
  static void Build(TZiVAD& Cad, int Scale, bool Curves) {
    Cad.SetBounds(0, 0, 160, 120);
    Cad.SetDeviceScale(Scale);
    Cad.SetHotShow(false);
    Cad.GridOperation().SetGridShow(false);
    TMyShape* A = test::AddBox(Cad, "a", 10, 10, 70, 50);
    A->Brush().SetColor(clYellow);
    TMyShape* B = test::AddBox(Cad, "b", 40, 30, 120, 90);
    B->Pen().SetWidth(3);
    B->Pen().SetColor(clBlue);
    B->Brush().SetColor(clAqua);
    if (Curves) {
      Cad.AddShape(&Cad, TDrawTool::SpEllipse, "e", Box(20, 60, 90, 110), 0, "");
      Cad.AddShape(&Cad, TDrawTool::SpLine, "l", {TMyPoint{5, 115}, TMyPoint{150, 8}}, 0, "");
    }
    Cad.ClearSelection();
  }
  static std::vector<TColor> Device(TZiVAD& Cad) {
    TBitmap& F = Cad.FrontImage();
    std::vector<TColor> Out;
    for (int Y = 0; Y < F.Height(); ++Y) {
      const Byte* Row = F.ScanLine(Y);
      for (int X = 0; X < F.Width(); ++X)
        Out.push_back(RGB(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]));
    }
    return Out;
  }
};

TEST_F(HighDensityPainting, RectanglesAreTheirScaleOnePictureInBlocks) {
  TZiVAD One, Two;
  Build(One, 1, false);
  Build(Two, 2, false);
  One.Repaint();
  Two.Repaint();
  ASSERT_EQ(One.Canvas().Pixel(20, 20), clYellow);
  ASSERT_EQ(One.Canvas().Pixel(40, 70), clBlue);
  ASSERT_EQ(One.Canvas().Pixel(60, 70), clAqua);
  ASSERT_EQ(Two.FrontImage().Width(), 320);
  ASSERT_EQ(Two.FrontImage().Height(), 240);
  EXPECT_EQ(Two.Canvas().Width(), 160);
  EXPECT_EQ(Two.Canvas().ClipRect(), Rect(0, 0, 160, 120));
  const std::vector<TColor> D = Device(Two);
  for (int Y = 0; Y < 240; ++Y)
    for (int X = 0; X < 320; ++X)
      ASSERT_EQ(D[std::size_t(Y * 320 + X)], One.Canvas().Pixel(X / 2, Y / 2)) << X << "," << Y;
}

TEST_F(HighDensityPainting, CurvesAreSharperThanEnlargedAndPartialRepaintsMatch) {
  TZiVAD Two;
  Build(Two, 2, true);
  Two.Repaint();
  const std::vector<TColor> Full = Device(Two);
  // The line and the ellipse are drawn at device resolution: some 2 x 2 blocks are split.
  int Split = 0;
  for (int Y = 0; Y < 240; Y += 2)
    for (int X = 0; X < 320; X += 2) {
      const TColor C = Full[std::size_t(Y * 320 + X)];
      Split += Full[std::size_t(Y * 320 + X + 1)] != C || Full[std::size_t((Y + 1) * 320 + X)] != C;
    }
  EXPECT_GT(Split, 20);
  // Areas crossing every shape, at odd control positions: the same device pixels as before.
  for (const TRect& A : {Rect(33, 21, 77, 64), Rect(1, 57, 93, 119), Rect(101, 3, 159, 47)}) {
    SCOPED_TRACE(testing::Message() << A.Left << "," << A.Top);
    for (int I = 0; I < Two.ShapeCount(); ++I) Two.ShapeByIndex(I)->SetVisible(false);
    Two.Repaint();
    for (int I = 0; I < Two.ShapeCount(); ++I) Two.ShapeByIndex(I)->SetVisible(true);
    Two.PaintRect(A);
    const std::vector<TColor> Part = Device(Two);
    for (int Y = 2 * A.Top; Y < 2 * A.Bottom; ++Y)
      for (int X = 2 * A.Left; X < 2 * A.Right; ++X)
        ASSERT_EQ(Part[std::size_t(Y * 320 + X)], Full[std::size_t(Y * 320 + X)]) << X << "," << Y;
  }
}

}  // namespace
}  // namespace cad
