// The undo journal: what each action kind records, the sliding window of UndoRedoSize actions,
// snapshots, names and the renumbering of snapshot relations.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;

std::vector<int> ActionIds(const TZiVAD& Cad) {
  std::vector<int> R;
  for (const TSavedShape& Rec : Cad.Journal) R.push_back(Rec.ActionId);
  return R;
}

std::vector<String> Names(const TZiVAD& Cad) {
  std::vector<String> R;
  for (const TSavedShape& Rec : Cad.Journal) R.push_back(Rec.ShapeName);
  return R;
}

// Group G holds M1 and M2; M1 holds Sub. A stands alone. Built by hand, journal emptied.
struct TreeSurface : ::testing::Test {
  TZiVAD Cad;
  TMyShape* Sub = AddBox(Cad, "Sub", 0, 0, 5, 5);
  TMyShape* M1 = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  TMyShape* M2 = AddBox(Cad, "M2", 10, 0, 15, 5);
  TMyShape* G = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 15, 5));
  TMyShape* A = AddBox(Cad, "A", 30, 0, 35, 5);
  void SetUp() override {
    M1->SetName("M1");
    G->SetName("G");
    test::MakeGroup(M1, {Sub});
    test::MakeGroup(G, {M1, M2});
    Cad.ClearJournal();
  }
};

TEST_F(TreeSurface, EachActionKindRecordsItsShapes) {
  struct Row {
    const char* Kind;
    TArrMyShape Given;
    std::vector<String> Recorded;
  };
  const std::vector<Row> Rows = {
      // Given shapes from the last to the first, each followed by its members (pre-order).
      {"ACT_CHANGE", {A, G}, {"G", "M1", "Sub", "M2", "A"}},
      {"ACT_DELETE", {G}, {"G", "M1", "Sub", "M2"}},
      {"ACT_ADD", {A, G}, {"G", "A"}},
      {"ACT_GROUP", {G, A}, {"G"}},
      {"ACT_BRINGTOFRONT", {A, G}, {"A"}},
      {"ACT_BRINGTOFRONTBYSTEP", {A}, {"A"}},
      {"ACT_SENDTOBACK", {G}, {"G"}},
      {"ACT_SENDTOBACKBYSTEP", {M2}, {"M2"}},
      // Direct members only, in Children order.
      {"ACT_UNGROUP", {G, A}, {"M1", "M2"}},
      {"act_change", {G}, {}},
      {"ACT_RENAME", {G}, {}},
      // Kinds that use the first shape need one.
      {"ACT_GROUP", {}, {}},
      {"ACT_UNGROUP", {}, {}},
      {"ACT_ADD", {nullptr}, {}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Kind);
    Cad.ClearJournal();
    Cad.RecordAction(R.Given, R.Kind);
    EXPECT_EQ(Names(Cad), R.Recorded);
    for (const TSavedShape& Rec : Cad.Journal) {
      EXPECT_EQ(Rec.ActionId, 0);
      EXPECT_EQ(Rec.ActionKind, R.Kind);
    }
  }
}

TEST_F(TreeSurface, ASnapshotIsASeparateCopyWithoutConnectors) {
  TMyLinkLine* L = test::StoreConnector(Cad, {TMyPoint{0, 0}, TMyPoint{30, 0}});
  ASSERT_NE(L, nullptr);
  test::Attach(L, 0, M2, 0);
  test::Attach(L, 1, A, 0);
  Cad.ClearJournal();

  Cad.RecordAction({G, L}, ACT_CHANGE);
  ASSERT_EQ(Cad.Journal.size(), 5u);
  const TMyShape* LineSnap = Cad.Journal[0].Snapshot.get();
  const TMyShape* M2Snap = Cad.Journal[4].Snapshot.get();
  EXPECT_STREQ(LineSnap->ClassName(), "TMyLinkLine");
  EXPECT_NE(M2Snap, M2);
  EXPECT_EQ(M2Snap->ShapeId, M2->ShapeId);
  EXPECT_EQ(M2Snap->Points, M2->Points);
  EXPECT_EQ(M2Snap->ParentIndex, G->ShapeIndex);
  // The recorded shape had a connector; the snapshot has none.
  EXPECT_EQ(M2->LinkLines.size(), 1u);
  EXPECT_TRUE(M2Snap->LinkLines.empty());
  // The connector's own ends are kept.
  const auto* LS = static_cast<const TMyLinkLine*>(LineSnap);
  EXPECT_EQ(LS->StartShapeIndex, M2->ShapeIndex);
  EXPECT_EQ(LS->EndShapeIndex, A->ShapeIndex);
  EXPECT_EQ(Cad.Journal[1].Snapshot->Children, G->Children);
  // Snapshots never join the shape array.
  for (const auto& S : Cad.Shapes)
    for (const TSavedShape& Rec : Cad.Journal) EXPECT_NE(S.get(), Rec.Snapshot.get());
}

