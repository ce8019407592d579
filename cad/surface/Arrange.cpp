// TZiVAD - grouping, ungrouping and the z-order of the selection.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// The selection's top-level shapes, once each, in z-order.
TArrMyShape SelectedTops(const TZiVAD& Z) {
  TArrMyShape Tops;
  for (TMyShape* S : Z.Selection) {
    TMyShape* T = Z.TopLevelShape(S);
    // Two selected members of one group share a top-level shape, so the search keeps it from being
    // listed twice.
    if (T && T->IsStoredIn(Z) && std::find(Tops.begin(), Tops.end(), T) == Tops.end())
      Tops.push_back(T);
  }
  // Selection order need not be z-order. GroupSelectionAs relies on this sort when it takes the
  // last entry as the highest member.
  std::sort(Tops.begin(), Tops.end(),
            [](const TMyShape* A, const TMyShape* B) { return A->ShapeIndex < B->ShapeIndex; });
  return Tops;
}

// Every shape of the trees of Tops.
std::unordered_set<const TMyShape*> TreeShapes(TZiVAD& Z, const TArrMyShape& Tops) {
  std::unordered_set<const TMyShape*> Set;
  for (TMyShape* T : Tops)
    detail::WalkShapeTree(
        Z, T, [&](TMyShape& M) { Set.insert(&M); }, detail::TNoVisit{});
  return Set;
}

// A group with no children or with its lock set does not count, so UngroupSelected leaves it as it
// is.
bool IsUngroupable(const TMyShape* S) {
  return ShapeCast<TMyGroup>(S) && S->HasChildren() && !S->Locked();
}

}  // namespace

// =============================================================================================
// TZiVAD - order
// =============================================================================================

void TZiVAD::ReorderShapes(const std::vector<TMyShape*>& NewOrder) {
  // NewOrder must hold each stored shape exactly once. The checks finish before anything is moved,
  // so a bad list leaves the drawing untouched. Equal sizes plus every stored shape being found
  // also rule out duplicates.
  const std::size_t N = Shapes.size();
  if (NewOrder.size() != N) return;
  std::unordered_map<const TMyShape*, int> NewIndexOf;
  for (std::size_t I = 0; I < N; ++I) NewIndexOf[NewOrder[I]] = int(I);
  std::vector<int> Map(N, -1), OldIds(N);
  for (std::size_t K = 0; K < N; ++K) {
    const auto It = NewIndexOf.find(Shapes[K].get());
    if (It == NewIndexOf.end()) return;  // not a reordering of these shapes
    // Map goes from old place to new place. With shapes A, B, C and NewOrder C, A, B it becomes 1,
    // 2, 0.
    Map[K] = It->second;
    OldIds[K] = Shapes[K]->ShapeId;
  }
  std::vector<std::unique_ptr<TMyShape>> Reordered(N);
  // Only ownership moves between the slots. The shapes stay at their addresses, so raw pointers
  // held by callers remain valid.
  for (std::size_t K = 0; K < N; ++K) Reordered[std::size_t(Map[K])] = std::move(Shapes[K]);
  Shapes = std::move(Reordered);

  // Translates an old index to the new one. A value outside the old range gives -1, so "no parent"
  // stays -1 and a stale list entry is dropped below.
  const auto At = [&](std::int64_t K) { return K >= 0 && std::size_t(K) < N ? Map[K] : -1; };
  for (std::size_t I = 0; I < N; ++I) {
    TMyShape& S = *Shapes[I];
    S.ShapeIndex = int(I);
    S.ParentIndex = At(S.ParentIndex);
    for (TMyShapeNo* List : {&S.Children, &S.LinkLines}) {
      TMyShapeNo Kept;
      for (std::uint32_t K : *List)
        if (const int J = At(K); J >= 0) Kept.push_back(std::uint32_t(J));
      *List = std::move(Kept);
    }
    // A link line also stores the indexes of the shapes at its two ends. An end left without a
    // shape loses its anchor too, since an anchor means nothing alone.
    if (auto* L = ShapeCast<TMyLinkLine>(&S)) {
      L->StartShapeIndex = At(L->StartShapeIndex);
      if (L->StartShapeIndex < 0) L->StartAnchor = -1;
      L->EndShapeIndex = At(L->EndShapeIndex);
      if (L->EndShapeIndex < 0) L->EndAnchor = -1;
    }
  }
  // PaintList holds positions in Shapes, which are now out of date.
  PaintList.clear();
  detail::RemapJournal(*this, OldIds);
}

bool TZiVAD::CanReorder() const {
  if (MouseIsDown || Selection.empty()) return false;
  const TArrMyShape Tops = SelectedTops(*this);
  // Some shape must lie outside the selected trees.
  for (const auto& S : Shapes)
    if (std::find(Tops.begin(), Tops.end(), TopLevelShape(S.get())) == Tops.end()) return true;
  return false;
}

