// TZiVAD - undo and redo.
//
// How it works. The journal says what each action recorded, in its own record format and
// window; restoring needs more than its records hold (the connectors an edit dragged along, the
// place of every shape in the z-order, members of an added group), so each journalled action
// also gets a private undo step, opened by RecordAction at the moment the action is recorded and
// dropped with the action when it leaves the journal.
//
// A step lists the ids of the shapes the action touches: the shapes given with their members and
// parents, and one ring further out, the connectors attached to them and the shapes at the ends
// of connectors among them. Its Before states are exact copies taken when the action is recorded
// (an added shape, or a new group, counts as absent). Redo gets the state after the action when
// the action is undone: the same shapes are copied as they are at that moment (the state after
// the action and whatever later undone steps restored), and then Before is put back; redo puts
// After back. Relations in a state go by ShapeId and positions are those of the drawing the state
// belongs to; shapes outside a step keep their order and relations, so putting a state back
// returns every shape to its place, index relations and ShapeIndex included, and a live shape
// keeps its object (hosts hold pointers to their shapes).
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad/cad.h"
#include "shapes/RecordsPriv.h"
#include "shapes/ShapeKindTable.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace detail {

void CopyShapeExactly(TMyShape& D, TMyShape& S) {
  D.AssignShape(S);
  // The record holds every stored value of every kind; AssignShape leaves some to each kind.
  TMemoryStream Record;
  WriteShapeRecord(S, Record);
  Record.SetPosition(0);
  ReadShapeRecord(D, Record, TRecordVersion::XPh, nullptr);
  D.Centre = S.Centre;
  D.SetCaptionShow(S.CaptionShow());
  D.SetResizeEnable(S.ResizeEnable());
  D.HotIndex = S.HotIndex;
}

namespace {

int IdAt(const TZiVAD& Surface, std::int64_t Index) {
  const TMyShape* S =
      Index >= 0 && Index < Surface.ShapeCount() ? Surface.ShapeByIndex(int(Index)) : nullptr;
  return S ? S->ShapeId : NoShapeId;
}

}  // namespace

std::vector<TShapeState> TUndoHistory::Capture(TZiVAD& Surface, const std::vector<int>& Ids,
                                               const std::vector<int>& Absent) {
  std::vector<TShapeState> States;
  States.reserve(Ids.size());
  for (int Id : Ids) {
    TShapeState St;
    St.Id = Id;
    const int I = std::find(Absent.begin(), Absent.end(), Id) == Absent.end()
                      ? Surface.IndexOfShapeId(Id)
                      : -1;
    TMyShape* S = Surface.ShapeByIndex(I);
    // The shape DeleteShape is about to take out unchanged needs no copy: the state will hold
    // the object itself (a copy of it would be the same).
    TSurfaceScratch& Scratch = ScratchOf(Surface);
    const TShapeKindRow* Kind = nullptr;
    const bool Leaving = S && S == Scratch.LeavingShape && !Scratch.LeavingDeferred &&
                         S->Surface == &Surface && (Kind = KindForClassName(S->ClassName())) &&
                         Kind->MadeHere(*S);
    if (S && !Leaving) St.Copy = Surface.CreateShapeByClassName(S->ClassName(), &Surface);
    if (St.Copy || Leaving) {
      if (Leaving) {
        Scratch.LeavingDeferred = true;
        Scratch.LeavingState = States.size();
      } else {
        CopyShapeExactly(*St.Copy, *S);
      }
      St.Present = true;
      St.Position = I;
      St.ParentId = IdAt(Surface, S->ParentIndex);
      for (std::uint32_t K : S->Children) St.ChildIds.push_back(IdAt(Surface, K));
      for (std::uint32_t K : S->LinkLines) St.LinkIds.push_back(IdAt(Surface, K));
      if (const auto* L = ShapeCast<TMyLinkLine>(S)) {
        St.StartId = IdAt(Surface, L->StartShapeIndex);
        St.EndId = IdAt(Surface, L->EndShapeIndex);
      }
    }
    States.push_back(std::move(St));
  }
  return States;
}

