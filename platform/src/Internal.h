// The private parts of bitmaps, regions and canvases, shared by the layer's sources.
#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "FigureMemo.h"
#include "Raster.h"
#include "platform/Graphics.h"
#include "platform/QtGraphics.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Strings: the layer's strings hold one byte per character; text that is valid UTF-8 is read
// as such, anything else as Latin-1, so that no byte sequence is lost or garbled twice.
// ---------------------------------------------------------------------------------------------

QString ToQString(const String& S);
String FromQString(const QString& S);

// ---------------------------------------------------------------------------------------------
// Text: a short text's glyphs laid out once in a face and kept with it, as a repaint draws the
// same labels again and shaping costs far more than drawing the glyphs.
// ---------------------------------------------------------------------------------------------

struct TLaidOutText {
  QList<QGlyphRun> Runs;
  // The line's ascent: the glyphs' baseline lies this far below the layout's top.
  double Ascent = 0;
  // Whether the whole text went onto the one line (else the runs are not kept).
  bool OneLine = false;
};
// Text laid out on one line in Font's face; nullptr where the caller draws the text itself: a
// text too long to keep, one a layout would break, a font with underline or strike-out.
[[nodiscard]] const TLaidOutText* QtLaidOut(const TFont& Font, const String& Text);

// ---------------------------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------------------------

struct TRegion::Impl {
  // A polygon keeps its edges, so that point tests need no rasterisation; its pixels are
  // built on first need, from the same edges.
  bool IsPolygon = false;
  raster::Edges Edges;
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;  // bounds of the edges, for quick point tests
  TPolyFillMode Mode = TPolyFillMode::ALTERNATE;
  mutable bool Built = true;
  mutable QRegion Pixels;
  // A polygon's own corners, for vector output, where the outline is drawn and not its pixels.
  std::vector<TPoint> Outline;

  const QRegion& Region() const;
};

// The pixels of normalized spans as a region.
QRegion RegionFromSpans(const raster::Spans& S);

// ---------------------------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------------------------

// The 256 greys every bitmap's palette starts as.
const std::vector<TColor>& GreyRamp();

struct TBitmap::Impl {
  QImage Image;      // Format_BGR888 (24-bit rows of B, G, R) or Format_Indexed8
  int W = 0, H = 0;  // kept apart: a 0 x 100 bitmap has no image but a height
  // 256 entries, used by pf8bit and by conversions to it; empty while it is the grey ramp, so
  // that the many bitmaps that never hold 8-bit pixels cost no palette to make or copy.
  std::vector<TColor> OwnPalette;
  std::vector<TCanvas*> Canvases;

  [[nodiscard]] const std::vector<TColor>& Palette() const {
    return OwnPalette.empty() ? GreyRamp() : OwnPalette;
  }

  // Before Image is replaced: canvases stop painting on the old one.
  void ReleasePainters();
  // Records the format of pixels that were replaced as a whole (no conversion).
  static void SetFormat(TBitmap& Bitmap, TPixelFormat Format) { Bitmap.FFormat = Format; }
  [[nodiscard]] bool Indexed() const { return Image.format() == QImage::Format_Indexed8; }
};

// Index of the palette entry nearest to C (squared RGB distance; the first of equals).
int NearestIndex(const std::vector<TColor>& Palette, TColor C);

// ---------------------------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------------------------

// How a span is painted: constant colour through a bitwise operation (D & And) ^ Xor per
// byte, optionally only where an 8x8 hatch has a bit, or a tiled picture.
struct TPaint {
  enum class Kind { Solid, Hatch, Tile } K = Kind::Solid;
  std::uint8_t And[3] = {0, 0, 0};
  std::uint8_t Xor[3] = {0, 0, 0};
  std::uint8_t Hatch[8] = {};
  TPenMode Mode = TPenMode::pmCopy;
  const QImage* Tile = nullptr;
  const std::vector<TColor>* TilePalette = nullptr;
  [[nodiscard]] bool Nop() const {
    return K != Kind::Tile && And[0] == 0xFF && And[1] == 0xFF && And[2] == 0xFF && Xor[0] == 0 &&
           Xor[1] == 0 && Xor[2] == 0;
  }
  // One colour stored as it is (copy mode and the like): the pixel is Xor whatever it was.
  [[nodiscard]] bool Stores() const { return K == Kind::Solid && (And[0] | And[1] | And[2]) == 0; }
  // (D & And) ^ Xor applied twice gives the pixel it gives once exactly when And & Xor is zero
  // (copy, black, white, ...); an XOR pen must touch each pixel once.
  [[nodiscard]] bool SameWhenTwice() const {
    return K == Kind::Solid && ((And[0] & Xor[0]) | (And[1] & Xor[1]) | (And[2] & Xor[2])) == 0;
  }
};

TPaint SolidPaint(TColor Rgb, TPenMode Mode);

struct TCanvas::Impl {
  TCanvas* Owner = nullptr;
  TBitmap* Target = nullptr;

  std::unique_ptr<QPainter> Painter;  // text only; kept open across calls
  QImage* PainterImage = nullptr;
  int PainterClipVersion = -1;
  QImage Work;  // an 8-bit target's pixels as 24-bit, where drawing happens

  std::optional<TRect> BaseClip;  // the area a control is repainting
  bool HasClip = false;
  QRegion Clip;                  // base clip and selected region together
  std::vector<TRect> ClipRects;  // the same, banded, for the span painter
  TRect ClipBox;
  int ClipVersion = 0;

  bool InPath = false;
  std::vector<TPathPoint> Path;
  std::optional<TGeometricPen> GeoPen;

  raster::Spans PenSpans, BrushSpans, Tmp;
  // Spans of figures drawn before, made on first need (FigureMemo.h).
  std::unique_ptr<FigureMemo> Memo;
  std::size_t MemoBudget = FigureMemo::DefaultBudget;
  std::vector<TPoint> Shifted;  // a call's points moved by the window origin
  raster::Edges Edges;

  // Vector output: while set, drawing calls become operations of this painter (a PDF, SVG or
  // printer document of VectorSize device units) instead of pixels of Target.
  QPainter* Vector = nullptr;
  QSize VectorSize;
  QPainterPath ClipPath;  // the clip as an outline, for vector output (set with Clip)

  void ReleasePainter();
  void SetBaseClip(const std::optional<TRect>& R);
  void UpdateClip();
};

// The vector side of the canvas (VectorCanvas.cpp). Points are device units, the origin already
// applied; each call reads the canvas's pen, brush, font and clip as the raster side does.
namespace vec {
void Line(TCanvas& C, TPoint A, TPoint B);
void Poly(TCanvas& C, const std::vector<TPoint>& P, bool Closed);
void Bezier(TCanvas& C, const std::vector<TPoint>& P);
void Rectangle(TCanvas& C, const TRect& B);
void Ellipse(TCanvas& C, const TRect& B);
void FillRect(TCanvas& C, const TRect& B, bool FrameOnly);
// Src is 24-bit or 8-bit with Pal; pixels of Transparent (or none when -1) are left out.
void Picture(TCanvas& C, const TRect& Dst, const QImage& Src, const std::vector<TColor>& Pal,
             const TRect& SrcR, TColor Transparent);
void Text(TCanvas& C, TPoint At, const QString& Text);
void FillRegion(TCanvas& C, const TRegion& R, TBrush& B);
// The recorded path: stroked with the pen and/or filled with the brush.
void PathOp(TCanvas& C, const std::vector<TPathPoint>& Path, bool Stroke, bool Fill);
}  // namespace vec

}  // namespace platform
