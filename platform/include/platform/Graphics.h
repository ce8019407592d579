// Pens, brushes, fonts, bitmaps, regions and the canvas that draws with them.
//
// Pixel conventions (the component's arithmetic depends on them):
// - no antialiasing for shapes, lines and regions; coordinates are whole device pixels;
// - LineTo and Polyline leave out their last point;
// - Rectangle, Ellipse and FillRect take a box whose right and bottom edges lie outside;
// - pen modes act bitwise on the 24-bit colour, so XOR and NOT-XOR drawn twice restore the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Types.h"

namespace platform {

class TBitmap;
class TCanvas;

// ---------------------------------------------------------------------------------------------
// Graphics objects
// ---------------------------------------------------------------------------------------------

class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The 16 binary raster operations, in the platform's order (pmCopy = 4).
enum class TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

class TPen : public TGraphicsObject {
 public:
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor V);
  [[nodiscard]] int Width() const { return FWidth; }
  void SetWidth(int V);  // values below 1 become 1
  [[nodiscard]] TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle V);
  [[nodiscard]] TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode V);
  void Assign(const TPersistent& Source) override;
  friend bool operator==(const TPen& A, const TPen& B) {
    return A.FColor == B.FColor && A.FWidth == B.FWidth && A.FStyle == B.FStyle &&
           A.FMode == B.FMode;
  }

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = TPenStyle::psSolid;
  TPenMode FMode = TPenMode::pmCopy;
};

enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject {
 public:
  TBrush();
  ~TBrush() override;
  [[nodiscard]] TColor Color() const { return FColor; }
  // Setting a colour on a clear brush makes it solid, as the platform always did.
  void SetColor(TColor V);
  [[nodiscard]] TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle V);
  // Pattern bitmap: the brush keeps a reference, it does not own it. nullptr when there is none.
  [[nodiscard]] TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* V);
  void Assign(const TPersistent& Source) override;  // copies colour, style and the bitmap reference
  friend bool operator==(const TBrush& A, const TBrush& B) {
    return A.FColor == B.FColor && A.FStyle == B.FStyle && A.FBitmap == B.FBitmap;
  }

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
  TBitmap* FBitmap = nullptr;
};

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset ANSI_CHARSET = 0;

enum class TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased };

// A logical font description: height in pixels (negative = character height, positive = cell
// height), average character width (0 = natural), escapement in tenths of a degree
// counter-clockwise, weight 100..900.
struct TLogFont {
  int Height = 0;
  int Width = 0;
  int Escapement = 0;
  int Orientation = 0;
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  TFontCharset CharSet = DEFAULT_CHARSET;
  TFontQuality Quality = TFontQuality::fqDefault;
  String FaceName;
};

class TFont : public TGraphicsObject {
 public:
  TFont();
  ~TFont() override;
  [[nodiscard]] const String& Name() const { return FName; }
  void SetName(const String& V);
  // Size in points and Height in pixels are two views of one value: Height = -Size * PPI / 72.
  [[nodiscard]] int Size() const;
  void SetSize(int V);
  [[nodiscard]] int Height() const { return FHeight; }
  void SetHeight(int V);
  [[nodiscard]] TColor Color() const { return FColor; }
  void SetColor(TColor V);
  [[nodiscard]] TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles V);
  [[nodiscard]] TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset V);
  [[nodiscard]] TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch V);
  [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int V);

  // The logical description of this font; SetLogFont replaces every property by the
  // description's and remembers its width, escapement and quality for drawing.
  [[nodiscard]] TLogFont LogFont() const;
  void SetLogFont(const TLogFont& LF);

  void Assign(const TPersistent& Source) override;
  [[nodiscard]] int Escapement() const { return FEscapement; }
  [[nodiscard]] int CharWidth() const { return FWidth; }
  [[nodiscard]] TFontQuality Quality() const { return FQuality; }
  // Equal when every property is (the resolved face is only a cache of them).
  friend bool operator==(const TFont& A, const TFont& B) {
    return A.FName == B.FName && A.FHeight == B.FHeight && A.FColor == B.FColor &&
           A.FStyle == B.FStyle && A.FCharset == B.FCharset && A.FPitch == B.FPitch &&
           A.FPixelsPerInch == B.FPixelsPerInch && A.FWidth == B.FWidth &&
           A.FEscapement == B.FEscapement && A.FQuality == B.FQuality;
  }

  // The face this description resolves to at its pixel height, with its metrics: built on first
  // use, kept until a property changes, and shared with the other fonts of the same description
  // (a canvas takes each shape's font in turn). Its contents are the layer's own; Qt-facing code
  // reads them through platform/QtGraphics.h.
  struct Resolved;
  [[nodiscard]] const Resolved& Resolve() const;

 private:
  void PropertyChanged();
  mutable std::shared_ptr<const Resolved> FResolved;
  String FName = "Arial";
  int FHeight = -11;  // 8 points at 96 pixels per inch
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = TFontPitch::fpDefault;
  int FPixelsPerInch = 96;
  int FWidth = 0;
  int FEscapement = 0;
  TFontQuality FQuality = TFontQuality::fqDefault;
};

