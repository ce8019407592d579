// TZiVAD - the undo journal: recording actions as shape snapshots, trimming and renumbering.
#include <algorithm>

#include "cad/cad.h"
#include "surface/SurfaceInternal.h"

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

}  // namespace

// =============================================================================================
// TZiVAD - recording
// =============================================================================================

void TZiVAD::RecordAction(const TArrMyShape& AShapes, const String& AAction) {
  if (FUndoRedoSize == 0) return;
  const TRecordScope Scope = ScopeOf(AAction);
  // An action that records nothing must not push a real one out of a full journal.
  const bool AnyShape = std::any_of(AShapes.begin(), AShapes.end(), [](TMyShape* S) { return S != nullptr; });
  if (Scope == TRecordScope::None || !AnyShape) return;
  if ((Scope == TRecordScope::FirstShape || Scope == TRecordScope::FirstShapeMembers) && !AShapes.front())
    return;

  while (ActionCount(Journal) >= int(FUndoRedoSize)) DropOldestAction(Journal);
  FRecordingAction = ActionCount(Journal);

  switch (Scope) {
    case TRecordScope::EachShapeWithMembers:
      for (auto It = AShapes.rbegin(); It != AShapes.rend(); ++It)
        detail::WalkShapeTree(*this, *It, [&](TMyShape* S) { TakeSnapshot(S, AAction); }, nullptr);
      break;
    case TRecordScope::EachShape:
      for (auto It = AShapes.rbegin(); It != AShapes.rend(); ++It)
        if (*It) TakeSnapshot(*It, AAction);
      break;
    case TRecordScope::FirstShape: TakeSnapshot(AShapes.front(), AAction); break;
    case TRecordScope::FirstShapeMembers: {
      const TMyShapeNo Members = AShapes.front()->Children;
      for (std::uint32_t K : Members)
        if (TMyShape* M = ShapeByIndex(int(K))) TakeSnapshot(M, AAction);
      break;
    }
    case TRecordScope::None: break;
  }
  FRecordingAction = -1;
}

void TZiVAD::TakeSnapshot(TMyShape* AShape, const String& AAction) {
  if (!AShape || FUndoRedoSize == 0) return;
  // Outside RecordAction a snapshot joins the latest action.
  int ActionId = FRecordingAction;
  if (ActionId < 0) ActionId = Journal.empty() ? 0 : Journal.back().ActionId;

  std::unique_ptr<TMyShape> Snapshot = CreateShapeByClassName(AShape->ClassName(), this);
  // A class the journal cannot clone is not recorded.
  if (!Snapshot) return;
  Snapshot->AssignShape(*AShape);
  Snapshot->LinkLines.clear();

  TSavedShape Rec;
  Rec.ActionId = ActionId;
  Rec.ShapeName = AShape->Name().substr(0, 255);
  Rec.Snapshot = std::move(Snapshot);
  Rec.ActionKind = AAction;
  Journal.push_back(std::move(Rec));
}

// =============================================================================================
// TZiVAD - clearing and capacity
// =============================================================================================

void TZiVAD::ClearJournal() {
  Journal.clear();  // each record frees its snapshot through the virtual destructor
}

void TZiVAD::SetUndoRedoSize(Byte V) {
  if (V == FUndoRedoSize) return;
  FUndoRedoSize = V;
  if (V == 0) {
    ClearJournal();
    return;
  }
  // A smaller journal keeps the newest actions.
  while (ActionCount(Journal) > int(V)) DropOldestAction(Journal);
}

}  // namespace cad
