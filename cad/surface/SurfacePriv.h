// The surface's private side: working storage it lends to its own code and its shapes, and the
// one walk over a shape and its members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <deque>
#include <vector>

#include "cad/Surface.h"
#include "surface/ShapeBoxIndex.h"

namespace cad::detail {

struct TSurfaceScratch {
  // Marks of the shape-tree walk: a shape is visited when its stamp is not the walk's epoch.
  std::vector<std::uint32_t> WalkStamp;
  std::uint32_t WalkEpoch = 0;
  bool Walking = false;
  // The device outline of the rectangle or ellipse being drawn.
  TArrPoint Outline;
  // The mostly vertical connector segments of the paint pass under way (device units), for the
  // hops; valid only while HopSegmentsReady.
  struct THopSegment {
    Single X, Y0, Y1;
  };
  std::vector<THopSegment> HopSegments;
  bool HopSegmentsReady = false;

  // Open watches of CanUndo and CanRedo: only the outermost one tells the host.
  int UndoWatchDepth = 0;

  // The painted boxes for the repaint cull and the hit test.
  TShapeBoxIndex BoxIndex;

  // The journal's snapshot ids a removal asks about, and which of them a live shape holds.
  std::vector<int> JournalIds;
  std::vector<char> JournalIdLive;

  // A shape that DeleteShape takes out unchanged after recording it: its undo state is left
  // without a copy (LeavingState, in the newest step's Before) and later takes the object itself.
  const TMyShape* LeavingShape = nullptr;
  bool LeavingDeferred = false;
  std::size_t LeavingState = 0;
};

// A visitor that does nothing, for walks that need only one of their two visitors.
struct TNoVisit {
  void operator()(TMyShape&) const {}
};

// Visits a shape and, depth first in Children order, every member below it; each shape at most
// once per walk, so that a member list that loops back or names a shape twice cannot recurse
// without end. Children entries naming no shape are skipped. Pre runs before a shape's members
// and may return false to skip them and Post; Post runs after the members. A visitor may change
// relations: a member list is read by position as the walk goes, never through a stale iterator.
// The marks are the surface's; a walk started inside another keeps marks of its own.
class TShapeTreeWalk {
 public:
  explicit TShapeTreeWalk(TZiVAD& Surface)
      : FSurface(Surface), FScratch(ScratchOf(Surface)), FNested(FScratch.Walking) {
    if (FNested) {
      FLocal.assign(Surface.Shapes.size(), false);
      return;
    }
    FScratch.Walking = true;
    if (FScratch.WalkStamp.size() < Surface.Shapes.size())
      FScratch.WalkStamp.resize(Surface.Shapes.size(), 0);
    if (++FScratch.WalkEpoch == 0) {
      std::fill(FScratch.WalkStamp.begin(), FScratch.WalkStamp.end(), 0);
      FScratch.WalkEpoch = 1;
    }
  }
  ~TShapeTreeWalk() {
    if (!FNested) FScratch.Walking = false;
  }
  TShapeTreeWalk(const TShapeTreeWalk&) = delete;
  TShapeTreeWalk& operator=(const TShapeTreeWalk&) = delete;

  // The stored shape at Index and its members.
  template <class TPre, class TPost>
  void Walk(std::size_t Index, TPre&& Pre, TPost&& Post) {
    if (Index >= FSurface.Shapes.size() || !Mark(Index)) return;
    if (TMyShape* S = FSurface.Shapes[Index].get()) Visit(*S, Pre, Post);
  }

  // S, which need not be stored (a shape being drawn), and its members.
  template <class TPre, class TPost>
  void Walk(TMyShape* S, TPre&& Pre, TPost&& Post) {
    if (!S) return;
    const int I = S->ShapeIndex;
    if (I >= 0 && std::size_t(I) < FSurface.Shapes.size() &&
        FSurface.Shapes[std::size_t(I)].get() == S) {
      Walk(std::size_t(I), Pre, Post);
      return;
    }
    Visit(*S, Pre, Post);
  }

 private:
  // True the first time Index is met in this walk.
  bool Mark(std::size_t Index) {
    if (FNested) {
      if (Index >= FLocal.size()) FLocal.resize(Index + 1, false);
      if (FLocal[Index]) return false;
      FLocal[Index] = true;
      return true;
    }
    if (Index >= FScratch.WalkStamp.size()) FScratch.WalkStamp.resize(Index + 1, 0);
    if (FScratch.WalkStamp[Index] == FScratch.WalkEpoch) return false;
    FScratch.WalkStamp[Index] = FScratch.WalkEpoch;
    return true;
  }