// ---------------------------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------------------------

enum class TPolyFillMode { ALTERNATE, WINDING };

// A set of device pixels. A polygon region holds exactly the pixels that filling the polygon
// with the same fill rule paints, so PtInRegion agrees with FillRgn pixel for pixel.
class TRegion {
 public:
  TRegion();
  ~TRegion();
  TRegion(const TRegion&);
  TRegion& operator=(const TRegion&);
  TRegion(TRegion&&) noexcept;
  TRegion& operator=(TRegion&&) noexcept;

  [[nodiscard]] static TRegion Polygon(const TPoint* Points, int Count, TPolyFillMode Mode);
  [[nodiscard]] static TRegion Polygon(const std::vector<TPoint>& Points, TPolyFillMode Mode);
  [[nodiscard]] static TRegion Rectangle(const TRect& R);
  // The pixels that TCanvas::Ellipse paints for the box R (outline and inside).
  [[nodiscard]] static TRegion Ellipse(const TRect& R);
  [[nodiscard]] bool Contains(TPoint P) const;
  [[nodiscard]] bool IsEmpty() const;
  [[nodiscard]] TRect BoundingRect() const;
  [[nodiscard]] TRegion Intersected(const TRegion& Other) const;
  [[nodiscard]] TRegion United(const TRegion& Other) const;
  void Offset(int DX, int DY);

  struct Impl;
  [[nodiscard]] const Impl& impl() const { return *FImpl; }

 private:
  std::unique_ptr<Impl> FImpl;
};

inline bool PtInRegion(const TRegion& R, int X, int Y) { return R.Contains({X, Y}); }

// ---------------------------------------------------------------------------------------------
// Geometric pens and paths
// ---------------------------------------------------------------------------------------------

enum class TPenEndCap { Round, Square, Flat };
enum class TPenJoin { Round, Bevel, Mitre };

// A pen selected by TCanvas::SelectGeometricPen; overrides the canvas pen for strokes until
// it is deselected.
struct TGeometricPen {
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
  TColor Color = clBlack;
  TPenEndCap EndCap = TPenEndCap::Square;
  TPenJoin Join = TPenJoin::Mitre;
};

enum class TPathPointType : Byte { MoveTo, LineTo, BezierTo, CloseFigure };
struct TPathPoint {
  TPoint P;
  TPathPointType Type;
};

// ---------------------------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------------------------

enum class TPixelFormat { pfDevice, pf8bit, pf24bit };
enum class TTransparentMode { tmAuto, tmFixed };

// One pixel of a 24-bit bitmap row, in the platform's byte order.
struct TRGBTriple {
  Byte B, G, R;
};

// A 24-bit (or 8-bit, indexed with a grey palette unless set) picture with a canvas.
// Rows are reached through ScanLine: pf24bit rows are arrays of TRGBTriple, pf8bit rows bytes.
class TBitmap : public TPersistent {
 public:
  TBitmap();
  ~TBitmap() override;

  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  void SetWidth(int V);
  void SetHeight(int V);
  // Resizes keeping what fits; new pixels are white. Negative sizes are refused with
  // EInvalidGraphic; so are sides above 32768 and pictures above 2^27 pixels, so that a
  // hostile size cannot exhaust memory.
  void SetSize(int W, int H);
  [[nodiscard]] bool Empty() const { return Width() == 0 || Height() == 0; }
  [[nodiscard]] TPixelFormat PixelFormat() const { return FFormat; }
  // Converts the pixels (24 -> 8 maps to the nearest palette grey... of the current palette).
  void SetPixelFormat(TPixelFormat V);