TEST(Journal, ElevenAdditionsKeepTheNewestTenNumberedFromZero) {
  TZiVAD Cad;
  for (int I = 0; I < 11; ++I) AddBox(Cad, "S" + std::to_string(I), 0, 0, 5, 5);
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Cad.Journal.front().ShapeName, "S1");
  EXPECT_EQ(Cad.Journal.back().ShapeName, "S10");
}

TEST(Journal, TheOldestActionGoesWithAllItsRecords) {
  TZiVAD Cad;
  Cad.SetUndoRedoSize(2);
  TMyShape* A = AddBox(Cad, "A", 0, 0, 5, 5);
  TMyShape* B = AddBox(Cad, "B", 0, 0, 5, 5);
  Cad.ClearJournal();
  Cad.RecordAction({A, B}, ACT_CHANGE);  // action 0: two records
  Cad.RecordAction({A}, ACT_CHANGE);     // action 1
  Cad.RecordAction({B}, ACT_CHANGE);     // action 0 goes, 1 becomes 0
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 1}));
  EXPECT_EQ(Names(Cad), (std::vector<String>{"A", "B"}));
}

TEST(Journal, AnActionThatRecordsNothingDoesNotPushOutAnother) {
  TZiVAD Cad;
  Cad.SetUndoRedoSize(3);
  for (int I = 0; I < 3; ++I) AddBox(Cad, "S" + std::to_string(I), 0, 0, 5, 5);
  ASSERT_EQ(Names(Cad), (std::vector<String>{"S0", "S1", "S2"}));
  Cad.RecordAction({Cad.ShapeByIndex(0)}, "ACT_UNKNOWN");
  Cad.RecordAction({}, ACT_CHANGE);
  // Known kinds whose shapes give no snapshot: a group without members, a class the journal
  // cannot clone.
  Cad.RecordAction({Cad.ShapeByIndex(0)}, ACT_UNGROUP);
  TMyShape Plain(&Cad);
  Cad.RecordAction({&Plain}, ACT_CHANGE);
  Cad.RecordAction({&Plain}, ACT_GROUP);
  EXPECT_EQ(Names(Cad), (std::vector<String>{"S0", "S1", "S2"}));
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 1, 2}));
}

TEST(Journal, SizeZeroClearsAndStopsRecordingUntilItIsRaisedAgain) {
  TZiVAD Cad;
  AddBox(Cad, "A", 0, 0, 5, 5);
  AddBox(Cad, "B", 0, 0, 5, 5);
  Cad.SetUndoRedoSize(0);
  EXPECT_TRUE(Cad.Journal.empty());
  AddBox(Cad, "C", 0, 0, 5, 5);
  Cad.TakeSnapshot(Cad.ShapeByIndex(0), ACT_CHANGE);
  EXPECT_TRUE(Cad.Journal.empty());
  Cad.SetUndoRedoSize(10);
  AddBox(Cad, "D", 0, 0, 5, 5);
  EXPECT_EQ(ActionIds(Cad), std::vector<int>{0});
  EXPECT_EQ(Cad.Journal[0].ShapeName, "D");
}

TEST(Journal, LoweringTheSizeTrimsToTheNewestActionsAtOnce) {
  TZiVAD Cad;
  for (int I = 0; I < 10; ++I) AddBox(Cad, "S" + std::to_string(I), 0, 0, 5, 5);
  Cad.SetUndoRedoSize(3);
  EXPECT_EQ(Names(Cad), (std::vector<String>{"S7", "S8", "S9"}));
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 1, 2}));
  // And the window keeps sliding at the new size.
  AddBox(Cad, "S10", 0, 0, 5, 5);
  EXPECT_EQ(Names(Cad), (std::vector<String>{"S8", "S9", "S10"}));
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 1, 2}));
  // Raising it keeps everything.
  Cad.SetUndoRedoSize(200);
  EXPECT_EQ(Cad.Journal.size(), 3u);
}

TEST(Journal, ShapeNamesAreCutTo255Characters) {
  TZiVAD Cad;
  const String Long = "N" + String(299, 'x');
  AddBox(Cad, Long, 0, 0, 5, 5);
  ASSERT_EQ(Cad.Journal.size(), 1u);
  EXPECT_EQ(Cad.Journal[0].ShapeName, Long.substr(0, 255));
  EXPECT_EQ(Cad.ShapeByIndex(0)->Name(), Long);
}

