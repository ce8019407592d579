// The obstacle-avoiding router on the surface: which shapes stand in the way, connectors drawn
// straight and reported when no way exists, and moves re-routing only what they affect.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"
#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::AddBox;
using test::Attach;
using test::Box;

// A box with anchors at the midpoints of its left and right sides (0 and 1).
TMyShape* AnchoredBox(TZiVAD& Cad, Single L, Single T, Single R, Single B) {
  TMyShape* S = AddBox(Cad, "", L, T, R, B);
  S->Anchors.push_back(TMyPoint{L, (T + B) / 2});
  S->Anchors.push_back(TMyPoint{R, (T + B) / 2});
  return S;
}

// A connector from the right side of From to the left side of To.
TMyLinkLine* Connect(TZiVAD& Cad, TMyShape* From, TMyShape* To) {
  TMyLinkLine* L = test::StoreConnector(Cad, {From->Anchors[1], To->Anchors[0]});
  Attach(L, 0, From, 1);
  Attach(L, 1, To, 0);
  return L;
}

// True when a segment of L runs through the inside of S's box.
bool Crosses(const TMyLinkLine& L, const TMyShape& S) {
  const TMyRect B{S.BoundsCorner(0).X, S.BoundsCorner(0).Y, S.BoundsCorner(2).X,
                  S.BoundsCorner(2).Y};
  for (size_t K = 0; K + 1 < L.Points.size(); ++K) {
    const TMyPoint P = L.Points[K], Q = L.Points[K + 1];
    if (std::min(P.X, Q.X) < B.Right && std::max(P.X, Q.X) > B.Left &&
        std::min(P.Y, Q.Y) < B.Bottom && std::max(P.Y, Q.Y) > B.Top)
      return true;
  }
  return false;
}

void ExpectEnds(const TMyLinkLine& L, TMyPoint A, TMyPoint B) {
  ASSERT_GE(L.Points.size(), 2u);
  EXPECT_EQ(L.Points.front(), A);
  EXPECT_EQ(L.Points.back(), B);
}

