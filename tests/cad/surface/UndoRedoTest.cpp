// Undo and redo restore the drawing exactly; grouping, ungrouping and the z-order keep every
// relation; the journal keeps the structure of what one action recorded.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;
using test::CanonicalDump;

// A: a box; G: a group of M (a group holding Sub) and N; L: a connector from Sub to A; B: a box
// on top. Journal emptied.
struct TDrawing {
  test::MessageCapture Messages;
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 200, 20, 240, 60);
  TMyShape* Sub = AddBox(Cad, "Sub", 10, 10, 30, 30);
  TMyShape* M = test::StoreByClass(Cad, "TMyGroup", Box(10, 10, 30, 30));
  TMyShape* N = AddBox(Cad, "N", 50, 10, 80, 40);
  TMyShape* G = test::StoreByClass(Cad, "TMyGroup", Box(10, 10, 80, 40));
  TMyLinkLine* L = test::StoreConnector(Cad, {TMyPoint{30, 20}, TMyPoint{200, 40}});
  TMyShape* B = AddBox(Cad, "B", 100, 100, 150, 150);
  TDrawing() {
    Cad.SetBounds(0, 0, 400, 300);
    M->SetName("M");
    G->SetName("G");
    L->SetName("L");
    test::MakeGroup(M, {Sub});
    test::MakeGroup(G, {M, N});
    Sub->Anchors = {TMyPoint{30, 20}};
    A->Anchors = {TMyPoint{200, 40}};
    test::Attach(L, 0, Sub, 0);
    test::Attach(L, 1, A, 0);
    Cad.ClearJournal();
  }
  void Select(std::vector<TMyShape*> Shapes) {
    Cad.ClearSelection();
    for (TMyShape* S : Shapes) Cad.SelectShape(S);
  }
};

struct Drawing : ::testing::Test, TDrawing {};

// The snapshot of the action's record for the shape with this id.
const TMyShape* SnapshotOf(const TZiVAD& Cad, int Id) {
  for (const TSavedShape& R : Cad.Journal)
    if (R.Snapshot && R.Snapshot->ShapeId == Id) return R.Snapshot.get();
  return nullptr;
}

TEST_F(Drawing, DeletingANestedGroupKeepsItsStructureInTheJournal) {
  const int GId = G->ShapeId, MId = M->ShapeId, SubId = Sub->ShapeId;
  const int GAt = G->ShapeIndex, MAt = M->ShapeIndex, SubAt = Sub->ShapeIndex;
  ASSERT_TRUE(Cad.DeleteShape(GId, true));
  const TMyShape* GS = SnapshotOf(Cad, GId);
  const TMyShape* MS = SnapshotOf(Cad, MId);
  const TMyShape* SubS = SnapshotOf(Cad, SubId);
  ASSERT_TRUE(GS && MS && SubS);
  // Each keeps the place it stood at, and they still name each other by those places.
  EXPECT_EQ(GS->ShapeIndex, GAt);
  EXPECT_EQ(MS->ShapeIndex, MAt);
  EXPECT_EQ(SubS->ShapeIndex, SubAt);
  EXPECT_EQ(GS->Children.size(), 2u);
  EXPECT_EQ(GS->Children[0], std::uint32_t(MAt));
  EXPECT_EQ(MS->ParentIndex, GAt);
  EXPECT_EQ(MS->Children, TMyShapeNo{std::uint32_t(SubAt)});
  EXPECT_EQ(SubS->ParentIndex, MAt);

  // A live shape below them goes without the journal: the places move down together.
  ASSERT_EQ(A->ShapeIndex, 0);
  ASSERT_TRUE(Cad.DeleteShape(A->ShapeId, false));
  EXPECT_EQ(GS->ShapeIndex, GAt - 1);
  EXPECT_EQ(MS->ParentIndex, GAt - 1);
  EXPECT_EQ(MS->Children, TMyShapeNo{std::uint32_t(SubAt - 1)});
  EXPECT_EQ(SubS->ParentIndex, MAt - 1);
  EXPECT_EQ(GS->Children[0], std::uint32_t(MAt - 1));
}