bool TZiVAD::BringToFront() { return MoveSelectionInZOrder(ACT_BRINGTOFRONT); }
bool TZiVAD::BringForward() { return MoveSelectionInZOrder(ACT_BRINGTOFRONTBYSTEP); }
bool TZiVAD::SendToBack() { return MoveSelectionInZOrder(ACT_SENDTOBACK); }
bool TZiVAD::SendBackward() { return MoveSelectionInZOrder(ACT_SENDTOBACKBYSTEP); }

bool TZiVAD::MoveSelectionInZOrder(const char* AAction) {
  if (!CanReorder()) return false;
  const String Action = AAction;
  const TArrMyShape Tops = SelectedTops(*this);
  const auto Moving = TreeShapes(*this, Tops);
  std::vector<TMyShape*> Block, Others;
  // Splits the drawing into moving and staying shapes. Both lists keep their z-order, so the
  // selection's inner order survives the move.
  for (const auto& S : Shapes) (Moving.count(S.get()) ? Block : Others).push_back(S.get());

  // The place in Others the selection goes before.
  std::size_t Cut = 0;
  if (Action == ACT_BRINGTOFRONT) {
    Cut = Others.size();
  } else if (Action == ACT_SENDTOBACK) {
    Cut = 0;
  } else {
    // One step: past the nearest other shape, with all of its tree.
    const bool Up = Action == ACT_BRINGTOFRONTBYSTEP;
    // Block is in z-order, so its last entry is the highest moving shape and its first the lowest.
    // The scan starts there and walks outward to the first shape that stays.
    const int Edge = Up ? Block.back()->ShapeIndex : Block.front()->ShapeIndex;
    TMyShape* Next = nullptr;
    for (int K = Edge; !Next && K >= 0 && K < ShapeCount(); K += Up ? 1 : -1)
      if (!Moving.count(Shapes[size_t(K)].get())) Next = Shapes[size_t(K)].get();
    if (!Next) return false;
    // The whole top-level tree of that neighbour is passed, so the selection does not land between
    // a group and its members. Going up, Cut ends after the tree's last shape in Others; going
    // down, it stops at the first. With A, B, C, D and B moving up, Others is A, C, D, C is
    // passed, Cut is 2 and the result is A, C, B, D.
    const auto Passed = TreeShapes(*this, TArrMyShape{TopLevelShape(Next)});
    Cut = Up ? 0 : Others.size();
    for (std::size_t K = 0; K < Others.size(); ++K) {
      if (!Passed.count(Others[K])) continue;
      if (Up) Cut = K + 1;
      if (!Up) {
        Cut = K;
        break;
      }
    }
  }
  std::vector<TMyShape*> Order(Others.begin(), Others.begin() + std::ptrdiff_t(Cut));
  Order.insert(Order.end(), Block.begin(), Block.end());
  Order.insert(Order.end(), Others.begin() + std::ptrdiff_t(Cut), Others.end());
  bool Same = true;
  for (std::size_t I = 0; I < Order.size() && Same; ++I) Same = Order[I] == Shapes[I].get();
  // A selection already in its place returns here, before anything is recorded or marked as
  // modified.
  if (Same) return false;

  detail::TUndoRedoWatch Watch(*this);
  // Recorded while the shapes still have their old places; ReorderShapes then remaps the journal
  // along with the shapes.
  RecordAction(Tops, Action);
  ReorderShapes(Order);
  for (TMyShape* T : Tops) UpdateLinkLines(T);
  Modified = true;
  Invalidate();
  return true;
}

// =============================================================================================
// TZiVAD - grouping
// =============================================================================================

bool TZiVAD::CanGroup() const {
  if (MouseIsDown) return false;
  const TArrMyShape Tops = SelectedTops(*this);
  // Counts top-level shapes, so two selected members of the same group are not enough.
  if (Tops.size() < 2) return false;
  return std::none_of(Tops.begin(), Tops.end(), [](const TMyShape* S) { return S->Locked(); });
}

bool TZiVAD::CanUngroup() const {
  if (MouseIsDown) return false;
  const TArrMyShape Tops = SelectedTops(*this);
  // One suitable group is enough here, whereas a single locked shape blocks CanGroup.
  return std::any_of(Tops.begin(), Tops.end(), IsUngroupable);
}

TMyGroup* TZiVAD::GroupSelected() { return GroupSelectionAs<TMyGroup>(); }
TMyCombine* TZiVAD::CombineSelected() { return GroupSelectionAs<TMyCombine>(); }

