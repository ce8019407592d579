// Deleting many shapes in one call leaves the surface and its journal exactly as deleting the same
// shapes one by one does: shapes, positions, every relation, and the journal's snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Attach;
using test::Box;
using test::MakeGroup;
using test::Store;
using test::StoreConnector;

// 0..3 boxes b0..b3, 4 group g holding b1 and b2, 5 connector c from b0 to b3, 6 locked box lk,
// 7 connector d from b3 to b7, 8 box b7; with the journal of building it.
void Build(TZiVAD& Cad) {
  Cad.SetBounds(0, 0, 400, 400);
  std::vector<TMyShape*> B;
  for (int i = 0; i < 4; ++i)
    B.push_back(
        AddBox(Cad, "b" + std::to_string(i), Single(10 + 40 * i), 10, Single(40 + 40 * i), 40));
  TMyShape* G = Store<TMyGroup>(Cad, Box(50, 10, 120, 40));
  G->SetName("g");
  MakeGroup(G, {B[1], B[2]});
  TMyLinkLine* C = StoreConnector(Cad, {TMyPoint{25, 40}, TMyPoint{145, 40}});
  C->SetName("c");
  Attach(C, 0, B[0], 0);
  Attach(C, 1, B[3], 0);
  AddBox(Cad, "lk", 10, 100, 40, 130)->SetLocked(true);
  TMyLinkLine* D = StoreConnector(Cad, {TMyPoint{145, 40}, TMyPoint{300, 100}});
  D->SetName("d");
  TMyShape* B7 = AddBox(Cad, "b7", 290, 90, 320, 120);
  Attach(D, 0, B[3], 1);
  Attach(D, 1, B7, 0);
  Cad.ClearSelection();
}

// Everything a removal renumbers, of a shape or a snapshot.
std::string Relations(const TMyShape& S) {
  std::string R = S.Name() + " at " + std::to_string(S.ShapeIndex) + " parent " +
                  std::to_string(S.ParentIndex) + " children";
  for (const std::uint32_t K : S.Children) R += " " + std::to_string(K);
  R += " lines";
  for (const std::uint32_t K : S.LinkLines) R += " " + std::to_string(K);
  if (const auto* L = ShapeCast<TMyLinkLine>(&S))
    R += " ends " + std::to_string(L->StartShapeIndex) + "/" + std::to_string(L->StartAnchor) +
         " " + std::to_string(L->EndShapeIndex) + "/" + std::to_string(L->EndAnchor);
  return R;
}

std::vector<std::string> State(const TZiVAD& Cad) {
  std::vector<std::string> Out;
  for (const auto& S : Cad.Shapes) Out.push_back("shape " + Relations(*S));
  for (const TSavedShape& J : Cad.Journal)
    Out.push_back("journal " + std::to_string(J.ActionId) + " " + J.ActionKind + " " + J.ShapeName +
                  " " + (J.Snapshot ? Relations(*J.Snapshot) : std::string("-")));
  return Out;
}

// Shapes and their relations only, for comparing after undo and redo.
std::vector<std::string> ShapesOf(const TZiVAD& Cad) {
  std::vector<std::string> Out;
  for (const auto& S : Cad.Shapes) Out.push_back(Relations(*S));
  return Out;
}

TEST(BatchDeletion, LeavesWhatOneByOneDeletionLeaves) {
  // Before: deleted one by one in both first, so that the journal holds shapes no longer live.
  struct TCase {
    std::vector<std::string> Before, Names;
  };
  const std::vector<TCase> Cases{
      {{}, {"b0"}},
      {{}, {"b0", "b3"}},
      {{}, {"g", "c"}},
      {{}, {"b2", "d", "b0"}},
      {{}, {"b7", "lk", "b3", "g"}},
      {{}, {"b0", "b1", "b2", "b3", "g", "c", "lk", "d", "b7"}},
      {{"b1"}, {"b0", "g"}},
      {{"c", "b7"}, {"b3", "b0"}},
      {{"d"}, {"b2", "b7"}},
  };
  // A window of 3 actions drops the oldest steps while the batch is still marking shapes.
  for (const Byte Window : {Byte(10), Byte(3)})
    for (const TCase& Case : Cases) {
      std::string Label = "window " + std::to_string(Window) + ": ";
      for (const std::string& N : Case.Before) Label += N + " ";
      Label += "| ";
      for (const std::string& N : Case.Names) Label += N + " ";
      SCOPED_TRACE(Label);
      TZiVAD One, Batch;
      Build(One);
      Build(Batch);
      One.SetUndoRedoSize(Window);
      Batch.SetUndoRedoSize(Window);
      for (const std::string& N : Case.Before) {
        ASSERT_TRUE(One.DeleteShape(One.ShapeByName(N)->ShapeId, true));
        ASSERT_TRUE(Batch.DeleteShape(Batch.ShapeByName(N)->ShapeId, true));
      }
      std::vector<int> Ids;
      for (const std::string& N : Case.Names) Ids.push_back(One.ShapeByName(N)->ShapeId);
      int Deleted = 0;
      for (const int Id : Ids) Deleted += One.DeleteShape(Id, true) ? 1 : 0;
      EXPECT_EQ(Batch.DeleteShapes(Ids, true), Deleted);
      EXPECT_EQ(State(Batch), State(One));
      for (int I = 0; I < Batch.ShapeCount(); ++I) {
        const TMyShape* S = Batch.ShapeByIndex(I);
        EXPECT_EQ(Batch.IndexOfShapeId(S->ShapeId), I);
      }
      // Undoing every action, then redoing them, passes through the same drawings.
      while (One.CanUndo()) {
        ASSERT_TRUE(Batch.CanUndo());
        EXPECT_EQ(One.Undo(), Batch.Undo());
        EXPECT_EQ(ShapesOf(Batch), ShapesOf(One));
      }
      EXPECT_FALSE(Batch.CanUndo());
      while (One.CanRedo()) {
        EXPECT_EQ(One.Redo(), Batch.Redo());
        EXPECT_EQ(ShapesOf(Batch), ShapesOf(One));
      }
    }
}

// A handler that deletes another listed shape first: that shape is deleted once, and the call
// counts only what it deleted itself.
TEST(BatchDeletion, HandlerDeletingAListedShapeLeavesItDeletedOnce) {
  TZiVAD Cad;
  Build(Cad);
  const int B0 = Cad.ShapeByName("b0")->ShapeId, B7 = Cad.ShapeByName("b7")->ShapeId;
  int Calls = 0;
  Cad.OnShapeDeleted = [&](TMyShape* S) {
    ++Calls;
    if (S->Name() == "b0") Cad.DeleteShape(B7, false);
  };
  EXPECT_EQ(Cad.DeleteShapes({B0, B7}, true), 1);
  EXPECT_EQ(Calls, 2);  // b0's, then b7's from inside it
  EXPECT_EQ(Cad.ShapeByName("b0"), nullptr);
  EXPECT_EQ(Cad.ShapeByName("b7"), nullptr);
  for (int I = 0; I < Cad.ShapeCount(); ++I) EXPECT_EQ(Cad.ShapeByIndex(I)->ShapeIndex, I);
}

}  // namespace
}  // namespace cad
