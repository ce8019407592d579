// TMyGroup and TMyCombine: rectangles whose members are separate shapes of the surface. The
// surface paints the members in their own order; the group itself shows only its info text.
#include "cad/Surface.h"

namespace cad {

TMyGroup::TMyGroup(TZiVAD* ACAD) : TMyRectangle(ACAD) {}

void TMyGroup::Draw(TCanvas& Canvas) { DrawInfoText(Canvas); }

TMyCombine::TMyCombine(TZiVAD* ACAD) : TMyGroup(ACAD) {}

}  // namespace cad
