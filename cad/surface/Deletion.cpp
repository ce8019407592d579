// TZiVAD - deleting shapes and layers, and keeping every index relation true across a removal.
#include <algorithm>
#include <memory>
#include <vector>

#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// The index relations after position B left Shapes: a reference to B itself is dropped (a list
// entry goes, a single index becomes -1), a reference past B moves down by one.
void RenumberList(TMyShapeNo& List, std::uint32_t B) {
  List.erase(std::remove(List.begin(), List.end(), B), List.end());
  for (std::uint32_t& K : List)
    if (K > B) --K;
}

void RenumberIndex(int& Index, int B) {
  if (Index == B)
    Index = -1;
  else if (Index > B)
    --Index;
}

// Whether removing position B can change anything in T. Most shapes refer to no other: they are
// settled by these fields alone, before any list or cast.
inline bool MayRefer(const TMyShape& T, int B) {
  return T.ParentIndex >= B || !T.Children.empty() || !T.LinkLines.empty() || T.IsLinkLine();
}

// How far ahead the renumbering walk fetches a shape's relation fields: the walk is bound by
// memory latency, every shape living apart on the heap.
constexpr int FetchDistance = 16;

void RenumberRelations(TMyShape& T, int B) {
  if (!MayRefer(T, B)) return;
  RenumberIndex(T.ParentIndex, B);
  if (!T.Children.empty()) RenumberList(T.Children, std::uint32_t(B));
  if (!T.LinkLines.empty()) RenumberList(T.LinkLines, std::uint32_t(B));
  if (T.IsLinkLine()) {
    auto& L = static_cast<TMyLinkLine&>(T);
    RenumberIndex(L.StartShapeIndex, B);
    if (L.StartShapeIndex < 0) L.StartAnchor = -1;
    RenumberIndex(L.EndShapeIndex, B);
    if (L.EndShapeIndex < 0) L.EndAnchor = -1;
  }
}

// Which ids of the journal's snapshots some live shape other than the one leaving still holds.
// Ids may be shared or changed by a host, so only a look at the shapes answers; the removal's
// renumbering walk reads every live shape anyway, and settles them on its way.
class TLiveJournalIds {
 public:
  TLiveJournalIds(std::vector<int>& Ids, std::vector<char>& Live) : FIds(Ids), FLive(Live) {}

  void Gather(const std::vector<TSavedShape>& Journal, int RemovedId) {
    FIds.clear();
    for (const TSavedShape& R : Journal)
      if (const TMyShape* S = R.Snapshot.get(); S && S->ShapeId != RemovedId)
        FIds.push_back(S->ShapeId);
    std::sort(FIds.begin(), FIds.end());
    FIds.erase(std::unique(FIds.begin(), FIds.end()), FIds.end());
    FLive.assign(FIds.size(), 0);
    if (!FIds.empty()) {
      FLow = FIds.front();
      FHigh = FIds.back();
    }
  }
  [[nodiscard]] bool Asking() const { return !FIds.empty(); }
  // Most live ids lie outside the journal's range: the search is for the few inside it.
  [[nodiscard]] int Low() const { return FLow; }
  [[nodiscard]] int High() const { return FHigh; }
  void See(int Id) {
    const auto It = std::lower_bound(FIds.begin(), FIds.end(), Id);
    if (It != FIds.end() && *It == Id) FLive[std::size_t(It - FIds.begin())] = 1;
  }
  [[nodiscard]] bool IsLive(int Id) const {
    const auto It = std::lower_bound(FIds.begin(), FIds.end(), Id);
    return It != FIds.end() && *It == Id && FLive[std::size_t(It - FIds.begin())];
  }

 private:
  std::vector<int>& FIds;
  std::vector<char>& FLive;
  int FLow = 0, FHigh = -1;
};

// The snapshots of one action name shapes by their place in the drawing as it would be with
// the action's shapes that are not live put back where they stood (each absent one keeps its
// place in its snapshot's ShapeIndex). So the shapes of a deleted group still name each other,
// and a removal renumbers an action only when the removed shape is not one of its own.
void RenumberJournalAfterRemoval(std::vector<TSavedShape>& Journal, int B, int RemovedId,
                                 const TLiveJournalIds& LiveIds) {
  std::size_t First = 0;
  std::vector<int> Absent;
  while (First < Journal.size()) {
    std::size_t End = First;
    bool Own = false;
    Absent.clear();
    while (End < Journal.size() && Journal[End].ActionId == Journal[First].ActionId) {
      if (const TMyShape* S = Journal[End].Snapshot.get()) {
        if (S->ShapeId == RemovedId)
          Own = true;
        else if (!LiveIds.IsLive(S->ShapeId))
          Absent.push_back(S->ShapeIndex);
      }
      ++End;
    }
    if (!Own) {
      // Where the live position B lies among the action's places.
      std::sort(Absent.begin(), Absent.end());
      int V = B;
      for (int A : Absent)
        if (A <= V) ++V;
      for (std::size_t R = First; R < End; ++R)
        if (TMyShape* S = Journal[R].Snapshot.get()) {
          RenumberRelations(*S, V);
          if (S->ShapeIndex > V) --S->ShapeIndex;
        }
    }
    First = End;
  }
}

