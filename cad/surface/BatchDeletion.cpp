// TZiVAD - deleting many shapes in one call: each goes as DeleteShape would take it (its handler,
// its journal entry, its members, its connector ends), and the shapes are taken out of Shapes
// and every index relation is renumbered once for all of them.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// Where every position of Shapes goes when the marked ones leave: -1 for a leaving one. A
// reference past the end moves down by all that leave, as one removal after another moves it.
class TRemap {
 public:
  explicit TRemap(const std::vector<std::uint8_t>& Gone) : FNew(Gone.size() + 1, 0) {
    int K = 0;
    for (std::size_t P = 0; P < Gone.size(); ++P) {
      FBelow.push_back(int(P) - K);
      FNew[P] = Gone[P] ? -1 : K++;
    }
    FBelow.push_back(int(Gone.size()) - K);
    FLeaving = int(Gone.size()) - K;
    FCount = int(Gone.size());
  }

  // A relation: a leaving shape becomes -1, a later one moves down; negative values stay.
  [[nodiscard]] int Relation(int I) const {
    if (I < 0) return I;
    if (I >= FCount) return I - FLeaving;
    return FNew[std::size_t(I)];
  }
  // A snapshot's own position: it moves down by the shapes that leave below it, and a position
  // that leaves stays a place to put the shape back.
  [[nodiscard]] int Place(int I) const {
    if (I < 0) return I;
    if (I >= FCount) return I - FLeaving;
    return I - FBelow[std::size_t(I)];
  }
  void List(TMyShapeNo& L) const {
    std::size_t Kept = 0;
    for (const std::uint32_t K : L) {
      const int N = Relation(int(K));
      if (N >= 0) L[Kept++] = std::uint32_t(N);
    }
    L.resize(Kept);
  }
  void Relations(TMyShape& T) const {
    T.ParentIndex = Relation(T.ParentIndex);
    if (!T.Children.empty()) List(T.Children);
    if (!T.LinkLines.empty()) List(T.LinkLines);
    if (T.IsLinkLine()) {
      auto& L = static_cast<TMyLinkLine&>(T);
      L.StartShapeIndex = Relation(L.StartShapeIndex);
      if (L.StartShapeIndex < 0) L.StartAnchor = -1;
      L.EndShapeIndex = Relation(L.EndShapeIndex);
      if (L.EndShapeIndex < 0) L.EndAnchor = -1;
    }
  }

 private:
  std::vector<int> FNew;
  std::vector<int> FBelow;  // leaving positions below each position
  int FLeaving = 0;
  int FCount = 0;
};

}  // namespace

// =============================================================================================
// TZiVAD - deleting many shapes at once
// =============================================================================================

int TZiVAD::DeleteShapes(const std::vector<int>& AShapeIds, bool AJournal) {
  // The shapes themselves are kept, not their positions: a handler may add or delete shapes.
  std::unordered_set<const TMyShape*> Gone;
  const auto Flush = [&] {
    if (Gone.empty()) return;
    std::vector<std::uint8_t> Marks(Shapes.size(), 0);
    for (std::size_t P = 0; P < Shapes.size(); ++P) Marks[P] = Gone.count(Shapes[P].get()) ? 1 : 0;
    RemoveShapesAt(Marks);
    Gone.clear();
  };
  int Deleted = 0;
  for (const int Id : AShapeIds) {
    TMyShape* S = ShapeByIndex(IndexOfShapeId(Id));
    if (!S || Gone.count(S) || S->Locked()) continue;
    if (OnShapeDeleted) {
      OnShapeDeleted(S);
      S = ShapeByIndex(IndexOfShapeId(Id));
      if (!S || Gone.count(S)) continue;
    }
    // A tree that still holds shapes deleted earlier in this call (a group after its listed
    // member) is journalled as one-by-one deletion leaves it: without them.
    bool HoldsGone = false;
    detail::WalkShapeTree(*this, S, detail::TNoVisit{},
                          [&](TMyShape& T) { HoldsGone = HoldsGone || Gone.count(&T) > 0; });
    if (HoldsGone) {
      Flush();
      S = ShapeByIndex(IndexOfShapeId(Id));
      if (!S) continue;
    }
    if (AJournal) RecordAction(TArrMyShape{S}, ACT_DELETE);
    // Members go with their group; a locked member stays, but its own members are still walked.
    detail::WalkShapeTree(*this, S, detail::TNoVisit{}, [&](TMyShape& T) {
      if ((T.Locked() && &T != S) || Gone.count(&T)) return;
      const int K = T.ShapeIndex;
      if (K < 0 || K >= ShapeCount() || Shapes[std::size_t(K)].get() != &T) return;
      DetachLinks(K);
      Gone.insert(&T);
    });
    ++Deleted;
  }
  Flush();

  ClearSelection();
  detail::ReleaseActiveShape(*this);
  SelectedChild = nullptr;
  return Deleted;
}

void TZiVAD::RemoveShapesAt(const std::vector<std::uint8_t>& Gone) {
  if (Gone.size() != Shapes.size()) return;
  const TRemap Map(Gone);
  std::vector<std::unique_ptr<TMyShape>> Freed;
  std::size_t Kept = 0;
  for (std::size_t P = 0; P < Shapes.size(); ++P) {
    if (Gone[P]) {
      TMyShape* T = Shapes[P].get();
      ForgetShape(T);
      UnregisterShape(T);
      Freed.push_back(std::move(Shapes[P]));
      continue;
    }
    if (TMyShape* T = Shapes[P].get()) {
      Map.Relations(*T);
      T->ShapeIndex = int(Kept);
    }
    Shapes[Kept++] = std::move(Shapes[P]);
  }
  Shapes.resize(Kept);
  if (!PaintList.empty()) Map.List(PaintList);
  Freed.clear();

  for (TSavedShape& R : Journal)
    if (R.Snapshot) {
      Map.Relations(*R.Snapshot);
      R.Snapshot->ShapeIndex = Map.Place(R.Snapshot->ShapeIndex);
    }
  ShapesChanged();
}

}  // namespace cad