void TUndoHistory::Apply(TZiVAD& Z, const std::vector<TShapeState>& States) {
  const std::size_t N0 = Z.Shapes.size();
  std::vector<TMyShape*> OldPtr(N0);
  std::vector<int> OldIds(N0);
  for (std::size_t K = 0; K < N0; ++K) {
    OldPtr[K] = Z.Shapes[K].get();
    OldIds[K] = OldPtr[K]->ShapeId;
  }
  std::unordered_set<int> Touched, KeptInPlace;
  for (const TShapeState& St : States) {
    Touched.insert(St.Id);
    if (St.KeepPlace && St.Present) KeptInPlace.insert(St.Id);
  }

  std::vector<std::unique_ptr<TMyShape>> Old = std::move(Z.Shapes);
  Z.Shapes.clear();

  // The live object of each touched id is kept for the state that names it.
  std::unordered_map<int, std::size_t> LiveOf;
  for (std::size_t K = 0; K < N0; ++K)
    if (Touched.count(OldIds[K])) LiveOf.try_emplace(OldIds[K], K);

  struct TPlaced {
    const TShapeState* State;
    std::unique_ptr<TMyShape> Shape;
  };
  std::vector<TPlaced> Placed;
  for (const TShapeState& St : States) {
    if (!St.Present || !St.Copy || St.KeepPlace) continue;
    std::unique_ptr<TMyShape> Obj;
    if (const auto It = LiveOf.find(St.Id); It != LiveOf.end()) {
      auto& Live = Old[It->second];
      if (Live && String(Live->ClassName()) == St.Copy->ClassName()) Obj = std::move(Live);
    }
    if (!Obj) Obj = Z.CreateShapeByClassName(St.Copy->ClassName(), &Z);
    if (!Obj) continue;
    CopyShapeExactly(*Obj, *St.Copy);
    Placed.push_back(TPlaced{&St, std::move(Obj)});
  }
  std::stable_sort(Placed.begin(), Placed.end(), [](const TPlaced& A, const TPlaced& B) {
    return A.State->Position < B.State->Position;
  });

  // Touched shapes no state keeps leave; they are freed at the end, so that no new object can
  // take the address of one while addresses still identify shapes below.
  std::vector<std::unique_ptr<TMyShape>> Leaving;
  std::vector<std::unique_ptr<TMyShape>> Staying;
  for (std::size_t K = 0; K < N0; ++K) {
    if (!Old[K]) continue;
    if (Touched.count(OldIds[K]) && !KeptInPlace.count(OldIds[K])) {
      Z.ForgetShape(Old[K].get());
      Z.UnregisterShape(Old[K].get());
      Leaving.push_back(std::move(Old[K]));
    } else {
      Staying.push_back(std::move(Old[K]));
    }
  }

  // The states go to their positions; the other shapes fill the rest in their order.
  const std::size_t N = Staying.size() + Placed.size();
  std::vector<const TShapeState*> StateAt(N, nullptr);
  Z.Shapes.reserve(N);
  std::size_t P = 0, U = 0;
  for (std::size_t I = 0; I < N; ++I) {
    const bool TakeState =
        P < Placed.size() && (U >= Staying.size() || Placed[P].State->Position <= int(I));
    if (TakeState) {
      StateAt[I] = Placed[P].State;
      Z.Shapes.push_back(std::move(Placed[P++].Shape));
    } else {
      Z.Shapes.push_back(std::move(Staying[U++]));
    }
  }

  // A shape kept in place takes its state's content where it stands.
  std::unordered_map<int, const TShapeState*> KeptState;
  for (const TShapeState& St : States)
    if (St.KeepPlace && St.Present && St.Copy) KeptState.emplace(St.Id, &St);
  for (std::size_t I = 0; I < N && !KeptState.empty(); ++I) {
    if (StateAt[I]) continue;
    const auto It = KeptState.find(Z.Shapes[I]->ShapeId);
    if (It == KeptState.end()) continue;
    CopyShapeExactly(*Z.Shapes[I], *It->second->Copy);
    StateAt[I] = It->second;
    KeptState.erase(It);
  }

  std::unordered_map<const TMyShape*, int> NewIndexOf;
  std::unordered_map<int, int> NewIndexOfId;
  for (std::size_t I = 0; I < N; ++I) NewIndexOf[Z.Shapes[I].get()] = int(I);
  for (std::size_t I = 0; I < N; ++I)
    if (StateAt[I]) NewIndexOfId.try_emplace(Z.Shapes[I]->ShapeId, int(I));
  for (std::size_t I = 0; I < N; ++I) NewIndexOfId.try_emplace(Z.Shapes[I]->ShapeId, int(I));

  const auto FromOld = [&](std::int64_t K) -> int {
    if (K < 0 || std::size_t(K) >= N0) return -1;
    const auto It = NewIndexOf.find(OldPtr[std::size_t(K)]);
    return It == NewIndexOf.end() ? -1 : It->second;
  };
  const auto FromId = [&](int Id) -> int {
    if (Id == NoShapeId) return -1;
    const auto It = NewIndexOfId.find(Id);
    return It == NewIndexOfId.end() ? -1 : It->second;
  };
  const auto MapList = [](TMyShapeNo& List, auto&& Map) {
    TMyShapeNo Kept;
    for (std::uint32_t K : List)
      if (const int J = Map(K); J >= 0) Kept.push_back(std::uint32_t(J));
    List = std::move(Kept);
  };

  for (std::size_t I = 0; I < N; ++I) {
    TMyShape& S = *Z.Shapes[I];
    S.ShapeIndex = int(I);
    auto* L = ShapeCast<TMyLinkLine>(&S);
    if (const TShapeState* St = StateAt[I]) {
      S.ParentIndex = FromId(St->ParentId);
      S.Children.clear();
      for (int Id : St->ChildIds)
        if (const int J = FromId(Id); J >= 0) S.Children.push_back(std::uint32_t(J));
      S.LinkLines.clear();
      for (int Id : St->LinkIds)
        if (const int J = FromId(Id); J >= 0) S.LinkLines.push_back(std::uint32_t(J));
      if (L) {
        L->StartShapeIndex = FromId(St->StartId);
        L->EndShapeIndex = FromId(St->EndId);
      }
      Z.RegisterShapeId(&S, S.ShapeId);
    } else {
      S.ParentIndex = FromOld(S.ParentIndex);
      MapList(S.Children, FromOld);
      MapList(S.LinkLines, FromOld);
      if (L) {
        L->StartShapeIndex = FromOld(L->StartShapeIndex);
        L->EndShapeIndex = FromOld(L->EndShapeIndex);
      }
    }
    if (L) {
      if (L->StartShapeIndex < 0) L->StartAnchor = -1;
      if (L->EndShapeIndex < 0) L->EndAnchor = -1;
    }
  }
  Z.PaintList.clear();
  RemapJournal(Z, OldIds);
  Leaving.clear();
}