// Where S is in Shapes now; its ShapeIndex is only a hint, as a host may have written it.
int PositionOf(const TZiVAD& Surface, const TMyShape* S) {
  const int I = S->ShapeIndex;
  if (I >= 0 && I < Surface.ShapeCount() && Surface.Shapes[size_t(I)].get() == S) return I;
  for (int K = 0; K < Surface.ShapeCount(); ++K)
    if (Surface.Shapes[size_t(K)].get() == S) return K;
  return -1;
}

}  // namespace

// =============================================================================================
// TZiVAD - deleting a shape
// =============================================================================================

bool TZiVAD::DeleteShape(int AShapeId, bool AJournal) {
  const int I = IndexOfShapeId(AShapeId);
  if (I < 0) return false;
  TMyShape* S = Shapes[size_t(I)].get();
  if (S->Locked()) return false;

  if (OnShapeDeleted) OnShapeDeleted(S);
  // The handler may have deleted the shape already.
  S = ShapeByIndex(IndexOfShapeId(AShapeId));
  if (!S) return false;
  detail::TSurfaceScratch& Scratch = detail::ScratchOf(*this);
  if (AJournal) {
    // A shape with nothing attached and no members goes exactly as recorded, unless a handler
    // of the recording could still change it: its undo state then keeps the object, not a copy.
    const bool Unchanged =
        S->Children.empty() && S->LinkLines.empty() && !S->IsLinkLine() && !OnUndoRedoChange;
    Scratch.LeavingShape = Unchanged ? S : nullptr;
    Scratch.LeavingDeferred = false;
    try {
      RecordAction(TArrMyShape{S}, ACT_DELETE);
    } catch (...) {
      // No later recording may take S for a shape on its way out.
      Scratch.LeavingShape = nullptr;
      Scratch.LeavingDeferred = false;
      throw;
    }
    Scratch.LeavingShape = nullptr;
  }

  // Members before their group; a locked member stays, but its own members are still walked.
  // The shapes themselves are kept, not their ids: ids may be shared, and each shape goes from
  // the place it really holds.
  std::vector<TMyShape*> Gone;
  detail::WalkShapeTree(*this, S, detail::TNoVisit{}, [&](TMyShape& T) {
    if (T.Locked() && &T != S) return;
    DetachLinks(PositionOf(*this, &T));
    Gone.push_back(&T);
  });
  std::unique_ptr<TMyShape> Recorded;
  for (TMyShape* T : Gone) {
    const int K = PositionOf(*this, T);
    if (K < 0) continue;
    std::unique_ptr<TMyShape> Taken = TakeShapeAt(K);
    if (Scratch.LeavingDeferred && Taken.get() == S) Recorded = std::move(Taken);
  }
  if (Scratch.LeavingDeferred) {
    Scratch.LeavingDeferred = false;
    detail::TShapeState& St = FHistory->Steps.back().Before[Scratch.LeavingState];
    if (Recorded) {
      St.Copy = std::move(Recorded);
    } else if ((St.Copy = CreateShapeByClassName(S->ClassName(), this))) {
      detail::CopyShapeExactly(*St.Copy, *S);  // still stored, and as it was recorded
    }
  }

  ClearSelection();
  detail::ReleaseActiveShape(*this);
  SelectedChild = nullptr;
  return true;
}

void TZiVAD::DetachLinks(int Index) {
  TMyShape* S = ShapeByIndex(Index);
  if (!S) return;
  const TMyShapeNo Lines = S->LinkLines;
  for (std::uint32_t K : Lines) {
    TMyShape* T = ShapeByIndex(int(K));
    if (!T || !T->IsLinkLine()) continue;
    auto* L = ShapeCast<TMyLinkLine>(T);
    if (L->EndShapeIndex == Index) {
      L->EndShapeIndex = -1;
      L->EndAnchor = -1;
    }
    if (L->StartShapeIndex == Index) {
      L->StartShapeIndex = -1;
      L->StartAnchor = -1;
    }
  }
  if (S->IsLinkLine()) {
    auto* L = static_cast<TMyLinkLine*>(S);
    if (TMyShape* E = ShapeByIndex(L->EndShapeIndex)) E->RemoveLinkLine(Index);
    if (TMyShape* B = ShapeByIndex(L->StartShapeIndex)) B->RemoveLinkLine(Index);
  }
}

