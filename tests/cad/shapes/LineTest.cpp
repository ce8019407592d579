// The line: arrowheads, segment hit test, point handles and dragging, previews, length text,
// painting at zoom, turned and mirrored, and partial repaints of arrowheads.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

void ExpectNear(TMyPoint P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-3) << "Y " << P.Y;
  EXPECT_NEAR(P.Y, Y, 1e-3) << "X " << P.X;
}

class Line : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 400, 300);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetHotShow(false);
  }
  TMyLine* Add(std::vector<TMyPoint> Pts, Extended Angle = 0, TDrawTool Tool = TDrawTool::SpLine) {
    const int Id = Cad.AddShape(&Cad, Tool, "", Pts, Angle, "");
    Cad.ClearSelection();
    auto* L = ShapeCast<TMyLine>(Cad.ShapeByIndex(Cad.IndexOfShapeId(Id)));
    if (L) L->Pen().SetColor(clBlack);
    return L;
  }
  [[nodiscard]] TColor At(int X, int Y) { return Cad.Canvas().Pixel(X, Y); }
  TZiVAD Cad;
};

// Tip and barbs in device units: the tip pulled back from A toward B by the offset, the barbs L
// long at the half angle to either side of the line, pointing back toward B.
TEST(ArrowGeometry, TipAndBarbsForSeveralDirections) {
  struct Row {
    const char* Label;
    TMyPoint A, B;
    int L, Angle, Offset;
    TMyPoint Tip, B1, B2;
  };
  const Row Rows[] = {
      {"pointing right",
       {200, 50},
       {100, 50},
       30,
       10,
       0,
       {200, 50},
       {170.4558f, 55.2094f},
       {170.4558f, 44.7906f}},
      {"pointing right, pulled back 5",
       {200, 50},
       {100, 50},
       30,
       10,
       5,
       {195, 50},
       {165.4558f, 55.2094f},
       {165.4558f, 44.7906f}},
      {"pointing down",
       {50, 200},
       {50, 100},
       30,
       10,
       0,
       {50, 200},
       {44.7906f, 170.4558f},
       {55.2094f, 170.4558f}},
      {"pointing down-right",
       {100, 100},
       {0, 0},
       30,
       10,
       0,
       {100, 100},
       {82.7927f, 75.4254f},
       {75.4254f, 82.7927f}},
      {"pointing up-left, pulled back 10",
       {0, 0},
       {100, 100},
       30,
       20,
       10,
       {7.0711f, 7.0711f},
       {19.7496f, 34.2603f},
       {34.2603f, 19.7496f}},
      // A 3-4-5 slope: the tip moves 6 across and 8 down.
      {"pointing up-left, steep",
       {100, 100},
       {130, 140},
       50,
       30,
       10,
       {106, 108},
       {111.9808f, 157.6410f},
       {151.9808f, 127.6410f}},
      // Barbs wider than a right angle reach past the tip; 400 is no byte.
      {"opened past the tip, long",
       {120, 200},
       {40, 200},
       400,
       150,
       0,
       {120, 200},
       {466.4102f, 400},
       {466.4102f, 0}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    const TMyPoint T = TMyLine::ArrowTipOffset(R.A, R.B, R.Offset);
    ExpectNear(T, R.Tip.X, R.Tip.Y);
    const TMyLine::TBarbs B = TMyLine::ArrowBarbs(T, R.B, R.L, R.Angle * std::numbers::pi / 180);
    ExpectNear(B.B1, R.B1.X, R.B1.Y);
    ExpectNear(B.B2, R.B2.X, R.B2.Y);
  }
}

TEST_F(Line, ArrowheadsSitAtTheEndsTheStyleNames) {
  struct Row {
    const char* Label;
    TArrowStyle Style;
    bool AtLast, AtFirst;
  };
  const Row Rows[] = {{"none", TArrowStyle::ANone, false, false},
                      {"left: the last point", TArrowStyle::ALeft, true, false},
                      {"right: the first point", TArrowStyle::ARight, false, true},
                      {"double", TArrowStyle::ADouble, true, true}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    Cad.SetArrowStyle(R.Style);
    Cad.SetArrowLength(30);
    Cad.SetArrowAngle(10);
    TMyLine* L = Add({{100, 50}, {200, 50}});
    ASSERT_NE(L, nullptr);
    Cad.Repaint();
    // The triangle from the tip to the barbs about 30 back is 3.5 high either side 20 back.
    EXPECT_EQ(At(180, 53) == clBlack, R.AtLast);
    EXPECT_EQ(At(180, 47) == clBlack, R.AtLast);
    EXPECT_EQ(At(120, 53) == clBlack, R.AtFirst);
    EXPECT_EQ(At(180, 57), clWhite);  // beyond the barbs
    EXPECT_EQ(At(150, 50), clBlack);  // the line itself
    Cad.DeleteShape(L->ShapeId, false);
  }
}

TEST_F(Line, ArrowLengthScalesWithTheZoomWithoutWrapping) {
  // 200 logical pixels at zoom 2 are 400 device pixels (an 8-bit length would make it 144).
  Cad.SetZoom(2);
  Cad.SetBounds(0, 0, 700, 500);
  Cad.SetArrowStyle(TArrowStyle::ALeft);
  Cad.SetArrowAngle(10);
  TMyLine* L = Add({{0, 300}, {600, 300}});
  ASSERT_NE(L, nullptr);
  L->SetArrowLength(200);  // the surface's template takes 10..80 only
  Cad.Repaint();
  // 370 back from the tip the head is 370 tan(10 degrees) = 65 high to either side.
  EXPECT_EQ(At(230, 360), clBlack);
  EXPECT_EQ(At(230, 240), clBlack);
  EXPECT_EQ(At(230, 370), clWhite);
  EXPECT_EQ(At(190, 300), clBlack);  // the line, past the barbs' ends (x 206)
  EXPECT_EQ(At(195, 310), clWhite);
}

// The 8-pixel band: vertical and horizontal segments from 8 before to 7 after (right and bottom
// edges outside); sloped segments over their main axis, 8 across the line either way.
TEST_F(Line, SegmentsOfSeveralSlopesAreHitWithinEightPixelsAcross) {
  struct Row {
    const char* Label;
    TMyPoint S, E;
    TPoint P;
    bool Hit;
  };
  const Row Rows[] = {
      {"vertical, 8 left", {100, 100}, {100, 200}, {92, 150}, true},
      {"vertical, 9 left", {100, 100}, {100, 200}, {91, 150}, false},
      {"vertical, 7 right", {100, 100}, {100, 200}, {107, 150}, true},
      {"vertical, 8 right", {100, 100}, {100, 200}, {108, 150}, false},
      {"vertical, bottom end", {100, 100}, {100, 200}, {100, 200}, false},
      {"vertical, top end", {100, 100}, {100, 200}, {100, 100}, true},
      {"horizontal, 8 above", {100, 100}, {200, 100}, {150, 92}, true},
      {"horizontal, 9 above", {100, 100}, {200, 100}, {150, 91}, false},
      {"horizontal, 7 below", {100, 100}, {200, 100}, {150, 107}, true},
      {"horizontal, 8 below", {100, 100}, {200, 100}, {150, 108}, false},
      {"horizontal, right end", {100, 100}, {200, 100}, {200, 100}, false},
      // One pixel of fall over 100: the line is at y 100.5 in the middle.
      {"nearly flat, on it", {100, 100}, {200, 101}, {150, 100}, true},
      {"nearly flat, 5 below", {100, 100}, {200, 101}, {150, 105}, true},
      {"nearly flat, 7.5 below", {100, 100}, {200, 101}, {150, 108}, true},
      {"nearly flat, 8.5 below", {100, 100}, {200, 101}, {150, 109}, false},
      {"nearly flat, 7.5 above", {100, 100}, {200, 101}, {150, 93}, true},
      {"nearly flat, 8.5 above", {100, 100}, {200, 101}, {150, 92}, false},
      // Ten across over 100 down: the line is at x 105 at y 150.
      {"steep, 7 right", {100, 100}, {110, 200}, {112, 150}, true},
      {"steep, 9 right", {100, 100}, {110, 200}, {114, 150}, false},
      {"steep, 8 left", {100, 100}, {110, 200}, {97, 150}, true},
      {"steep, 9 left", {100, 100}, {110, 200}, {96, 150}, false},
      {"diagonal, 8 right", {100, 100}, {200, 200}, {158, 150}, true},
      {"diagonal, 9 right", {100, 100}, {200, 200}, {159, 150}, false},
      {"diagonal, past its end", {100, 100}, {200, 200}, {203, 203}, false},
      {"sloped, beyond its main axis", {100, 100}, {200, 120}, {203, 120}, false},
      {"sloped, before its main axis", {100, 100}, {200, 120}, {97, 100}, false},
  };
  TCanvas& C = Cad.Canvas();
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TMyLine L(&Cad);
    L.Points = {R.S, R.E};
    EXPECT_EQ(L.ContainsPoint(C, R.P), R.Hit);
  }
  TMyLine Single(&Cad);
  Single.Points = {{100, 100}};
  EXPECT_FALSE(Single.ContainsPoint(C, {100, 100}));
}