TEST(Journal, ASnapshotTakenAloneJoinsTheLatestAction) {
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 0, 0, 5, 5);
  Cad.ClearJournal();
  Cad.TakeSnapshot(A, ACT_CHANGE);
  Cad.TakeSnapshot(nullptr, ACT_CHANGE);
  EXPECT_EQ(ActionIds(Cad), std::vector<int>{0});
  AddBox(Cad, "B", 0, 0, 5, 5);
  Cad.TakeSnapshot(A, ACT_CHANGE);
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 1, 1}));
}

TEST_F(TreeSurface, RemovingAShapeKeepsEachActionNamingItsOwnShapes) {
  // Shapes: Sub 0, M1 1, M2 2, G 3, A 4, then a connector 5 from M2 to A.
  TMyLinkLine* L = test::StoreConnector(Cad, {TMyPoint{0, 0}, TMyPoint{30, 0}});
  ASSERT_NE(L, nullptr);
  test::Attach(L, 0, M2, 0);
  test::Attach(L, 1, A, 0);
  Cad.ClearJournal();
  Cad.RecordAction({L, G}, ACT_CHANGE);  // G, M1, Sub, M2, then the connector
  ASSERT_EQ(Names(Cad), (std::vector<String>{"G", "M1", "Sub", "M2", ""}));
  const TMyShape& GSnap = *Cad.Journal[0].Snapshot;
  const TMyShape& M1Snap = *Cad.Journal[1].Snapshot;
  const TMyShape& SubSnap = *Cad.Journal[2].Snapshot;
  const TMyShape& M2Snap = *Cad.Journal[3].Snapshot;
  const auto& LSnap = static_cast<const TMyLinkLine&>(*Cad.Journal[4].Snapshot);
  // The snapshots name places in the drawing as it would be with the action's removed shapes
  // back where they stood: a live shape's snapshot names it after those places are skipped.
  const auto ExpectLiveSnapshotsNameTheirShapes = [&] {
    std::vector<int> Absent;
    for (const TSavedShape& Rec : Cad.Journal)
      if (Cad.IndexOfShapeId(Rec.Snapshot->ShapeId) < 0) Absent.push_back(Rec.Snapshot->ShapeIndex);
    for (const TSavedShape& Rec : Cad.Journal) {
      const TMyShape& Snap = *Rec.Snapshot;
      const int Live = Cad.IndexOfShapeId(Snap.ShapeId);
      if (Live < 0) continue;
      SCOPED_TRACE(Rec.ShapeName);
      const int Skipped = int(std::count_if(Absent.begin(), Absent.end(),
                                            [&](int Place) { return Place < Snap.ShapeIndex; }));
      EXPECT_EQ(Snap.ShapeIndex - Skipped, Live);
      EXPECT_NE(Snap.ParentIndex, Snap.ShapeIndex);
      for (std::uint32_t K : Snap.Children) EXPECT_NE(int(K), Snap.ShapeIndex);
    }
  };

  // Sub is one of the action's shapes: its place and every reference to it stay.
  Cad.RemoveShapeAt(Sub->ShapeIndex);
  EXPECT_EQ(GSnap.ShapeIndex, 3);
  EXPECT_EQ(GSnap.Children, (TMyShapeNo{1, 2}));
  EXPECT_EQ(M1Snap.ShapeIndex, 1);
  EXPECT_EQ(M1Snap.Children, TMyShapeNo{0});
  EXPECT_EQ(M1Snap.ParentIndex, 3);
  EXPECT_EQ(SubSnap.ShapeIndex, 0);
  EXPECT_EQ(SubSnap.ParentIndex, 1);
  EXPECT_EQ(M2Snap.ParentIndex, 3);
  EXPECT_EQ(LSnap.ShapeIndex, 5);
  EXPECT_EQ(LSnap.StartShapeIndex, 2);
  EXPECT_EQ(LSnap.EndShapeIndex, 4);
  ExpectLiveSnapshotsNameTheirShapes();

  // A is not: the references to it go, the places above it move down.
  Cad.RemoveShapeAt(A->ShapeIndex);
  EXPECT_EQ(LSnap.ShapeIndex, 4);
  EXPECT_EQ(LSnap.EndShapeIndex, -1);
  EXPECT_EQ(LSnap.EndAnchor, -1);
  EXPECT_EQ(LSnap.StartShapeIndex, 2);
  EXPECT_EQ(LSnap.StartAnchor, 0);
  EXPECT_EQ(GSnap.ShapeIndex, 3);
  ExpectLiveSnapshotsNameTheirShapes();

  // G is the action's again: its members still name it and it still names them.
  Cad.RemoveShapeAt(G->ShapeIndex);
  EXPECT_EQ(GSnap.ShapeIndex, 3);
  EXPECT_EQ(GSnap.Children, (TMyShapeNo{1, 2}));
  EXPECT_EQ(M1Snap.ParentIndex, 3);
  EXPECT_EQ(M2Snap.ParentIndex, 3);
  EXPECT_EQ(SubSnap.ShapeIndex, 0);
  ExpectLiveSnapshotsNameTheirShapes();
}