// The class argument decides only which type is built; the steps are the same for a group and a
// combine.
template <class TGroupClass>
TGroupClass* TZiVAD::GroupSelectionAs() {
  if (!CanGroup()) return nullptr;
  detail::TUndoRedoWatch Watch(*this);
  const TArrMyShape Members = SelectedTops(*this);

  // The group's box holds every point of the members' trees.
  TArrMyShape All;
  for (TMyShape* M : Members)
    detail::WalkShapeTree(
        *this, M, [&](TMyShape& S) { All.push_back(&S); }, detail::TNoVisit{});
  const TMyRect R = ShapesBounds(All);
  int Top = 0;
  // Taken over whole trees, since a member's descendant may lie higher than the member itself.
  for (const TMyShape* S : All) Top = std::max(Top, S->ShapeIndex);

  auto Owned = std::make_unique<TGroupClass>(this);
  TGroupClass* G = Owned.get();
  G->Points = {TMyPoint{R.Left, R.Top}, TMyPoint{R.Right, R.Top}, TMyPoint{R.Right, R.Bottom},
               TMyPoint{R.Left, R.Bottom}};
  G->Centre = G->BoundsCorner(4);
  G->InfoPos = TMyPoint{G->Centre.X, R.Bottom + 10};
  G->ShapeId = NextShapeId;
  // The place after the last shape. The group stays there until ReorderShapes moves it down.
  G->ShapeIndex = ShapeCount();
  G->SetName("Shape" + std::to_string(G->ShapeId));
  std::unique_ptr<TMyShape> Base = std::move(Owned);
  // A refusal ends the call before any member has been given a new parent.
  if (!StoreShape(Base)) return nullptr;
  G->LayerId = Members.back()->LayerId;

  // Recorded before the members change; the record then shows the group as it was formed.
  TArrMyShape Given{G};
  Given.insert(Given.end(), Members.begin(), Members.end());
  RecordAction(Given, ACT_GROUP);
  for (TMyShape* M : Members) {
    // Both directions of the relation use the places held at this moment. They must be set before
    // ReorderShapes, which translates them with all other indexes.
    M->ParentIndex = G->ShapeIndex;
    G->Children.push_back(std::uint32_t(M->ShapeIndex));
  }
  // The group sits just above its highest member; no other shape changes its order.
  std::vector<TMyShape*> Order;
  for (const auto& S : Shapes)
    if (S.get() != G) Order.push_back(S.get());
  // The group was last, so leaving it out shifts no other shape and Top still fits Order. With
  // five shapes and members at 1 and 3, Top is 3, the group lands at 4 and the shape from 4 moves
  // to 5.
  Order.insert(Order.begin() + Top + 1, G);
  ReorderShapes(Order);
  // The group was recorded without children and at its temporary place. Its snapshot is refreshed
  // now that both are final, but only if the last record really is this group's.
  if (!Journal.empty() && Journal.back().ActionKind == ACT_GROUP && Journal.back().Snapshot &&
      Journal.back().Snapshot->ShapeId == G->ShapeId) {
    Journal.back().Snapshot->AssignShape(*G);
    Journal.back().Snapshot->LinkLines.clear();
  }
  UpdateLinkLines(G);

  ClearSelection();
  SelectShape(G);
  ActiveShape = G;
  Modified = true;
  Invalidate();
  return G;
}

bool TZiVAD::UngroupSelected() {
  if (!CanUngroup()) return false;
  detail::TUndoRedoWatch Watch(*this);
  TArrMyShape Groups;
  for (TMyShape* T : SelectedTops(*this))
    if (IsUngroupable(T)) Groups.push_back(T);
  std::vector<int> FreedIds;
  std::vector<int> GroupIds;
  // Groups are followed by id because each removal shifts the indexes of later shapes.
  for (TMyShape* G : Groups) GroupIds.push_back(G->ShapeId);
  ClearSelection();
  for (int Id : GroupIds) {
    TMyShape* G = ShapeByIndex(IndexOfShapeId(Id));
    if (!G) continue;
    // Recorded while the group still lists its members.
    RecordAction(TArrMyShape{G}, ACT_UNGROUP);
    // The members join the group's own parent, in its place among that parent's members.
    const TMyShapeNo Members = G->Children;
    TMyShape* Parent = ShapeByIndex(G->ParentIndex);
    for (std::uint32_t K : Members) {
      if (TMyShape* M = ShapeByIndex(int(K))) {
        M->ParentIndex = Parent ? Parent->ShapeIndex : -1;
        FreedIds.push_back(M->ShapeId);
      }
    }
    if (Parent) {
      auto It =
          std::find(Parent->Children.begin(), Parent->Children.end(), std::uint32_t(G->ShapeIndex));
      if (It != Parent->Children.end()) {
        // Erase returns the position after the removed entry, so the members fill the group's old
        // slot. Parent children 2, 7, 9 with group 7 holding 4, 5 become 2, 4, 5, 9; removing
        // shape 7 later turns the 9 into 8.
        It = Parent->Children.erase(It);
        Parent->Children.insert(It, Members.begin(), Members.end());
      }
    }
    G->Children.clear();
    const int I = G->ShapeIndex;
    // Links must be detached while the group still occupies index I. RemoveShapeAt then renumbers
    // the remaining relations and frees the group, so G must not be used after it.
    DetachLinks(I);
    RemoveShapeAt(I);
  }
  // The freed members are selected only after all removals, and looked up by id because their
  // places may have changed.
  for (int Id : FreedIds)
    if (TMyShape* M = ShapeByIndex(IndexOfShapeId(Id))) SelectShape(M);
  ActiveShape = nullptr;
  SelectedChild = nullptr;
  Modified = true;
  Invalidate();
  return true;
}

}  // namespace cad
