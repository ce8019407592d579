// The rectangle: corner model, handles, resizing by handle in the own frame, painting, texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numbers>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

std::vector<TMyPoint> Box(Single L, Single T, Single R, Single B) {
  return {{L, T}, {R, T}, {R, B}, {L, B}};
}

void ExpectPoint(TMyPoint P, Single X, Single Y) {
  EXPECT_NEAR(P.X, X, 1e-3) << "Y " << P.Y;
  EXPECT_NEAR(P.Y, Y, 1e-3) << "X " << P.X;
}

class Rectangle : public ::testing::Test {
 protected:
  void SetUp() override { Cad.SetBounds(0, 0, 400, 400); }
  TMyRectangle* Add(std::vector<TMyPoint> Pts, Extended Angle = 0,
                    TDrawTool Tool = TDrawTool::SpRectangle) {
    const int Id = Cad.AddShape(&Cad, Tool, "", Pts, Angle, "");
    return dynamic_cast<TMyRectangle*>(Cad.ShapeByIndex(Cad.IndexOfShapeId(Id)));
  }
  TZiVAD Cad;
};

TEST_F(Rectangle, TwoClicksFromBottomRightStillGoRoundTheBox) {
  TMyRectangle R(&Cad);
  R.AddPoint({200, 150});
  EXPECT_FALSE(R.CreateComplete(TMouseButton::mbLeft, {}));
  R.AddPoint({100, 50});
  R.AddPoint({0, 0});  // a third click adds nothing
  ASSERT_EQ(R.PointCount(), 4);
  EXPECT_TRUE(R.CreateComplete(TMouseButton::mbLeft, {}));
  EXPECT_EQ(R.Points[0], MyPoint(200, 150));
  EXPECT_EQ(R.Points[1], MyPoint(100, 150));
  EXPECT_EQ(R.Points[2], MyPoint(100, 50));
  EXPECT_EQ(R.Points[3], MyPoint(200, 50));
  EXPECT_EQ(R.GetCentre(), MyPoint(150, 100));
  EXPECT_EQ(R.GetPoint(4), MyPoint(150, 150));
  EXPECT_EQ(R.GetPoint(5), MyPoint(100, 100));
  EXPECT_EQ(R.GetPoint(8), MyPoint(0, 0));
  // All handles work although point 0 is the bottom-right corner.
  EXPECT_EQ(R.HotPointAt({200, 150}), 0);
  EXPECT_EQ(R.HotPointAt({100, 50}), 2);
  EXPECT_EQ(R.HotPointAt({150, 150}), 4);
  EXPECT_EQ(R.HotPointAt({200, 100}), 7);
}

TEST_F(Rectangle, ShownHandlesAreTheOnlyOnesHit) {
  TMyRectangle* R = Add(Box(100, 100, 200, 160));
  ASSERT_NE(R, nullptr);
  struct Row {
    bool Side, Vert, Horz;
    TMouseOperation Op;
    int At4, At5;  // handle found at the midpoints of sides 0-1 and 1-2
  };
  const Row Rows[] = {
      {true, true, true, TMouseOperation::moSelecting, 4, 5},
      {false, true, true, TMouseOperation::moSelecting, -1, -1},
      {true, false, true, TMouseOperation::moSelecting, -1, 5},
      {true, true, false, TMouseOperation::moSelecting, 4, -1},
      {true, true, true, TMouseOperation::moRotateSelecting, -1, -1},
      {true, true, true, TMouseOperation::moRotating, -1, -1},
  };
  for (const Row& W : Rows) {
    SCOPED_TRACE(testing::Message() << W.Side << W.Vert << W.Horz << int(W.Op));
    R->SetShowSideHot(W.Side);
    R->SetShowVerticalSideHot(W.Vert);
    R->SetShowHorizontalSideHot(W.Horz);
    Cad.Operation = W.Op;
    EXPECT_EQ(R->HotPointAt({150, 100}), W.At4);
    EXPECT_EQ(R->HotPointAt({200, 130}), W.At5);
    EXPECT_EQ(R->HotPointAt({200, 160}), 2);
    // The hit square: half-width HotSize, right and bottom edges outside.
    EXPECT_EQ(R->HotPointAt({196, 156}), 2);
    EXPECT_EQ(R->HotPointAt({204, 160}), -1);
  }
  Cad.Operation = TMouseOperation::moSelecting;
}

