// Seeded random runs of edits of every kind, undone and redone at random and all the way: after
// each undo or redo the drawing equals, byte for byte, the one the model remembers there.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::CanonicalDump;

// Journal snapshots already counted carry this tag; live shapes never do.
constexpr int Seen = -7707;

// States mirrors the journal: its first entry is the oldest drawing undo can still reach, its last
// the newest redo can reach. Edits change both sides through Settle; undo and redo move only Pos.
class UndoRun {
 public:
  // The four starting shapes are drawn before the journal is emptied, so they belong to the base
  // drawing in States[0] and can't be undone.
  UndoRun(unsigned Seed, Byte Window) : Rng(Seed) {
    Cad.SetBounds(0, 0, 600, 400);
    Cad.SetUndoRedoSize(Window);
    Cad.SetSnap(false);
    for (int I = 0; I < 4; ++I) AddShape();
    Cad.ClearJournal();
    States = {CanonicalDump(Cad)};
  }

  // Returns the steps taken (edits, undos and redos).
  int Run(int Steps) {
    int Taken = 0;
    // A failed ASSERT leaves only the function it stands in, so the loop asks for failures itself.
    // Going on with model and drawing out of step would only add follow-on errors.
    while (Taken < Steps && !::testing::Test::HasFailure()) {
      const int R = Pick(100);
      if (R < 14) {
        Taken += UndoSome();
      } else if (R < 20) {
        Taken += RedoSome();
      } else if (R < 22) {
        Taken += UndoAllRedoAll();
      } else {
        const std::string What = Edit();
        SCOPED_TRACE("after " + What);
        Settle(What);
        ++Taken;
      }
    }
    return Taken;
  }

  int MostShapes = 0;
  std::set<std::string> KindsSeen;

 private:
  test::MessageCapture Messages;
  TZiVAD Cad;
  std::mt19937 Rng;
  std::vector<std::string> States;  // the drawing after 0, 1, ... of the actions held
  // Pos undos and States.size() - 1 - Pos redos are possible: with five states and Pos 2, two of
  // each.
  std::size_t Pos = 0;              // States[Pos] is the drawing now

