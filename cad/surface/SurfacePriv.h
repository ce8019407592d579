// The surface's private side: working storage it lends to its own code and its shapes, and the
// one walk over a shape and its members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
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
  // The painted boxes for the repaint cull and the hit test.
  TShapeBoxIndex BoxIndex;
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

}  // namespace cad::detail
