// Long seeded random runs over the shape store, checked after every step against a model that
// keeps the index relations as shape ids: whatever is added, grouped, linked, locked or deleted,
// every relation (live and in the journal's snapshots) still names the same shape.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

// ---------------------------------------------------------------------------------------------
// The model: relations by id
// ---------------------------------------------------------------------------------------------

struct ModelShape {
  int Layer = 0;
  // Relations hold shape ids, with -1 for none, because ids survive a deletion while the surface's
  // indexes shift down.
  int Parent = -1;
  // Order matters here and in Links: Check compares both lists element by element with the ids
  // behind the surface's index lists.
  std::vector<int> Children;
  std::vector<int> Links;
  bool Locked = false;
  bool IsLine = false;
  // An end and its anchor are set and cleared together, so a free end has -1 in both.
  int Start = -1, StartAnchor = -1, End = -1, EndAnchor = -1;
};

// The defaulted equality compares name and id, which lets Check compare the whole layer lists,
// order included, in one expectation.
struct ModelLayer {
  String Name;
  int Id;
  friend bool operator==(const ModelLayer&, const ModelLayer&) = default;
};

// A second, simpler implementation of the store's rules that never uses an index. RelationsRun
// applies each step to the surface and to this model, so a wrongly renumbered index shows up as a
// different id.
struct Model {
  std::vector<int> Order;  // ids in z-order
  std::map<int, ModelShape> Shapes;
  // The starting values are those the surface must have when new: one layer with id 0, which is
  // current, and 1 as the next layer id.
  std::vector<ModelLayer> Layers{{"Layer0", 0}};
  int Current = 0;
  int NextLayerId = 1;
  int ShapeDeletedEvents = 0;
  int LayerDeletedEvents = 0;

  bool Live(int Id) const { return Shapes.count(Id) != 0; }

  // A new shape goes on top of the z-order and into the current layer, with no relations and
  // unlocked.
  void Add(int Id, bool IsLine) {
    Order.push_back(Id);
    ModelShape S;
    S.Layer = Current;
    S.IsLine = IsLine;
    Shapes[Id] = S;
  }

  // Sets the flag on the shape and everything below it, using an explicit stack. Seen lets each
  // shape be handled once even if it is reached by two paths.
  void LockTree(int Id, bool V) {
    std::set<int> Seen;
    std::vector<int> Stack{Id};
    while (!Stack.empty()) {
      const int T = Stack.back();
      Stack.pop_back();
      if (!Seen.insert(T).second) continue;
      Shapes[T].Locked = V;
      for (int C : Shapes[T].Children) Stack.push_back(C);
    }
  }

  static void RemoveLast(std::vector<int>& List, int Id) {
    for (auto It = List.rbegin(); It != List.rend(); ++It)
      if (*It == Id) {
        // A reverse iterator's base() is one element further on, so std::next comes first to make
        // it point at the match itself. Removing 4 from {4, 7, 4} leaves {4, 7}.
        List.erase(std::next(It).base());
        return;
      }
  }

  // Re-attaches one end of connector L (End 0 start, 1 end); Target -1 frees it.
  void Attach(int L, int End, int Target, int Anchor) {
    // The reference stays valid while other shapes are looked up below, since a std::map does not
    // move its elements.
    ModelShape& Line = Shapes[L];
    int& EndId = End == 0 ? Line.Start : Line.End;
    int& EndAnchorRef = End == 0 ? Line.StartAnchor : Line.EndAnchor;
    if (EndId >= 0) RemoveLast(Shapes[EndId].Links, L);
    EndId = Target;
    EndAnchorRef = Target >= 0 ? Anchor : -1;
    if (Target >= 0) {
      auto& Links = Shapes[Target].Links;
      // A target lists a connector once, even when both of its ends sit on that shape.
      if (std::find(Links.begin(), Links.end(), L) == Links.end()) Links.push_back(L);
    }
  }