TEST_F(Rectangle, OverlappingHandlesPickTheHighestIndex) {
  TMyRectangle* R = Add(Box(100, 100, 104, 104));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->HotPointAt({102, 102}), 7);
  EXPECT_EQ(R->HotIndex, 7);
}

TEST_F(Rectangle, CursorsFollowHandleAndQuadrant) {
  TMyRectangle* R = Add(Box(100, 100, 200, 160));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->CursorAt(100, 100), crSizeNWSE);
  EXPECT_EQ(R->CursorAt(200, 100), crSizeNESW);
  EXPECT_EQ(R->CursorAt(200, 160), crSizeNWSE);
  EXPECT_EQ(R->CursorAt(100, 160), crSizeNESW);
  EXPECT_EQ(R->CursorAt(150, 100), crSizeNS);
  EXPECT_EQ(R->CursorAt(100, 130), crSizeWE);
  EXPECT_EQ(R->CursorAt(150, 130), crCross);
}

TEST_F(Rectangle, HitTestIsTheInsideOfTheCorners) {
  TMyRectangle* R = Add(Box(100, 100, 200, 160), std::numbers::pi / 4);
  ASSERT_NE(R, nullptr);
  TCanvas& C = Cad.Canvas();
  EXPECT_TRUE(R->ContainsPoint(C, {150, 130}));
  // The box's former corner lies outside the turned rectangle.
  EXPECT_FALSE(R->ContainsPoint(C, {102, 102}));
}

// The hit test answers exactly what the polygon region of the rounded corners holds, at every
// pixel in and around the corners' box: turned, crossed (bow-tie), flat and zoomed quadrilaterals.
TEST_F(Rectangle, HitTestAgreesWithTheCornerRegionAtEveryPixel) {
  struct Row {
    const char* Name;
    std::vector<TMyPoint> Corners;
    Extended Angle;
    Double Zoom;
  };
  const Row Rows[] = {
      {"axis parallel", Box(100, 100, 140, 130), 0, 1},
      {"turned 30 degrees", Box(100, 100, 150, 125), std::numbers::pi / 6, 1},
      {"turned 45 degrees, odd sides", Box(101, 99, 138, 120), std::numbers::pi / 4, 1},
      {"half-pixel corners", Box(100.5f, 100.5f, 130.5f, 120.5f), 0.3, 1},
      {"crossed", {{100, 100}, {140, 130}, {140, 100}, {100, 130}}, 0, 1},
      {"flat", Box(100, 110, 140, 110), 0, 1},
      {"zoomed", Box(50, 50, 70, 65), 0.7, 1.7},
  };
  TCanvas& C = Cad.Canvas();
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    Cad.SetZoom(1);
    TMyRectangle* S = Add(R.Corners, R.Angle);
    ASSERT_NE(S, nullptr);
    Cad.SetZoom(R.Zoom);
    TPoint Q[4];
    int MinX = INT_MAX, MinY = INT_MAX, MaxX = INT_MIN, MaxY = INT_MIN;
    for (int i = 0; i < 4; ++i) {
      Q[i] = RoundPoint(S->ZoomedPoint(i));
      MinX = std::min(MinX, Q[i].X);
      MaxX = std::max(MaxX, Q[i].X);
      MinY = std::min(MinY, Q[i].Y);
      MaxY = std::max(MaxY, Q[i].Y);
    }
    const TRegion Region = TRegion::Polygon(Q, 4, TPolyFillMode::ALTERNATE);
    int Inside = 0, Mismatches = 0;
    for (int Y = MinY - 3; Y <= MaxY + 3; ++Y)
      for (int X = MinX - 3; X <= MaxX + 3; ++X) {
        const bool Want = Region.Contains({X, Y});
        Inside += Want;
        if (S->ContainsPoint(C, {X, Y}) != Want && ++Mismatches <= 5)
          ADD_FAILURE() << "pixel (" << X << ", " << Y << "): region says " << Want;
      }
    EXPECT_EQ(Mismatches, 0);
    // The table must reach the box's edges: only the flat quadrilateral holds no pixel.
    if (MaxY > MinY) {
      EXPECT_GT(Inside, 0);
    }
  }
}

// The rectangle (100,100)-(200,160) turned a quarter clockwise about its centre (150,130).
class TurnedRectangle : public Rectangle {
 protected:
  void SetUp() override {
    Rectangle::SetUp();
    R = Add(Box(100, 100, 200, 160), std::numbers::pi / 2);
    ASSERT_NE(R, nullptr);
    ExpectPoint(R->Points[0], 180, 80);
    ExpectPoint(R->Points[1], 180, 180);
    ExpectPoint(R->Points[2], 120, 180);
    ExpectPoint(R->Points[3], 120, 80);
  }
  TMyRectangle* R = nullptr;
};