  // Row Y (0 = top) of the picture; raises EInvalidGraphic when Y is outside the bitmap.
  [[nodiscard]] Byte* ScanLine(int Y);
  [[nodiscard]] const Byte* ScanLine(int Y) const;
  // 8-bit palette (256 entries of 0x00BBGGRR); a new 8-bit bitmap has the grey ramp.
  [[nodiscard]] std::vector<TColor> Palette() const;
  void SetPalette(const std::vector<TColor>& Colors);

  // The canvas drawing on this bitmap; valid as long as the bitmap.
  [[nodiscard]] TCanvas& Canvas();

  [[nodiscard]] bool Transparent() const { return FTransparent; }
  void SetTransparent(bool V) { FTransparent = V; }
  [[nodiscard]] TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode V) { FTransparentMode = V; }
  // tmAuto: the colour of the bottom-left pixel; tmFixed: the stored colour.
  [[nodiscard]] TColor TransparentColor() const;
  void SetTransparentColor(TColor V);

  void Assign(const TPersistent& Source) override;  // a TBitmap: pixels, format, palette, flags
  // Windows BMP layout with its file header. Loading takes exactly the bitmap's bytes from the
  // stream (it may be embedded in a larger one). Malformed data, and a stream that ends inside
  // the bitmap, raise EInvalidGraphic saying what is wrong; the bitmap is left as it was.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  // Reads a BMP, PNG or JPEG file, chosen by its first bytes (not its name): BMP through the
  // reader above, the compressed ones through the system's image readers, with the same size
  // limits. Anything else, and damaged files, raise EInvalidGraphic; the bitmap is left as it was.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  struct Impl;
  Impl& impl() { return *FImpl; }
  [[nodiscard]] const Impl& impl() const { return *FImpl; }

 private:
  std::unique_ptr<Impl> FImpl;
  TPixelFormat FFormat = TPixelFormat::pf24bit;
  bool FTransparent = false;
  TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
  TColor FTransparentColor = clNone;
  std::unique_ptr<TCanvas> FCanvas;
};

// ---------------------------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------------------------

enum class TBkMode { OPAQUE, TRANSPARENT };
enum class TCopyMode {
  cmSrcCopy,
  cmSrcInvert,
  cmSrcAnd,
  cmSrcPaint,
  cmNotSrcCopy,
  cmBlackness,
  cmWhiteness
};

// Draws on a 32-bit image owned by a bitmap or a control. Pen, brush and font are the canvas's
// own objects; each drawing call reads their current state.
class TCanvas : public TPersistent {
 public:
  // A canvas on the bitmap's pixels (TBitmap::Canvas creates it).
  explicit TCanvas(TBitmap& Target);
  ~TCanvas() override;