TEST_F(Line, SegmentIndexIsTheEndOfTheFirstSegmentHit) {
  TMyPolyLine P(&Cad);
  P.Points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  int I = 0;
  EXPECT_TRUE(P.SegmentIndexAt({50, 3}, I));
  EXPECT_EQ(I, 1);
  EXPECT_TRUE(P.SegmentIndexAt({100, 50}, I));
  EXPECT_EQ(I, 2);
  // Near the shared corner both segments pass: the first wins.
  EXPECT_TRUE(P.SegmentIndexAt({98, 2}, I));
  EXPECT_EQ(I, 1);
  EXPECT_FALSE(P.SegmentIndexAt({50, 50}, I));
  EXPECT_EQ(I, -1);
  // The node tools insert there and remove by index.
  ASSERT_TRUE(P.SegmentIndexAt({50, 100}, I));
  EXPECT_TRUE(P.InsertNode(I, {50, 102}));
  EXPECT_EQ(P.Points, (TArrMyPoint{{0, 0}, {100, 0}, {100, 100}, {50, 102}, {0, 100}}));
  EXPECT_FALSE(P.InsertNode(5, {1, 1}));  // appending is no insertion
  EXPECT_EQ(P.NodeRemovalCode(1), 1);
  EXPECT_TRUE(P.RemoveNode(1));
  EXPECT_EQ(P.PointCount(), 4);
  EXPECT_EQ(P.NodeRemovalCode(9), -9);
  P.Points.resize(2);
  EXPECT_EQ(P.NodeRemovalCode(0), -8);
  EXPECT_FALSE(P.RemoveNode(0));
  EXPECT_EQ(P.PointCount(), 2);
}