TEST(Journal, DeletingAGroupRecordsItAndAllItsMembersAsOneAction) {
  TZiVAD Cad;
  TMyShape* Sub = AddBox(Cad, "Sub", 0, 0, 5, 5);
  TMyShape* M = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  TMyShape* G = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  M->SetName("M");
  G->SetName("G");
  test::MakeGroup(M, {Sub});
  test::MakeGroup(G, {M});
  Cad.ClearJournal();
  ASSERT_TRUE(Cad.DeleteShape(G->ShapeId, true));
  EXPECT_EQ(Names(Cad), (std::vector<String>{"G", "M", "Sub"}));
  EXPECT_EQ(ActionIds(Cad), (std::vector<int>{0, 0, 0}));
  for (const TSavedShape& Rec : Cad.Journal) EXPECT_EQ(Rec.ActionKind, "ACT_DELETE");
  EXPECT_EQ(Cad.ShapeCount(), 0);
}

// A snapshot holds its own gradient picture, lines and user data: changing the shape's in place
// later leaves it alone, and undoing a deletion brings back what the shape had, and nothing where
// it had nothing.
TEST(Journal, SnapshotsKeepTheirOwnPictureLinesAndUserData) {
  TZiVAD Cad;
  TMyShape* Rich = AddBox(Cad, "Rich", 0, 0, 40, 20);
  TMyShape* Plain = AddBox(Cad, "Plain", 50, 0, 90, 20);
  Rich->SetColorBegin(clRed);
  Rich->SetGradientStyle(TGradientStyle::gsLinearH);
  Rich->MultiInfo().Add("line");
  Rich->UserData()->AddItem("k", "v");
  const TColor LeftPixel = Rich->FillBitmap->Canvas().Pixel(0, 0);
  Cad.ClearJournal();

  Cad.RecordAction({Plain, Rich}, ACT_CHANGE);
  ASSERT_EQ(Names(Cad), (std::vector<String>{"Rich", "Plain"}));
  const TMyShape& RichSnap = *Cad.Journal[0].Snapshot;
  const TMyShape& PlainSnap = *Cad.Journal[1].Snapshot;
  Rich->MultiInfo().Clear();
  Rich->UserData()->Items.clear();
  Rich->FillBitmap->Canvas().SetPixel(0, 0, clLime);
  Plain->MultiInfo().Add("later");
  Plain->UserData()->AddItem("later", "x");
  EXPECT_EQ(RichSnap.MultiInfo().Text(), "line\n");
  EXPECT_EQ(RichSnap.UserData()->Items, (std::vector<TUserDataRecord>{{"k", "v"}}));
  EXPECT_EQ(RichSnap.FillBitmap->Canvas().Pixel(0, 0), LeftPixel);
  EXPECT_EQ(PlainSnap.MultiInfo().Count(), 0);
  EXPECT_EQ(PlainSnap.UserData()->ItemCount(), 0);
  EXPECT_TRUE(PlainSnap.FillBitmap->Empty());

  // Deleted and brought back: the user data and the picture as they were, no lines made.
  Rich->UserData()->AddItem("k", "v");
  Rich->FillBitmap->Canvas().SetPixel(0, 0, LeftPixel);
  Plain->MultiInfo().Clear();
  Plain->UserData()->Items.clear();
  ASSERT_TRUE(Cad.DeleteShape(Rich->ShapeId, true));
  ASSERT_TRUE(Cad.DeleteShape(Plain->ShapeId, true));
  ASSERT_TRUE(Cad.Undo());
  ASSERT_TRUE(Cad.Undo());
  const TMyShape* R = Cad.ShapeByName("Rich");
  const TMyShape* P = Cad.ShapeByName("Plain");
  ASSERT_NE(R, nullptr);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(R->MultiInfo().Count(), 0);
  ASSERT_NE(R->UserData(), nullptr);
  EXPECT_EQ(R->UserData()->Items, (std::vector<TUserDataRecord>{{"k", "v"}}));
  EXPECT_EQ(R->GradientStyle(), TGradientStyle::gsLinearH);
  ASSERT_FALSE(R->FillBitmap->Empty());
  EXPECT_EQ(R->FillBitmap->Canvas().Pixel(0, 0), LeftPixel);
  EXPECT_EQ(P->MultiInfo().Count(), 0);
  ASSERT_NE(P->UserData(), nullptr);
  EXPECT_EQ(P->UserData()->ItemCount(), 0);
  EXPECT_TRUE(P->FillBitmap->Empty());
}

}  // namespace
}  // namespace cad