TEST(ObstacleRouting, ClosedShapesOnVisibleLayersStandInTheWay) {
  struct TCase {
    const char* Label;
    std::function<TMyShape*(TZiVAD&)> Make;
    bool InTheWay;
  } Cases[] = {
      {"rectangle", [](TZiVAD& C) { return AddBox(C, "W", 150, 60, 170, 200); }, true},
      {"ellipse", [](TZiVAD& C) { return test::Store<TMyEllipse>(C, Box(150, 60, 170, 200)); },
       true},
      {"polygon",
       [](TZiVAD& C) {
         return test::Store<TMyPolygon>(C,
                                        {TMyPoint{150, 60}, TMyPoint{170, 60}, TMyPoint{160, 200}});
       },
       true},
      {"line",
       [](TZiVAD& C) {
         return test::Store<TMyLine>(C, {TMyPoint{160, 60}, TMyPoint{160, 200}});
       },
       false},
      {"rectangle on a hidden layer",
       [](TZiVAD& C) {
         TMyShape* S = AddBox(C, "W", 150, 60, 170, 200);
         S->LayerId = C.AddLayer("hidden", false);
         return S;
       },
       false},
      {"hidden rectangle",
       [](TZiVAD& C) {
         TMyShape* S = AddBox(C, "W", 150, 60, 170, 200);
         S->SetVisible(false);
         return S;
       },
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    TZiVAD Cad;
    TMyShape* A = AnchoredBox(Cad, 20, 100, 60, 140);
    TMyShape* B = AnchoredBox(Cad, 300, 100, 340, 140);
    TMyShape* W = C.Make(Cad);
    ASSERT_NE(W, nullptr);
    TMyLinkLine* L = Connect(Cad, A, B);
    EXPECT_EQ(Cad.LinkRouter(), TLinkRouter::lrProbing);
    Cad.SetLinkRouter(TLinkRouter::lrAvoidObstacles);  // lays out every connector
    ExpectEnds(*L, TMyPoint{60, 120}, TMyPoint{300, 120});
    EXPECT_FALSE(L->Unroutable());
    if (C.InTheWay) {
      EXPECT_FALSE(Crosses(*L, *W));
      EXPECT_GT(L->PointCount(), 2);
    } else {
      EXPECT_EQ(L->PointCount(), 2);  // straight across
    }
    // The end shapes themselves are left perpendicular to their sides.
    EXPECT_EQ(L->Points[1].Y, 120);
    EXPECT_GT(L->Points[1].X, 60);
    EXPECT_EQ(L->Points[L->PointCount() - 2].Y, 120);
    EXPECT_LT(L->Points[L->PointCount() - 2].X, 300);
  }
}

TEST(ObstacleRouting, BoxedInTargetIsDrawnStraightFlaggedAndReported) {
  TZiVAD Cad;
  TMyShape* A = AnchoredBox(Cad, 20, 100, 60, 140);
  TMyShape* B = AnchoredBox(Cad, 300, 100, 340, 140);
  AddBox(Cad, "", 280, 80, 360, 90);
  AddBox(Cad, "", 280, 150, 360, 160);
  TMyShape* Left = AddBox(Cad, "", 280, 80, 290, 160);
  AddBox(Cad, "", 350, 80, 360, 160);
  TMyLinkLine* L = Connect(Cad, A, B);
  std::vector<TMyLinkLine*> Reported;
  Cad.OnLinkLineUnroutable = [&](TMyLinkLine* Line) { Reported.push_back(Line); };
  Cad.SetLinkRouter(TLinkRouter::lrAvoidObstacles);
  EXPECT_TRUE(L->Unroutable());
  EXPECT_EQ(Reported, std::vector<TMyLinkLine*>{L});
  EXPECT_EQ(L->Points, (TArrMyPoint{TMyPoint{60, 120}, TMyPoint{300, 120}}));
  EXPECT_FALSE(Cad.RouteLinkLineAroundObstacles(L));

  // Opening the box: the next re-route finds the way and clears the flag.
  Cad.MoveShapeBy(Left, 0, 200);
  Cad.UpdateLinkLines(Left);
  EXPECT_FALSE(L->Unroutable());
  EXPECT_TRUE(Cad.RouteLinkLineAroundObstacles(L));
  ExpectEnds(*L, TMyPoint{60, 120}, TMyPoint{300, 120});
  EXPECT_FALSE(Crosses(*L, *Left));
  EXPECT_EQ(Reported.size(), 1u);
}

TEST(ObstacleRouting, MovingAShapeReroutesOnlyTheConnectorsItAffects) {
  TZiVAD Cad;
  std::vector<TMyShape*> Left, Right;
  std::vector<TMyLinkLine*> Lines;
  for (int K = 0; K < 3; ++K) {
    Left.push_back(AnchoredBox(Cad, 20, 100 + 100 * K, 60, 140 + 100 * K));
    Right.push_back(AnchoredBox(Cad, 300, 100 + 100 * K, 340, 140 + 100 * K));
    Lines.push_back(Connect(Cad, Left.back(), Right.back()));
  }
  TMyShape* Loose = AddBox(Cad, "", 150, 500, 190, 540);
  Cad.RouteAllLinkLines();
  EXPECT_EQ(Cad.RerouteLinkLines(), 0);  // nothing changed since

  const TArrMyPoint Before0 = Lines[0]->Points, Before2 = Lines[2]->Points;
  Cad.MoveShapeBy(Right[1], 10, 10);
  EXPECT_EQ(Cad.RerouteLinkLines(), 1);
  ExpectEnds(*Lines[1], TMyPoint{60, 220}, TMyPoint{310, 230});
  EXPECT_EQ(Lines[0]->Points, Before0);
  EXPECT_EQ(Lines[2]->Points, Before2);

  // A loose shape dropped on the lowest route moves that one only.
  Cad.MoveShapeBy(Loose, 0, -200);
  EXPECT_EQ(Cad.RerouteLinkLines(), 1);
  EXPECT_FALSE(Crosses(*Lines[2], *Loose));
  EXPECT_EQ(Lines[0]->Points, Before0);

  // A new shape changes the store: everything is laid out again, with the same result.
  const TArrMyPoint Now1 = Lines[1]->Points;
  AddBox(Cad, "", 600, 600, 620, 620);
  Cad.RerouteLinkLines();
  EXPECT_EQ(Lines[1]->Points, Now1);
}

TEST(ObstacleRouting, DraggingAShapeIntoAConnectorsWayReroutesItAroundTheShape) {
  test::TInteractionHarness H(400, 300);
  TZiVAD& Cad = H.Cad;
  TMyShape* A = AnchoredBox(Cad, 20, 100, 60, 140);
  TMyShape* B = AnchoredBox(Cad, 300, 100, 340, 140);
  TMyShape* W = AddBox(Cad, "W", 150, 200, 190, 260);
  TMyLinkLine* L = Connect(Cad, A, B);
  Cad.SetLinkRouter(TLinkRouter::lrAvoidObstacles);
  ASSERT_EQ(L->PointCount(), 2);
  H.Settle();
  H.Drag(TPoint{170, 230}, TPoint{170, 140});
  H.Settle();
  EXPECT_EQ(W->BoundsCorner(0).Y, 110);
  EXPECT_GT(L->PointCount(), 2);
  EXPECT_FALSE(Crosses(*L, *W));
  ExpectEnds(*L, TMyPoint{60, 120}, TMyPoint{300, 120});
  EXPECT_TRUE(test::PictureIsFresh(Cad));
}

}  // namespace
}  // namespace cad