TEST_F(Drawing, UndoingTheDeletionOfANestedGroupWithAnOutsideConnectorRestoresAll) {
  const std::string Before = CanonicalDump(Cad);
  TMyShape* const AObject = A;
  ASSERT_TRUE(Cad.DeleteShape(G->ShapeId, true));
  ASSERT_EQ(L->StartShapeIndex, -1);  // the connector lost its start
  const std::string After = CanonicalDump(Cad);
  ASSERT_TRUE(Cad.CanUndo());
  ASSERT_TRUE(Cad.Undo());
  EXPECT_TRUE(test::SameDrawing(Cad, Before));
  EXPECT_EQ(Cad.ShapeByName("A"), AObject);  // live shapes keep their objects
  EXPECT_FALSE(Cad.CanUndo());
  ASSERT_TRUE(Cad.Redo());
  EXPECT_TRUE(test::SameDrawing(Cad, After));
  ASSERT_TRUE(Cad.Undo());
  EXPECT_TRUE(test::SameDrawing(Cad, Before));
}

TEST_F(Drawing, GroupingUngroupingAndTheZOrderKeepEveryRelation) {
  const int BId = B->ShapeId, AId = A->ShapeId;
  Select({A, B});
  ASSERT_TRUE(Cad.CanGroup());
  TMyGroup* H = Cad.GroupSelected();
  ASSERT_NE(H, nullptr);
  // The group stands just above its highest member; the members keep their places.
  EXPECT_EQ(H->ShapeIndex, B->ShapeIndex + 1);
  EXPECT_EQ(H->Children, (TMyShapeNo{std::uint32_t(A->ShapeIndex), std::uint32_t(B->ShapeIndex)}));
  EXPECT_EQ(A->ParentIndex, H->ShapeIndex);
  EXPECT_EQ(B->ParentIndex, H->ShapeIndex);
  EXPECT_EQ(Cad.Journal.back().ActionKind, "ACT_GROUP");
  EXPECT_EQ(Cad.Journal.back().Snapshot->Children.size(), 2u);
  EXPECT_EQ(Cad.Selection, TArrMyShape{H});

  // G to the front carries its members; the connector's ends follow their shapes.
  Select({G});
  ASSERT_TRUE(Cad.BringToFront());
  EXPECT_EQ(Cad.Journal.back().ActionKind, "ACT_BRINGTOFRONT");
  const int Last = Cad.ShapeCount() - 1;
  EXPECT_EQ(G->ShapeIndex, Last);
  EXPECT_EQ(Cad.ShapeByIndex(L->StartShapeIndex), Sub);
  EXPECT_EQ(Cad.ShapeByIndex(L->EndShapeIndex), A);
  EXPECT_EQ(Sub->LinkLines, TMyShapeNo{std::uint32_t(L->ShapeIndex)});
  EXPECT_EQ(A->LinkLines, TMyShapeNo{std::uint32_t(L->ShapeIndex)});
  for (int I = 0; I < Cad.ShapeCount(); ++I) {
    const TMyShape* S = Cad.ShapeByIndex(I);
    EXPECT_EQ(S->ShapeIndex, I);
    if (S->ParentIndex >= 0) {
      const TMyShapeNo& Siblings = Cad.ShapeByIndex(S->ParentIndex)->Children;
      EXPECT_NE(std::find(Siblings.begin(), Siblings.end(), std::uint32_t(I)), Siblings.end());
    }
  }
  EXPECT_FALSE(Cad.BringToFront());  // already there: nothing recorded
  EXPECT_EQ(Cad.Journal.back().ActionKind, "ACT_BRINGTOFRONT");

  // One step back passes the whole tree of the group H below it.
  ASSERT_TRUE(Cad.SendBackward());
  EXPECT_EQ(Cad.Journal.back().ActionKind, "ACT_SENDTOBACKBYSTEP");
  EXPECT_LT(G->ShapeIndex, std::min({H->ShapeIndex, A->ShapeIndex, B->ShapeIndex}));
  ASSERT_TRUE(Cad.BringForward());
  EXPECT_EQ(G->ShapeIndex, Last);
  ASSERT_TRUE(Cad.SendToBack());
  EXPECT_EQ(std::max({G->ShapeIndex, M->ShapeIndex, N->ShapeIndex, Sub->ShapeIndex}), 3);

  Select({H});
  ASSERT_TRUE(Cad.CanUngroup());
  // Ungrouping frees the group: only its name may be asked afterwards.
  const String HName = H->Name();
  ASSERT_TRUE(Cad.UngroupSelected());
  EXPECT_EQ(Cad.Journal.back().ActionKind, "ACT_UNGROUP");
  EXPECT_EQ(Cad.ShapeByName(HName), nullptr);
  EXPECT_EQ(Cad.ShapeByIndex(Cad.IndexOfShapeId(AId))->ParentIndex, -1);
  EXPECT_EQ(Cad.ShapeByIndex(Cad.IndexOfShapeId(BId))->ParentIndex, -1);
  EXPECT_EQ(Cad.SelectedCount(), 2);
  EXPECT_FALSE(Cad.CanUngroup());
}

