// Deleting shapes and layers: members, locks, connectors, events, and that no reference is left
// naming a removed or shifted position.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;
using test::MessageCapture;
using test::StoreConnector;

// Names of the shapes in z-order.
std::vector<String> Order(const TZiVAD& Cad) {
  std::vector<String> R;
  for (const auto& S : Cad.Shapes) R.push_back(S->Name());
  return R;
}

std::vector<String> Names(const TZiVAD& Cad) {
  std::vector<String> R;
  for (const TSavedShape& Rec : Cad.Journal) R.push_back(Rec.ShapeName);
  return R;
}

// Every shape sits where its ShapeIndex says.
void ExpectIndicesTrue(const TZiVAD& Cad) {
  for (int I = 0; I < Cad.ShapeCount(); ++I) EXPECT_EQ(Cad.Shapes[size_t(I)]->ShapeIndex, I);
}

// Before: 0 Before, 1 Sub, 2 Locked (holds Sub), 3 Free, 4 Group (holds Locked and Free), 5 After,
// 6 Line from Free to After.
struct GroupSurface : ::testing::Test {
  TZiVAD Cad;
  TMyShape* Before = AddBox(Cad, "Before", 0, 0, 5, 5);
  TMyShape* Sub = AddBox(Cad, "Sub", 0, 0, 5, 5);
  TMyShape* Locked = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  TMyShape* Free = AddBox(Cad, "Free", 0, 0, 5, 5);
  TMyShape* Group = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  TMyShape* After = AddBox(Cad, "After", 0, 0, 5, 5);
  TMyLinkLine* Line = StoreConnector(Cad);
  void SetUp() override {
    Locked->SetName("Locked");
    Group->SetName("Group");
    Line->SetName("Line");
    test::MakeGroup(Locked, {Sub});
    test::MakeGroup(Group, {Locked, Free});
    test::Attach(Line, 0, Free, 0);
    test::Attach(Line, 1, After, 2);
    Cad.LockShapeTree(Locked, true);
    Sub->SetLockedState(false);  // a locked member whose own member is not locked
  }
};

TEST_F(GroupSurface, DeletingAGroupTakesItsUnlockedMembersAndKeepsTheLockedOne) {
  std::vector<String> Deleted;
  Cad.OnShapeDeleted = [&](TMyShape* S) {
    // Raised first, while everything is still in place.
    EXPECT_EQ(Cad.ShapeCount(), 7);
    Deleted.push_back(S->Name());
  };
  Cad.SelectShape(Group);
  Cad.ActiveShape = Free;
  Cad.SelectedChild = Free;
  Cad.ClickThroughShape = Sub;
  Cad.LitAnchorShape = Free;
  Cad.LitAnchorIndex = 0;

  ASSERT_TRUE(Cad.DeleteShape(Group->ShapeId, false));
  EXPECT_EQ(Deleted, std::vector<String>{"Group"});
  EXPECT_EQ(Order(Cad), (std::vector<String>{"Before", "Locked", "After", "Line"}));
  ExpectIndicesTrue(Cad);

  // The locked member stays, no longer naming the removed group; its removed member is gone from
  // it.
  EXPECT_EQ(Locked->ParentIndex, -1);
  EXPECT_TRUE(Locked->Children.empty());
  // The connector lost its start with Free and still ends on After, now at index 2.
  EXPECT_EQ(Line->StartShapeIndex, -1);
  EXPECT_EQ(Line->StartAnchor, -1);
  EXPECT_EQ(Line->EndShapeIndex, 2);
  EXPECT_EQ(Line->EndAnchor, 2);
  EXPECT_EQ(After->LinkLines, TMyShapeNo{3});

  // Nothing the surface keeps points at a freed shape.
  EXPECT_TRUE(Cad.Selection.empty());
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  EXPECT_EQ(Cad.SelectedChild, nullptr);
  EXPECT_EQ(Cad.ClickThroughShape, nullptr);
  EXPECT_EQ(Cad.LitAnchorShape, nullptr);
  EXPECT_EQ(Cad.LitAnchorIndex, -1);
}

TEST_F(GroupSurface, ALockedShapeOrAnUnknownIdIsNotDeleted) {
  int Deleted = 0;
  Cad.OnShapeDeleted = [&](TMyShape*) { ++Deleted; };
  EXPECT_FALSE(Cad.DeleteShape(Locked->ShapeId, true));
  EXPECT_FALSE(Cad.DeleteShape(999, true));
  EXPECT_EQ(Deleted, 0);
  EXPECT_EQ(Cad.ShapeCount(), 7);
}

