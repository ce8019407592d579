// The ellipse: its 73-vertex outline in the rectangle's own frame, the moving outline, the area.
#include <gtest/gtest.h>

#include <numbers>

#include "cad/cad.h"
#include "shapes/ShapesPriv.h"

namespace cad {
namespace {

std::vector<TMyPoint> Box(Single L, Single T, Single R, Single B) {
  return {{L, T}, {R, T}, {R, B}, {L, B}};
}

class Ellipse : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    Paper.SetSize(300, 300);
    Paper.Canvas().Brush().SetColor(clWhite);
    Paper.Canvas().FillRect(Rect(0, 0, 300, 300));
  }
  TMyEllipse* Add(std::vector<TMyPoint> Pts, Extended Angle = 0) {
    const int Id = Cad.AddShape(&Cad, TDrawTool::SpEllipse, "", Pts, Angle, "");
    return dynamic_cast<TMyEllipse*>(Cad.ShapeByIndex(Cad.IndexOfShapeId(Id)));
  }
  [[nodiscard]] TColor At(int X, int Y) { return Paper.Canvas().Pixel(X, Y); }
  TZiVAD Cad;
  TBitmap Paper;
};

TEST_F(Ellipse, OutlinePassesTheSideMidpointsAndFillsInside) {
  TMyEllipse* E = Add(Box(20, 20, 120, 80));
  ASSERT_NE(E, nullptr);
  E->Pen().SetColor(clBlack);
  E->Brush().SetColor(clRed);
  E->Draw(Paper.Canvas());
  for (const TPoint P : {TPoint{70, 20}, TPoint{120, 50}, TPoint{70, 80}, TPoint{20, 50}}) {
    EXPECT_EQ(At(P.X, P.Y), clBlack) << P.X << "," << P.Y;
  }
  EXPECT_EQ(At(70, 50), clRed);
  // The corners of the box stay outside the ellipse.
  EXPECT_EQ(At(23, 23), clWhite);
  EXPECT_EQ(At(117, 77), clWhite);
}

TEST_F(Ellipse, TurnedEllipseKeepsItsOwnFrame) {
  // 100 x 60 turned a quarter: 60 wide and 100 tall about (70, 100).
  TMyEllipse* E = Add(Box(20, 70, 120, 130), std::numbers::pi / 2);
  ASSERT_NE(E, nullptr);
  E->Pen().SetColor(clBlack);
  E->Brush().SetStyle(TBrushStyle::bsClear);
  const TArrPoint V = E->OutlineVertices(E->GetZoomedCentre());
  ASSERT_EQ(V.size(), 73u);
  EXPECT_EQ(V.front(), V.back());
  E->Draw(Paper.Canvas());
  for (const TPoint P : {TPoint{70, 50}, TPoint{100, 100}, TPoint{70, 150}, TPoint{40, 100}}) {
    EXPECT_EQ(At(P.X, P.Y), clBlack) << P.X << "," << P.Y;
  }
  EXPECT_EQ(At(70, 100), clWhite);  // a clear brush leaves the inside alone
  EXPECT_EQ(At(20, 100), clWhite);  // where the unturned ellipse's side was
}

TEST_F(Ellipse, MovingOutlineDrawnTwiceErasesItself) {
  TMyEllipse* E = Add(Box(20, 20, 120, 80));
  ASSERT_NE(E, nullptr);
  TCanvas& C = Paper.Canvas();
  SetTraceCanvas(C);
  C.Pen().SetStyle(TPenStyle::psSolid);
  E->DrawMoving(C, {0, 0}, {30, 40});
  EXPECT_EQ(At(100, 60), clBlack);  // white XOR white: the top of the moved outline (70+30, 20+40)
  EXPECT_EQ(At(70, 20), clWhite);   // not at the old place
  E->DrawMoving(C, {0, 0}, {30, 40});
  EXPECT_EQ(At(100, 60), clWhite);
}

TEST_F(Ellipse, AreaIsAQuarterPiOfTheBox) {
  Cad.SetTheUNIT(TUnits::pixel);
  Cad.SetRatio(2);
  TMyEllipse* E = Add(Box(0, 0, 10, 10));
  ASSERT_NE(E, nullptr);
  String Text;
  E->MakeInfo(Text);
  EXPECT_EQ(Text, "Area=   314.16pixel(s)2");
  EXPECT_EQ(E->Info(), Text);
  Cad.SetTheUNIT(TUnits::inch);
  Cad.SetRatio(1);
  TMyEllipse* Big = Add(Box(0, 0, 192, 96));
  Big->MakeInfo(Text);
  EXPECT_EQ(Text, "Area=     1.57inch2");  // pi * 1 in * 0.5 in
}

// Small ellipses at zoom 0.5 have one-pixel nubs where the rounded outline steps out and straight
// back: with a wide pen such a nub once grew a spike ten pen widths long.
TEST_F(Ellipse, ASmallEllipseAtHalfSizeStaysWithinItsBoxAndPen) {
  struct Row {
    Single W, H;
  };
  const Row Rows[] = {{11, 11}, {11, 12}, {12, 11}, {10, 11}, {17, 24}, {30, 31}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(std::to_string(int(R.W)) + " x " + std::to_string(int(R.H)));
    Paper.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Paper.Canvas().Brush().SetColor(clWhite);
    Paper.Canvas().FillRect(Rect(0, 0, 300, 300));
    Cad.SetZoom(1);
    TMyEllipse* E = Add(Box(100, 100, 100 + R.W, 100 + R.H));
    ASSERT_NE(E, nullptr);
    E->Pen().SetColor(clBlack);
    E->Pen().SetWidth(3);
    E->Brush().SetColor(clRed);
    Cad.SetZoom(0.5);
    E->Draw(Paper.Canvas());
    // The box is 50 .. 50 + size / 2 at this zoom; a nub's mitre reaches at most five pen widths
    // (and the rounding a pixel) out of it.
    const TRect Allowed = Rect(34, 34, 67 + int(R.W) / 2, 67 + int(R.H) / 2);
    int Inside = 0, Outside = 0;
    for (int Y = 0; Y < 120; ++Y)
      for (int X = 0; X < 120; ++X) {
        if (At(X, Y) == clWhite) continue;
        (PtInRect(Allowed, {X, Y}) ? Inside : Outside) += 1;
      }
    EXPECT_GT(Inside, 0);
    EXPECT_EQ(Outside, 0);
  }
}

}  // namespace
}  // namespace cad
