// Scan conversion shared by the canvas and the regions: every figure becomes horizontal spans
// of whole pixels, so a region and a fill of the same polygon cover the same pixels, and pen
// modes touch every pixel of a figure exactly once.
#pragma once

#include <QPointF>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"

namespace platform::raster {

// Device coordinates beyond this bound are outside every canvas and every region; rows and
// columns are cut there so that a hostile coordinate cannot make the work unbounded.
constexpr int CoordLimit = 1 << 16;

// Pixels X0..X1-1 of row Y.
struct Span {
  int Y, X0, X1;
};
using Spans = std::vector<Span>;

// Frees a scratch vector kept per thread once one use made it large, so that one huge figure
// does not hold its memory for the thread's life.
template <class V>
void ReleaseIfLarge(V& Vec) {
  if (Vec.capacity() > (std::size_t(1) << 16)) V().swap(Vec);
}

// Sorts by row and column and merges overlapping or touching spans.
void Normalize(Spans& S);
// Out = A minus B; both normalized. Out is normalized.
void Subtract(const Spans& A, const Spans& B, Spans& Out);
// Bounding box of the spans (empty TRect when there are none).
TRect Bounds(const Spans& S);

// ---------------------------------------------------------------------------------------------
// Polygons: a pixel is inside when its centre (x + 0.5, y + 0.5) is inside by the fill rule.
// An edge counts on a row when Y0 <= centre < Y1, and its crossing starts at the first pixel
// whose centre is at or right of it: the same arithmetic serves filling and point tests.
// ---------------------------------------------------------------------------------------------

struct Edge {
  double X0, Y0, Y1, DxDy;  // Y0 < Y1; X0 is the x at YRef
  int Dir;                  // +1 downwards, -1 upwards
  // Where the line is measured from: Y0, unless the edge is a piece of a longer line whose
  // crossings must come out exactly as that line's do.
  double YRef;
};
using Edges = std::vector<Edge>;

void AddEdge(Edges& E, double X0, double Y0, double X1, double Y1);
// The part of the line through A and B between the heights YFrom and YTo, going from YFrom
// to YTo, with the crossings of the whole line's edge.
void AddEdgeOnLine(Edges& E, QPointF A, QPointF B, double YFrom, double YTo);
void AddPolygon(Edges& E, const TPoint* P, int N);   // closed
void AddPolygon(Edges& E, const QPointF* P, int N);  // closed

// std::ceil for |V| < 2^31, without a library call.
inline int CeilInt(double V) {
  const int I = int(V);  // toward zero
  return I + (double(I) < V);
}

inline int CrossingStart(const Edge& E, double YC) {
  double X = E.X0 + (YC - E.YRef) * E.DxDy;
  // Bounded so the conversion is defined; NaN (0 * inf on a near-horizontal edge) goes low.
  if (!(X >= -1e9)) {
    X = -1e9;
  } else if (X > 1e9) {
    X = 1e9;
  }
  return CeilInt(X - 0.5);
}

// Rasterize for edges that form Outlines closed outlines, outline o being E[Bounds[o],
// Bounds[o + 1]) in its order, each going down in one unbroken run of edges and back up in
// another (the direction marks may be turned round): the rows are walked along the runs, with no
// buckets. False, with nothing done, where an outline is not of that kind (or more than four),
// and for upright sides only, which Rasterize sweeps band by band.
bool RasterizeOutlines(const Edges& E, const std::size_t* Bounds, std::size_t Outlines,
                       TPolyFillMode Mode, int Y0, int Y1, Spans& Out, int XLo, int XHi);
// Spans of the rows Y0..Y1-1 that the edges enclose by Mode, columns cut to X0..X1-1;
// normalized.
void Rasterize(const Edges& E, TPolyFillMode Mode, int Y0, int Y1, Spans& Out, int X0 = -CoordLimit,
               int X1 = CoordLimit);
// Appends the spans of one convex polygon (at most 8 points) within Window, by the same edge
// rule as Rasterize: pieces drawn this way unite to what Rasterize gives for all of them
// together by the winding rule, once their spans are normalized.
void ConvexSpans(const QPointF* P, int N, const TRect& Window, Spans& Out);
bool Contains(const Edges& E, TPolyFillMode Mode, int X, int Y);

// ---------------------------------------------------------------------------------------------
// Lines and ellipses of one pixel
// ---------------------------------------------------------------------------------------------

// The on/off pattern of a styled pen, advanced one step per pixel.
struct DashState {
  const std::uint8_t* Pattern = nullptr;  // lengths: on, off, on, off, ...
  int Count = 0;
  int Total = 0;
  long long Pos = 0;
  [[nodiscard]] bool On(long long K) const;
};
// The pattern of a cosmetic pen style; nullptr for solid styles.
void DashFor(TPenStyle Style, DashState& D);
// The pattern of a 1-pixel geometric pen: its dashes are those of the stroked outline with
// square caps (each dash half a pixel longer at both ends), counted in pixels.
void GeometricDashFor(TPenStyle Style, DashState& D);

// Pixels of the line from A towards B, B itself left out, within Window.
void Line(TPoint A, TPoint B, const TRect& Window, DashState* Dash, Spans& Out);

// The 1-pixel outline and the inside of the ellipse in Box (right/bottom outside), rows
// Y0..Y1-1. Either output may be nullptr.
void EllipseSpans(const TRect& Box, int Y0, int Y1, Spans* Outline, Spans* Inside);

// A cubic Bezier as points (the first point left out), close enough for pixels.
void FlattenCubic(QPointF P0, QPointF P1, QPointF P2, QPointF P3, std::vector<QPointF>& Out);

}  // namespace platform::raster
