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

// The snapshots of one action name shapes by their place in the drawing as it would be with the
// action's shapes that are not live put back where they stood (see Deletion.cpp). Removing the
// live positions Gone all at once must leave every action as removing them one by one would: an
// action's own leaving shapes keep their places, the others leave its index space.
void RenumberJournalAfterBatch(TZiVAD& Surface, const std::vector<std::uint8_t>& Gone) {
  std::vector<int> Leaving;  // live positions, ascending
  std::unordered_set<int> LeavingIds;
  for (std::size_t P = 0; P < Gone.size(); ++P)
    if (Gone[P]) {
      Leaving.push_back(int(P));
      if (const TMyShape* T = Surface.Shapes[P].get()) LeavingIds.insert(T->ShapeId);
    }
  if (Leaving.empty()) return;
  const auto LeavingBelow = [&](int P) {
    return int(std::lower_bound(Leaving.begin(), Leaving.end(), P) - Leaving.begin());
  };
  const auto IsLeaving = [&](int P) {
    return std::binary_search(Leaving.begin(), Leaving.end(), P);
  };

  std::vector<TSavedShape>& Journal = Surface.Journal;
  std::vector<int> Absent, Own;  // places in the action's space, ascending
  std::size_t First = 0;
  while (First < Journal.size()) {
    std::size_t End = First;
    Absent.clear();
    Own.clear();
    int Highest = -1;  // the highest place or relation the action names
    while (End < Journal.size() && Journal[End].ActionId == Journal[First].ActionId) {
      if (const TMyShape* S = Journal[End].Snapshot.get()) {
        if (LeavingIds.count(S->ShapeId))
          Own.push_back(S->ShapeIndex);
        else if (Surface.IndexOfShapeId(S->ShapeId) < 0)
          Absent.push_back(S->ShapeIndex);
        Highest = std::max({Highest, S->ShapeIndex, S->ParentIndex});
        for (const std::uint32_t K : S->Children) Highest = std::max(Highest, int(K));
        for (const std::uint32_t K : S->LinkLines) Highest = std::max(Highest, int(K));
        if (S->IsLinkLine()) {
          const auto* L = static_cast<const TMyLinkLine*>(S);
          Highest = std::max({Highest, L->StartShapeIndex, L->EndShapeIndex});
        }
      }
      ++End;
    }
    // An action that names nothing at or past the first leaving position keeps its numbers.
    if (Highest >= Leaving.front()) {
      std::sort(Absent.begin(), Absent.end());
      std::sort(Own.begin(), Own.end());
      // For a place I of the action's space: how many places below it leave, and whether it does.
      const auto Below = [&](int I, bool& Leaves) {
        const int AbsentBelow =
            int(std::lower_bound(Absent.begin(), Absent.end(), I) - Absent.begin());
        const int Live = I - AbsentBelow;  // the live position at or after place I
        const int OwnBelow = int(std::lower_bound(Own.begin(), Own.end(), I) - Own.begin());
        Leaves = !std::binary_search(Absent.begin(), Absent.end(), I) &&
                 !std::binary_search(Own.begin(), Own.end(), I) && IsLeaving(Live);
        return LeavingBelow(Live) - OwnBelow;
      };
      const auto Relation = [&](int& I) {
        if (I < 0) return;
        bool Leaves = false;
        const int B = Below(I, Leaves);
        I = Leaves ? -1 : I - B;
      };
      const auto List = [&](TMyShapeNo& L) {
        std::size_t Kept = 0;
        for (const std::uint32_t K : L) {
          int I = int(K);
          Relation(I);
          if (I >= 0) L[Kept++] = std::uint32_t(I);
        }
        L.resize(Kept);
      };
      for (std::size_t R = First; R < End; ++R) {
        TMyShape* S = Journal[R].Snapshot.get();
        if (!S) continue;
        Relation(S->ParentIndex);
        if (!S->Children.empty()) List(S->Children);
        if (!S->LinkLines.empty()) List(S->LinkLines);
        if (S->IsLinkLine()) {
          auto* L = static_cast<TMyLinkLine*>(S);
          Relation(L->StartShapeIndex);
          if (L->StartShapeIndex < 0) L->StartAnchor = -1;
          Relation(L->EndShapeIndex);
          if (L->EndShapeIndex < 0) L->EndAnchor = -1;
        }
        if (S->ShapeIndex >= 0) {
          bool Leaves = false;
          S->ShapeIndex -= Below(S->ShapeIndex, Leaves);
        }
      }
    }
    First = End;
  }
}