// Deleting a layer deletes its shapes one action each and then the layer; undoing those actions
// brings the shapes back onto the same layer, in its place, visible as before.
TEST(UndoRedo, UndoingALayerDeletionBringsTheLayerBack) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 200, 100);
  AddBox(Cad, "OnZero", 0, 0, 5, 5);
  const int One = Cad.AddLayer("One", false);
  AddBox(Cad, "A", 10, 10, 40, 40);
  AddBox(Cad, "B", 50, 10, 80, 40);
  Cad.AddLayer("Two", true);
  std::vector<int> Added;
  Cad.OnNewLayer = [&](int Id, const String&, bool) { Added.push_back(Id); };

  ASSERT_TRUE(Cad.DeleteLayer(One));
  ASSERT_EQ(Cad.LayerCount(), 2);
  ASSERT_TRUE(Cad.Undo());
  // The layer is back with its first shape, in its place between Layer0 and Two, still hidden.
  ASSERT_EQ(Cad.LayerCount(), 3);
  EXPECT_EQ(Cad.Layers[1].Name, "One");
  EXPECT_EQ(Cad.Layers[1].Id, One);
  EXPECT_FALSE(Cad.IsLayerVisible(One));
  EXPECT_EQ(Added, std::vector<int>{One});
  ASSERT_TRUE(Cad.Undo());
  EXPECT_EQ(Cad.LayerCount(), 3) << "the layer comes back once";
  for (const char* Name : {"A", "B"}) {
    const TMyShape* S = Cad.ShapeByName(Name);
    ASSERT_NE(S, nullptr) << Name;
    EXPECT_EQ(S->LayerId, One) << Name;
  }
  // Redo deletes the shapes again; the layer, now empty, stays.
  ASSERT_TRUE(Cad.Redo());
  ASSERT_TRUE(Cad.Redo());
  EXPECT_EQ(Cad.ShapeByName("A"), nullptr);
  EXPECT_EQ(Cad.LayerCount(), 3);
}