TEST_F(TurnedRectangle, SideHandleMovesItsSidePerpendicularToItself) {
  // Handle 5 is the middle of side 1-2, now at the bottom.
  ASSERT_EQ(R->HotPointAt({150, 180}), 5);
  R->MoveHotPoint(MyPoint(150, 180), MyPoint(150, 200));
  ExpectPoint(R->Points[0], 180, 80);
  ExpectPoint(R->Points[1], 180, 200);
  ExpectPoint(R->Points[2], 120, 200);
  ExpectPoint(R->Points[3], 120, 80);
  ExpectPoint(R->Centre, 150, 140);
  EXPECT_NEAR(R->UnrotatedWidth(), 120, 1e-3);
  EXPECT_NEAR(R->UnrotatedHeight(), 60, 1e-3);
}

TEST_F(TurnedRectangle, CornerHandleTakesItsNeighboursAlong) {
  ASSERT_EQ(R->HotPointAt({120, 180}), 2);
  R->MoveHotPoint(MyPoint(120, 180), MyPoint(110, 190));
  ExpectPoint(R->Points[0], 180, 80);
  ExpectPoint(R->Points[1], 180, 190);
  ExpectPoint(R->Points[2], 110, 190);
  ExpectPoint(R->Points[3], 110, 80);
}

TEST_F(TurnedRectangle, OutlineWhileDraggingIsWhereTheDropLeavesIt) {
  TBitmap B;
  B.SetSize(300, 300);
  B.Canvas().Pen().SetColor(clBlack);
  R->HotIndex = 2;
  R->DrawHotPointMoving(B.Canvas(), {120, 180}, {110, 190});
  EXPECT_EQ(B.Canvas().Pixel(110, 150), clBlack);  // the new side through the dragged corner
  EXPECT_EQ(B.Canvas().Pixel(150, 190), clBlack);
  EXPECT_EQ(B.Canvas().Pixel(120, 150), clWhite);  // the old side is not drawn
}

TEST_F(Rectangle, DragTurningTheRectangleInsideOutIsRefused) {
  TMyRectangle* R = Add(Box(100, 100, 200, 160));
  ASSERT_NE(R, nullptr);
  R->Centre = MyPoint(0, 0);
  R->HotIndex = 0;
  R->MoveHotPoint(MyPoint(100, 100), MyPoint(250, 200));
  EXPECT_EQ(R->Points, Box(100, 100, 200, 160));
  EXPECT_EQ(R->Centre, MyPoint(150, 130));  // still recomputed
  TBitmap B;
  B.SetSize(300, 300);
  R->DrawHotPointMoving(B.Canvas(), {100, 100}, {250, 200});
  EXPECT_EQ(B.Canvas().Pixel(200, 130), clWhite);  // nothing drawn for a refused drag
  // A drag that keeps the corner on its side of the opposite one is taken.
  R->MoveHotPoint(MyPoint(100, 100), MyPoint(120, 110));
  EXPECT_EQ(R->Points[0], MyPoint(120, 110));
  EXPECT_EQ(R->Points[1], MyPoint(200, 110));
  EXPECT_EQ(R->Points[3], MyPoint(120, 160));
}

TEST_F(Rectangle, PaintsFillInsideAndOutlineOnTheCorners) {
  TMyRectangle* R = Add(Box(10, 10, 50, 40));
  ASSERT_NE(R, nullptr);
  R->Pen().SetColor(clBlack);
  R->Brush().SetColor(clRed);
  TBitmap B;
  B.SetSize(100, 100);
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(Rect(0, 0, 100, 100));
  R->Draw(B.Canvas());
  TCanvas& C = B.Canvas();
  EXPECT_EQ(C.Pixel(30, 25), clRed);
  EXPECT_EQ(C.Pixel(11, 11), clRed);
  EXPECT_EQ(C.Pixel(10, 25), clBlack);
  EXPECT_EQ(C.Pixel(30, 10), clBlack);
  EXPECT_EQ(C.Pixel(50, 25), clBlack);
  EXPECT_EQ(C.Pixel(30, 40), clBlack);
  EXPECT_EQ(C.Pixel(8, 25), clWhite);
  EXPECT_EQ(C.Pixel(52, 25), clWhite);
  EXPECT_EQ(C.Pixel(30, 42), clWhite);
}

