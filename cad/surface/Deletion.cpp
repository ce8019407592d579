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

// Fetches the relation fields of the shape D places ahead: the loops below are bound by memory
// latency, every shape living apart on the heap.
inline void FetchAhead(const std::vector<std::unique_ptr<TMyShape>>& Shapes, int K) {
  if (K < int(Shapes.size()))
    if (const TMyShape* T = Shapes[size_t(K)].get()) {
      __builtin_prefetch(&T->ParentIndex);
      __builtin_prefetch(&T->LinkLines);
    }
}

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

// The snapshots of one action name shapes by their place in the drawing as it would be with
// the action's shapes that are not live put back where they stood (each absent one keeps its
// place in its snapshot's ShapeIndex). So the shapes of a deleted group still name each other,
// and a removal renumbers an action only when the removed shape is not one of its own.
void RenumberJournalAfterRemoval(TZiVAD& Surface, int B, int RemovedId) {
  std::vector<TSavedShape>& Journal = Surface.Journal;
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
        else if (Surface.IndexOfShapeId(S->ShapeId) < 0)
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
  if (AJournal) RecordAction(TArrMyShape{S}, ACT_DELETE);

  // Members before their group; a locked member stays, but its own members are still walked.
  // The shapes themselves are kept, not their ids: ids may be shared, and each shape goes from
  // the place it really holds.
  std::vector<TMyShape*> Gone;
  detail::WalkShapeTree(*this, S, detail::TNoVisit{}, [&](TMyShape& T) {
    if (T.Locked() && &T != S) return;
    DetachLinks(PositionOf(*this, &T));
    Gone.push_back(&T);
  });
  for (TMyShape* T : Gone) {
    const int K = PositionOf(*this, T);
    if (K >= 0) RemoveShapeAt(K);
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

void TZiVAD::RemoveShapeAt(int B) {
  if (B < 0 || B >= ShapeCount()) return;
  TMyShape* Gone = Shapes[size_t(B)].get();
  // Renumbered while the shape is still live, so that its own actions are told apart.
  if (!Journal.empty()) RenumberJournalAfterRemoval(*this, B, Gone->ShapeId);

  // The shapes before B only have their relations renumbered; those after it also move down
  // one place, below, in the same pass.
  for (int K = 0; K < B; ++K) {
    FetchAhead(Shapes, K + FetchDistance);
    if (TMyShape* T = Shapes[size_t(K)].get(); T && MayRefer(*T, B)) RenumberRelations(*T, B);
  }

  // Nothing the surface keeps may point at the freed shape.
  ForgetShape(Gone);
  if (!PaintList.empty()) RenumberList(PaintList, std::uint32_t(B));

  UnregisterShape(Gone);
  std::unique_ptr<TMyShape> Owned = std::move(Shapes[size_t(B)]);
  Shapes.erase(Shapes.begin() + B);
  const int N = ShapeCount();
  for (int K = B; K < N; ++K) {
    FetchAhead(Shapes, K + FetchDistance);
    TMyShape* T = Shapes[size_t(K)].get();
    if (!T) continue;
    if (MayRefer(*T, B)) RenumberRelations(*T, B);
    T->ShapeIndex = K;
  }
  Owned.reset();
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