// Lines of text a shape holds: its info lines, and a text shape's own lines. A handler of the
// undo state makes the deletion keep a copy through the shape's record, not the shape itself.
TEST(UndoRedo, LinesOfTextComeBackOnceAndAsTheyWere) {
  for (const bool TextLines : {false, true}) {
    SCOPED_TRACE(TextLines ? "text lines" : "info lines");
    TZiVAD Cad;
    Cad.SetBounds(0, 0, 200, 100);
    Cad.OnUndoRedoChange = [](TObject*) {};
    TMyShape* S = TextLines ? test::StoreByClass(Cad, "TMyText", Box(10, 10, 90, 40))
                            : AddBox(Cad, "A", 10, 10, 40, 40);
    S->SetName("A");
    TStrings& L = TextLines ? ShapeCast<TMyText>(S)->Lines() : S->MultiInfo();
    L.Add("first");
    L.Add("second");
    const int Id = S->ShapeId;
    Cad.ClearJournal();
    ASSERT_TRUE(Cad.DeleteShape(Id, true));
    for (int Round = 0; Round < 2; ++Round) {
      ASSERT_TRUE(Cad.Undo());
      TMyShape* Back = Cad.ShapeByName("A");
      ASSERT_NE(Back, nullptr);
      const TStrings& B = TextLines ? ShapeCast<TMyText>(Back)->Lines() : Back->MultiInfo();
      ASSERT_EQ(B.Count(), 2) << "round " << Round;
      EXPECT_EQ(B[0], "first");
      EXPECT_EQ(B[1], "second");
      ASSERT_TRUE(Cad.Redo());
      EXPECT_EQ(Cad.ShapeByName("A"), nullptr);
    }
  }
}

TEST_F(Drawing, ARefusedOperationRecordsNothing) {
  Select({B});
  EXPECT_FALSE(Cad.CanGroup());
  EXPECT_EQ(Cad.GroupSelected(), nullptr);
  EXPECT_FALSE(Cad.UngroupSelected());
  Select({A, B});
  B->SetLocked(true);
  EXPECT_EQ(Cad.CombineSelected(), nullptr);
  Cad.ClearSelection();
  EXPECT_FALSE(Cad.CanReorder());
  EXPECT_FALSE(Cad.SendToBack());
  EXPECT_TRUE(Cad.Journal.empty());
  EXPECT_FALSE(Cad.CanUndo());
  EXPECT_FALSE(Cad.Undo());
  EXPECT_FALSE(Cad.Redo());
}

TEST_F(Drawing, TheEventTellsWhenUndoOrRedoBecomesPossibleOrNot) {
  std::vector<std::pair<bool, bool>> Seen;
  Cad.OnUndoRedoChange = [&](TObject*) { Seen.emplace_back(Cad.CanUndo(), Cad.CanRedo()); };
  Cad.FlipShapeHorizontal(A);
  Cad.FlipShapeHorizontal(A);  // still (true, false): no event
  Cad.Undo();
  Cad.Undo();
  Cad.Redo();
  Cad.FlipShapeVertical(B);  // the redo side goes
  Cad.ClearJournal();
  const std::vector<std::pair<bool, bool>> Expected = {
      {true, false}, {true, true}, {false, true}, {true, true}, {true, false}, {false, false}};
  EXPECT_EQ(Seen, Expected);
}

// A shape with every kind of stored value set, deleted on its own, comes back exactly, as often
// as its deletion is undone; a handler that changes it while the deletion is recorded does not
// change what comes back.
TEST_F(Drawing, ADeletedShapeComesBackWithEveryValueAsItWasRecorded) {
  B->SetName("Dressed");
  B->Pen().SetColor(clRed);
  B->Pen().SetWidth(3);
  B->Brush().SetStyle(TBrushStyle::bsSolid);
  B->Brush().SetColor(RGB(10, 200, 30));
  B->Font().SetSize(17);
  B->SetGradientStyle(TGradientStyle::gsLinearH);
  B->SetColorBegin(clBlue);
  B->SetColorEnd(clYellow);
  B->SetCaption("caption");
  B->SetInfo("info");
  B->SetMultiInfoAlignment(TAlignment::taCenter);
  B->SetAngle(0.5f);
  B->SetIsFlipHorz(true);
  B->SetLogUse(true);
  B->SetLogWidth(33);
  B->SetCaptionShow(false);
  B->SetResizeEnable(false);
  B->UserData()->AddItem("key", "value");
  B->Centre = TMyPoint{123, 45};
  Cad.ClearJournal();
  const std::string Before = CanonicalDump(Cad);

  ASSERT_TRUE(Cad.DeleteShape(B->ShapeId, true));
  const std::string After = CanonicalDump(Cad);
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    ASSERT_TRUE(Cad.Undo());
    EXPECT_TRUE(test::SameDrawing(Cad, Before));
    ASSERT_TRUE(Cad.Redo());
    EXPECT_TRUE(test::SameDrawing(Cad, After));
  }

  ASSERT_TRUE(Cad.Undo());
  TMyShape* Back = Cad.ShapeByName("Dressed");
  ASSERT_NE(Back, nullptr);
  Cad.OnUndoRedoChange = [&](TObject*) {
    if (TMyShape* S = Cad.ShapeByName("Dressed")) S->Pen().SetColor(clLime);
  };
  ASSERT_TRUE(Cad.DeleteShape(Back->ShapeId, true));
  Cad.OnUndoRedoChange = nullptr;
  ASSERT_TRUE(Cad.Undo());
  EXPECT_TRUE(test::SameDrawing(Cad, Before));
}