  template <class TPre, class TPost>
  void Visit(TMyShape& S, TPre& Pre, TPost& Post) {
    if constexpr (std::is_same_v<std::invoke_result_t<TPre&, TMyShape&>, bool>) {
      if (!Pre(S)) return;
    } else {
      Pre(S);
    }
    for (std::size_t K = 0; K < S.Children.size(); ++K) Walk(std::size_t(S.Children[K]), Pre, Post);
    Post(S);
  }

  TZiVAD& FSurface;
  TSurfaceScratch& FScratch;
  bool FNested;
  std::vector<bool> FLocal;
};

// Forgets ActiveShape; a shape being drawn is given up and freed.
inline void ReleaseActiveShape(TZiVAD& Surface) {
  Surface.AbandonDrawing();
  Surface.ActiveShape = nullptr;
}

// One walk over S and its members (see TShapeTreeWalk).
template <class TPre, class TPost>
void WalkShapeTree(TZiVAD& Surface, TMyShape* S, TPre&& Pre, TPost&& Post) {
  TShapeTreeWalk(Surface).Walk(S, Pre, Post);
}

// ===== undo and redo =====

// A relation by ShapeId that names no shape.
inline constexpr int NoShapeId = std::numeric_limits<int>::min();

// One shape as an action found or left it: absent, or an exact copy standing at Position with
// its relations by ShapeId, so that the copy can go back whatever the other shapes did meanwhile.
struct TShapeState {
  int Id = 0;
  bool Present = false;
  int Position = -1;
  std::unique_ptr<TMyShape> Copy;
  int ParentId = NoShapeId;
  std::vector<int> ChildIds;
  std::vector<int> LinkIds;
  int StartId = NoShapeId;
  int EndId = NoShapeId;
  // The shape keeps its place among the others (a shape the step learnt of only when undone).
  bool KeepPlace = false;
};

// What one journalled action changed: the shapes it touched (by id), as they were before it and
// as they were when it was last undone.
struct TUndoStep {
  String Kind;
  std::vector<int> Ids;
  std::vector<TShapeState> Before;
  std::vector<TShapeState> After;
};

// The steps of the newest actions of the journal, oldest first; the first Done are in effect.
// A deque: a full journal drops its oldest step for every new one.
struct TUndoHistory {
  std::deque<TUndoStep> Steps;
  std::size_t Done = 0;
  // Steps opened so far, for telling whether a call opened one even when the oldest left.
  std::uint64_t Opened = 0;
  // Layers deleted with their shapes, and where they stood: undoing a deletion of their shapes
  // brings the layer back.
  struct TRemovedLayer {
    LayerRec Layer;
    std::size_t Position = 0;
  };
  std::vector<TRemovedLayer> RemovedLayers;

  // The states of the shapes with these ids as they are now (Absent ones as if they were not).
  static std::vector<TShapeState> Capture(TZiVAD& Surface, const std::vector<int>& Ids,
                                          const std::vector<int>& Absent);
  // Puts every shape of States back as it was there (or takes it away); the other shapes keep
  // their order and their relations.
  static void Apply(TZiVAD& Surface, const std::vector<TShapeState>& States);
};

// Raises OnUndoRedoChange at the end of an operation when CanUndo or CanRedo changed; an
// operation inside another leaves that to the outer one.
class TUndoRedoWatch {
 public:
  explicit TUndoRedoWatch(TZiVAD& Z) : FZ(Z), FUndo(Z.CanUndo()), FRedo(Z.CanRedo()) {
    ++ScratchOf(Z).UndoWatchDepth;
  }
  ~TUndoRedoWatch() {
    if (--ScratchOf(FZ).UndoWatchDepth > 0) return;
    if ((FZ.CanUndo() != FUndo || FZ.CanRedo() != FRedo) && FZ.OnUndoRedoChange)
      FZ.OnUndoRedoChange(&FZ);
  }
  TUndoRedoWatch(const TUndoRedoWatch&) = delete;
  TUndoRedoWatch& operator=(const TUndoRedoWatch&) = delete;

 private:
  TZiVAD& FZ;
  bool FUndo, FRedo;
};

// Renumbers the relations of the journal's snapshots after the live shapes were reordered,
// taken away or brought back: OldIds holds the ShapeId at each position before.
void RemapJournal(TZiVAD& Surface, const std::vector<int>& OldIds);

// Makes D an exact copy of S: every field and record value, not its relations to the surface.
void CopyShapeExactly(TMyShape& D, TMyShape& S);

}  // namespace cad::detail