// Each action's snapshots name shapes by their place in the drawing as it would be with the
// action's shapes that are not live put back where they stood: a live shape by its place among
// the live ones, the others by the place their own snapshot keeps.
void RemapJournal(TZiVAD& Z, const std::vector<int>& OldIds) {
  if (Z.Journal.empty()) return;
  std::vector<int> NewIds(Z.Shapes.size());
  for (std::size_t K = 0; K < Z.Shapes.size(); ++K) NewIds[K] = Z.Shapes[K]->ShapeId;
  std::unordered_map<int, int> OldAt, NewAt;
  for (std::size_t K = 0; K < OldIds.size(); ++K) OldAt.try_emplace(OldIds[K], int(K));
  for (std::size_t K = 0; K < NewIds.size(); ++K) NewAt.try_emplace(NewIds[K], int(K));

  // Live ids with the absent snapshots (id, place) put in.
  const auto Virtual = [](const std::vector<int>& Live, std::vector<std::pair<int, int>> Absent) {
    std::stable_sort(Absent.begin(), Absent.end(),
                     [](const auto& A, const auto& B) { return A.second < B.second; });
    std::vector<int> V;
    V.reserve(Live.size() + Absent.size());
    std::size_t L = 0, A = 0;
    while (L < Live.size() || A < Absent.size()) {
      if (A < Absent.size() && (L >= Live.size() || Absent[A].second <= int(V.size())))
        V.push_back(Absent[A++].first);
      else
        V.push_back(Live[L++]);
    }
    return V;
  };

  std::size_t First = 0;
  while (First < Z.Journal.size()) {
    std::size_t End = First;
    while (End < Z.Journal.size() && Z.Journal[End].ActionId == Z.Journal[First].ActionId) ++End;
    std::vector<std::pair<int, int>> AbsentBefore, AbsentAfter;
    std::vector<int> Before;
    for (std::size_t R = First; R < End; ++R) {
      const TMyShape* S = Z.Journal[R].Snapshot.get();
      if (!S || OldAt.count(S->ShapeId)) continue;
      AbsentBefore.emplace_back(S->ShapeId, S->ShapeIndex);
    }
    Before = Virtual(OldIds, AbsentBefore);
    std::unordered_map<int, int> BeforePlace;
    for (std::size_t K = 0; K < Before.size(); ++K) BeforePlace.try_emplace(Before[K], int(K));
    for (std::size_t R = First; R < End; ++R) {
      const TMyShape* S = Z.Journal[R].Snapshot.get();
      if (!S || NewAt.count(S->ShapeId)) continue;
      const auto It = BeforePlace.find(S->ShapeId);
      AbsentAfter.emplace_back(S->ShapeId, It != BeforePlace.end() ? It->second : S->ShapeIndex);
    }
    const std::vector<int> After = Virtual(NewIds, AbsentAfter);
    std::unordered_map<int, int> AfterPlace;
    for (std::size_t K = 0; K < After.size(); ++K) AfterPlace.try_emplace(After[K], int(K));
    const auto Map = [&](std::int64_t K) -> int {
      if (K < 0 || std::size_t(K) >= Before.size()) return -1;
      const auto It = AfterPlace.find(Before[std::size_t(K)]);
      return It == AfterPlace.end() ? -1 : It->second;
    };
    for (std::size_t R = First; R < End; ++R) {
      TMyShape* S = Z.Journal[R].Snapshot.get();
      if (!S) continue;
      if (const auto It = AfterPlace.find(S->ShapeId); It != AfterPlace.end())
        S->ShapeIndex = It->second;
      S->ParentIndex = Map(S->ParentIndex);
      for (TMyShapeNo* List : {&S->Children, &S->LinkLines}) {
        TMyShapeNo Kept;
        for (std::uint32_t K : *List)
          if (const int J = Map(K); J >= 0) Kept.push_back(std::uint32_t(J));
        *List = std::move(Kept);
      }
      if (auto* L = ShapeCast<TMyLinkLine>(S)) {
        L->StartShapeIndex = Map(L->StartShapeIndex);
        if (L->StartShapeIndex < 0) L->StartAnchor = -1;
        L->EndShapeIndex = Map(L->EndShapeIndex);
        if (L->EndShapeIndex < 0) L->EndAnchor = -1;
      }
    }
    First = End;
  }
}

}  // namespace detail

