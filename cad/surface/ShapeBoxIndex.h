// The surface's spatial index: a bucket grid over the device boxes that the shape trees paint,
// used by the repaint cull and by the hit test.
//
// When it is current: it describes the shapes as they were at its last build, and is built
// again before use whenever the surface was invalidated since (every change the surface shows
// is followed by an invalidation, whoever made it), the zoom, the hot-mark size or the number of
// shapes changed, or ShapesChanged() was called. A host that changes a shape's geometry or look
// (writes Points, Anchors or InfoPos, or calls the shape's own methods) and then paints or
// hit-tests without invalidating calls TZiVAD::ShapesChanged() first.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/Surface.h"

namespace cad::detail {

// What one stored shape paints, in device pixels at the zoom of the build.
struct TShapeBox {
  // The box of the points and anchors of the shape and its members, grown by pen, marks and
  // what the shape paints beyond its points; L > R when the tree has no point.
  double L = 1, T = 1, R = 0, B = 0;
  // The union of the boxes the members' info texts may cover; TL > TR when none shows one.
  double TL = 1, TT = 1, TR = 0, TB = 0;
  const TMyShape* Shape = nullptr;
  // How far inside that box what the tree paints in a repaint ends: the marks' margin, which the
  // drag's repaint areas keep for the handles.
  float PaintInset = 0;
  int LayerId = 0;
  bool Top = false;        // ParentIndex == -1: painted on its own, not by a group
  bool Ungrouped = false;  // ParentIndex < 0: found by the hit test
  bool Unbounded = false;  // paints beyond any box of its points: always a candidate
};

class TShapeBoxIndex {
 public:
  // Device pixels beyond the painted box in which a hit test still asks the shape: the outline
  // tolerances of the shapes' ContainsPoint lie well inside it.
  static constexpr double HitSlack = 8;

  // Builds the index again unless it is current for S.
  void Ensure(TZiVAD& S);
  void MarkStale() { FStale = true; }

  // Positions of the top-level shapes whose painted box or info text meets R (a superset of those
  // the cull keeps; the caller checks layers), in z-order.
  void PaintCandidates(TZiVAD& S, const TRect& R, std::vector<std::uint32_t>& Out);
  // The topmost ungrouped shape whose ContainsPoint takes P, or nullptr.
  TMyShape* TopHit(TZiVAD& S, TPoint P);

  [[nodiscard]] const TShapeBox& Box(std::size_t I) const { return FBoxes[I]; }

  // The device area the trees of these shapes paint, from the index (Remeasure: measured afresh
  // now, after a change; the index then counts as stale). False when a tree paints beyond any
  // box (unbounded text, no points) or is not stored: the caller repaints everything.
  bool TreeArea(TZiVAD& S, const TArrMyShape& Shapes, bool Remeasure, TRect& Out);

 private:
  void Build(TZiVAD& S);
  // Finds the box of the shape at position i afresh.
  void Measure(TZiVAD& S, std::size_t i);
  [[nodiscard]] bool Current(const TZiVAD& S) const;
  // The candidates of a query are checked against Shapes: a host that reordered Shapes without
  // invalidating gets a fresh build.
  [[nodiscard]] bool Matches(const TZiVAD& S, const std::vector<std::uint32_t>& Found) const;
  // The cells a box covers (clamped to the grid), as column and row ranges; false when none.
  bool CellRange(double L, double T, double R, double B, int& C0, int& R0, int& C1, int& R1) const;
  // The hit-test box of entry I, or its paint box and text box together: what the grid holds.
  void GridBox(const TShapeBox& E, double& L, double& T, double& R, double& B) const;

  std::vector<TShapeBox> FBoxes;
  // The grid: cells of FCell pixels from (FX0, FY0), FCols x FRows; cell k holds
  // FItems[FStart[k] .. FStart[k + 1]).
  double FX0 = 0, FY0 = 0, FCell = 64;
  int FCols = 0, FRows = 0;
  std::vector<std::uint32_t> FStart, FItems;
  // Unbounded shapes, shapes whose box spans too many cells, and ungrouped shapes with no points.
  std::vector<std::uint32_t> FEverywhere;
  // De-duplication of a query: a position is taken when its stamp is not the query's.
  std::vector<std::uint32_t> FStamp;
  std::uint32_t FQuery = 0;

  bool FStale = true;
  std::uint64_t FInvalidations = 0;
  double FZoom = 0;
  int FHotSize = -1;
  std::size_t FCount = 0;
};

}  // namespace cad::detail