  // Gives 0 to N - 1. N must be at least 1, so callers deal with empty lists first.
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }
  // Coord(500) gives 10 to 489 and Coord(300) 10 to 289. Even the longest line AddShape draws then
  // ends at 598, inside the bounds of 600 by 400.
  Single Coord(int Max) { return Single(10 + Pick(Max - 20)); }

  TMyShape* AnyShape() {
    return Cad.ShapeCount() ? Cad.ShapeByIndex(Pick(Cad.ShapeCount())) : nullptr;
  }
  std::vector<TMyShape*> Tops(bool Connectors = true) {
    std::vector<TMyShape*> R;
    for (const auto& S : Cad.Shapes)
      if (S->ParentIndex < 0 && (Connectors || !S->IsLinkLine())) R.push_back(S.get());
    return R;
  }
  TMyShape* AnyTop(bool Connectors = true) {
    const auto T = Tops(Connectors);
    return T.empty() ? nullptr : T[size_t(Pick(int(T.size())))];
  }
  template <class T>
  T* Any() {
    std::vector<T*> R;
    for (const auto& S : Cad.Shapes)
      if (auto* C = ShapeCast<T>(S.get())) R.push_back(C);
    return R.empty() ? nullptr : R[size_t(Pick(int(R.size())))];
  }
  // The same shape may be drawn twice, so fewer than Count different shapes may end up selected.
  void SelectSome(int Count) {
    Cad.ClearSelection();
    for (int K = 0; K < Count; ++K) Cad.SelectShape(AnyTop());
  }

  // ----- the model -----

  // Counts the actions the last edit journalled: none leaves the drawing as it was.
  void Settle(const std::string& What) {
    // One action may save several shapes, so records are counted by distinct ActionId: three new
    // snapshots with one id are one action. Tagging them keeps the next call from counting them
    // again.
    std::set<int> Fresh;
    for (TSavedShape& R : Cad.Journal)
      if (R.Snapshot && R.Snapshot->Tag() != Seen) {
        Fresh.insert(R.ActionId);
        R.Snapshot->SetTag(Seen);
      }
    // Two actions for one edit would need two undos, while the model adds a single state per edit.
    ASSERT_LE(Fresh.size(), 1u) << What;
    const std::string Now = CanonicalDump(Cad);
    // An edit that journalled nothing must leave States alone too, so the redo side survives it.
    if (Fresh.empty()) {
      ASSERT_TRUE(test::SameDrawing(Cad, States[Pos]))
          << What << " changed the drawing without the journal";
      return;
    }
    KindsSeen.insert(What);
    // A new action drops what could be redone. With five states and Pos 2, three are kept, the new
    // one makes four, and Pos becomes 3.
    States.resize(Pos + 1);
    States.push_back(Now);
    ++Pos;
    // N states stand for N - 1 actions. In a window of 4, a sixth state means five actions, so the
    // oldest drawing goes and Pos shifts from 5 to 4 to name the same drawing.
    if (States.size() - 1 > Cad.UndoRedoSize()) {
      States.erase(States.begin());
      --Pos;
    }
    MostShapes = std::max(MostShapes, Cad.ShapeCount());
  }

  int UndoSome() {
    int Count = 1 + Pick(3);
    int Taken = 0;
    for (; Count > 0; --Count, ++Taken) {
      EXPECT_EQ(Cad.CanUndo(), Pos > 0);
      if (!Cad.Undo()) break;
      --Pos;
      EXPECT_TRUE(test::SameDrawing(Cad, States[Pos])) << "undo back to " << Pos;
    }
    // The extra one counts the attempt itself, so Run moves on even when there was nothing to
    // undo.
    return Taken + 1;
  }

  int RedoSome() {
    int Count = 1 + Pick(3);
    int Taken = 0;
    for (; Count > 0; --Count, ++Taken) {
      EXPECT_EQ(Cad.CanRedo(), Pos + 1 < States.size());
      if (!Cad.Redo()) break;
      ++Pos;
      EXPECT_TRUE(test::SameDrawing(Cad, States[Pos])) << "redo to " << Pos;
    }
    return Taken + 1;
  }

  // May start anywhere between the oldest and newest state, but ends at the newest. From Pos 2 of
  // four actions it takes two undos and four redos, returning 6; with an empty journal it returns
  // 0.
  int UndoAllRedoAll() {
    int Taken = 0;
    while (Cad.Undo()) ++Taken;
    EXPECT_TRUE(test::SameDrawing(Cad, States.front())) << "after undoing everything";
    while (Cad.Redo()) ++Taken;
    EXPECT_TRUE(test::SameDrawing(Cad, States.back())) << "after redoing everything";
    // Whatever snapshots the journal holds now are marked as counted, so the next Settle sees only
    // those its own edit adds.
    for (TSavedShape& R : Cad.Journal)
      if (R.Snapshot) R.Snapshot->SetTag(Seen);
    Pos = States.size() - 1;
    return Taken;
  }

  // ----- the edits -----

  std::string AddShape() {
    static const TDrawTool Tools[] = {TDrawTool::SpRectangle, TDrawTool::SpEllipse,
                                      TDrawTool::SpLine,      TDrawTool::SpPolyLine,
                                      TDrawTool::SpPolygon,   TDrawTool::SpLinkLine};
    const TDrawTool Tool = Tools[Pick(6)];
    if (Tool == TDrawTool::SpLinkLine) {
      // Connectors come in through the clipboard's format: the host's AddShape makes none.
      TZiVAD Source;
      test::StoreConnector(Source,
                           {TMyPoint{Coord(500), Coord(300)}, TMyPoint{Coord(500), Coord(300)}});
      TMemoryStream Bytes;
      Source.SaveToStream(Bytes);
      // Saving leaves the position at the end; reading has to begin at the start.
      Bytes.SetPosition(0);
      EXPECT_EQ(Cad.PasteFromStream(Bytes, 0), 1);
      return "add";
    }
    const Single X = Coord(500), Y = Coord(300);
    std::vector<TMyPoint> P;
    if (Tool == TDrawTool::SpRectangle || Tool == TDrawTool::SpEllipse)
      P = test::Box(X, Y, X + 20 + Pick(60), Y + 20 + Pick(60));
    else if (Tool == TDrawTool::SpPolygon || Tool == TDrawTool::SpPolyLine)
      P = {TMyPoint{X, Y}, TMyPoint{X + 40, Y + 5}, TMyPoint{X + 20, Y + 40}};
    else
      P = {TMyPoint{X, Y}, TMyPoint{X + 30 + Pick(80), Y + Pick(60)}};
    const int Id = Cad.AddShape(&Cad, Tool, "", P, 0, "");
    EXPECT_GE(Id, 0);
    return "add";
  }

  std::string Edit() {
    if (Cad.ShapeCount() < 3) return AddShape();
    // Above 18 shapes R runs from 20 to 99, which rules out add and paste and raises the share of
    // deletions from 25 in 100 to 25 in 80.
    const int R = Pick(Cad.ShapeCount() > 18 ? 80 : 100) + (Cad.ShapeCount() > 18 ? 20 : 0);
    if (R < 12) return AddShape();
    if (R < 18) return Paste();
    if (R < 26) return Drag();
    if (R < 32) return Resize();
    if (R < 37) return Rotate();
    if (R < 41) return Flip();
    if (R < 48) return Group();
    if (R < 54) return Ungroup();
    if (R < 62) return ZOrder();
    if (R < 70) return Connect();
    if (R < 75) return Reshape();
    return Delete();
  }

  std::string Paste() {
    TMemoryStream Bytes;
    Cad.SaveShapesToStream(TArrMyShape{AnyTop()}, Bytes);
    Bytes.SetPosition(0);
    Cad.PasteFromStream(Bytes, 5 + Pick(20));
    return "paste";
  }

  std::string Drag() {
    SelectSome(1 + Pick(2));
    if (Pick(2)) {
      // The four arrow keys have consecutive codes from VK_LEFT: left, up, right, down.
      Cad.KeyDown(Word(VK_LEFT + Pick(4)), TShiftState{});
      return "nudge";
    }
    const TArrMyShape Moved = Cad.Selection;
    // Recording comes before the move, because the snapshot has to hold the old places. A move of
    // 0, 0 is still an action, and Settle then adds a state equal to the last.
    Cad.RecordAction(Moved, ACT_CHANGE);
    const int DX = Pick(41) - 20, DY = Pick(41) - 20;
    for (TMyShape* S : Moved) Cad.MoveShapeBy(S, DX, DY);
    // Connectors follow in a second loop, once all the shapes have moved, so one joining two of
    // them sees both final places.
    for (TMyShape* S : Moved) Cad.UpdateLinkLines(S);
    return "drag";
  }

  std::string Resize() {
    TMyShape* S = Any<TMyRectangle>();
    if (!S || S->Locked()) return "no resize";
    Cad.RecordAction(TArrMyShape{S}, ACT_CHANGE);
    S->HotIndex = Pick(8);
    // Eight handles share four points: handle 6 starts from point 2.
    const TMyPoint From = S->ZoomedPoint(S->HotIndex % 4);
    Cad.ResizeShape(S, From,
                    TMyPoint{From.X + Single(Pick(31) - 15), From.Y + Single(Pick(31) - 15)});
    Cad.UpdateLinkLines(S);
    return "resize";
  }

  std::string Rotate() {
    TMyShape* S = AnyTop(false);
    if (!S) return "no rotate";
    Cad.RecordAction(TArrMyShape{S}, ACT_CHANGE);
    // Angles run from -0.6 to 0.6 in steps of 0.2, zero included.
    Cad.RotateShapeTree(S, S->GetCentre(), (Pick(7) - 3) * 0.2);
    Cad.UpdateLinkLines(S);
    return "rotate";
  }

  std::string Flip() {
    TMyShape* S = AnyTop();
    if (Pick(2))
      Cad.FlipShapeHorizontal(S);
    else
      Cad.FlipShapeVertical(S);
    return "flip";
  }

  std::string Group() {
    SelectSome(2 + Pick(2));
    if (Pick(4) == 0) return Cad.CombineSelected() ? "combine" : "no group";
    return Cad.GroupSelected() ? "group" : "no group";
  }

  std::string Ungroup() {
    std::vector<TMyShape*> Groups;
    for (TMyShape* T : Tops())
      if (ShapeCast<TMyGroup>(T) && T->HasChildren()) Groups.push_back(T);
    if (Groups.empty()) return "no ungroup";
    Cad.ClearSelection();
    Cad.SelectShape(Groups[size_t(Pick(int(Groups.size())))]);
    return Cad.UngroupSelected() ? "ungroup" : "no ungroup";
  }

  // The kind is returned even if the call refuses, as when the shape is already in front. Settle
  // then finds no new action and checks that the drawing stayed the same.
  std::string ZOrder() {
    SelectSome(1 + Pick(2));
    switch (Pick(4)) {
      case 0:
        Cad.BringToFront();
        return "bring to front";
      case 1:
        Cad.BringForward();
        return "bring forward";
      case 2:
        Cad.SendToBack();
        return "send to back";
      default:
        Cad.SendBackward();
        return "send backward";
    }
  }

  // One end of a connector goes to another shape (or comes free), recorded as a connector change.
  std::string Connect() {
    auto* L = Any<TMyLinkLine>();
    TMyShape* T = AnyShape();
    if (!L || !T || T == L || T->IsLinkLine()) return "no connect";
    Cad.RecordAction(TArrMyShape{L}, ACT_CHANGE);
    const int End = Pick(2);
    // References into the connector let the same lines serve either end.
    int& Index = End == 0 ? L->StartShapeIndex : L->EndShapeIndex;
    int& Anchor = End == 0 ? L->StartAnchor : L->EndAnchor;
    // The old shape must drop its link while Index still names it; after the reset to -1 it could
    // no longer be found.
    if (TMyShape* Old = Cad.ShapeByIndex(Index)) Old->RemoveLinkLine(L->ShapeIndex);
    Index = -1;
    Anchor = -1;
    // One time in five the end stays free, with both indexes at -1.
    if (Pick(5) > 0) {
      test::Attach(L, End, T, T->AnchorCount() ? Pick(T->AnchorCount()) : -1);
      Cad.UpdateLinkLines(T);
    }
    return "connect";
  }

  std::string Reshape() {
    auto* L = Any<TMyLinkLine>();
    if (!L || L->PointCount() == 0) return "no reshape";
    Cad.RecordAction(TArrMyShape{L}, ACT_CHANGE);
    const int K = Pick(L->PointCount());
    L->MovePoint(K, Pick(21) - 10, Pick(21) - 10);
    if (Pick(2)) L->AutoRoute = !L->AutoRoute;
    return "reshape";
  }

  std::string Delete() {
    // One draw in three is from all shapes, so members inside groups get deleted as well as whole
    // trees.
    TMyShape* S = Pick(3) ? AnyTop() : AnyShape();
    Cad.DeleteShape(S->ShapeId, true);
    return "delete";
  }
};

class UndoRedoModel : public ::testing::TestWithParam<std::pair<unsigned, int>> {};

TEST_P(UndoRedoModel, EveryUndoAndRedoGivesBackTheDrawingExactly) {
  const auto [Seed, Window] = GetParam();
  UndoRun Run(Seed, Byte(Window));
  const int Taken = Run.Run(2000);
  // Undo and redo runs add several steps at once, so the total may pass 2000.
  EXPECT_GE(Taken, 2000);
  EXPECT_GE(Run.MostShapes, 12);
  // Every kind of edit took part.
  for (const char* Kind : {"add", "paste", "nudge", "drag", "resize", "rotate", "flip", "group",
                           "combine", "ungroup", "bring to front", "bring forward", "send to back",
                           "send backward", "connect", "reshape", "delete"})
    EXPECT_TRUE(Run.KindsSeen.count(Kind)) << Kind;
}

// Each pair is a seed and a window size. A window of 1 drops the older state at nearly every edit,
// while 30 leaves long stretches to undo.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedoModel,
                         ::testing::Values(std::pair{1u, 10}, std::pair{42u, 4},
                                           std::pair{2026u, 1}, std::pair{777u, 30},
                                           std::pair{31337u, 10}));

}  // namespace
}  // namespace cad
