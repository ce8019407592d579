// The shape code's private side: canvas presets shared by the handles and the XOR feedback, and
// the printer rules of the drawing base.
#pragma once

#include "cad/Shapes.h"

namespace cad {

// Canvas presets of the handles (unlocked and locked) and of the XOR feedback outlines.
void SetMarkCanvas(TCanvas& Canvas);
void SetLockedMarkCanvas(TCanvas& Canvas);
void SetTraceCanvas(TCanvas& Canvas);
// A printer with two colours: pens and brushes are drawn in grey there.
[[nodiscard]] bool IsMonochromePrinter();
[[nodiscard]] bool IsPrinterCanvas(const TCanvas& Canvas);
// The brush a region of the shape is filled with: its own, or on a monochrome printer a copy in
// the grey of its colour (kept in Scratch).
[[nodiscard]] TBrush& FillBrushFor(const TCanvas& Canvas, TBrush& Own, TBrush& Scratch);

// A gradient style's pattern: its size and the ramp index of each of its pixels.
struct TGradientPattern {
  int Width, Height;
  int (*Index)(int X, int Y);
};
// nullptr for gsNone, which has no pattern.
[[nodiscard]] const TGradientPattern* GradientPatternOf(TGradientStyle Style);

// Whether P lies less than Tolerance pixels (the distance rounded) from the polyline through V:
// the hit test of the curves, which measures to every segment of their flattened outline.
[[nodiscard]] bool NearPolyline(const TArrPoint& V, TPoint P, int Tolerance);

}  // namespace cad
