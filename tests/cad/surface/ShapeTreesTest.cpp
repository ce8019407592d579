// Operations on a shape with its members: rotation, mirroring, and connector ends following the
// anchors of the shapes they are attached to.
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;

void ExpectNear(TMyPoint A, TMyPoint B) {
  EXPECT_NEAR(A.X, B.X, 1e-3);
  EXPECT_NEAR(A.Y, B.Y, 1e-3);
}

// Group G (box 0,0..40,20) holds Locked (left) and Free (right).
struct GroupTree : ::testing::Test {
  TZiVAD Cad;
  TMyShape* Locked = AddBox(Cad, "Locked", 0, 0, 10, 20);
  TMyShape* Free = AddBox(Cad, "Free", 30, 0, 40, 20);
  TMyShape* G = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 40, 20));
  void SetUp() override {
    G->SetName("G");
    test::MakeGroup(G, {Locked, Free});
    Locked->SetLocked(true);
    Cad.ClearJournal();
  }
};

TEST_F(GroupTree, RotatingATreeSkipsLockedShapesButNotTheirSiblings) {
  const TArrMyPoint LockedBefore = Locked->Points, FreeBefore = Free->Points, GBefore = G->Points;
  const TMyPoint C{20, 10};
  Cad.RotateShapeTree(G, C, 0.25);
  EXPECT_EQ(Locked->Points, LockedBefore);
  EXPECT_FLOAT_EQ(Locked->Angle(), 0);
  for (size_t I = 0; I < 4; ++I) {
    ExpectNear(Free->Points[I], RotatePoint(FreeBefore[I], C, 0.25f));
    ExpectNear(G->Points[I], RotatePoint(GBefore[I], C, 0.25f));
  }
  EXPECT_FLOAT_EQ(Free->Angle(), 0.25f);
  EXPECT_TRUE(Cad.Journal.empty());  // no journal entry for a rotation tree

  // Through a member's Angle: it turns about its outermost group's centre.
  const TArrMyPoint FreeNow = Free->Points;
  const TMyPoint GC = G->GetCentre();
  Free->SetAngle(0.25f);
  for (size_t I = 0; I < 4; ++I) ExpectNear(Free->Points[I], RotatePoint(FreeNow[I], GC, 0.25f));
}

TEST_F(GroupTree, FlippingJournalsTheTreeAndMirrorsEveryUnlockedShape) {
  Cad.FlipShapeHorizontal(G);
  ASSERT_EQ(Cad.Journal.size(), 3u);
  EXPECT_EQ(Cad.Journal[0].ShapeName, "G");
  EXPECT_EQ(Cad.Journal[0].ActionKind, "ACT_CHANGE");
  EXPECT_TRUE(G->IsFlipHorz());
  EXPECT_TRUE(Free->IsFlipHorz());
  EXPECT_FALSE(Locked->IsFlipHorz());

  Cad.FlipShapeVertical(Free);
  EXPECT_TRUE(Free->IsFlipVert());
  EXPECT_FALSE(G->IsFlipVert());
  EXPECT_EQ(Cad.Journal.back().ActionId, 1);

  // Through the property: whatever the value, the shape mirrors and the flag toggles.
  Free->SetIsFlipHorz(true);
  EXPECT_FALSE(Free->IsFlipHorz());
  EXPECT_EQ(Cad.Journal.back().ActionId, 2);

  Cad.FlipShapeHorizontal(nullptr);
  EXPECT_EQ(Cad.Journal.back().ActionId, 2);
}

TEST(ShapeTrees, ConnectorsAreNeitherFlippedNorJournalled) {
  TZiVAD Cad;
  TMyShape* L = test::StoreByClass(Cad, "TMyLinkLine", {TMyPoint{0, 0}, TMyPoint{20, 10}});
  Cad.ClearJournal();
  const TArrMyPoint Before = L->Points;
  Cad.FlipShapeHorizontal(L);
  Cad.FlipShapeVertical(L);
  EXPECT_TRUE(Cad.Journal.empty());
  EXPECT_EQ(L->Points, Before);
  EXPECT_FALSE(L->IsFlipHorz());
}