// =============================================================================================
// TZiVAD - the steps beside the journal
// =============================================================================================

namespace {

int JournalActions(const std::vector<TSavedShape>& Journal) {
  return Journal.empty() ? 0 : Journal.back().ActionId + 1;
}

// The connectors attached to the shapes with these ids and the shapes at the ends of all those
// connectors, less the ids given.
std::vector<int> ConnectorRing(TZiVAD& Z, const std::vector<int>& Ids) {
  std::unordered_set<int> Seen(Ids.begin(), Ids.end());
  std::vector<int> Ring;
  const auto Add = [&](TMyShape* S) {
    if (S && Seen.insert(S->ShapeId).second) Ring.push_back(S->ShapeId);
  };
  const auto Ends = [&](TMyShape* S) {
    if (const auto* L = ShapeCast<TMyLinkLine>(S)) {
      Add(Z.ShapeByIndex(L->StartShapeIndex));
      Add(Z.ShapeByIndex(L->EndShapeIndex));
    }
  };
  for (int Id : Ids) {
    TMyShape* S = Z.ShapeByIndex(Z.IndexOfShapeId(Id));
    if (!S) continue;
    for (std::uint32_t K : S->LinkLines) {
      TMyShape* L = Z.ShapeByIndex(int(K));
      Add(L);
      Ends(L);
    }
    Ends(S);
  }
  return Ring;
}

// The shapes an action touches: Base with their members and parents, and their connector ring.
std::vector<int> TouchedIds(TZiVAD& Z, const TArrMyShape& Base) {
  std::vector<int> Ids;
  std::unordered_set<int> Seen;
  const auto Add = [&](TMyShape* S) {
    if (S && S->IsStoredIn(Z) && Seen.insert(S->ShapeId).second) Ids.push_back(S->ShapeId);
  };
  for (TMyShape* S : Base) {
    detail::WalkShapeTree(
        Z, S, [&](TMyShape& M) { Add(&M); }, detail::TNoVisit{});
    int Steps = 0;
    for (TMyShape* P = S ? Z.ShapeByIndex(S->ParentIndex) : nullptr; P && Steps <= Z.ShapeCount();
         P = Z.ShapeByIndex(P->ParentIndex), ++Steps)
      Add(P);
  }
  const std::vector<int> Ring = ConnectorRing(Z, Ids);
  Ids.insert(Ids.end(), Ring.begin(), Ring.end());
  return Ids;
}

}  // namespace

