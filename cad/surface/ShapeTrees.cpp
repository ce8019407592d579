// TZiVAD - operations on a shape with all its members: rotation and mirroring.
#include "cad/cad.h"
#include "surface/SurfacePriv.h"

namespace cad {

void TZiVAD::RotateShapeTree(TMyShape* AShape, TMyPoint C, Double AAngle) {
  // A locked shape keeps still; its members each decide for themselves.
  detail::WalkShapeTree(
      *this, AShape,
      [&](TMyShape& S) {
        if (!S.Locked()) S.RotateAround(C, AAngle);
      },
      detail::TNoVisit{});
}

void TZiVAD::FlipShapeHorizontal(TMyShape* AShape) {
  FlipShapeTree(AShape, &TMyShape::FlipHorizontal);
}

void TZiVAD::FlipShapeVertical(TMyShape* AShape) { FlipShapeTree(AShape, &TMyShape::FlipVertical); }

void TZiVAD::FlipShapeTree(TMyShape* AShape, void (TMyShape::*Flip)()) {
  if (!AShape || AShape->IsLinkLine()) return;
  RecordAction(TArrMyShape{AShape}, ACT_CHANGE);
  // Members first, the shape itself last; a locked shape keeps still.
  detail::WalkShapeTree(*this, AShape, detail::TNoVisit{}, [&](TMyShape& S) {
    if (!S.Locked()) (S.*Flip)();
  });
  // Once everything has moved, so that each connector is set once, between final anchors.
  UpdateLinkLines(AShape);
}

}  // namespace cad
