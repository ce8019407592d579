// Polylines and polygons: how clicks end them, the closing copy of the first vertex, the area by
// covered pixels in each unit, the hit test, node editing, painting and partial repaints.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

class Polygon : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 400, 300);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetHotShow(false);
  }
  // A polygon through the host's call (which closes it), black pen, red brush.
  TMyPolygon* Add(std::vector<TMyPoint> Pts, Extended Angle = 0) {
    const int Id = Cad.AddShape(&Cad, TDrawTool::SpPolygon, "", Pts, Angle, "");
    Cad.ClearSelection();
    auto* P = ShapeCast<TMyPolygon>(Cad.ShapeByIndex(Cad.IndexOfShapeId(Id)));
    if (P) {
      P->Pen().SetColor(clBlack);
      P->Brush().SetColor(clRed);
    }
    return P;
  }
  [[nodiscard]] TColor At(int X, int Y) { return Cad.Canvas().Pixel(X, Y); }
  TZiVAD Cad;
};

TEST_F(Polygon, ADoubledClickEndsAPolylineWithoutTheDouble) {
  TMyPolyLine P(&Cad);
  EXPECT_EQ(P.ArrowStyle(), TArrowStyle::ANone);
  for (const TPoint C : {TPoint{10, 10}, TPoint{50, 10}}) {
    P.AddPoint(C);
    EXPECT_FALSE(P.CreateComplete(TMouseButton::mbLeft, C));
  }
  P.AddPoint({50, 10});
  EXPECT_TRUE(P.CreateComplete(TMouseButton::mbLeft, {50, 10}));
  EXPECT_EQ(P.Points, (TArrMyPoint{{10, 10}, {50, 10}}));
  P.AddPoint({60, 10});
  EXPECT_FALSE(P.CreateComplete(TMouseButton::mbLeft, {60, 10}));
}

