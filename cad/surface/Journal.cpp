// TZiVAD - the undo journal: recording actions as shape snapshots, trimming and renumbering.
#include <algorithm>
#include <optional>
#include <vector>

#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

enum class TRecordScope { None, EachShape, EachShapeWithMembers, FirstShape, FirstShapeMembers };

TRecordScope ScopeOf(const String& AAction) {
  if (AAction == ACT_DELETE || AAction == ACT_CHANGE) return TRecordScope::EachShapeWithMembers;
  if (AAction == ACT_ADD) return TRecordScope::EachShape;
  if (AAction == ACT_GROUP || AAction == ACT_BRINGTOFRONT || AAction == ACT_BRINGTOFRONTBYSTEP ||
      AAction == ACT_SENDTOBACK || AAction == ACT_SENDTOBACKBYSTEP)
    return TRecordScope::FirstShape;
  if (AAction == ACT_UNGROUP) return TRecordScope::FirstShapeMembers;
  return TRecordScope::None;
}

// Number of actions held: they are numbered from 0 without gaps.
int ActionCount(const std::vector<TSavedShape>& Journal) {
  return Journal.empty() ? 0 : Journal.back().ActionId + 1;
}

// Drops the oldest action and numbers the rest from 0 again.
void DropOldestAction(std::vector<TSavedShape>& Journal) {
  if (Journal.empty()) return;
  const int Oldest = Journal.front().ActionId;
  auto End = std::find_if(Journal.begin(), Journal.end(),
                          [Oldest](const TSavedShape& R) { return R.ActionId != Oldest; });
  Journal.erase(Journal.begin(), End);  // frees the snapshots
  for (TSavedShape& R : Journal) --R.ActionId;
}

// One journal record of AShape as it is now, without its action number; none for a missing
// shape or a class the journal cannot clone.
std::optional<TSavedShape> MakeRecord(TZiVAD& Surface, TMyShape* AShape, const String& AAction) {
  if (!AShape) return std::nullopt;
  std::unique_ptr<TMyShape> Snapshot =
      Surface.CreateShapeByClassName(AShape->ClassName(), &Surface);
  if (!Snapshot) return std::nullopt;
  Snapshot->AssignShape(*AShape);
  Snapshot->LinkLines.clear();

  TSavedShape Rec;
  Rec.ShapeName = AShape->Name().substr(0, 255);
  Rec.Snapshot = std::move(Snapshot);
  Rec.ActionKind = AAction;
  return Rec;
}

}  // namespace

// =============================================================================================
// TZiVAD - recording
// =============================================================================================

void TZiVAD::RecordAction(const TArrMyShape& AShapes, const String& AAction) {
  if (FUndoRedoSize == 0) return;
  const TRecordScope Scope = ScopeOf(AAction);
  if (Scope == TRecordScope::None || AShapes.empty()) return;

  // The snapshots are taken first: an action that records nothing (no shape, a group without
  // members, a class that cannot be cloned) must not push a real one out of a full journal.
  std::vector<TSavedShape> Records;
  const auto Take = [&](TMyShape* S) {
    if (auto R = MakeRecord(*this, S, AAction)) Records.push_back(std::move(*R));
  };
  const auto TakeEach = [&](TMyShape& S) { Take(&S); };
  switch (Scope) {
    case TRecordScope::EachShapeWithMembers:
      for (auto It = AShapes.rbegin(); It != AShapes.rend(); ++It)
        detail::WalkShapeTree(*this, *It, TakeEach, detail::TNoVisit{});
      break;
    case TRecordScope::EachShape:
      for (auto It = AShapes.rbegin(); It != AShapes.rend(); ++It) Take(*It);
      break;
    case TRecordScope::FirstShape:
      Take(AShapes.front());
      break;
    case TRecordScope::FirstShapeMembers:
      if (const TMyShape* First = AShapes.front()) {
        const TMyShapeNo Members = First->Children;
        for (std::uint32_t K : Members) Take(ShapeByIndex(int(K)));
      }
      break;
    case TRecordScope::None:
      break;
  }
  if (Records.empty()) return;

  detail::TUndoRedoWatch Watch(*this);
  // A new action after an undo: what was undone can no longer come back.
  DropRedoSide();
  while (ActionCount(Journal) >= int(FUndoRedoSize)) DropOldestAction(Journal);
  SyncUndoSteps();
  const int ActionId = ActionCount(Journal);
  for (TSavedShape& R : Records) {
    R.ActionId = ActionId;
    Journal.push_back(std::move(R));
  }
  OpenUndoStep(AShapes, AAction);
}

void TZiVAD::TakeSnapshot(TMyShape* AShape, const String& AAction) {
  if (FUndoRedoSize == 0) return;
  auto Rec = MakeRecord(*this, AShape, AAction);
  if (!Rec) return;
  // Taken on its own, a snapshot joins the latest action.
  Rec->ActionId = Journal.empty() ? 0 : Journal.back().ActionId;
  Journal.push_back(std::move(*Rec));
}

// =============================================================================================
// TZiVAD - clearing and capacity
// =============================================================================================

void TZiVAD::ClearJournal() {
  detail::TUndoRedoWatch Watch(*this);
  Journal.clear();  // each record frees its snapshot through the virtual destructor
  FHistory.reset();
}

void TZiVAD::SetUndoRedoSize(Byte V) {
  if (V == FUndoRedoSize) return;
  if (V == 0) {
    ClearJournal();
    FUndoRedoSize = 0;
    return;
  }
  detail::TUndoRedoWatch Watch(*this);
  FUndoRedoSize = V;
  // A smaller journal keeps the newest actions.
  while (ActionCount(Journal) > int(V)) DropOldestAction(Journal);
  SyncUndoSteps();
}

}  // namespace cad