// Every kind, alone on the surface with its own values (a picture for the image), comes back
// exactly when its deletion is undone, and goes again on redo.
TEST(UndoRedo, EveryKindDeletedAloneComesBackExactly) {
  const char* const Kinds[] = {"TMyRectangle", "TMyEllipse", "TMyText",       "TMyImage",
                               "TMyLinkPoint", "TMyLine",    "TMyRuleLine",   "TMyPolyLine",
                               "TMyPolygon",   "TMyElliArc", "TMyPolyBezier", "TMyGroup",
                               "TMyCombine"};
  for (const char* Kind : Kinds) {
    SCOPED_TRACE(Kind);
    test::MessageCapture Messages;
    TZiVAD Cad;
    Cad.SetBounds(0, 0, 300, 200);
    AddBox(Cad, "Below", 5, 5, 40, 40);
    TMyShape* S = test::StoreByClass(Cad, Kind, Box(50, 20, 120, 90));
    ASSERT_NE(S, nullptr);
    S->SetName("Alone");
    S->Pen().SetColor(RGB(200, 10, 90));
    S->SetCaption("caption");
    if (auto* I = ShapeCast<TMyImage>(S)) {
      TBitmap Picture;
      Picture.SetSize(3, 2);
      Picture.Canvas().SetPixel(1, 1, RGB(1, 2, 3));
      I->SetBitmap(&Picture);
    }
    AddBox(Cad, "Above", 150, 100, 190, 150);
    Cad.ClearJournal();
    const std::string Before = CanonicalDump(Cad);
    ASSERT_TRUE(Cad.DeleteShape(S->ShapeId, true));
    const std::string After = CanonicalDump(Cad);
    ASSERT_TRUE(Cad.Undo());
    EXPECT_TRUE(test::SameDrawing(Cad, Before));
    ASSERT_TRUE(Cad.Redo());
    EXPECT_TRUE(test::SameDrawing(Cad, After));
    ASSERT_TRUE(Cad.Undo());
    EXPECT_TRUE(test::SameDrawing(Cad, Before));
  }
}

// ---------------------------------------------------------------------------------------------
// Every action kind, undone and redone, in windows of 1, 2 and 10 actions
// ---------------------------------------------------------------------------------------------

struct SingleAction {
  const char* Label;
  std::function<void(TDrawing&)> Act;
};