TEST_F(Polygon, AClickNearTheFirstPointOrADoubleClickClosesIt) {
  struct Row {
    const char* Label;
    TPoint Last;
    bool Closes;
  };
  // First point (10, 10), HotSize 4: closer than 4 on both axes is near.
  const Row Rows[] = {
      {"near the start", {12, 12}, true},      {"3 beside the start", {13, 10}, true},
      {"4 beside the start", {14, 10}, false}, {"a double click away", {100, 100}, true},
      {"elsewhere", {60, 140}, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TMyPolygon P(&Cad);
    for (const TPoint C : {TPoint{10, 10}, TPoint{100, 10}, TPoint{100, 100}}) P.AddPoint(C);
    P.AddPoint(R.Last);
    EXPECT_EQ(P.CreateComplete(TMouseButton::mbLeft, R.Last), R.Closes);
    if (R.Closes) {
      EXPECT_EQ(P.Points.back(), MyPoint(10, 10));  // an exact copy of the first point
      EXPECT_EQ(P.PointCount(), 4);
    }
  }
  TMyPolygon Two(&Cad);
  Two.AddPoint({10, 10});
  Two.AddPoint({10, 10});
  EXPECT_FALSE(Two.CreateComplete(TMouseButton::mbLeft, {10, 10}));
}

TEST_F(Polygon, AreaCountsCoveredPixelsInEachUnit) {
  // 960 pixels are 10 inches at 96 pixels per inch; the box spans 16 tiles of the count.
  TMyPolygon* P = Add({{0, 0}, {960, 0}, {960, 960}, {0, 960}});
  ASSERT_NE(P, nullptr);
  struct Row {
    TUnits Unit;
    const char* Text;
  };
  const Row Rows[] = {
      {TUnits::pixel, "Area=921600.00pixel(s)2"},
      {TUnits::mm, "Area= 64516.00mm2"},
      {TUnits::cm, "Area=   645.16cm2"},
      {TUnits::dm, "Area=     6.45dm2"},
      {TUnits::m, "Area=     0.06m2"},
      {TUnits::inch, "Area=   100.00inch2"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    Cad.SetTheUNIT(R.Unit);
    String Text;
    P->MakeInfo(Text);
    EXPECT_EQ(Text, R.Text);
    EXPECT_EQ(P->Info(), Text);
  }
  // Logical: the zoom changes nothing; the ratio counts squared.
  Cad.SetTheUNIT(TUnits::pixel);
  Cad.SetZoom(0.5);
  Cad.SetRatio(2);
  String Text;
  P->MakeInfo(Text);
  EXPECT_EQ(Text, "Area=3686400.00pixel(s)2");

  TMyPolygon Small(&Cad);
  Small.Points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  Cad.SetRatio(1);
  Small.MakeInfo(Text);
  EXPECT_EQ(Text, "Area=   100.00pixel(s)2");
  // Less than half a unit high: a raster of nothing.
  Small.Points = {{0, 0}, {10, 0}, {10, 0.4f}, {0, 0}};
  Small.MakeInfo(Text);
  EXPECT_EQ(Text, "Area=     0.00pixel(s)2");
}

// The count in tiles, some skipped as wholly inside or outside, equals the count of one raster
// of the whole box drawn by the same polygon call.
TEST_F(Polygon, TiledCountEqualsTheCountOfOneWholeRaster) {
  struct Row {
    const char* Label;
    TArrMyPoint Points;
  };
  const Row Rows[] = {
      {"star over many tiles",
       {{300, 0},
        {370, 230},
        {600, 230},
        {410, 370},
        {480, 600},
        {300, 460},
        {120, 600},
        {190, 370},
        {0, 230},
        {230, 230},
        {300, 0}}},
      {"ring-like comb",
       {{0, 0},
        {700, 0},
        {700, 20},
        {20, 20},
        {20, 500},
        {700, 500},
        {700, 520},
        {0, 520},
        {0, 0}}},
      {"thin diagonal sliver", {{0, 0}, {3, 0}, {800, 700}, {797, 700}, {0, 0}}},
      {"half-unit corners", {{0.5f, 0.5f}, {300.5f, 10.5f}, {150.5f, 280.5f}, {0.5f, 0.5f}}},
      // A host may leave out the closing copy: the outline closes all the same.
      {"not closed by a copy", {{0, 0}, {600, 100}, {500, 600}}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TMyPolygon P(&Cad);
    P.Points = R.Points;
    const TMyPoint Min = P.BoundsCorner(0);
    TArrPoint Q;
    for (const TMyPoint& V : P.Points) Q.push_back(RoundPoint({V.X - Min.X, V.Y - Min.Y}));
    const int W = Round(P.BoundsWidth()), H = Round(P.BoundsHeight());
    TBitmap B;
    B.SetSize(W, H);
    TCanvas& C = B.Canvas();
    C.Brush().SetColor(clWhite);
    C.FillRect(Rect(0, 0, W, H));
    C.Pen().SetColor(clBlack);
    C.Brush().SetColor(clBlack);
    C.Polygon(Q);
    long long Want = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) Want += C.Pixel(x, y) != clWhite;
    EXPECT_GT(Want, 0);
    EXPECT_EQ(P.CoveredPixels(), Want);
  }
}

TEST_F(Polygon, AreaLeavesThePointsBitForBitAndMeasuresHugePolygons) {
  // Shifted by the box corner and back, 687.00592 would come back as 687.00586.
  TMyPolygon P(&Cad);
  const Single A = 159.62551879882812f, B = 687.0059204101562f;
  P.Points = {{A, A}, {B, A}, {B, B}, {A, B}, {A, A}};
  P.InfoPos = MyPoint(B, A);
  const TArrMyPoint Before = P.Points;
  String Text;
  P.MakeInfo(Text);
  EXPECT_EQ(P.Points, Before);
  EXPECT_EQ(P.InfoPos, MyPoint(B, A));

  // 100 000 pixels wide: counted in pieces, not in a raster of that width; the inside of a
  // square that size is counted without drawing it.
  P.Points = {{0, 0}, {100000, 0}, {100000, 20}, {0, 20}, {0, 0}};
  Cad.SetTheUNIT(TUnits::pixel);
  P.MakeInfo(Text);
  EXPECT_EQ(Text, "Area=2000000.00pixel(s)2");
  P.Points = {{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}, {0, 0}};
  P.MakeInfo(Text);
  EXPECT_EQ(Text, "Area=10000000000.00pixel(s)2");
}

TEST_F(Polygon, HitInsideByAlternateFillNotNearItsEdges) {
  TMyPolygon* P = Add({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
  ASSERT_NE(P, nullptr);
  TCanvas& C = Cad.Canvas();
  EXPECT_TRUE(P->ContainsPoint(C, {150, 150}));
  EXPECT_TRUE(P->ContainsPoint(C, {100, 100}));
  EXPECT_FALSE(P->ContainsPoint(C, {97, 150}));  // a line would be hit here
  EXPECT_FALSE(P->ContainsPoint(C, {200, 150}));
  // A pentagram's middle is inside twice over: outside by alternate fill.
  TMyPolygon Star(&Cad);
  Star.Points = {{150, 0}, {240, 280}, {0, 100}, {300, 100}, {60, 280}, {150, 0}};
  EXPECT_FALSE(Star.ContainsPoint(C, {150, 150}));
  EXPECT_TRUE(Star.ContainsPoint(C, {150, 40}));
}

TEST_F(Polygon, FirstVertexAndItsClosingCopyMoveTogether) {
  TMyPolygon* P = Add({{100, 100}, {200, 100}, {200, 200}});
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->PointCount(), 4);
  // Both copies sit under the mouse: the later index, the closing copy, is grabbed.
  EXPECT_EQ(P->HotPointAt({100, 100}), 3);
  const TMyPoint Centre = P->Centre;
  for (const int K : {3, 0}) {
    SCOPED_TRACE(K);
    P->HotIndex = K;
    P->MoveHotPoint(MyPoint(100, 100), MyPoint(90, 110));
    EXPECT_EQ(P->Points[0], P->Points[3]);
    P->MoveHotPoint(MyPoint(90, 110), MyPoint(100, 100));
    EXPECT_EQ(P->Points[0], MyPoint(100, 100));
  }
  EXPECT_EQ(P->Centre, Centre);  // not recomputed

  // The outline while vertex 0 is dragged: both of its edges, the closing one included.
  TBitmap B;
  B.SetSize(300, 300);
  B.Canvas().Pen().SetColor(clBlack);
  P->HotIndex = 0;
  P->DrawHotPointMoving(B.Canvas(), {100, 100}, {100, 80});
  EXPECT_EQ(B.Canvas().Pixel(150, 90), clBlack);   // to vertex 1
  EXPECT_EQ(B.Canvas().Pixel(150, 140), clBlack);  // from the closing copy to vertex 2
  EXPECT_EQ(B.Canvas().Pixel(150, 100), clWhite);  // the old edge
  TBitmap D;
  D.SetSize(300, 300);
  D.Canvas().Pen().SetColor(clBlack);
  P->HotIndex = 3;
  P->DrawHotPointMoving(D.Canvas(), {100, 100}, {100, 80});
  EXPECT_EQ(D.Canvas().Pixel(150, 140), clBlack);
  EXPECT_EQ(D.Canvas().Pixel(150, 90), clBlack);
}

TEST_F(Polygon, MarksOnlyOnTheDistinctVertices) {
  TMyPolygon* P = Add({{100, 100}, {200, 100}, {150, 200}});
  ASSERT_NE(P, nullptr);
  P->Points.back() = MyPoint(100, 104);  // a stray closing copy shows whether it gets a mark
  Cad.SetHotShow(true);
  Cad.SelectShape(P);
  Cad.Repaint();
  EXPECT_EQ(At(200, 100), clLime);
  EXPECT_EQ(At(150, 200), clLime);
  // A mark on the stray copy at (100, 104) would outline row 107 here.
  EXPECT_EQ(At(100, 107), clWhite);
  Cad.SetHotShow(false);
  Cad.Repaint();
  EXPECT_NE(At(200, 100), clLime);
}

TEST_F(Polygon, NodesAreInsertedOnSegmentsAndRemovedKeepingTheOutlineClosed) {
  TMyPolygon* P = Add({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->PointCount(), 5);
  int I = 0;
  ASSERT_TRUE(P->SegmentIndexAt({150, 198}, I));
  EXPECT_EQ(I, 3);
  EXPECT_TRUE(P->InsertNode(I, {150, 198}));
  EXPECT_EQ(P->Points[3], MyPoint(150, 198));
  EXPECT_EQ(P->NodeRemovalCode(5), -7);  // the closing copy
  EXPECT_FALSE(P->RemoveNode(5));
  EXPECT_EQ(P->NodeRemovalCode(0), 0);
  EXPECT_TRUE(P->RemoveNode(0));
  EXPECT_EQ(P->PointCount(), 5);
  EXPECT_EQ(P->Points.front(), MyPoint(200, 100));
  EXPECT_EQ(P->Points.back(), P->Points.front());
  EXPECT_TRUE(P->RemoveNode(1));
  EXPECT_EQ(P->PointCount(), 4);
  EXPECT_EQ(P->NodeRemovalCode(1), -8);  // a triangle keeps its three vertices
  EXPECT_FALSE(P->RemoveNode(1));
}

TEST_F(Polygon, PaintedAtZoomTurnedAndMirrored) {
  // A right triangle with its right angle at the bottom left.
  TMyPolygon* P = Add({{50, 50}, {50, 150}, {150, 150}});
  ASSERT_NE(P, nullptr);
  P->SetInfo("");
  Cad.Repaint();
  EXPECT_EQ(At(70, 130), clRed);
  EXPECT_EQ(At(130, 70), clWhite);
  EXPECT_EQ(At(50, 100), clBlack);

  Cad.SetZoom(2);
  Cad.SetBounds(0, 0, 400, 320);
  Cad.Repaint();
  EXPECT_EQ(At(140, 260), clRed);
  EXPECT_EQ(At(100, 200), clBlack);
  EXPECT_EQ(At(260, 140), clWhite);
  Cad.SetZoom(1);
  Cad.SetBounds(0, 0, 400, 300);

  P->SetIsFlipHorz(true);  // the right angle goes to the bottom right
  Cad.Repaint();
  EXPECT_EQ(At(130, 130), clRed);
  EXPECT_EQ(At(60, 130), clWhite);

  P->SetAngle(std::numbers::pi / 2);  // a quarter turn: now at the bottom left again, mirrored
  Cad.Repaint();
  EXPECT_EQ(At(130, 70), clWhite);
  EXPECT_EQ(At(70, 130), clRed);
}

TEST_F(Polygon, HostAngleTurnsAboutTheMiddleOfTheBox) {
  // The box (100, 100)-(200, 150) has its middle at (150, 125); a quarter turn clockwise takes
  // (100, 100) to (175, 75). (Turning about the still unset centre would turn about the origin.)
  TMyPolygon* P = Add({{100, 100}, {200, 100}, {200, 150}}, std::numbers::pi / 2);
  ASSERT_NE(P, nullptr);
  EXPECT_NEAR(P->Points[0].X, 175, 1e-3);
  EXPECT_NEAR(P->Points[0].Y, 75, 1e-3);
  EXPECT_EQ(P->Points.back(), P->Points.front());
  EXPECT_NEAR(P->Angle(), std::numbers::pi / 2, 1e-6);
}

TEST_F(Polygon, PartialRepaintsEqualTheFullOne) {
  TMyPolygon* P = Add({{40, 40}, {220, 60}, {160, 230}, {60, 180}}, 0.4);
  ASSERT_NE(P, nullptr);
  P->Pen().SetWidth(3);
  P->SetColorBegin(clYellow);
  P->SetColorEnd(clBlue);
  P->SetGradientStyle(TGradientStyle::gsDiamond);
  P->Brush().SetStyle(TBrushStyle::bsClear);
  for (const TRect& A : {Rect(30, 30, 90, 90), Rect(100, 100, 131, 157), Rect(150, 50, 240, 120),
                         Rect(40, 150, 200, 260)}) {
    SCOPED_TRACE(std::to_string(A.Left) + "," + std::to_string(A.Top));
    test::ExpectPartialEqualsFull(Cad, P, A);
  }
}

// A mitre's tip lies at most five pen widths from its corner, where the repaint's cull reaches;
// a sharper corner is bevelled. (One sharper than that once ran its mitre twice as far, beyond
// the cull: a partial repaint over the tip left it out.)
TEST_F(Polygon, SharpCornersPaintNoFurtherThanAPartialRepaintRedraws) {
  struct Row {
    const char* Name;
    std::vector<TMyPoint> Points;
    TRect Area;
    bool Inked;
  };
  const Row Rows[] = {
      // A 15-degree corner: its tip 30 pixels above the corner with this pen.
      {"within the mitre limit", {{85, 250}, {125, 250}, {105, 100}}, Rect(95, 66, 116, 96), true},
      // 7.6 degrees: bevelled; its mitre would reach 60 pixels up, past the cull's 40.
      {"past the mitre limit", {{95, 250}, {115, 250}, {105, 100}}, Rect(95, 20, 116, 95), false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TMyPolygon* P = Add(R.Points);
    ASSERT_NE(P, nullptr);
    P->Pen().SetWidth(8);
    if (R.Inked) {
      test::ExpectPartialEqualsFull(Cad, P, R.Area);
    } else {
      Cad.Repaint();
      for (int Y = R.Area.Top; Y < R.Area.Bottom; ++Y)
        for (int X = R.Area.Left; X < R.Area.Right; ++X)
          ASSERT_EQ(At(X, Y), clWhite) << X << "," << Y;
    }
    Cad.DeleteShape(P->ShapeId, false);
  }
}

}  // namespace
}  // namespace cad