TEST(ShapeTrees, AttachedConnectorEndsFollowTheAnchorsOfTheirShapes) {
  TZiVAD Cad;
  Cad.SetZoom(2);
  TMyShape* Member = AddBox(Cad, "Member", 0, 0, 10, 10);
  TMyShape* Other = AddBox(Cad, "Other", 100, 0, 110, 10);
  TMyShape* Group = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 10, 10));
  test::MakeGroup(Group, {Member});
  Member->Anchors = {TMyPoint{0, 5}, TMyPoint{10, 5}};
  Other->Anchors = {TMyPoint{100, 5}};
  TMyLinkLine* Both =
      test::StoreConnector(Cad, {TMyPoint{10, 5}, TMyPoint{50, 5}, TMyPoint{100, 5}});
  test::Attach(Both, 0, Member, 1);
  test::Attach(Both, 1, Other, 0);
  // One end on the member, the other free; and one whose anchor number names no anchor.
  TMyLinkLine* Half = test::StoreConnector(Cad, {TMyPoint{0, 5}, TMyPoint{0, 60}});
  test::Attach(Half, 0, Member, 0);
  TMyLinkLine* Stale = test::StoreConnector(Cad, {TMyPoint{3, 3}, TMyPoint{4, 4}});
  test::Attach(Stale, 1, Member, 7);

  Member->MoveBy(20, 40);  // device pixels: logical (10, 20) at zoom 2
  Other->MoveBy(-10, 0);
  Cad.UpdateLinkLines(Group);  // the member's connectors are updated through its group

  EXPECT_EQ(Member->Anchors[1], (TMyPoint{20, 25}));
  EXPECT_EQ(Both->Points.front(), Member->Anchors[1]);
  EXPECT_EQ(Both->Points.back(), Other->Anchors[0]);
  EXPECT_EQ(Both->Points.back(), (TMyPoint{95, 5}));
  EXPECT_EQ(Half->Points.front(), Member->Anchors[0]);
  EXPECT_EQ(Half->Points.back(), (TMyPoint{0, 60}));
  EXPECT_EQ(Stale->Points, (TArrMyPoint{TMyPoint{3, 3}, TMyPoint{4, 4}}));
}

TEST(ShapeTrees, FlippingAGroupTakesConnectorsToTheMirroredAnchorsOfItsMembers) {
  struct Row {
    const char* Name;
    void (TZiVAD::*Flip)(TMyShape*);
    TMyPoint Mirrored;  // the member's anchor (10, 4), mirrored about the group's centre (20, 5)
  };
  const Row Rows[] = {{"horizontal", &TZiVAD::FlipShapeHorizontal, {30, 4}},
                      {"vertical", &TZiVAD::FlipShapeVertical, {10, 6}}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TZiVAD Cad;
    Cad.SetZoom(2);  // device and logical positions differ
    TMyShape* Member = AddBox(Cad, "Member", 0, 0, 10, 10);
    TMyShape* Sibling = AddBox(Cad, "Sibling", 30, 0, 40, 10);
    TMyShape* Group = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 40, 10));
    test::MakeGroup(Group, {Member, Sibling});
    Member->Anchors = {TMyPoint{10, 4}};
    Sibling->Anchors = {TMyPoint{30, 4}};
    TMyLinkLine* L = test::StoreConnector(Cad, {TMyPoint{10, 4}, TMyPoint{20, 4}, TMyPoint{30, 4}});
    test::Attach(L, 0, Member, 0);
    test::Attach(L, 1, Sibling, 0);

    (Cad.*R.Flip)(Group);

    EXPECT_EQ(Member->Anchors[0], R.Mirrored);
    EXPECT_EQ(L->ZoomedPoint(0), Member->ZoomedAnchor(0));
    EXPECT_EQ(L->Points.front(), R.Mirrored);
    EXPECT_EQ(L->ZoomedPoint(L->PointCount() - 1), Sibling->ZoomedAnchor(0));
    // The connector is routed again between the new anchors, in horizontal and vertical legs.
    for (int I = 0; I + 1 < L->PointCount(); ++I)
      EXPECT_TRUE(L->Points[size_t(I)].X == L->Points[size_t(I) + 1].X ||
                  L->Points[size_t(I)].Y == L->Points[size_t(I) + 1].Y)
          << I;
  }
}

}  // namespace
}  // namespace cad