TEST_F(Line, HandlesCreationAndPointDragging) {
  TMyLine L(&Cad);
  L.AddPoint({10, 10});
  EXPECT_FALSE(L.CreateComplete(TMouseButton::mbLeft, {}));
  L.AddPoint({12, 11});
  EXPECT_TRUE(L.CreateComplete(TMouseButton::mbLeft, {}));
  // Two points within HotSize of the mouse: the higher index is dragged.
  EXPECT_EQ(L.HotPointAt({11, 10}), 1);
  EXPECT_EQ(L.HotPointAt({6, 6}), 0);
  EXPECT_EQ(L.HotPointAt({14, 10}), 1);
  EXPECT_EQ(L.HotPointAt({16, 10}), -1);  // the right edge of the square is outside
  EXPECT_EQ(L.HotIndex, -1);

  // Marks on every point and the info diamond, only with HotShow.
  L.SetInfo("len");
  L.InfoPos = MyPoint(40, 40);
  TBitmap B;
  B.SetSize(60, 60);
  L.DrawHotPoints(B.Canvas());
  EXPECT_EQ(B.Canvas().Pixel(60, 60), clNone);
  EXPECT_EQ(B.Canvas().Pixel(10, 10), clWhite);  // HotShow is off in this fixture
  Cad.SetHotShow(true);
  L.DrawHotPoints(B.Canvas());
  EXPECT_EQ(B.Canvas().Pixel(7, 7), clLime);
  EXPECT_EQ(B.Canvas().Pixel(14, 13), clLime);
  EXPECT_EQ(B.Canvas().Pixel(40, 40), clLime);  // the diamond
  EXPECT_EQ(B.Canvas().Pixel(40, 30), clWhite);

  Cad.SetZoom(2);
  L.HotIndex = 1;
  L.MoveHotPoint(MyPoint(24, 22), MyPoint(124, 62));
  EXPECT_EQ(L.Points[1], MyPoint(62, 31));  // 100, 40 device are 50, 20 logical
  EXPECT_EQ(L.Points[0], MyPoint(10, 10));
  EXPECT_EQ(L.Centre, MyPoint(36, 20.5f));
}

