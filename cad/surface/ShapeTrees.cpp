// TZiVAD - operations on a shape with all its members: rotation, mirroring, and connectors
// following the shapes they are attached to.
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

void TZiVAD::UpdateLinkLines(TMyShape* AShape) {
  // Members' connectors first (the walk visits them before the shape's own).
  detail::WalkShapeTree(*this, AShape, detail::TNoVisit{}, [&](TMyShape& S) {
    const TMyShapeNo Lines = S.LinkLines;
    for (std::uint32_t K : Lines) {
      auto* L = ShapeCast<TMyLinkLine>(ShapeByIndex(int(K)));
      if (!L || L->Points.empty()) continue;
      // Each attached end goes to the device position of its anchor.
      const TMyShape* Start = ShapeByIndex(L->StartShapeIndex);
      if (Start && L->StartAnchor >= 0 && L->StartAnchor < Start->AnchorCount())
        L->SetZoomedPoint(0, Start->ToZoomed(Start->Anchors[size_t(L->StartAnchor)]));
      const TMyShape* End = ShapeByIndex(L->EndShapeIndex);
      if (End && L->EndAnchor >= 0 && L->EndAnchor < End->AnchorCount())
        L->SetZoomedPoint(L->PointCount() - 1, End->ToZoomed(End->Anchors[size_t(L->EndAnchor)]));
      // TODO(connector issue): re-route the connector between its ends (whole route when it
      // routes itself, only the part next to the moved shape when the user reshaped it).
    }
  });
  // ===== obstacle-avoiding router =====
  if (FLinkRouter == TLinkRouter::lrAvoidObstacles) RerouteLinkLines();
}

}  // namespace cad