TEST_F(GroupSurface, DeletingAShapeFreesTheConnectorEndOnIt) {
  ASSERT_TRUE(Cad.DeleteShape(After->ShapeId, false));
  EXPECT_EQ(Order(Cad), (std::vector<String>{"Before", "Sub", "Locked", "Free", "Group", "Line"}));
  EXPECT_EQ(Line->EndShapeIndex, -1);
  EXPECT_EQ(Line->EndAnchor, -1);
  EXPECT_EQ(Line->StartShapeIndex, 3);
  EXPECT_EQ(Free->LinkLines, TMyShapeNo{5});
  // Group relations below the removed position are untouched.
  EXPECT_EQ(Group->Children, (TMyShapeNo{2, 3}));
  EXPECT_EQ(Free->ParentIndex, 4);
}

TEST_F(GroupSurface, DeletingAConnectorTakesItOutOfBothShapes) {
  // A second connector after the first, so its index must move down in the shapes it touches.
  TMyLinkLine* Second = StoreConnector(Cad);
  test::Attach(Second, 0, After, 0);
  test::Attach(Second, 1, Free, 1);
  ASSERT_EQ(Free->LinkLines, (TMyShapeNo{6, 7}));
  ASSERT_TRUE(Cad.DeleteShape(Line->ShapeId, false));
  EXPECT_EQ(Free->LinkLines, TMyShapeNo{6});
  EXPECT_EQ(After->LinkLines, TMyShapeNo{6});
  EXPECT_EQ(Second->ShapeIndex, 6);
  EXPECT_EQ(Second->StartShapeIndex, After->ShapeIndex);
  EXPECT_EQ(Second->EndShapeIndex, Free->ShapeIndex);
}

TEST_F(GroupSurface, RemovingAPositionDropsEveryReferenceToIt) {
  // References that the deletion walk would normally have cleared first: RemoveShapeAt must not
  // leave them naming the removed position (or, after the shift, the next shape).
  Before->Children.push_back(std::uint32_t(After->ShapeIndex));
  Before->LinkLines.push_back(std::uint32_t(Line->ShapeIndex));
  const int AfterId = After->ShapeId;
  Cad.RemoveShapeAt(After->ShapeIndex);
  EXPECT_EQ(Cad.IndexOfShapeId(AfterId), -1);
  EXPECT_TRUE(Before->Children.empty());
  EXPECT_EQ(Before->LinkLines, TMyShapeNo{5});
  EXPECT_EQ(Line->EndShapeIndex, -1);
  EXPECT_EQ(Line->EndAnchor, -1);
  EXPECT_EQ(Line->ShapeIndex, 5);

  Cad.RemoveShapeAt(Group->ShapeIndex);
  EXPECT_EQ(Locked->ParentIndex, -1);
  EXPECT_EQ(Free->ParentIndex, -1);
  ExpectIndicesTrue(Cad);
  Cad.RemoveShapeAt(-1);
  Cad.RemoveShapeAt(Cad.ShapeCount());
  EXPECT_EQ(Cad.ShapeCount(), 5);
}

TEST_F(GroupSurface, OnShapeDeletedMayDeleteTheShapeItself) {
  Cad.OnShapeDeleted = [&](TMyShape* S) {
    Cad.OnShapeDeleted = nullptr;
    Cad.DeleteShape(S->ShapeId, false);
  };
  EXPECT_FALSE(Cad.DeleteShape(Before->ShapeId, false));
  EXPECT_EQ(Cad.ShapeCount(), 6);
  ExpectIndicesTrue(Cad);
}

TEST(Deletion, DeletingALayerDeletesItsShapesLockedOrNotAndMovesTheCurrentLayer) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 200, 100);
  AddBox(Cad, "OnZero", 0, 0, 5, 5);
  Cad.AddLayer("One", true);
  TMyShape* A = AddBox(Cad, "A", 0, 0, 5, 5);
  AddBox(Cad, "B", 0, 0, 5, 5);
  Cad.AddLayer("Two", true);
  A->SetLocked(true);
  Cad.ClearJournal();

  std::vector<std::string> Log;
  Cad.OnShapeDeleted = [&](TMyShape* S) { Log.push_back("shape " + S->Name()); };
  Cad.OnDeleteLayer = [&](int Id, const String& Name, bool) {
    Log.push_back("layer " + std::to_string(Id) + Name +
                  " left=" + std::to_string(Cad.LayerCount()));
  };
  EXPECT_FALSE(Cad.DeleteLayer(7));
  EXPECT_TRUE(Log.empty());

  Cad.Repaint();
  ASSERT_TRUE(Cad.DeleteLayer(1));
  EXPECT_EQ(Log, (std::vector<std::string>{"shape A", "shape B", "layer 1One left=2"}));
  EXPECT_EQ(Order(Cad), std::vector<String>{"OnZero"});
  // Journalled: one action per deleted shape.
  EXPECT_EQ(Names(Cad), (std::vector<String>{"A", "B"}));
  // The first remaining layer becomes current.
  EXPECT_EQ(Cad.CurrentLayerId, 0);
  EXPECT_TRUE(Cad.PendingInvalidation().has_value());

  ASSERT_TRUE(Cad.DeleteLayer(0));
  EXPECT_EQ(Cad.CurrentLayerId, 2);
  ASSERT_TRUE(Cad.DeleteLayer(2));
  EXPECT_EQ(Cad.CurrentLayerId, -1);
  EXPECT_EQ(Cad.ShapeCount(), 0);

  MessageCapture Messages;
  EXPECT_EQ(AddBox(Cad, "Homeless", 0, 0, 5, 5), nullptr);
  EXPECT_EQ(Messages.Texts, std::vector<String>{"Error!There is no Layer!"});
}