// The undo steps opened while shapes were only marked were taken in a drawing that still held
// the shapes marked before them; one-by-one deletion would have taken them without those. The
// last GoneBeforeStep.size() steps are the pending ones, oldest first (a full journal may have
// dropped the first of them); GoneBeforeStep[k] marked shapes came before step k.
void CorrectPendingUndoSteps(detail::TUndoHistory& History, std::size_t Count,
                             const std::vector<int>& GonePositions, const std::vector<int>& GoneIds,
                             const std::vector<std::size_t>& GoneBeforeStep) {
  const std::size_t Pending = std::min(GoneBeforeStep.size(), History.Steps.size());
  const std::size_t Skip = GoneBeforeStep.size() - Pending;
  // A Fenwick tree over positions: how many marked shapes lie below a position.
  std::vector<int> Tree(Count + 1, 0);
  const auto Add = [&](int P) {
    for (std::size_t I = std::size_t(P) + 1; I <= Count; I += I & (~I + 1)) ++Tree[I];
  };
  const auto Below = [&](int P) {
    int N = 0;
    for (std::size_t I = std::size_t(std::clamp(P, 0, int(Count))); I > 0; I -= I & (~I + 1))
      N += Tree[I];
    return N;
  };
  std::unordered_set<int> GoneIdSet;
  std::size_t Marked = 0;
  for (std::size_t K = 0; K < GoneBeforeStep.size(); ++K) {
    for (; Marked < GoneBeforeStep[K]; ++Marked) {
      Add(GonePositions[Marked]);
      GoneIdSet.insert(GoneIds[Marked]);
    }
    if (K < Skip) continue;
    detail::TUndoStep& Step = History.Steps[History.Steps.size() - Pending + (K - Skip)];
    for (detail::TShapeState& St : Step.Before) {
      if (!St.Present) continue;
      if (GoneIdSet.count(St.Id)) {
        St.Present = false;
        St.Copy.reset();
        St.Position = -1;
      } else {
        St.Position -= Below(St.Position);
      }
    }
  }
}

}  // namespace

// =============================================================================================
// TZiVAD - deleting many shapes at once
// =============================================================================================

int TZiVAD::DeleteShapes(const std::vector<int>& AShapeIds, bool AJournal) {
  // The shapes themselves are kept, not their positions: a handler may add or delete shapes.
  std::unordered_set<const TMyShape*> Gone;
  // What one-by-one deletion would have removed before each pending undo step was opened: the
  // steps' positions are corrected by it when the shapes really leave.
  std::vector<int> GonePositions, GoneIds;
  std::vector<std::size_t> GoneBeforeStep;
  const auto Flush = [&] {
    if (Gone.empty()) return;
    if (FHistory && !GoneBeforeStep.empty())
      CorrectPendingUndoSteps(*FHistory, Shapes.size(), GonePositions, GoneIds, GoneBeforeStep);
    std::vector<std::uint8_t> Marks(Shapes.size(), 0);
    for (const int P : GonePositions) Marks[std::size_t(P)] = 1;
    RemoveShapesAt(Marks);
    Gone.clear();
    GonePositions.clear();
    GoneIds.clear();
    GoneBeforeStep.clear();
  };
  int Deleted = 0;
  for (const int Id : AShapeIds) {
    TMyShape* S = ShapeByIndex(IndexOfShapeId(Id));
    if (!S || Gone.count(S) || S->Locked()) continue;
    if (OnShapeDeleted) {
      // The handler sees the drawing one-by-one deletion would show it, and may change it.
      Flush();
      OnShapeDeleted(S);
      S = ShapeByIndex(IndexOfShapeId(Id));
      if (!S) continue;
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
    if (AJournal) {
      const std::uint64_t OpenedBefore = FHistory ? FHistory->Opened : 0;
      RecordAction(TArrMyShape{S}, ACT_DELETE);
      if (FHistory && FHistory->Opened != OpenedBefore)
        GoneBeforeStep.push_back(GonePositions.size());
    }
    // Members go with their group; a locked member stays, but its own members are still walked.
    detail::WalkShapeTree(*this, S, detail::TNoVisit{}, [&](TMyShape& T) {
      if ((T.Locked() && &T != S) || Gone.count(&T)) return;
      const int K = T.ShapeIndex;
      if (K < 0 || K >= ShapeCount() || Shapes[std::size_t(K)].get() != &T) return;
      DetachLinks(K);
      Gone.insert(&T);
      GonePositions.push_back(K);
      GoneIds.push_back(T.ShapeId);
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
  // Renumbered while the leaving shapes are still live, so that each action's own are told apart.
  if (!Journal.empty()) RenumberJournalAfterBatch(*this, Gone);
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

  ShapesChanged();
}

}  // namespace cad