void TZiVAD::OpenUndoStep(const TArrMyShape& AShapes, const String& AAction) {
  if (!FHistory) FHistory = std::make_unique<detail::TUndoHistory>();
  detail::TUndoStep Step;
  Step.Kind = AAction;
  TArrMyShape Base;
  std::vector<int> Absent;
  const auto TreeIds = [this](TMyShape* S, std::vector<int>& Into) {
    detail::WalkShapeTree(
        *this, S, [&](TMyShape& M) { Into.push_back(M.ShapeId); }, detail::TNoVisit{});
  };
  if (AAction == ACT_UNGROUP) {
    Base.push_back(AShapes.front());
  } else {
    Base = AShapes;
  }
  if (AAction == ACT_ADD) {
    // Recorded once stored: before the action they were not there.
    for (TMyShape* S : AShapes) TreeIds(S, Absent);
  } else if (AAction == ACT_GROUP && AShapes.front()) {
    Absent.push_back(AShapes.front()->ShapeId);
  }
  Step.Ids = TouchedIds(*this, Base);
  Step.Before = detail::TUndoHistory::Capture(*this, Step.Ids, Absent);
  FHistory->Steps.push_back(std::move(Step));
  ++FHistory->Opened;
  FHistory->Done = FHistory->Steps.size();
  SyncUndoSteps();
}

void TZiVAD::DropRedoSide() {
  if (!FHistory || FHistory->Done >= FHistory->Steps.size()) return;
  const int Undone = int(FHistory->Steps.size() - FHistory->Done);
  const int Keep = JournalActions(Journal) - Undone;
  std::erase_if(Journal, [Keep](const TSavedShape& R) { return R.ActionId >= Keep; });
  FHistory->Steps.resize(FHistory->Done);
}

void TZiVAD::SyncUndoSteps() {
  if (!FHistory) return;
  // The steps belong to the newest actions; those whose action left the journal go.
  const std::size_t Held = std::size_t(JournalActions(Journal));
  while (FHistory->Steps.size() > Held) {
    FHistory->Steps.erase(FHistory->Steps.begin());
    if (FHistory->Done > 0) --FHistory->Done;
  }
}