  [[nodiscard]] TPen& Pen() { return FPen; }
  [[nodiscard]] TBrush& Brush() { return FBrush; }
  [[nodiscard]] TFont& Font() { return FFont; }
  [[nodiscard]] TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { FPenPos = P; }
  // Window origin: every coordinate the canvas takes or reports (figures, pixels, pictures, text,
  // regions, the clip rectangle, paths and PenPos) is in a system whose point Origin() lies on
  // device pixel (0, 0), so device pixel = given - origin. A painter that renders part of a larger
  // picture sets the part's corner here and draws in the picture's own coordinates. Pattern
  // brushes keep their phase on device pixels. Clip regions are fixed in device pixels when they
  // are selected.
  [[nodiscard]] TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint P) { FOrigin = P; }
  [[nodiscard]] TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode V) { FCopyMode = V; }
  // Device pixels per canvas pixel along each axis (1 to 8; 2 on a high-density screen): device
  // pixel = (given - origin) * DeviceScale. Figures, pens and text are drawn at device
  // resolution, so they stay sharp; bitmaps are enlarged pixel by pixel. Width and Height are
  // the target's size divided by it. A vector canvas keeps 1. Values out of range are clamped.
  [[nodiscard]] int DeviceScale() const { return FScale; }
  void SetDeviceScale(int V);

  // --- lines and figures ---
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  // 3n+1 points: a start point and n cubic segments.
  void PolyBezier(const std::vector<TPoint>& Points);
  // Boxes are normalized. With a clear pen the fill ends one pixel short on the right and at
  // the bottom (x1..x2-2, y1..y2-2), as the platform always filled them.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Brush blits (pen mode not applied): FillRect fills x1..x2-1, FrameRect frames the same box.
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  [[nodiscard]] TPolyFillMode PolyFillMode() const { return FFillMode; }
  void SetPolyFillMode(TPolyFillMode V) { FFillMode = V; }

  // --- pixels and bitmaps ---
  [[nodiscard]] TColor Pixel(int X, int Y) const;  // clNone outside the canvas
  void SetPixel(int X, int Y, TColor C);
  // Draw honours the bitmap's transparency (pixels of TransparentColor are left out); all three
  // combine source and destination by CopyMode; stretching picks the nearest pixel.
  void Draw(int X, int Y, const TBitmap& Graphic);
  void StretchDraw(const TRect& R, const TBitmap& Graphic);
  // SourceRect is in Source's own coordinates (its origin applies).
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);

  // --- text: valid UTF-8 is read as such, other bytes as Latin-1. The cell is filled with the
  // brush colour when BkMode is OPAQUE and the brush is not clear. PenPos moves to the end. ---
  void TextOut(int X, int Y, const String& Text);
  [[nodiscard]] TPoint TextExtent(const String& Text);  // (cx, cy) of the unturned text
  [[nodiscard]] int TextWidth(const String& Text) { return TextExtent(Text).X; }
  [[nodiscard]] int TextHeight(const String& Text) { return TextExtent(Text).Y; }
  [[nodiscard]] TBkMode BkMode() const { return FBkMode; }
  void SetBkMode(TBkMode V) { FBkMode = V; }

  // --- regions and clipping ---
  void FillRgn(const TRegion& Region, TBrush& WithBrush);
  // Clip every later drawing to Region; nullptr removes the clip.
  void SelectClipRgn(const TRegion* Region);
  [[nodiscard]] bool HasClip() const { return FClip.has_value(); }
  // The clip rectangle: the clip region's box, else the whole canvas (in origin coordinates).
  [[nodiscard]] TRect ClipRect() const;

  // --- geometric pens ---
  // Selects P for strokes; returns the geometric pen it replaced (nullopt: the canvas pen).
  std::optional<TGeometricPen> SelectGeometricPen(const TGeometricPen& P);
  void RestoreGeometricPen(const std::optional<TGeometricPen>& Previous);

  // --- paths: between BeginPath and EndPath, MoveTo/LineTo/Polyline/Polygon/PolyBezier record
  // figures instead of drawing them ---
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void StrokePath();
  void FillPath();
  void StrokeAndFillPath();
  // Replaces every curve of the path by line segments.
  void FlattenPath();
  [[nodiscard]] std::vector<TPathPoint> GetPath() const;
  void AbortPath();

  // --- device ---
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  // True while the canvas writes a vector document (PDF, SVG, a printer; see Documents.h):
  // figures stay paths and text stays text there, and pen modes other than pmNop draw as pmCopy
  // since a document has no pixels to combine with.
  [[nodiscard]] bool IsVector() const;
  // A figure drawn through a path (StrokePath, StrokeAndFillPath) whose pixels the canvas worked
  // out before, with the same points and pen, takes them from a memo instead: a repaint draws the
  // same shapes again. It holds at most this many bytes (32 MiB unless set; 0 turns it off and
  // frees it), and only figures drawn more than once. Pixels are the same either way.
  void SetFigureMemoBudget(std::size_t Bytes);
  [[nodiscard]] std::size_t FigureMemoBytes() const;
  // Number of colours the device reports (-1 for true colour); a printer may say 2.
  [[nodiscard]] int ColorCount() const { return FColorCount; }
  void SetColorCount(int V) { FColorCount = V; }
  // Called after a drawing call changed pixels (the control host copies them to the screen).
  std::function<void(const TRect&)> OnPixelsChanged;

  struct Impl;
  Impl& impl() { return *FImpl; }

 private:
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TPoint FPenPos;
  TPoint FOrigin;
  TCopyMode FCopyMode = TCopyMode::cmSrcCopy;
  TPolyFillMode FFillMode = TPolyFillMode::ALTERNATE;
  TBkMode FBkMode = TBkMode::OPAQUE;
  int FScale = 1;
  std::optional<TRegion> FClip;
  int FColorCount = -1;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace platform
