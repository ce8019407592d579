// The obstacle-avoiding router on crafted scenes: every route is orthogonal, leaves and enters
// its shapes perpendicular to their sides, never passes through an obstacle, takes the fewest
// bends and then the shortest way; where no way exists it is straight and flagged.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "routing/OrthoRouter.h"

namespace cad::routing {
namespace {

// A connector end on the midpoint of a side of box Index.
TEnd On(const std::vector<TBox>& Boxes, int Index, TSide Side) {
  const TBox& B = Boxes[size_t(Index)];
  const double MX = (B.Left + B.Right) / 2, MY = (B.Top + B.Bottom) / 2;
  switch (Side) {
    case TSide::Left:
      return {{B.Left, MY}, Side, Index};
    case TSide::Right:
      return {{B.Right, MY}, Side, Index};
    case TSide::Top:
      return {{MX, B.Top}, Side, Index};
    case TSide::Bottom:
      return {{MX, B.Bottom}, Side, Index};
    case TSide::Free:
      break;
  }
  return {{MX, MY}, Side, Index};
}

int Bends(const TRoute& R) {
  int N = 0;
  for (size_t K = 1; K + 1 < R.Points.size(); ++K) {
    const TPt A = R.Points[K - 1], B = R.Points[K], C = R.Points[K + 1];
    const bool H1 = std::abs(A.Y - B.Y) < 1e-9, H2 = std::abs(B.Y - C.Y) < 1e-9;
    if (H1 != H2) ++N;
  }
  return N;
}

double Length(const TRoute& R) {
  double L = 0;
  for (size_t K = 0; K + 1 < R.Points.size(); ++K)
    L += std::abs(R.Points[K + 1].X - R.Points[K].X) + std::abs(R.Points[K + 1].Y - R.Points[K].Y);
  return L;
}

bool Through(TPt A, TPt B, const TBox& Box) {
  // An axis-parallel segment through the open inside of Box.
  const double L = std::min(A.X, B.X), R = std::max(A.X, B.X);
  const double T = std::min(A.Y, B.Y), Bo = std::max(A.Y, B.Y);
  return L < Box.Right - 1e-9 && R > Box.Left + 1e-9 && T < Box.Bottom - 1e-9 &&
         Bo > Box.Top + 1e-9;
}

// Unit vector of the way a side faces outward.
TPt Outward(TSide S) {
  switch (S) {
    case TSide::Left:
      return {-1, 0};
    case TSide::Right:
      return {1, 0};
    case TSide::Top:
      return {0, -1};
    case TSide::Bottom:
      return {0, 1};
    case TSide::Free:
      break;
  }
  return {0, 0};
}

// What every routed connector must satisfy.
void ExpectSound(const TOrthoRouter& R, int K) {
  const TRoute& Rt = R.Route(K);
  const TConnector& C = R.Connector(K);
  ASSERT_GE(Rt.Points.size(), 2u);
  EXPECT_FALSE(Rt.Unroutable);
  EXPECT_DOUBLE_EQ(Rt.Points.front().X, C.Start.Point.X);
  EXPECT_DOUBLE_EQ(Rt.Points.front().Y, C.Start.Point.Y);
  EXPECT_DOUBLE_EQ(Rt.Points.back().X, C.End.Point.X);
  EXPECT_DOUBLE_EQ(Rt.Points.back().Y, C.End.Point.Y);
  for (size_t Q = 0; Q + 1 < Rt.Points.size(); ++Q) {
    const TPt A = Rt.Points[Q], B = Rt.Points[Q + 1];
    EXPECT_TRUE(std::abs(A.X - B.X) < 1e-9 || std::abs(A.Y - B.Y) < 1e-9) << "segment " << Q;
    for (int O = 0; O < R.ObstacleCount(); ++O)
      EXPECT_FALSE(Through(A, B, R.Obstacle(O))) << "segment " << Q << " through box " << O;
  }
  // Out of the start side and into the end side, perpendicular.
  const TPt S0 = Rt.Points[0], S1 = Rt.Points[1];
  const TPt E0 = Rt.Points[Rt.Points.size() - 2], E1 = Rt.Points.back();
  const TPt OS = Outward(C.Start.Side), OE = Outward(C.End.Side);
  EXPECT_GT((S1.X - S0.X) * OS.X + (S1.Y - S0.Y) * OS.Y, 0) << "leaves the start side";
  EXPECT_NEAR((S1.X - S0.X) * OS.Y - (S1.Y - S0.Y) * OS.X, 0, 1e-9);
  EXPECT_GT((E0.X - E1.X) * OE.X + (E0.Y - E1.Y) * OE.Y, 0) << "enters the end side";
  EXPECT_NEAR((E0.X - E1.X) * OE.Y - (E0.Y - E1.Y) * OE.X, 0, 1e-9);
}

struct TScene {
  std::string Label;
  std::vector<TBox> Boxes;
  // Connector from box 0 to box 1.
  TSide From, To;
  bool Routable;
  int Bends;  // expected bends when routable
};

// Box 0 at the left, box 1 at the right; the rest are walls.
const std::vector<TScene>& Scenes() {
  static const std::vector<TScene> S = {
      // Nothing between: a straight line.
      {"open", {{0, 0, 40, 40}, {200, 0, 240, 40}}, TSide::Right, TSide::Left, true, 0},
      // A wall from y -300 to 300 with a gap at y 100..130: through the gap.
      {"wall with a gap",
       {{0, 0, 40, 40}, {200, 0, 240, 40}, {110, -300, 130, 100}, {110, 130, 130, 300}},
       TSide::Right,
       TSide::Left,
       true,
       4},
      // Three staggered walls in a closed room make the route weave: down through the first
      // gap, up through the second, down through the third.
      {"maze",
       {{0, 0, 40, 40},
        {400, 0, 440, 40},
        {80, -200, 100, 60},
        {80, 90, 100, 300},
        {180, -200, 200, -60},
        {180, -30, 200, 300},
        {280, -200, 300, 60},
        {280, 90, 300, 300},
        // The room around it, so that no way leads round the walls' ends.
        {-100, -220, 540, -200},
        {-100, 300, 540, 320},
        {-120, -220, -100, 320},
        {540, -220, 560, 320}},
       TSide::Right,
       TSide::Left,
       true,
       8},
      // Box 1 walled in on all four sides.
      {"target boxed in",
       {{0, 0, 40, 40},
        {200, 0, 240, 40},
        {180, -20, 260, -10},
        {180, 50, 260, 60},
        {180, -20, 190, 60},
        {250, -20, 260, 60}},
       TSide::Right,
       TSide::Left,
       false,
       0},
      // Ends on the far sides: each route turns back around its own shape.
      {"ends facing away", {{0, 0, 40, 40}, {200, 0, 240, 40}}, TSide::Left, TSide::Right, true, 4},
      {"top to bottom", {{0, 0, 40, 40}, {200, 100, 240, 140}}, TSide::Top, TSide::Bottom, true, 4},
      {"bottom to top", {{0, 0, 40, 40}, {200, 100, 240, 140}}, TSide::Bottom, TSide::Top, true, 2},
      {"right to top", {{0, 0, 40, 40}, {200, 100, 240, 140}}, TSide::Right, TSide::Top, true, 1},
  };
  return S;
}

TEST(OrthoRouter, CraftedScenes) {
  for (const TScene& Sc : Scenes()) {
    SCOPED_TRACE(Sc.Label);
    TOrthoRouter R;
    R.SetObstacles(Sc.Boxes);
    R.AddConnector({On(Sc.Boxes, 0, Sc.From), On(Sc.Boxes, 1, Sc.To)});
    R.Update();
    const TRoute& Rt = R.Route(0);
    if (!Sc.Routable) {
      EXPECT_TRUE(Rt.Unroutable);
      ASSERT_EQ(Rt.Points.size(), 2u);  // drawn straight
      EXPECT_DOUBLE_EQ(Rt.Points[1].X, On(Sc.Boxes, 1, Sc.To).Point.X);
      EXPECT_EQ(MeasureRoutes(R).Unroutable, 1);
      continue;
    }
    ExpectSound(R, 0);
    EXPECT_EQ(Bends(Rt), Sc.Bends);
    EXPECT_EQ(MeasureRoutes(R).ObstacleCrossings, 0);
  }
}

TEST(OrthoRouter, WallWithAGapTakesTheGap) {
  const TScene& Sc = Scenes()[1];
  TOrthoRouter R;
  R.SetObstacles(Sc.Boxes);
  R.AddConnector({On(Sc.Boxes, 0, Sc.From), On(Sc.Boxes, 1, Sc.To)});
  R.Update();
  // The segment that crosses the wall's x range lies in the gap, clear of both pieces.
  bool Crossed = false;
  const auto& P = R.Route(0).Points;
  for (size_t K = 0; K + 1 < P.size(); ++K)
    if (std::min(P[K].X, P[K + 1].X) < 110 && std::max(P[K].X, P[K + 1].X) > 130) {
      Crossed = true;
      EXPECT_GE(P[K].Y, 100 + 4 - 1e-9);
      EXPECT_LE(P[K].Y, 130 - 4 + 1e-9);
    }
  EXPECT_TRUE(Crossed);
  // Through the gap, not around the wall's ends 300 units away.
  EXPECT_LT(Length(R.Route(0)), 400);
}

TEST(OrthoRouter, FewestBendsWinOverShortestLength) {
  // The start leaves rightward at (0, 0); the end is entered leftward at (96, 50). A 4-bend path
  // under the long flat obstacle is 170 long; the only 2-bend path (a U around the obstacle's
  // far end) is about 2000 long, and is the one taken.
  const std::vector<TBox> Boxes = {
      {-40, -20, 0, 20}, {70, 40, 96, 60}, {60, 10, 1000, 30}, {114, 500, 120, 510}};
  TOrthoRouter R;
  R.SetObstacles(Boxes);
  R.AddConnector({On(Boxes, 0, TSide::Right), On(Boxes, 1, TSide::Right)});
  R.Update();
  ExpectSound(R, 0);
  EXPECT_EQ(Bends(R.Route(0)), 2);
  EXPECT_GT(Length(R.Route(0)), 1900);

  // Among routes with the fewest bends the shortest: with a gap above the obstacle's far end
  // closed, over the top (36 up) rather than under (44 down and back).
  const std::vector<TBox> Over = {{-40, -20, 0, 20}, {200, -20, 240, 20}, {100, -10, 140, 50}};
  TOrthoRouter R2;
  R2.SetObstacles(Over);
  R2.AddConnector({On(Over, 0, TSide::Right), On(Over, 1, TSide::Left)});
  R2.Update();
  ExpectSound(R2, 0);
  EXPECT_EQ(Bends(R2.Route(0)), 4);
  EXPECT_DOUBLE_EQ(Length(R2.Route(0)), 200 + 2 * 14);
}

TEST(OrthoRouter, FreeAndInnerEnds) {
  // A free end is reached exactly; a point inside its own box (a junction) leaves along any axis.
  const std::vector<TBox> Boxes = {{0, 0, 40, 40}, {100, 100, 108, 108}, {60, -100, 70, 300}};
  TOrthoRouter R;
  R.SetObstacles(Boxes);
  R.AddConnector({On(Boxes, 0, TSide::Right), {{104, 104}, TSide::Free, 1}});
  R.AddConnector({{{-50, 20}, TSide::Free, -1}, {{200, 20}, TSide::Free, -1}});
  R.Update();
  for (int K = 0; K < 2; ++K) {
    SCOPED_TRACE(K);
    const TRoute& Rt = R.Route(K);
    EXPECT_FALSE(Rt.Unroutable);
    EXPECT_DOUBLE_EQ(Rt.Points.back().X, R.Connector(K).End.Point.X);
    EXPECT_DOUBLE_EQ(Rt.Points.back().Y, R.Connector(K).End.Point.Y);
  }
  EXPECT_EQ(MeasureRoutes(R).ObstacleCrossings, 0);
  // A free end inside a foreign obstacle has no way out.
  R.AddConnector({{{65, 0}, TSide::Free, -1}, {{-50, 0}, TSide::Free, -1}});
  R.Update();
  EXPECT_TRUE(R.Route(2).Unroutable);
}

TEST(OrthoRouter, NudgingSpreadsConnectorsSharingAChannel) {
  // Three connectors squeeze through one narrow gap (y 100..108) of a wall; unnudged they run on
  // one line there.
  std::vector<TBox> Boxes = {{110, -300, 130, 100}, {110, 108, 130, 400}};
  for (int K = 0; K < 3; ++K) {
    Boxes.push_back({0, 60.0 * K, 40, 60.0 * K + 40});
    Boxes.push_back({300, 60.0 * K, 340, 60.0 * K + 40});
  }
  TOrthoRouter R;
  R.SetObstacles(Boxes);
  for (int K = 0; K < 3; ++K)
    R.AddConnector({On(Boxes, 2 + 2 * K, TSide::Right), On(Boxes, 3 + 2 * K, TSide::Left)});
  R.Update();
  auto GapY = [](const TRoute& Rt) {
    for (size_t K = 0; K + 1 < Rt.Points.size(); ++K)
      if (std::min(Rt.Points[K].X, Rt.Points[K + 1].X) < 110 &&
          std::max(Rt.Points[K].X, Rt.Points[K + 1].X) > 130)
        return Rt.Points[K].Y;
    return -1.0;
  };
  std::vector<double> Raw, Final;
  for (int K = 0; K < 3; ++K) {
    ExpectSound(R, K);
    Raw.push_back(GapY(R.RawRoute(K)));
    Final.push_back(GapY(R.Route(K)));
  }
  EXPECT_EQ(Raw[0], Raw[1]);
  EXPECT_EQ(Raw[1], Raw[2]);
  std::sort(Final.begin(), Final.end());
  EXPECT_GT(Final[1] - Final[0], 0.5);
  EXPECT_GT(Final[2] - Final[1], 0.5);
  EXPECT_GT(Final[0], 100);
  EXPECT_LT(Final[2], 108);
  // Spread in order: the connectors come from top to bottom, so no two of them cross.
  EXPECT_EQ(MeasureRoutes(R).ConnectorCrossings, 0);
}

TEST(OrthoRouter, MovingAShapeReroutesOnlyTheConnectorsItAffects) {
  // Four rows of two boxes joined left to right; box 8 stands alone below the rows.
  std::vector<TBox> Boxes;
  for (int K = 0; K < 4; ++K) {
    Boxes.push_back({0, 100.0 * K, 40, 100.0 * K + 40});
    Boxes.push_back({300, 100.0 * K, 340, 100.0 * K + 40});
  }
  Boxes.push_back({150, 500, 190, 540});
  TOrthoRouter R;
  R.SetObstacles(Boxes);
  for (int K = 0; K < 4; ++K)
    R.AddConnector({On(Boxes, 2 * K, TSide::Right), On(Boxes, 2 * K + 1, TSide::Left)});
  EXPECT_EQ(R.Update().size(), 4u);
  EXPECT_TRUE(R.Update().empty());  // nothing marked, nothing routed

  struct TCase {
    const char* Label;
    int Box;
    double DX, DY;
    std::vector<int> Rerouted;
  } Cases[] = {
      {"an end shape moves its own connector only", 3, 10, 10, {1}},
      {"a loose shape far from every route", 8, 10, 10, {}},
      {"a loose shape moved onto a route", 8, 0, -220, {3}},
      {"and away from it again", 8, 0, 220, {3}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    R.MoveObstacle(C.Box, C.DX, C.DY);
    EXPECT_EQ(R.Update(), C.Rerouted);
    // The same as routing the moved scene from scratch.
    TOrthoRouter Fresh;
    std::vector<TBox> Now;
    for (int K = 0; K < R.ObstacleCount(); ++K) Now.push_back(R.Obstacle(K));
    Fresh.SetObstacles(Now);
    for (int K = 0; K < R.ConnectorCount(); ++K) Fresh.AddConnector(R.Connector(K));
    Fresh.Update();
    for (int K = 0; K < R.ConnectorCount(); ++K) {
      ExpectSound(R, K);
      EXPECT_DOUBLE_EQ(Length(R.Route(K)), Length(Fresh.Route(K))) << "connector " << K;
      EXPECT_EQ(Bends(R.Route(K)), Bends(Fresh.Route(K))) << "connector " << K;
    }
  }
}

TEST(OrthoRouter, BadNumbersAreNoObstacleAndNoRoute) {
  const double NaN = std::nan("");
  const std::vector<TBox> Boxes = {
      {0, 0, 40, 40}, {200, 0, 240, 40}, {NaN, 0, 10, 10}, {100, 100, 50, 50}};  // inverted
  TOrthoRouter R;
  R.SetObstacles(Boxes);
  R.AddConnector({On(Boxes, 0, TSide::Right), On(Boxes, 1, TSide::Left)});
  R.AddConnector({{{NaN, 0}, TSide::Free, -1}, {{10, 10}, TSide::Free, -1}});
  R.Update();
  ExpectSound(R, 0);
  EXPECT_TRUE(R.Route(1).Unroutable);
}

}  // namespace
}  // namespace cad::routing