namespace {

// Shapes brought back onto a layer deleted with them bring the layer back too, where it stood,
// unless its id or name has been taken since or the surface is full of layers.
void RestoreRemovedLayers(TZiVAD& Z, detail::TUndoHistory& H) {
  if (H.RemovedLayers.empty()) return;
  const auto HasId = [&](int Id) {
    return std::any_of(Z.Layers.begin(), Z.Layers.end(),
                       [Id](const LayerRec& L) { return L.Id == Id; });
  };
  for (const auto& S : Z.Shapes) {
    if (!S || HasId(S->LayerId)) continue;
    const auto It = std::find_if(H.RemovedLayers.rbegin(), H.RemovedLayers.rend(),
                                 [&](const auto& R) { return R.Layer.Id == S->LayerId; });
    if (It == H.RemovedLayers.rend()) continue;
    const LayerRec L = It->Layer;
    const std::size_t Position = std::min(It->Position, Z.Layers.size());
    H.RemovedLayers.erase(std::next(It).base());
    const bool NameTaken = std::any_of(Z.Layers.begin(), Z.Layers.end(),
                                       [&](const LayerRec& O) { return O.Name == L.Name; });
    if (NameTaken || Z.Layers.size() >= 255) continue;
    Z.Layers.insert(Z.Layers.begin() + std::ptrdiff_t(Position), L);
    if (Z.CurrentLayerId < 0) Z.CurrentLayerId = L.Id;
    if (Z.OnNewLayer) Z.OnNewLayer(L.Id, L.Name, L.Visible);
  }
}

}  // namespace

bool TZiVAD::CanUndo() const {
  return FHistory && FUndoRedoSize > 0 && FHistory->Done > 0 && !MouseIsDown;
}

bool TZiVAD::CanRedo() const {
  return FHistory && FUndoRedoSize > 0 && FHistory->Done < FHistory->Steps.size() && !MouseIsDown;
}

bool TZiVAD::Undo() {
  SyncUndoSteps();
  if (!CanUndo()) return false;
  detail::TUndoRedoWatch Watch(*this);
  detail::ReleaseActiveShape(*this);
  detail::TUndoStep& Step = FHistory->Steps[FHistory->Done - 1];

  // Shapes joined to the touched ones since (a connector attached by an edit that recorded the
  // connector only) come back where they are, less their references to what the step changed.
  const std::vector<int> More = ConnectorRing(*this, Step.Ids);
  if (!More.empty()) {
    std::unordered_map<int, const detail::TShapeState*> BeforeOf;
    for (const detail::TShapeState& St : Step.Before) BeforeOf.emplace(St.Id, &St);
    auto Extra = detail::TUndoHistory::Capture(*this, More, {});
    for (auto& St : Extra) {
      St.KeepPlace = true;
      std::erase_if(St.LinkIds, [&](int C) {
        const auto It = BeforeOf.find(C);
        return It != BeforeOf.end() && (!It->second->Present || (It->second->StartId != St.Id &&
                                                                 It->second->EndId != St.Id));
      });
      Step.Before.push_back(std::move(St));
    }
    Step.Ids.insert(Step.Ids.end(), More.begin(), More.end());
  }

  Step.After = detail::TUndoHistory::Capture(*this, Step.Ids, {});
  ClearSelection();
  detail::TUndoHistory::Apply(*this, Step.Before);
  RestoreRemovedLayers(*this, *FHistory);
  --FHistory->Done;
  SelectedChild = nullptr;
  Modified = true;
  Invalidate();
  return true;
}

bool TZiVAD::Redo() {
  SyncUndoSteps();
  if (!CanRedo()) return false;
  detail::TUndoRedoWatch Watch(*this);
  detail::ReleaseActiveShape(*this);
  detail::TUndoStep& Step = FHistory->Steps[FHistory->Done];
  ClearSelection();
  detail::TUndoHistory::Apply(*this, Step.After);
  ++FHistory->Done;
  SelectedChild = nullptr;
  Modified = true;
  Invalidate();
  return true;
}

}  // namespace cad