TEST(Deletion, DeletingALayerTakesALockedMemberOfAnUnlockedGroup) {
  TZiVAD Cad;
  AddBox(Cad, "OnZero", 0, 0, 5, 5);
  Cad.AddLayer("One", true);
  TMyShape* Member = AddBox(Cad, "Member", 0, 0, 5, 5);
  TMyShape* Group = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  test::MakeGroup(Group, {Member});
  Cad.LockShapeTree(Member, true);
  ASSERT_FALSE(Group->Locked());

  ASSERT_TRUE(Cad.DeleteLayer(1));
  // Nothing is left behind on a layer that no longer exists.
  EXPECT_EQ(Order(Cad), std::vector<String>{"OnZero"});
  ExpectIndicesTrue(Cad);
}

// Each shape of a deletion goes from the place it really holds: neither a ShapeIndex written by a
// host nor an id shared with another shape may point the removal elsewhere.
TEST(Deletion, DeleteShapeRemovesTheShapesOfTheWalkWhereTheyAre) {
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 0, 0, 5, 5);
  TMyShape* B = AddBox(Cad, "B", 0, 0, 5, 5);
  AddBox(Cad, "C", 0, 0, 5, 5);
  B->ShapeIndex = 5;  // past the end
  EXPECT_EQ(Cad.IndexOfShapeId(B->ShapeId), 1);
  ASSERT_TRUE(Cad.DeleteShape(B->ShapeId, true));
  EXPECT_EQ(Order(Cad), (std::vector<String>{"A", "C"}));
  ExpectIndicesTrue(Cad);

  // A member that shares its id with an earlier shape: the member goes, not the earlier one.
  TMyShape* Member = AddBox(Cad, "Member", 0, 0, 5, 5);
  TMyShape* Group = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  Group->SetName("Group");
  test::MakeGroup(Group, {Member});
  Member->ShapeId = A->ShapeId;
  ASSERT_TRUE(Cad.DeleteShape(Group->ShapeId, false));
  EXPECT_EQ(Order(Cad), (std::vector<String>{"A", "C"}));
  ExpectIndicesTrue(Cad);
}

TEST(Deletion, DeleteAllLayersEmptiesTheSurfaceAndRestartsTheLayerIds) {
  TZiVAD Cad;
  AddBox(Cad, "A", 0, 0, 5, 5);
  Cad.AddLayer("One", false);
  AddBox(Cad, "B", 0, 0, 5, 5);
  std::vector<int> Deleted;
  Cad.OnDeleteLayer = [&](int Id, const String&, bool) { Deleted.push_back(Id); };
  ASSERT_TRUE(Cad.DeleteAllLayers());
  EXPECT_EQ(Deleted, (std::vector<int>{0, 1}));
  EXPECT_EQ(Cad.ShapeCount(), 0);
  EXPECT_EQ(Cad.LayerCount(), 0);
  EXPECT_EQ(Cad.CurrentLayerId, -1);
  EXPECT_EQ(Cad.NextLayerId, 0);
  EXPECT_EQ(Cad.AddLayer("Fresh", true), 0);
  EXPECT_TRUE(Cad.DeleteAllLayers());
  EXPECT_TRUE(Cad.DeleteAllLayers());  // none left: True
}

TEST(Deletion, LayersAreDeletedByTheirWholeId) {
  TZiVAD Cad;
  for (int I = 1; I <= 300; ++I) {
    ASSERT_EQ(Cad.AddLayer("L" + std::to_string(I), true), I);
    if (I != 44 && I != 300) {
      ASSERT_TRUE(Cad.DeleteLayer(I));
    }
  }
  ASSERT_EQ(Cad.LayerCount(), 3);
  // 300 and 44 share their low byte; each is found as itself.
  ASSERT_TRUE(Cad.DeleteLayer(300));
  EXPECT_EQ(Cad.LayerCount(), 2);
  EXPECT_EQ(Cad.IndexOfLayer(44), 1);
  EXPECT_FALSE(Cad.DeleteLayer(300));
}

}  // namespace
}  // namespace cad
