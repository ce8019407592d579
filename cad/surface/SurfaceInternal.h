// Helpers shared by the surface's own sources (store, journal, deletion, shape trees).
#pragma once

#include <functional>

#include "cad/Surface.h"

namespace cad::detail {

// IsStored is declared with the shape class, whose bookkeeping it reads.

// Forgets ActiveShape; a half-drawn shape (one not yet stored, which the field owns) is freed,
// and the entries its connector ends made in other shapes' LinkLines go with it.
void ReleaseActiveShape(TZiVAD& Surface);

// Visits S and, depth first in Children order, every member below it; each shape at most once, so
// a malformed member list that loops back cannot recurse without end. Children entries naming no
// shape are skipped. Pre is called before a shape's members, Post after them (either may be empty).
void WalkShapeTree(TZiVAD& Surface, TMyShape* S, const std::function<void(TMyShape*)>& Pre,
                   const std::function<void(TMyShape*)>& Post);

}  // namespace cad::detail