namespace {

// Fetches the relation fields of the shape at K. Inlined by force: the compiler counts a
// function that only prefetches as free of effects and would drop the calls instead.
[[gnu::always_inline]] inline void FetchAhead(const std::unique_ptr<TMyShape>* Slots, int K,
                                              int N) {
  if (K < N)
    if (const TMyShape* T = Slots[K].get()) {
      __builtin_prefetch(&T->ParentIndex);
      __builtin_prefetch(&T->LinkLines);
    }
}

// The renumbering walk over Slots[0, N) around the leaving position B: the shapes before B only
// have their relations renumbered, those after it also move down one place and take their new
// ShapeIndex. See is told each shape's id.
template <class TSee>
void RenumberAround(std::unique_ptr<TMyShape>* Slots, int B, int N, TSee&& See) {
  for (int K = 0; K < B; ++K) {
    FetchAhead(Slots, K + FetchDistance, N);
    TMyShape* T = Slots[K].get();
    if (!T) continue;
    if (MayRefer(*T, B)) RenumberRelations(*T, B);
    See(T->ShapeId);
  }
  for (int K = B + 1; K < N; ++K) {
    FetchAhead(Slots, K + FetchDistance, N);
    TMyShape* T = Slots[K].release();
    Slots[K - 1].reset(T);
    if (!T) continue;
    if (MayRefer(*T, B)) RenumberRelations(*T, B);
    T->ShapeIndex = K - 1;
    See(T->ShapeId);
  }
}

}  // namespace

void TZiVAD::RemoveShapeAt(int B) { TakeShapeAt(B); }

std::unique_ptr<TMyShape> TZiVAD::TakeShapeAt(int B) {
  if (B < 0 || B >= ShapeCount()) return nullptr;
  TMyShape* Gone = Shapes[size_t(B)].get();
  const int GoneId = Gone->ShapeId;
  detail::TSurfaceScratch& Scratch = detail::ScratchOf(*this);
  TLiveJournalIds LiveIds(Scratch.JournalIds, Scratch.JournalIdLive);
  if (!Journal.empty()) LiveIds.Gather(Journal, GoneId);

  // Nothing the surface keeps may point at the freed shape.
  ForgetShape(Gone);
  if (!PaintList.empty()) RenumberList(PaintList, std::uint32_t(B));
  UnregisterShape(Gone);

  std::unique_ptr<TMyShape> Owned = std::move(Shapes[size_t(B)]);
  const int N = ShapeCount();
  if (LiveIds.Asking()) {
    const int Low = LiveIds.Low(), High = LiveIds.High();
    RenumberAround(Shapes.data(), B, N, [&](int Id) {
      if (Id >= Low && Id <= High) LiveIds.See(Id);
    });
  } else {
    RenumberAround(Shapes.data(), B, N, [](int) {});
  }
  Shapes.pop_back();
  // The removed shape's own actions are told apart by the id it had.
  if (!Journal.empty()) RenumberJournalAfterRemoval(Journal, B, GoneId, LiveIds);
  return Owned;
}

// =============================================================================================
// TZiVAD - deleting layers
// =============================================================================================

bool TZiVAD::DeleteLayer(int LayerId) {
  ClearSelection();
  detail::ReleaseActiveShape(*this);

  // Looked up by the whole id: a layer numbered 300 is not layer 44.
  const auto Found = std::find_if(Layers.begin(), Layers.end(),
                                  [LayerId](const LayerRec& L) { return L.Id == LayerId; });
  if (Found == Layers.end()) return false;

  std::vector<int> Ids;
  for (const auto& S : Shapes)
    if (S->LayerId == LayerId && S->ParentIndex == -1) Ids.push_back(S->ShapeId);
  // Unlocked tree by tree, whatever the top shape's own flag says: a locked member of an unlocked
  // group would otherwise stay behind on a layer that no longer exists.
  for (int Id : Ids)
    if (TMyShape* S = ShapeByIndex(IndexOfShapeId(Id))) LockShapeTree(S, false);
  if (!Ids.empty()) Invalidate();

  // One renumbering for the whole layer.
  const bool Result = DeleteShapes(Ids, true) == int(Ids.size());

  if (Result) {
    // Handlers ran meanwhile: find the record again.
    const auto It = std::find_if(Layers.begin(), Layers.end(),
                                 [LayerId](const LayerRec& L) { return L.Id == LayerId; });
    if (It != Layers.end()) {
      const LayerRec Removed = *It;
      const std::size_t Position = std::size_t(It - Layers.begin());
      Layers.erase(It);
      if (FHistory && !Ids.empty()) FHistory->RemovedLayers.push_back({Removed, Position});
      if (OnDeleteLayer) OnDeleteLayer(Removed.Id, Removed.Name, Removed.Visible);
      CurrentLayerId = Layers.empty() ? -1 : Layers.front().Id;
    }
  }
  Invalidate();
  return Result;
}

bool TZiVAD::DeleteAllLayers() {
  std::vector<int> Ids;
  for (const auto& L : Layers) Ids.push_back(L.Id);
  bool Result = true;
  for (int Id : Ids) Result = DeleteLayer(Id);
  // Counters start again only when no layer is left, so that no two layers ever share an id.
  if (Result && Layers.empty()) {
    CurrentLayerId = -1;
    NextLayerId = 0;
  }
  return Result;
}

}  // namespace cad