TEST_F(Line, LengthTextOnlyForPlainLines) {
  Cad.SetTheUNIT(TUnits::pixel);
  TMyLine L(&Cad);
  L.Points = {{0, 0}, {30, 40}, {100, 100}};
  String Text;
  L.MakeInfo(Text);
  EXPECT_EQ(Text, "       50 pixel(s)");
  EXPECT_EQ(L.Info(), Text);
  Cad.SetZoom(2);  // the length is logical
  L.MakeInfo(Text);
  EXPECT_EQ(Text, "       50 pixel(s)");

  TMyPolyLine P(&Cad);
  P.Points = L.Points;
  P.SetInfo("kept");
  Text = "kept";
  P.MakeInfo(Text);
  EXPECT_EQ(P.Info(), "kept");
  EXPECT_EQ(Text, "kept");
}

TEST_F(Line, PreviewsDrawTheSegmentsWhereTheDragLeavesThem) {
  TMyLine L(&Cad);
  L.Points = {{20, 20}, {80, 20}, {80, 80}};
  struct Row {
    const char* Label;
    std::function<void(TCanvas&)> Draw;
    std::vector<TPoint> Inked, Blank;
  };
  const Row Rows[] = {
      {"moving by (5, 10)",
       [&](TCanvas& C) {
         L.DrawMoving(C, {0, 0}, {5, 10});
       },
       {{50, 30}, {85, 60}},
       {{50, 20}, {80, 60}}},
      {"creating",
       [&](TCanvas& C) {
         L.DrawCreating(C, {10, 90}, {60, 90});
       },
       {{30, 90}},
       {}},
      {"point 1 dragged by (0, 10)",
       [&](TCanvas& C) {
         L.HotIndex = 1;
         L.DrawHotPointMoving(C, {80, 20}, {80, 30});
       },
       {{80, 55}, {50, 25}},
       {{80, 25}, {50, 20}}},
      {"turned a quarter about (50, 50)",
       [&](TCanvas& C) { L.DrawRotating(C, MyPoint(50, 50), std::numbers::pi / 2); },
       {{80, 50}, {50, 80}},
       {{50, 20}}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TBitmap B;
    B.SetSize(100, 100);
    B.Canvas().Pen().SetColor(clBlack);
    R.Draw(B.Canvas());
    for (const TPoint P : R.Inked)
      EXPECT_EQ(B.Canvas().Pixel(P.X, P.Y), clBlack) << P.X << "," << P.Y;
    for (const TPoint P : R.Blank)
      EXPECT_EQ(B.Canvas().Pixel(P.X, P.Y), clWhite) << P.X << "," << P.Y;
  }
}

TEST_F(Line, PaintedAtZoomTurnedAndMirrored) {
  Cad.SetArrowStyle(TArrowStyle::ALeft);
  Cad.SetArrowLength(20);
  Cad.SetArrowAngle(20);
  TMyLine* L = Add({{50, 50}, {150, 50}});
  ASSERT_NE(L, nullptr);
  Cad.Repaint();
  EXPECT_EQ(At(100, 50), clBlack);
  EXPECT_EQ(At(140, 52), clBlack);  // the head at the last point
  EXPECT_EQ(At(60, 52), clWhite);

  Cad.SetZoom(2);
  Cad.SetBounds(0, 0, 400, 300);
  Cad.Repaint();
  EXPECT_EQ(At(200, 100), clBlack);
  EXPECT_EQ(At(270, 108), clBlack);  // the head is 40 device pixels long now
  EXPECT_EQ(At(100, 50), clWhite);
  Cad.SetZoom(1);
  Cad.SetBounds(0, 0, 400, 300);

  L->SetIsFlipHorz(true);  // about the centre x 100: the last point is now (50, 50)
  Cad.Repaint();
  EXPECT_EQ(At(60, 52), clBlack);
  EXPECT_EQ(At(140, 52), clWhite);

  L->SetAngle(std::numbers::pi / 2);  // a quarter turn about (100, 50)
  Cad.Repaint();
  EXPECT_EQ(At(100, 20), clBlack);
  EXPECT_EQ(At(75, 50), clWhite);
}

TEST_F(Line, PartialRepaintsOfFarReachingArrowheadsEqualTheFullOne) {
  // Barbs opened past the tip reach 346 device pixels beyond the points at zoom 2.
  Cad.SetZoom(2);
  Cad.SetBounds(0, 0, 600, 500);
  Cad.SetArrowStyle(TArrowStyle::ALeft);
  Cad.SetArrowAngle(150);
  TMyLine* L = Add({{40, 200}, {120, 200}});
  ASSERT_NE(L, nullptr);
  L->SetArrowLength(200);
  test::ExpectPartialEqualsFull(Cad, L, Rect(420, 150, 460, 250));
  test::ExpectPartialEqualsFull(Cad, L, Rect(60, 190, 100, 210));
}

}  // namespace
}  // namespace cad