// The repaint's cull reaches as far as a thick pen paints past the corners of an upright
// rectangle: half the width out on either axis.
TEST_F(Rectangle, PartialRepaintsAtTheCornersOfAThickPenEqualTheFullOne) {
  struct Row {
    const char* Name;
    TRect Area;
  };
  const Row Rows[] = {
      {"beyond the bottom right corner", Rect(255, 205, 262, 212)},
      {"beyond the top left corner", Rect(90, 90, 95, 95)},
  };
  Cad.GridOperation().SetGridShow(false);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TMyRectangle* S = Add(Box(100, 100, 250, 200));
    ASSERT_NE(S, nullptr);
    Cad.ClearSelection();
    S->Pen().SetWidth(14);
    S->Pen().SetColor(clBlack);
    test::ExpectPartialEqualsFull(Cad, S, R.Area);
    Cad.DeleteShape(S->ShapeId, false);
  }
}

TEST_F(Rectangle, MeasureAndAreaTexts) {
  Cad.SetTheUNIT(TUnits::cm);
  TMyRectangle* R = Add(Box(0, 0, 10, 10));
  ASSERT_NE(R, nullptr);
  String Text;
  R->MeasureText({0, 0}, {100, 50}, Text);
  EXPECT_EQ(Text, "m=     2.65 cm\rn=     1.32cm");
  Cad.SetTheUNIT(TUnits::pixel);
  R->MeasureText({100, 50}, {0, 0}, Text);
  EXPECT_EQ(Text, "m=   100.00 pixel(s)\rn=    50.00pixel(s)");
  Cad.SetRatio(2);
  R->MakeInfo(Text);
  EXPECT_EQ(Text, "Area=   400.00pixel(s)2");
  EXPECT_EQ(R->Info(), Text);
  // The area is logical: the zoom does not change it.
  Cad.SetZoom(3);
  R->MakeInfo(Text);
  EXPECT_EQ(Text, "Area=   400.00pixel(s)2");
  R->MeasureText({0, 0}, {90, 30}, Text);
  EXPECT_EQ(Text, "m=    60.00 pixel(s)\rn=    20.00pixel(s)");
}

TEST_F(Rectangle, GroupPaintsOnlyItsInfoTextButShowsItsInfoHandle) {
  TMyGroup G(&Cad);
  G.Points = Box(10, 10, 90, 90);
  G.Brush().SetColor(clRed);
  TBitmap B;
  B.SetSize(100, 100);
  G.Draw(B.Canvas());
  for (const TPoint P : {TPoint{10, 50}, TPoint{50, 50}, TPoint{50, 10}})
    EXPECT_EQ(B.Canvas().Pixel(P.X, P.Y), clWhite);
  G.SetInfo("x");
  G.InfoPos = MyPoint(50, 50);
  G.DrawHotPoints(B.Canvas());
  EXPECT_NE(B.Canvas().Pixel(50, 50), clWhite);  // the diamond of the info position
}

TEST_F(Rectangle, ACornerBeyondTheIntRangeNeitherOverflowsTheHandleTestNorTheMovingOutline) {
  // A host rectangle reaching to x 3e9: its right corners and the handle between them round to
  // the int limit, where the handle square and the moved outline used to overflow.
  TMyRectangle* R = Add(Box(10, 10, 3e9f, 40));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->HotPointAt({INT_MAX - 1, 10}), 1);
  EXPECT_EQ(R->HotPointAt({INT_MAX - 1, 25}), 5);
  EXPECT_EQ(R->HotPointAt({100, 25}), -1);
  EXPECT_EQ(R->HotPointAt({10, 40}), 3);

  TBitmap B;
  B.SetSize(60, 60);
  B.Canvas().Pen().SetColor(clBlack);
  R->DrawMoving(B.Canvas(), {0, 0}, {5, 5});
  // The top side runs from (15, 15) to the right, kept at the int limit instead of wrapping
  // round to the far left.
  EXPECT_EQ(B.Canvas().Pixel(15, 15), clBlack);
  EXPECT_EQ(B.Canvas().Pixel(40, 15), clBlack);
  EXPECT_EQ(B.Canvas().Pixel(14, 15), clWhite);
  EXPECT_EQ(B.Canvas().Pixel(15, 30), clBlack);  // the left side
}

}  // namespace
}  // namespace cad