  // Deletes a shape with its unlocked members, at any depth. An unknown or locked id is refused
  // without a change or an event. A success counts one event, however many members go with it.
  bool DeleteShape(int Id) {
    if (!Live(Id) || Shapes[Id].Locked) return false;
    ++ShapeDeletedEvents;
    // Post-order walk: members before their group; locked members stay but are walked through.
    std::vector<int> Removed;
    std::set<int> Seen;
    std::function<void(int)> Walk = [&](int T) {
      if (!Seen.insert(T).second) return;
      for (int C : Shapes[T].Children) Walk(C);
      // For unlocked group 1 with locked member 2, whose child 3 is unlocked, Removed becomes {3,
      // 1}. Shape 2 survives, and the cleanup below leaves it without parent or children.
      if (T == Id || !Shapes[T].Locked) Removed.push_back(T);
    };
    Walk(Id);
    for (int R : Removed) {
      // All removed shapes leave the map before any reference is cleaned, because the cleanup
      // decides by asking Live.
      Shapes.erase(R);
      Order.erase(std::find(Order.begin(), Order.end(), R));
    }
    // Every reference to a removed shape is dropped.
    for (auto& [K, S] : Shapes) {
      auto Gone = [this](int X) { return !Live(X); };
      S.Children.erase(std::remove_if(S.Children.begin(), S.Children.end(), Gone),
                       S.Children.end());
      S.Links.erase(std::remove_if(S.Links.begin(), S.Links.end(), Gone), S.Links.end());
      if (S.Parent >= 0 && !Live(S.Parent)) S.Parent = -1;
      if (S.Start >= 0 && !Live(S.Start)) S.Start = S.StartAnchor = -1;
      if (S.End >= 0 && !Live(S.End)) S.End = S.EndAnchor = -1;
    }
    return true;
  }

  // Deletes the layer's top-level shapes with their trees, then the layer. Members in other layers
  // go with their tree, while a shape of this layer that is grouped under a parent elsewhere is
  // not collected here.
  bool DeleteLayer(int LayerId) {
    auto It = std::find_if(Layers.begin(), Layers.end(),
                           [&](const ModelLayer& L) { return L.Id == LayerId; });
    if (It == Layers.end()) return false;
    // The ids are collected first, since DeleteShape erases from Order and would upset a loop over
    // it.
    std::vector<int> Ids;
    for (int Id : Order)
      if (Shapes[Id].Layer == LayerId && Shapes[Id].Parent == -1) Ids.push_back(Id);
    for (int Id : Ids) LockTree(Id, false);  // each whole tree, whatever its top shape's flag
    // An empty layer has nothing to refuse, so its deletion succeeds.
    bool Result = true;
    for (int Id : Ids) Result = DeleteShape(Id);
    if (Result) {
      It = std::find_if(Layers.begin(), Layers.end(),
                        [&](const ModelLayer& L) { return L.Id == LayerId; });
      Layers.erase(It);
      ++LayerDeletedEvents;
      // The first remaining layer becomes current even if the deleted one was not, and -1 marks
      // that none is left.
      Current = Layers.empty() ? -1 : Layers.front().Id;
    }
    return Result;
  }
};

// What a snapshot's relations named when it was taken, as ids.
struct SnapshotExpectation {
  // Links have no field here, because a snapshot must carry an empty link list.
  int Parent = -1;
  std::vector<int> Children;
  int Start = -1, StartAnchor = -1, End = -1, EndAnchor = -1;
};

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

const char* const kClassNames[] = {"TMyRectangle",  "TMyLinkPoint", "TMyLineLinkLine", "TMyEllipse",
                                   "TMyLine",       "TMyRuleLine",  "TMyPolyLine",     "TMyPolygon",
                                   "TMyPolyBezier", "TMyText",      "TMyImage",        "TMyElliArc",
                                   "TMyLinkLine",   "TMyCombine",   "TMyGroup"};
// Record draws from this list with Pick(10), so its length and that number must change together.
const char* const kActions[] = {"ACT_ADD",        "ACT_CHANGE",           "ACT_DELETE",
                                "ACT_GROUP",      "ACT_UNGROUP",          "ACT_BRINGTOFRONT",
                                "ACT_SENDTOBACK", "ACT_SENDTOBACKBYSTEP", "ACT_BRINGTOFRONTBYSTEP",
                                "ACT_NOTHING"};

// Drives one surface and one model through the same random steps. Each step method changes both
// sides and returns a text for the failure trace; Check then compares them. All choices come from
// Rng, so a seed repeats its run.
class RelationsRun {
 public:
  // The events are only counted, and Check compares the counts with the model's after each step.
  explicit RelationsRun(unsigned Seed) : Rng(Seed) {
    Cad.OnShapeDeleted = [this](TMyShape*) { ++ShapeDeletedEvents; };
    Cad.OnDeleteLayer = [this](int, const String&, bool) { ++LayerDeletedEvents; };
  }

