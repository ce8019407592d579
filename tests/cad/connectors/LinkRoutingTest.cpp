// The probing router of connectors: exit points, obstacles, detours, the probe budget, free and
// junction ends, and the routes it stores and draws.
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;

// Shape A (0,0)-(100,100) with its anchor at (100,50); shape B (300,100)-(400,200) with its
// anchor at (300,150); zoom 1.
struct RouteScene : ::testing::Test {
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 0, 0, 100, 100);
  TMyShape* B = AddBox(Cad, "B", 300, 100, 400, 200);
  TMyLinkLine* L = nullptr;
  void SetUp() override {
    A->AddAnchor({100, 50});
    B->AddAnchor({300, 150});
    L = test::StoreConnector(Cad);
    test::Attach(L, 0, A, 0);
    test::Attach(L, 1, B, 0);
  }
  void Route() { Cad.RouteLinkLine(nullptr, *L, A, {100, 50}, B, {300, 150}, 4); }
};

TEST_F(RouteScene, StoredAndTidiedRoutesAroundACombinedShape) {
  struct Row {
    const char* Label;
    bool Obstacle;
    bool Around;
    TArrMyPoint Stored, Drawn;
  };
  const Row Rows[] = {
      {"no obstacle: nine probes to the first corner, the budget ends on the second leg",
       false,
       true,
       {{100, 50}, {125, 50}, {275, 50}, {275, 150}, {275, 150}, {300, 150}},
       {{100, 50}, {275, 50}, {275, 150}, {300, 150}}},
      {"a combined shape across the first leg: the detour goes down round its box",
       true,
       true,
       {{100, 50}, {125, 50}, {155, 50}, {155, 90}, {275, 90}, {275, 150}, {275, 150}, {300, 150}},
       {{100, 50}, {155, 50}, {155, 90}, {275, 90}, {275, 150}, {300, 150}}},
      {"without detours the blocked point is doubled and the rest goes vertical first",
       true,
       false,
       {{100, 50}, {125, 50}, {155, 50}, {155, 50}, {155, 150}, {275, 150}, {275, 150}, {300, 150}},
       {{100, 50}, {155, 50}, {155, 150}, {300, 150}}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TZiVAD& C = Cad;
    C.SetLinklineAroundShape(R.Around);
    TMyShape* Block =
        R.Obstacle ? test::StoreByClass(C, "TMyCombine", Box(180, 30, 220, 70)) : nullptr;
    Route();
    EXPECT_EQ(L->Points, R.Stored);
    EXPECT_EQ(L->Centre, L->BoundsCorner(4));
    L->TidyPoints();
    EXPECT_EQ(L->Points, R.Drawn);
    if (Block) {
      ASSERT_TRUE(C.DeleteShape(Block->ShapeId, false));
    }
  }
}

TEST_F(RouteScene, OnlyNearCombinedShapesDivert) {
  // A plain rectangle across the way, however large, is not an obstacle.
  AddBox(Cad, "Wall", 150, -500, 250, 500);
  Route();
  EXPECT_EQ(L->Points[2], (TMyPoint{275, 50}));
  // A combined shape past the tenth probe (its grown box begins more than 150 pixels beyond the
  // exit point) does not divert a straight leg.
  TMyLinkLine* M = test::StoreConnector(Cad);
  test::StoreByClass(Cad, "TMyCombine", Box(290, 30, 330, 70));
  Cad.RouteLinkLine(nullptr, *M, A, {100, 50}, nullptr, {600, 50}, 4);
  EXPECT_EQ(M->Points, (TArrMyPoint{{100, 50}, {125, 50}, {600, 50}, {600, 50}}));
}

TEST_F(RouteScene, FreeAndJunctionEndsAndTheFreeStyle) {
  // A free end has no exit point: the route ends exactly at the end point.
  Cad.RouteLinkLine(nullptr, *L, A, {100, 50}, nullptr, {300, 150}, 4);
  EXPECT_EQ(L->Points, (TArrMyPoint{{100, 50}, {125, 50}, {300, 50}, {300, 150}, {300, 150}}));
  // A junction doubles its end instead.
  auto* J = test::Store<TMyLineLinkLine>(Cad);
  J->AddPoint({300, 150});
  Cad.RouteLinkLine(nullptr, *L, A, {100, 50}, J, {300, 150}, 4);
  ASSERT_GE(L->PointCount(), 3);
  EXPECT_EQ(L->Points.back(), (TMyPoint{300, 150}));
  EXPECT_EQ(L->Points[size_t(L->PointCount()) - 2], (TMyPoint{300, 150}));
  EXPECT_EQ(L->Points[1], (TMyPoint{125, 50}));
  // The free style is the two end points, whatever lies between, and draws nothing.
  test::StoreByClass(Cad, "TMyCombine", Box(180, 30, 220, 70));
  L->StoreDrawStyle(TLinkLineDrawStyle::lldsFree);
  TBitmap Bmp;
  Bmp.SetSize(420, 220);
  Bmp.Canvas().Brush().SetColor(clWhite);
  Bmp.Canvas().FillRect(Rect(0, 0, 420, 220));
  Cad.RouteLinkLine(&Bmp.Canvas(), *L, A, {100, 50}, B, {300, 150}, 4);
  EXPECT_EQ(L->Points, (TArrMyPoint{{100, 50}, {300, 150}}));
  int Inked = 0;
  for (int Y = 0; Y < 220; ++Y)
    for (int X = 0; X < 420; ++X) Inked += Bmp.Canvas().Pixel(X, Y) != clWhite;
  EXPECT_EQ(Inked, 0);
}

TEST_F(RouteScene, ExitPointsCombineLookUpAndDetoursAtTheirEdges) {
  // The nearest side wins; on a tie the later side of left, right, top, bottom.
  EXPECT_EQ(Cad.ExitPoint(A, {100, 50}), (TMyPoint{125, 50}));
  EXPECT_EQ(Cad.ExitPoint(A, {0, 0}), (TMyPoint{0, -25}));
  EXPECT_EQ(Cad.ExitPoint(A, {100, 100}), (TMyPoint{100, 125}));
  Cad.SetZoom(2);  // 25 zoomed units, around the device box
  EXPECT_EQ(Cad.ExitPoint(A, {10, 100}), (TMyPoint{-50, 100}));
  Cad.SetZoom(1);

  TMyShape* K = test::StoreByClass(Cad, "TMyCombine", Box(180, 30, 220, 70));
  EXPECT_EQ(Cad.CombineAt({170, 20}, 10), K);        // left and top edges inside
  EXPECT_EQ(Cad.CombineAt({230, 50}, 10), nullptr);  // right edge outside
  EXPECT_EQ(Cad.CombineAt({200, 80}, 10), nullptr);  // bottom edge outside
  EXPECT_EQ(Cad.CombineAt({200, 79}, 10), K);

  // Ties go down or right; without LinklineAroundShape the blocked point itself.
  EXPECT_EQ(Cad.DetourAround(K, {155, 50}, {275, 50}, 2), (TDirAndPoint{1, {155, 90}}));
  EXPECT_EQ(Cad.DetourAround(K, {155, 50}, {275, 20}, 2), (TDirAndPoint{3, {155, 10}}));
  EXPECT_EQ(Cad.DetourAround(K, {200, 0}, {200, 200}, 1), (TDirAndPoint{2, {240, 0}}));
  EXPECT_EQ(Cad.DetourAround(K, {200, 0}, {100, 200}, 1), (TDirAndPoint{0, {160, 0}}));
  Cad.SetLinklineAroundShape(false);
  EXPECT_EQ(Cad.DetourAround(K, {155, 50}, {275, 50}, 2), (TDirAndPoint{2, {155, 50}}));
}

TEST_F(RouteScene, WithACanvasTheOldRouteIsErasedAndTheNewOneDrawn) {
  TBitmap Bmp;
  Bmp.SetSize(420, 220);
  Bmp.Canvas().Brush().SetColor(clBlack);
  Bmp.Canvas().FillRect(Rect(0, 0, 420, 220));
  // Inked pixels of row Y from X0 to X1 (the trace pen is dotted).
  auto Inked = [&](int Y, int X0, int X1) {
    int N = 0;
    for (int X = X0; X <= X1; ++X) N += Bmp.Canvas().Pixel(X, Y) != clBlack;
    return N;
  };
  Cad.RouteLinkLine(&Bmp.Canvas(), *L, A, {100, 50}, B, {300, 150}, 4);
  EXPECT_GT(Inked(50, 150, 250), 20);
  EXPECT_GT(Inked(150, 280, 296), 4);
  // Another end: the old route is drawn away and the new one drawn.
  Cad.RouteLinkLine(&Bmp.Canvas(), *L, A, {100, 50}, B, {300, 160}, 4);
  EXPECT_EQ(L->Points[3], (TMyPoint{275, 160}));
  EXPECT_GT(Inked(50, 150, 250), 20);
  EXPECT_EQ(Inked(150, 280, 296), 0);
  EXPECT_GT(Inked(160, 280, 296), 4);
}

}  // namespace
}  // namespace cad