const std::vector<SingleAction>& SingleActions() {
  static const std::vector<SingleAction> Rows = {
      {"add", [](TDrawing& D) { AddBox(D.Cad, "New", 5, 200, 60, 260); }},
      {"delete a nested group with an outside connector",
       [](TDrawing& D) { D.Cad.DeleteShape(D.G->ShapeId, true); }},
      {"delete a member", [](TDrawing& D) { D.Cad.DeleteShape(D.Sub->ShapeId, true); }},
      {"delete the connector", [](TDrawing& D) { D.Cad.DeleteShape(D.L->ShapeId, true); }},
      {"delete a box with nothing attached",
       [](TDrawing& D) { D.Cad.DeleteShape(D.B->ShapeId, true); }},
      {"nudge a group with the keys",
       [](TDrawing& D) {
         D.Select({D.G});
         D.Cad.KeyDown(VK_RIGHT, TShiftState{});
       }},
      {"flip", [](TDrawing& D) { D.Cad.FlipShapeVertical(D.G); }},
      {"paste",
       [](TDrawing& D) {
         TMemoryStream Bytes;
         D.Cad.SaveShapesToStream(TArrMyShape{D.G, D.L}, Bytes);
         Bytes.SetPosition(0);
         D.Cad.PasteFromStream(Bytes);
       }},
      {"group",
       [](TDrawing& D) {
         D.Select({D.A, D.G});
         D.Cad.GroupSelected();
       }},
      {"combine",
       [](TDrawing& D) {
         D.Select({D.B, D.A});
         D.Cad.CombineSelected();
       }},
      {"ungroup",
       [](TDrawing& D) {
         D.Select({D.G});
         D.Cad.UngroupSelected();
       }},
      {"bring to front",
       [](TDrawing& D) {
         D.Select({D.A});
         D.Cad.BringToFront();
       }},
      {"bring forward",
       [](TDrawing& D) {
         D.Select({D.A});
         D.Cad.BringForward();
       }},
      {"send to back",
       [](TDrawing& D) {
         D.Select({D.B});
         D.Cad.SendToBack();
       }},
      {"send backward",
       [](TDrawing& D) {
         D.Select({D.G});
         D.Cad.SendBackward();
       }},
  };
  return Rows;
}

class EveryAction : public ::testing::TestWithParam<int> {};

TEST_P(EveryAction, IsUndoneAndRedoneExactlyWithinTheWindow) {
  const int Size = GetParam();
  for (const SingleAction& Row : SingleActions()) {
    SCOPED_TRACE(Row.Label);
    TDrawing D;
    D.Cad.SetUndoRedoSize(Byte(Size));
    // Three actions ahead of the one under test.
    std::vector<std::string> States{CanonicalDump(D.Cad)};
    D.Cad.FlipShapeHorizontal(D.B);
    States.push_back(CanonicalDump(D.Cad));
    D.Cad.FlipShapeVertical(D.A);
    States.push_back(CanonicalDump(D.Cad));
    D.Select({D.B});
    D.Cad.KeyDown(VK_DOWN, TShiftState{});
    States.push_back(CanonicalDump(D.Cad));
    Row.Act(D);
    const std::string After = CanonicalDump(D.Cad);
    ASSERT_NE(After, States.back()) << "the action changed nothing";
    States.push_back(After);

    ASSERT_TRUE(D.Cad.Undo());
    EXPECT_TRUE(test::SameDrawing(D.Cad, States[3]));
    ASSERT_TRUE(D.Cad.Redo());
    EXPECT_TRUE(test::SameDrawing(D.Cad, After));
    // Back as far as the window reaches, and no further.
    const int Reach = std::min(Size, 4);
    for (int K = 1; K <= Reach; ++K) {
      ASSERT_TRUE(D.Cad.CanUndo()) << K;
      ASSERT_TRUE(D.Cad.Undo());
      EXPECT_TRUE(test::SameDrawing(D.Cad, States[size_t(4 - K)])) << K;
    }
    EXPECT_FALSE(D.Cad.CanUndo());
    EXPECT_FALSE(D.Cad.Undo());
    EXPECT_TRUE(test::SameDrawing(D.Cad, States[size_t(4 - Reach)]));
    for (int K = Reach - 1; K >= 0; --K) {
      ASSERT_TRUE(D.Cad.Redo());
      EXPECT_TRUE(test::SameDrawing(D.Cad, States[size_t(4 - K)])) << K;
    }
    EXPECT_FALSE(D.Cad.CanRedo());
  }
}

INSTANTIATE_TEST_SUITE_P(UndoRedoSize, EveryAction, ::testing::Values(1, 2, 10));

}  // namespace
}  // namespace cad