  void Run(int Steps) {
    for (int Step = 0; Step < Steps; ++Step) {
      // The copy is needed by CheckJournal: a snapshot made during the step shows the relations
      // from before it, which M no longer has once a deletion is done.
      Before = M;
      const String Done = DoStep();
      SCOPED_TRACE("step " + std::to_string(Step) + ": " + Done);
      Check();
      // Stops at the first bad step, since the two sides have parted and later mismatches would
      // only hide the cause.
      if (::testing::Test::HasFailure()) return;
    }
  }

  // The largest shape count seen by Check, read by the test to prove that the run was not trivial.
  int MaxShapes = 0;

 private:
  // Declared before Cad, so it is constructed first and still exists while Cad is destroyed.
  test::MessageCapture Messages;
  TZiVAD Cad;
  Model M, Before;
  std::mt19937 Rng;
  int ShapeDeletedEvents = 0;
  int LayerDeletedEvents = 0;
  std::map<int, SnapshotExpectation> Snapshots;  // by the serial written into the snapshot's Tag
  int NextSerial = 1;
  int LayerNames = 0;

  // Gives 0 to N - 1. N must be at least 1, so callers rule out empty lists first.
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Rng); }
  Single Coord() { return Single(Pick(500)); }
  TMyShape* RandomShape() {
    return Cad.ShapeCount() ? Cad.ShapeByIndex(Pick(Cad.ShapeCount())) : nullptr;
  }

  std::vector<TMyShape*> TopLevel() {
    std::vector<TMyShape*> R;
    for (const auto& S : Cad.Shapes)
      if (S->ParentIndex == -1) R.push_back(S.get());
    return R;
  }

  // ----- steps -----

  String DoStep() {
    // Each limit is the upper end of a share of 100: 20 to 31 stores another kind (12 in 100), 32
    // to 41 forms a group (10 in 100), and 97 to 99 falls through to the last line. Adding
    // outweighs deleting, which lets the drawing grow.
    const int R = Pick(100);
    if (R < 20) return AddThroughHost();
    if (R < 32) return StoreOtherKind();
    if (R < 42) return FormGroup();
    if (R < 56) return AttachEnd();
    if (R < 59) return FreeEnd();
    if (R < 66) return Lock();
    if (R < 78) return Delete();
    if (R < 81) return DeleteLayer();
    if (R < 85) return AddLayer();
    if (R < 86) return DeleteAllLayers();
    if (R < 90) return ChangeUndoRedoSize();
    if (R < 94) return Record();
    if (R < 97) return Flip();
    return PointAtShapes();
  }

  String AddThroughHost() {
    static const TDrawTool Tools[] = {TDrawTool::SpLine,      TDrawTool::SpRuleLine,
                                      TDrawTool::SpPolyLine,  TDrawTool::SpPolygon,
                                      TDrawTool::SpRectangle, TDrawTool::SpEllipse,
                                      TDrawTool::SpText,      TDrawTool::SpPolyBezier,
                                      TDrawTool::SpElliArc,   TDrawTool::SpLineLinkLine};
    const TDrawTool Tool = Tools[Pick(10)];
    // The number of points suits the tool: 2 unless a case below says otherwise.
    size_t N = 2;
    switch (Tool) {
      case TDrawTool::SpPolyLine:
      case TDrawTool::SpPolygon:
        N = 2 + size_t(Pick(4));
        break;
      case TDrawTool::SpRectangle:
      case TDrawTool::SpEllipse:
      case TDrawTool::SpText:
        N = 4;
        break;
      case TDrawTool::SpPolyBezier:
        // One start point plus three for each curve segment: 1, 4 or 7 points.
        N = 1 + 3 * size_t(Pick(3));
        break;
      case TDrawTool::SpElliArc:
        N = 3;
        break;
      case TDrawTool::SpLineLinkLine:
        N = 1 + size_t(Pick(4));
        break;
      default:
        break;
    }
    std::vector<TMyPoint> Pts;
    // A braced list is evaluated from left to right, so x is drawn before y.
    for (size_t I = 0; I < N; ++I) Pts.push_back(TMyPoint{Coord(), Coord()});
    // Read before the call, because the surface must give the new shape exactly this id.
    const int Expected = Cad.NextShapeId;
    const size_t MessagesBefore = Messages.Texts.size();
    const int Id = Cad.AddShape(&Cad, Tool, Pick(2) ? "N" + std::to_string(Expected) : "", Pts,
                                Pick(4) ? 0.0L : 0.3L, "t");
    // Without a layer nothing may be added: the surface answers -1 and shows exactly one message,
    // and the model stays as it is.
    if (M.Layers.empty()) {
      EXPECT_EQ(Id, -1);
      EXPECT_EQ(Messages.Texts.size(), MessagesBefore + 1);
      return "AddShape without a layer";
    }
    EXPECT_EQ(Id, Expected);
    M.Add(Id, false);
    return "AddShape tool " + std::to_string(int(Tool)) + " id " + std::to_string(Id);
  }

  // Builds shapes directly, which brings in kinds AddThroughHost does not draw, above all the
  // connectors that AttachEnd needs. Id and index must be filled in by hand before the store.
  String StoreOtherKind() {
    std::unique_ptr<TMyShape> S;
    const int How = Pick(4);
    if (How == 0)
      S = Cad.CreateShapeForTool(TDrawTool::SpLinkLine);
    else if (How == 1)
      S = Cad.CreateShapeForTool(Pick(2) ? TDrawTool::SpLinkPoint : TDrawTool::SpImage);
    else
      S = Cad.CreateShapeByClassName(kClassNames[Pick(15)], Pick(2) ? &Cad : nullptr);
    const bool IsLine = dynamic_cast<TMyLinkLine*>(S.get()) != nullptr;
    const Single X = Coord(), Y = Coord();
    if (dynamic_cast<TMyRectangle*>(S.get()))
      S->Points = test::Box(X, Y, X + 20, Y + 10);
    else
      S->Points = {TMyPoint{X, Y}, TMyPoint{X + 30, Y + 5}};
    // Adds one to three anchors. A draw of 2 places them at X + 2, X + 1 and X.
    for (int A = Pick(3); A >= 0; --A) S->Anchors.push_back(TMyPoint{X + Single(A), Y});
    S->ShapeId = Cad.NextShapeId;
    S->ShapeIndex = Cad.ShapeCount();
    // The plain pointer is what names the shape after the store, once the drawing owns it.
    TMyShape* Raw = S.get();
    const String Class = Raw->ClassName();
    // A refusal is right only when there is no layer to put the shape in.
    if (!Cad.StoreShape(S)) {
      EXPECT_TRUE(M.Layers.empty());
      return "StoreShape refused " + Class;
    }
    M.Add(Raw->ShapeId, IsLine);
    if (Pick(2)) Cad.RecordAction({Raw}, ACT_ADD);
    return "StoreShape " + Class + " id " + std::to_string(Raw->ShapeId);
  }

  // Writes the relation fields of both sides itself: indexes on the surface, ids in the model.
  // Only top-level shapes are joined, so no shape gets two parents and no cycle can arise.
  String FormGroup() {
    std::vector<TMyShape*> Top = TopLevel();
    if (Top.size() < 2) return "no group";
    // Any kind of shape may become the parent, not just a group, so the store's handling of
    // children is tested on all of them.
    TMyShape* G = Top[size_t(Pick(int(Top.size())))];
    std::shuffle(Top.begin(), Top.end(), Rng);
    std::string Log = "group " + std::to_string(G->ShapeId) + " <-";
    int Count = 1 + Pick(3);
    for (TMyShape* T : Top) {
      if (T == G || Count == 0) continue;
      --Count;
      G->Children.push_back(std::uint32_t(T->ShapeIndex));
      T->ParentIndex = G->ShapeIndex;
      M.Shapes[G->ShapeId].Children.push_back(T->ShapeId);
      M.Shapes[T->ShapeId].Parent = G->ShapeId;
      Log += " " + std::to_string(T->ShapeId);
    }
    return Log;
  }

  std::vector<TMyLinkLine*> Connectors() {
    std::vector<TMyLinkLine*> R;
    for (const auto& S : Cad.Shapes)
      if (auto* L = dynamic_cast<TMyLinkLine*>(S.get())) R.push_back(L);
    return R;
  }

  // As the connector code re-attaches an end: the old shape forgets the line, the new one learns
  // it.
  void AttachReal(TMyLinkLine* L, int End, TMyShape* Target, int Anchor) {
    // References to the chosen end let the same code serve both ends, in the same order of steps
    // as Model::Attach.
    int& Index = End == 0 ? L->StartShapeIndex : L->EndShapeIndex;
    int& AnchorRef = End == 0 ? L->StartAnchor : L->EndAnchor;
    if (TMyShape* Old = Cad.ShapeByIndex(Index)) Old->RemoveLinkLine(L->ShapeIndex);
    Index = Target ? Target->ShapeIndex : -1;
    AnchorRef = Target ? Anchor : -1;
    if (Target) Target->AddLinkLine(std::uint32_t(L->ShapeIndex));
  }

  String AttachEnd() {
    auto Lines = Connectors();
    TMyShape* Target = RandomShape();
    if (Lines.empty() || !Target) return "no attach";
    TMyLinkLine* L = Lines[size_t(Pick(int(Lines.size())))];
    if (Target == L) return "no attach to itself";
    // Gives a target without anchors one, because the draw of an anchor below needs at least one
    // to choose from.
    if (Target->Anchors.empty())
      Target->Anchors.push_back(Target->Points.empty() ? TMyPoint{} : Target->Points[0]);
    const int End = Pick(2), Anchor = Pick(Target->AnchorCount());
    AttachReal(L, End, Target, Anchor);
    M.Attach(L->ShapeId, End, Target->ShapeId, Anchor);
    return "attach " + std::to_string(L->ShapeId) + "/" + std::to_string(End) + " to " +
           std::to_string(Target->ShapeId);
  }

  String FreeEnd() {
    auto Lines = Connectors();
    if (Lines.empty()) return "no free";
    TMyLinkLine* L = Lines[size_t(Pick(int(Lines.size())))];
    const int End = Pick(2);
    AttachReal(L, End, nullptr, -1);
    M.Attach(L->ShapeId, End, -1, -1);
    return "free " + std::to_string(L->ShapeId) + "/" + std::to_string(End);
  }

  String Lock() {
    TMyShape* S = RandomShape();
    if (!S) return "no lock";
    const bool V = Pick(3) != 0;
    if (Pick(2)) {
      Cad.LockShapeTree(S, V);
      M.LockTree(S->ShapeId, V);
    } else {
      // SetLocked reaches the members only when the flag changes. Locking an already locked group
      // leaves an unlocked member unlocked, whereas LockShapeTree above sets the whole tree
      // regardless. The old flag must be read before the call.
      const bool Changes = S->Locked() != V;
      S->SetLocked(V);
      if (Changes) M.LockTree(S->ShapeId, V);
    }
    return String(V ? "lock " : "unlock ") + std::to_string(S->ShapeId);
  }

  String Delete() {
    // One time in eight, or when the drawing is empty, the id is one not yet given out, which both
    // sides must refuse.
    const int Id =
        Pick(8) == 0 || Cad.ShapeCount() == 0 ? Cad.NextShapeId + 5 : RandomShape()->ShapeId;
    // The model ignores this choice: with or without a journal entry, the live relations must end
    // up the same.
    const bool Journal = Pick(2) != 0;
    const bool Got = Cad.DeleteShape(Id, Journal);
    EXPECT_EQ(Got, M.DeleteShape(Id));
    return "delete " + std::to_string(Id) + (Got ? "" : " (refused)");
  }

  String DeleteLayer() {
    const int Id = M.Layers.empty() || Pick(6) == 0
                       ? Cad.NextLayerId + 3
                       : M.Layers[size_t(Pick(int(M.Layers.size())))].Id;
    const bool Got = Cad.DeleteLayer(Id);
    EXPECT_EQ(Got, M.DeleteLayer(Id));
    return "delete layer " + std::to_string(Id);
  }

  String AddLayer() {
    // A name already in use must be refused with -1 and leave the current layer and the next id
    // alone.
    const bool Existing = !M.Layers.empty() && Pick(5) == 0;
    const String Name = Existing ? M.Layers[size_t(Pick(int(M.Layers.size())))].Name
                                 : "L" + std::to_string(++LayerNames);
    const int Got = Cad.AddLayer(Name, Pick(2) != 0);
    if (Existing) {
      EXPECT_EQ(Got, -1);
    } else {
      // The new layer becomes current whatever the flag passed to AddLayer, and its id is the next
      // in turn.
      EXPECT_EQ(Got, M.NextLayerId);
      M.Layers.push_back({Name, M.NextLayerId});
      M.Current = M.NextLayerId++;
    }
    return "add layer " + Name;
  }

  String DeleteAllLayers() {
    // A copy of the ids, since Model::DeleteLayer erases from the list being walked.
    std::vector<int> Ids;
    for (const auto& L : M.Layers) Ids.push_back(L.Id);
    bool Expected = true;
    for (int Id : Ids) Expected = M.DeleteLayer(Id);
    // When no layer is left the numbering starts again, so the next added layer gets id 0. This
    // also holds if there were none to begin with.
    if (Expected && M.Layers.empty()) {
      M.Current = -1;
      M.NextLayerId = 0;
    }
    EXPECT_EQ(Cad.DeleteAllLayers(), Expected);
    return "delete all layers";
  }

  String ChangeUndoRedoSize() {
    // Limits from 0 to 12 make the journal shrink or empty often, while it still holds snapshots.
    const int V = Pick(13);
    Cad.SetUndoRedoSize(Byte(V));
    return "UndoRedoSize " + std::to_string(V);
  }

  String Record() {
    TArrMyShape List;
    // Up to three shapes, possibly the same one twice, or none at all.
    for (int I = Pick(4); I > 0; --I)
      if (TMyShape* S = RandomShape()) List.push_back(S);
    const char* Kind = kActions[Pick(10)];
    Cad.RecordAction(List, Kind);
    return String("record ") + Kind;
  }

  // The model is left untouched: a flip may move points but must not alter a relation.
  String Flip() {
    TMyShape* S = RandomShape();
    if (!S) return "no flip";
    if (Pick(2))
      Cad.FlipShapeHorizontal(S);
    else
      Cad.FlipShapeVertical(S);
    return "flip " + std::to_string(S->ShapeId);
  }

  // Points the surface's shape references at shapes that later steps may delete.
  String PointAtShapes() {
    if (TMyShape* S = RandomShape()) Cad.SelectShape(S);
    Cad.ActiveShape = RandomShape();
    Cad.SelectedChild = RandomShape();
    Cad.ClickThroughShape = RandomShape();
    Cad.LitAnchorShape = RandomShape();
    Cad.LitAnchorIndex = Cad.LitAnchorShape ? 0 : -1;
    return "point at shapes";
  }

  // ----- checks -----

  int IdAt(int Index) const {
    EXPECT_TRUE(Index >= 0 && Index < Cad.ShapeCount()) << "index " << Index << " names no shape";
    // The expectation above does not stop the run, so a bad index yields -999, which is neither
    // the free mark -1 nor an id, and the comparison fails too instead of reading outside the
    // list.
    return Index >= 0 && Index < Cad.ShapeCount() ? Cad.Shapes[size_t(Index)]->ShapeId : -999;
  }
  int IdOrFree(int Index) const { return Index == -1 ? -1 : IdAt(Index); }
  std::vector<int> Ids(const TMyShapeNo& List) const {
    std::vector<int> R;
    for (std::uint32_t K : List) R.push_back(IdAt(int(K)));
    return R;
  }
  // Compares addresses without following S, so it can be asked about a pointer whose shape may be
  // gone.
  bool IsLive(const TMyShape* S) const {
    return std::any_of(Cad.Shapes.begin(), Cad.Shapes.end(),
                       [S](const auto& P) { return P.get() == S; });
  }
  std::vector<int> LiveOnly(std::vector<int> L) const {
    L.erase(std::remove_if(L.begin(), L.end(), [this](int X) { return !M.Live(X); }), L.end());
    return L;
  }

  // Compares the whole surface with the model. The counts and ids are asserted first, because the
  // lookups after them rely on both sides holding the same shapes in the same order.
  void Check() {
    // Positions and ids.
    ASSERT_EQ(Cad.ShapeCount(), int(M.Order.size()));
    MaxShapes = std::max(MaxShapes, Cad.ShapeCount());
    for (int I = 0; I < Cad.ShapeCount(); ++I) {
      const TMyShape& S = *Cad.Shapes[size_t(I)];
      ASSERT_EQ(S.ShapeId, M.Order[size_t(I)]) << "at " << I;
      ASSERT_EQ(S.ShapeIndex, I);
    }
    // Live relations.
    for (const auto& P : Cad.Shapes) {
      const TMyShape& S = *P;
      const ModelShape& E = M.Shapes.at(S.ShapeId);
      SCOPED_TRACE("shape " + std::to_string(S.ShapeId));
      EXPECT_EQ(IdOrFree(S.ParentIndex), E.Parent);
      EXPECT_EQ(Ids(S.Children), E.Children);
      EXPECT_EQ(Ids(S.LinkLines), E.Links);
      EXPECT_EQ(S.Locked(), E.Locked);
      EXPECT_EQ(S.LayerId, E.Layer);
      if (const auto* L = dynamic_cast<const TMyLinkLine*>(&S)) {
        EXPECT_EQ(IdOrFree(L->StartShapeIndex), E.Start);
        EXPECT_EQ(L->StartAnchor, E.StartAnchor);
        EXPECT_EQ(IdOrFree(L->EndShapeIndex), E.End);
        EXPECT_EQ(L->EndAnchor, E.EndAnchor);
      }
    }
    // Layers and events.
    std::vector<ModelLayer> Layers;
    for (const LayerRec& L : Cad.Layers) Layers.push_back({L.Name, L.Id});
    EXPECT_EQ(Layers, M.Layers);
    EXPECT_EQ(Cad.CurrentLayerId, M.Current);
    EXPECT_EQ(Cad.NextLayerId, M.NextLayerId);
    EXPECT_EQ(ShapeDeletedEvents, M.ShapeDeletedEvents);
    EXPECT_EQ(LayerDeletedEvents, M.LayerDeletedEvents);
    // No reference of the surface to a freed shape.
    for (TMyShape* S : Cad.Selection) EXPECT_TRUE(IsLive(S));
    for (TMyShape* S :
         {Cad.ActiveShape, Cad.SelectedChild, Cad.ClickThroughShape, Cad.LitAnchorShape})
      EXPECT_TRUE(S == nullptr || IsLive(S));
    CheckJournal();
  }

  // Checks the numbering of the actions, then resolves the references of each snapshot back to ids
  // and compares them with what they named when it was taken.
  void CheckJournal() {
    // At most UndoRedoSize actions, numbered from 0 without gaps.
    int Expected = 0;
    for (size_t I = 0; I < Cad.Journal.size(); ++I) {
      const int Id = Cad.Journal[I].ActionId;
      if (I == 0) {
        EXPECT_EQ(Id, 0);
      } else {
        // Entries of one action share a number and the next action adds one: 0, 0, 1, 2, 2 passes,
        // while 0, 2 fails.
        EXPECT_TRUE(Id == Expected || Id == Expected + 1)
            << "action " << Id << " after " << Expected;
      }
      Expected = Id;
    }
    const int Actions = Cad.Journal.empty() ? 0 : Cad.Journal.back().ActionId + 1;
    EXPECT_LE(Actions, int(Cad.UndoRedoSize()));

    // Collects the serials met in this pass; expectations whose serial is missing are dropped at
    // the end.
    std::set<int> Present;
    for (size_t First = 0, End = 0; First < Cad.Journal.size(); First = End) {
      // The entries from First up to, but not including, End form one action.
      End = First;
      while (End < Cad.Journal.size() && Cad.Journal[End].ActionId == Cad.Journal[First].ActionId)
        ++End;
      // An action's snapshots name places in the drawing as it would be with the action's
      // removed shapes back at the places their snapshots keep.
      std::map<int, int> AbsentAt;  // place -> id
      std::set<int> InAction;
      for (size_t I = First; I < End; ++I) {
        const TMyShape& Snap = *Cad.Journal[I].Snapshot;
        InAction.insert(Snap.ShapeId);
        if (!M.Live(Snap.ShapeId)) AbsentAt[Snap.ShapeIndex] = Snap.ShapeId;
      }
      // Turns a snapshot's index into an id. With removed shapes kept at places 2 and 5, index 5
      // names the removed shape itself, index 3 is live index 2 (one place below it is absent),
      // and index 7 is live index 5.
      const auto Resolve = [&](int Index) {
        if (Index < 0) return -1;
        if (const auto It = AbsentAt.find(Index); It != AbsentAt.end()) return It->second;
        int Below = 0;
        for (const auto& [Place, Id] : AbsentAt) Below += Place < Index;
        return IdAt(Index - Below);
      };
      // Returns the id if the shape is live or has a snapshot in this action, otherwise -1. The
      // conditional applies to the whole "or" expression.
      const auto Kept = [&](int Id) {
        return M.Live(Id) || (Id >= 0 && InAction.count(Id)) ? Id : -1;
      };
      for (size_t I = First; I < End; ++I) {
        TSavedShape& Rec = Cad.Journal[I];
        ASSERT_NE(Rec.Snapshot, nullptr);
        TMyShape& Snap = *Rec.Snapshot;
        EXPECT_FALSE(IsLive(&Snap));
        EXPECT_LE(Rec.ShapeName.size(), 255u);
        // Tag 0 marks a snapshot not seen before, which is why the serials start at 1.
        if (Snap.Tag() == 0) {
          // Taken during the last step: it recorded the relations from before that step.
          SnapshotExpectation E;
          // A shape added in the last step is not in Before; its expectation keeps the defaults,
          // as it had no relations yet.
          if (auto It = Before.Shapes.find(Snap.ShapeId); It != Before.Shapes.end()) {
            E.Parent = It->second.Parent;
            E.Children = It->second.Children;
            E.Start = It->second.Start;
            E.StartAnchor = It->second.StartAnchor;
            E.End = It->second.End;
            E.EndAnchor = It->second.EndAnchor;
          }
          Snap.SetTag(NextSerial);
          Snapshots[NextSerial++] = E;
        }
        Present.insert(Snap.Tag());
        SnapshotExpectation& E = Snapshots.at(Snap.Tag());
        SCOPED_TRACE("snapshot of " + std::to_string(Snap.ShapeId) + " in action " +
                     std::to_string(Rec.ActionId));
        // References to shapes that are neither live nor the action's own are gone (for good:
        // the expectation forgets them); the rest still name the same shapes.
        E.Parent = Kept(E.Parent);
        std::vector<int> Children;
        for (int C : E.Children)
          if (Kept(C) >= 0) Children.push_back(C);
        E.Children = Children;
        // The anchor is dropped with its end, since it means nothing without a shape.
        if (Kept(E.Start) < 0) E.Start = E.StartAnchor = -1;
        if (Kept(E.End) < 0) E.End = E.EndAnchor = -1;
        EXPECT_EQ(Resolve(Snap.ParentIndex), E.Parent);
        std::vector<int> Named;
        for (std::uint32_t K : Snap.Children) Named.push_back(Resolve(int(K)));
        EXPECT_EQ(Named, E.Children);
        EXPECT_TRUE(Snap.LinkLines.empty());
        // A snapshot names its own shape by its ShapeIndex, and never names itself as parent
        // or child.
        EXPECT_EQ(Resolve(Snap.ShapeIndex), Snap.ShapeId);
        EXPECT_NE(Snap.ParentIndex, Snap.ShapeIndex);
        for (std::uint32_t K : Snap.Children) EXPECT_NE(int(K), Snap.ShapeIndex);
        if (const auto* L = ShapeCast<TMyLinkLine>(&Snap)) {
          EXPECT_EQ(Resolve(L->StartShapeIndex), E.Start);
          EXPECT_EQ(L->StartAnchor, E.StartAnchor);
          EXPECT_EQ(Resolve(L->EndShapeIndex), E.End);
          EXPECT_EQ(L->EndAnchor, E.EndAnchor);
        }
      }
    }
    // Forget the snapshots the journal has freed.
    for (auto It = Snapshots.begin(); It != Snapshots.end();)
      It = Present.count(It->first) ? std::next(It) : Snapshots.erase(It);
  }
};

// The parameter is the seed, so each seed runs and reports as a test of its own.
class RelationsModel : public ::testing::TestWithParam<unsigned> {};

TEST_P(RelationsModel, EveryRelationKeepsNamingTheSameShape) {
  RelationsRun Run(GetParam());
  Run.Run(3000);
  // The run must have built something worth checking.
  EXPECT_GE(Run.MaxShapes, 20);
}

// Fixed seeds make a failure repeatable; the trace then names the step at which it arose.
INSTANTIATE_TEST_SUITE_P(Seeds, RelationsModel, ::testing::Values(1u, 20240611u, 777u, 31337u));

}  // namespace
}  // namespace cad
