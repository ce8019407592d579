// Shape records read from outside bytes: what a reader could not keep, for a caller who asks.
#pragma once

#include "cad/Shapes.h"

namespace cad {

// What a read left out without failing.
struct TRecordNotes {
  // Complete bitmap blocks whose bytes did not decode; the shape got no bitmap there.
  int BitmapsDropped = 0;
};

// Reads a record of S's class as LoadFromStream does (in the layout of the surface's
// FormatVersion) and adds to Notes what it could not keep.
void LoadShapeRecord(TMyShape& S, TStream& Stream, TRecordNotes* Notes);

}  // namespace cad
