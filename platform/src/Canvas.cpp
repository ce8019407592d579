// The canvas: every figure is scan-converted into spans (Raster.h) and painted here through
// a bitwise pen mode, so that the pixel conventions hold exactly and XOR previews undo
// themselves; text goes through a QPainter kept open on the same pixels.
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "FigureMemo.h"
#include "Internal.h"

namespace platform {

using raster::Span;
using raster::Spans;

// ---------------------------------------------------------------------------------------------
// Pen modes and paints
// ---------------------------------------------------------------------------------------------

namespace {

// Each result bit depends only on the same bit of P and D, which is what lets SolidPaint learn a
// mode from two probes. Inverting modes also set the top byte, so callers mask to 24 bits. An
// unlisted mode acts like pmCopy.
std::uint32_t Rop(TPenMode M, std::uint32_t P, std::uint32_t D) {
  switch (M) {
    case TPenMode::pmBlack:
      return 0;
    case TPenMode::pmWhite:
      return ~0u;
    case TPenMode::pmNop:
      return D;
    case TPenMode::pmNot:
      return ~D;
    case TPenMode::pmCopy:
      return P;
    case TPenMode::pmNotCopy:
      return ~P;
    case TPenMode::pmMergePenNot:
      return P | ~D;
    case TPenMode::pmMaskPenNot:
      return P & ~D;
    case TPenMode::pmMergeNotPen:
      return ~P | D;
    case TPenMode::pmMaskNotPen:
      return ~P & D;
    case TPenMode::pmMerge:
      return P | D;
    case TPenMode::pmNotMerge:
      return ~(P | D);
    case TPenMode::pmMask:
      return P & D;
    case TPenMode::pmNotMask:
      return ~(P & D);
    case TPenMode::pmXor:
      return P ^ D;
    case TPenMode::pmNotXor:
      return ~(P ^ D);
  }
  return P;
}

// Bytes of a 0x00BBGGRR value in the memory order of a 24-bit row: B, G, R.
void ToBytes(std::uint32_t V, std::uint8_t Out[3]) {
  // 0x00FF8000, blue 255 and green 128 without red, becomes the bytes FF 80 00.
  Out[0] = std::uint8_t(V >> 16);
  Out[1] = std::uint8_t(V >> 8);
  Out[2] = std::uint8_t(V);
}

// Hatches as 8 rows of 8 bits, bit x set where the line is.
constexpr std::uint8_t HatchRows[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                       // horizontal
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},  // vertical
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // forward diagonal: top-left to bottom-right
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02,
     0x01},  // backward diagonal: bottom-left to top-right
    {0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Keeps the old bits chosen by A, then flips those in X. With the pair built by SolidPaint this
// one step carries out any of the pen modes, so the inner loops need no switch.
inline void ApplyPixel(std::uint8_t* P, const std::uint8_t* A, const std::uint8_t* X) {
  P[0] = std::uint8_t((P[0] & A[0]) ^ X[0]);
  P[1] = std::uint8_t((P[1] & A[1]) ^ X[1]);
  P[2] = std::uint8_t((P[2] & A[2]) ^ X[2]);
}

void SolidRun(std::uint8_t* P, int N, const std::uint8_t* A, const std::uint8_t* X) {
  if ((A[0] | A[1] | A[2]) == 0) {
    if (X[0] == X[1] && X[1] == X[2]) {
      std::memset(P, X[0], std::size_t(N) * 3);
      return;
    }
    if constexpr (std::endian::native == std::endian::little) {
      // Eight pixels are three 64-bit words of the colour repeated, made in registers.
      const std::uint64_t C =
          std::uint64_t(X[0]) | std::uint64_t(X[1]) << 8 | std::uint64_t(X[2]) << 16;
      const std::uint64_t W0 = C | C << 24 | C << 48;
      const std::uint64_t W1 = C >> 16 | C << 8 | C << 32 | C << 56;
      const std::uint64_t W2 = C >> 8 | C << 16 | C << 40;
      for (; N >= 8; N -= 8, P += 24) {
        std::memcpy(P, &W0, 8);
        std::memcpy(P + 8, &W1, 8);
        std::memcpy(P + 16, &W2, 8);
      }
    }
    for (; N > 0; --N, P += 3) std::memcpy(P, X, 3);
    return;
  }
  for (; N > 0; --N, P += 3) ApplyPixel(P, A, X);
}

// A borrowed view of 24-bit rows, valid only while the image behind it keeps its pixels. Stride
// can exceed 3 * W because QImage pads its rows: 5 pixels use 15 of 16 bytes. At does no range
// check, so callers clip first.
struct Surface {
  std::uint8_t* Bits = nullptr;
  qsizetype Stride = 0;
  int W = 0, H = 0;
  [[nodiscard]] std::uint8_t* At(int X, int Y) const { return Bits + Stride * Y + 3 * X; }
};

// The tile is anchored at pixel (0, 0) of the target, not at the figure, so neighbouring fills
// join without a seam. The second remainder handles negative coordinates: for a width of 8, -1
// gives -1, then 7, and reads column 7.
TColor TileColor(const TPaint& Pt, int X, int Y) {
  const QImage& T = *Pt.Tile;
  const int TX = ((X % T.width()) + T.width()) % T.width(),
            TY = ((Y % T.height()) + T.height()) % T.height();
  const uchar* Row = T.constScanLine(TY);
  if (T.format() == QImage::Format_Indexed8) return (*Pt.TilePalette)[Row[TX]];
  return RGB(Row[3 * TX + 2], Row[3 * TX + 1], Row[3 * TX]);
}

// Paints columns X0 to X1 - 1 of one row. The run must lie inside the surface already; PaintSpans
// sees to that.
void PaintRun(const Surface& S, int Y, int X0, int X1, const TPaint& Pt) {
  std::uint8_t* P = S.At(X0, Y);
  switch (Pt.K) {
    case TPaint::Kind::Solid:
      SolidRun(P, X1 - X0, Pt.And, Pt.Xor);
      break;
    case TPaint::Kind::Hatch: {
      // The pattern repeats every 8 pixels from the target's corner, so hatches of separate
      // figures line up. Pixels between the lines are left alone, not filled with a background
      // colour.
      const std::uint8_t Row = Pt.Hatch[Y & 7];
      for (int X = X0; X < X1; ++X, P += 3) {
        if ((Row >> (X & 7)) & 1) ApplyPixel(P, Pt.And, Pt.Xor);
      }
      break;
    }
    case TPaint::Kind::Tile:
      for (int X = X0; X < X1; ++X, P += 3) {
        // The mode is worked out afresh for each pixel because the tile's colour changes from one
        // to the next.
        const TPaint C = SolidPaint(TileColor(Pt, X, Y), Pt.Mode);
        ApplyPixel(P, C.And, C.Xor);
      }
      break;
  }
}

}  // namespace

// Finds the And and Xor masks by asking what the mode makes of an all-zero and an all-one pixel.
// Bits where the two answers differ depend on the old pixel. For pmXor with 0x0000FF the answers
// are 0x0000FF and 0xFFFF00, so And is 0xFFFFFF and Xor 0x0000FF. For pmCopy both are the pen
// colour, so And is 0.
TPaint SolidPaint(TColor Rgb, TPenMode Mode) {
  const std::uint32_t P = std::uint32_t(Rgb) & 0xFFFFFF;
  const std::uint32_t F0 = Rop(Mode, P, 0) & 0xFFFFFF, F1 = Rop(Mode, P, 0xFFFFFF) & 0xFFFFFF;
  TPaint Out;
  Out.Mode = Mode;
  ToBytes(F0 ^ F1, Out.And);
  ToBytes(F0, Out.Xor);
  return Out;
}

// ---------------------------------------------------------------------------------------------
// Window origin: the canvas takes coordinates in the caller's system and draws at given - origin
// ---------------------------------------------------------------------------------------------

namespace {

// Saturated, so that a coordinate far outside stays far outside instead of wrapping around.
int ShiftCoord(int V, int By, int Scale) {
  const long long D = (static_cast<long long>(V) - By) * Scale;
  return int(
      std::clamp<long long>(D, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TPoint DevicePoint(TPoint Origin, TPoint P, int Scale) {
  return {ShiftCoord(P.X, Origin.X, Scale), ShiftCoord(P.Y, Origin.Y, Scale)};
}

TRect DeviceRect(TPoint Origin, const TRect& R, int Scale) {
  return {ShiftCoord(R.Left, Origin.X, Scale), ShiftCoord(R.Top, Origin.Y, Scale),
          ShiftCoord(R.Right, Origin.X, Scale), ShiftCoord(R.Bottom, Origin.Y, Scale)};
}

// In long long, so that INT_MIN and a far origin stay defined; saturated like ShiftCoord.
long long FloorDiv(long long A, int B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }
long long CeilDiv(long long A, int B) { return -FloorDiv(-A, B); }
int Saturated(long long V) {
  return int(
      std::clamp<long long>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Back from device pixels: the canvas pixel that holds device pixel P.
TPoint GivenPoint(TPoint Origin, TPoint P, int Scale) {
  return {Saturated(FloorDiv(P.X, Scale) + Origin.X), Saturated(FloorDiv(P.Y, Scale) + Origin.Y)};
}

// The canvas pixels that cover the device rectangle R.
TRect GivenRect(TPoint Origin, const TRect& R, int Scale) {
  return {Saturated(FloorDiv(R.Left, Scale) + Origin.X),
          Saturated(FloorDiv(R.Top, Scale) + Origin.Y),
          Saturated(CeilDiv(R.Right, Scale) + Origin.X),
          Saturated(CeilDiv(R.Bottom, Scale) + Origin.Y)};
}

// The points in device pixels: the given vector itself at origin (0, 0) and scale 1, else a
// mapped copy.
const std::vector<TPoint>& DevicePoints(TPoint Origin, const std::vector<TPoint>& P,
                                        std::vector<TPoint>& Buffer, int Scale) {
  if (Origin.X == 0 && Origin.Y == 0 && Scale == 1) return P;
  Buffer.resize(P.size());
  for (std::size_t i = 0; i < P.size(); ++i) Buffer[i] = DevicePoint(Origin, P[i], Scale);
  return Buffer;
}

// The pixels of a region in device pixels, each canvas pixel a Scale x Scale block. Edges far
// outside every canvas are cut at the scan's bound, so that scaling them cannot overflow.
QRegion ScaledPixels(const QRegion& R, int Scale) {
  if (Scale == 1) return R;
  QRegion Out;
  constexpr long long Far = 4LL * raster::CoordLimit;
  const auto Edge = [&](long long V) { return int(std::clamp(V * Scale, -Far, Far)); };
  for (const QRect& Q : R) {
    const int L = Edge(Q.left()), T = Edge(Q.top());
    const int Rt = Edge(1LL * Q.left() + Q.width()), B = Edge(1LL * Q.top() + Q.height());
    if (L < Rt && T < B) Out += QRect(L, T, Rt - L, B - T);
  }
  return Out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCanvas::Impl - painter, clip, the pixels a call draws on
// ---------------------------------------------------------------------------------------------

void TCanvas::Impl::ReleasePainter() {
  // Calling this with no painter open is harmless. Clearing PainterImage as well makes the next
  // TextOut begin a new painter instead of taking the address for a match.
  if (Painter) {
    if (Painter->isActive()) Painter->end();
    Painter.reset();
  }
  PainterImage = nullptr;
}

// The rectangle is in device pixels and is not moved by the origin. UpdateClip intersects it with
// the region chosen through SelectClipRgn; an empty optional removes this limit only.
void TCanvas::Impl::SetBaseClip(const std::optional<TRect>& R) {
  BaseClip = R;
  UpdateClip();
}

namespace {

// The longest mitre a join with mitres makes, from the inner crossing of its offset lines to the
// outer one, in pen widths: a sharper corner is bevelled. Its tip then lies at most five widths
// from the corner point.
constexpr double MitreLimit = 10;

TRect SpanBounds(const Spans& A, const Spans& B) {
  TRect R;
  UnionRect(R, raster::Bounds(A), raster::Bounds(B));
  return R;
}

// What one drawing call works with: the window it may touch, the 24-bit pixels, and the
// canvas's pen and brush spans, empty at the start of each call.
struct Session {
  TCanvas::Impl& I;
  // Device pixels, right and bottom exclusive: the bitmap cut to the bounding box of the clip. A
  // clip of several rectangles is applied later, run by run, so lying inside Window does not yet
  // mean a pixel may be drawn.
  TRect Window;
  // Points at the bitmap's own bytes for a 24-bit target, and at the canvas's Work image for an
  // 8-bit one.
  Surface S;
  bool Indexed = false;
  // Stays false when there is nothing to draw on or the clip leaves nothing; drawing calls then
  // return without painting.
  bool Ok = false;

  explicit Session(TCanvas::Impl& Impl) : I(Impl) {
    I.PenSpans.clear();
    I.BrushSpans.clear();
    if (I.Target == nullptr || I.Target->Empty()) return;
    const int W = I.Target->Width(), H = I.Target->Height();
    Window = {0, 0, W, H};
    if (I.HasClip && !IntersectRect(Window, Window, I.ClipBox)) return;
    QImage& Img = I.Target->impl().Image;
    Indexed = I.Target->impl().Indexed();
    if (Indexed) {
      // Work is kept between calls and made anew only when the size changes. Its old contents are
      // stale, which is why Prepare has to run before each use.
      if (I.Work.width() != W || I.Work.height() != H || I.Work.format() != QImage::Format_BGR888) {
        // A text painter may still be open on Work, and it has to end before that image is
        // replaced.
        if (I.PainterImage == &I.Work) I.ReleasePainter();
        I.Work = QImage(W, H, QImage::Format_BGR888);
        if (I.Work.isNull()) return;
      }
      S = {I.Work.bits(), I.Work.bytesPerLine(), W, H};
    } else {
      S = {Img.bits(), Img.bytesPerLine(), W, H};
    }
    Ok = true;
  }

  // An 8-bit target: bring the area into the 24-bit copy before drawing on it.
  void Prepare(const TRect& Area) {
    if (!Indexed) return;
    const QImage& Src = I.Target->impl().Image;
    const std::vector<TColor>& Pal = I.Target->impl().Palette();
    for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
      const uchar* From = Src.constScanLine(Y);
      std::uint8_t* To = S.At(Area.Left, Y);
      for (int X = Area.Left; X < Area.Right; ++X, To += 3)
        ToBytes(std::uint32_t(Pal[From[X]]), To);
    }
  }

  // Map the drawn area back to palette entries and tell the listener what changed.
  void Finish(const TRect& Area) {
    if (IsRectEmpty(Area)) return;
    if (Indexed) {
      QImage& Dst = I.Target->impl().Image;
      const std::vector<TColor>& Pal = I.Target->impl().Palette();
      std::unordered_map<std::uint32_t, std::uint8_t> Cache;
      for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
        uchar* To = Dst.scanLine(Y);
        const std::uint8_t* From = S.At(Area.Left, Y);
        for (int X = Area.Left; X < Area.Right; ++X, From += 3) {
          const TColor C = RGB(From[2], From[1], From[0]);
          if (Pal[To[X]] == C) continue;  // untouched pixels keep their index
          auto It = Cache.find(std::uint32_t(C));
          if (It == Cache.end())
            It = Cache.emplace(std::uint32_t(C), std::uint8_t(NearestIndex(Pal, C))).first;
          To[X] = It->second;
        }
      }
    }
    if (I.Owner->OnPixelsChanged) I.Owner->OnPixelsChanged(Area);
  }

  // Paints the spans and grows Touched by each one's part in the window.
  void PaintSpans(const Spans& Sp, const TPaint& Pt, TRect& Touched) {
    // Outlines are mostly runs of a few pixels: a stored colour goes straight into them.
    const bool Stores = Pt.Stores(), Nop = Pt.Nop();
    for (const Span& P : Sp) {
      if (P.Y < Window.Top || P.Y >= Window.Bottom) continue;
      const int X0 = std::max(P.X0, Window.Left), X1 = std::min(P.X1, Window.Right);
      if (X0 >= X1) continue;
      Touched.Left = std::min(Touched.Left, X0);
      Touched.Right = std::max(Touched.Right, X1);
      Touched.Top = std::min(Touched.Top, P.Y);
      Touched.Bottom = std::max(Touched.Bottom, P.Y + 1);
      if (Nop) continue;
      if (!I.HasClip) {
        if (Stores && X1 - X0 < 8) {
          std::uint8_t* D = S.At(X0, P.Y);
          for (int X = X0; X < X1; ++X, D += 3) {
            D[0] = Pt.Xor[0];
            D[1] = Pt.Xor[1];
            D[2] = Pt.Xor[2];
          }
        } else {
          PaintRun(S, P.Y, X0, X1, Pt);
        }
        continue;
      }
      const auto& R = I.ClipRects;
      auto It = std::partition_point(R.begin(), R.end(),
                                     [Y = P.Y](const TRect& C) { return C.Bottom <= Y; });
      for (; It != R.end() && It->Top <= P.Y && It->Left < X1; ++It) {
        const int A = std::max(X0, It->Left), B = std::min(X1, It->Right);
        if (A < B) PaintRun(S, P.Y, A, B, Pt);
      }
    }
  }

  // Paints the brush spans (minus the pen's pixels, so each pixel changes once), then the pen
  // spans.
  void PaintFigure(bool BrushOk, const TPaint& BrushPt, const TPaint& PenPt) {
    Spans& Brushes = I.BrushSpans;
    const Spans& Pens = I.PenSpans;
    if (!BrushOk) Brushes.clear();
    // A pen that stores its colour covers whatever the brush put under it; only a pen that mixes
    // with what lies below needs the brush's spans cut out.
    if (!Brushes.empty() && !Pens.empty() && !PenPt.Stores()) {
      raster::Subtract(Brushes, Pens, I.Tmp);
      Brushes.swap(I.Tmp);
    }
    TRect Dirty{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    if (Indexed) {
      // The 8-bit copy is brought in before the drawing.
      Dirty = Clipped(SpanBounds(Pens, Brushes));
      if (IsRectEmpty(Dirty)) return;
      Prepare(Dirty);
    }
    // Otherwise the area changed is gathered while painting: one pass over the spans.
    TRect Touched = Dirty;
    if (!Brushes.empty()) PaintSpans(Brushes, BrushPt, Touched);
    if (!Pens.empty()) PaintSpans(Pens, PenPt, Touched);
    if (!Indexed) Dirty = Touched;
    if (Dirty.Left >= Dirty.Right || Dirty.Top >= Dirty.Bottom) return;
    Finish(Dirty);
  }

  // A figure of brush spans only, or of pen spans only.
  void PaintFill(const TPaint& BrushPt) { PaintFigure(true, BrushPt, BrushPt); }
  // The paint given as the brush is a filler: with BrushOk false the brush spans are cleared and
  // it is not used.
  void PaintStroke(const TPaint& PenPt) { PaintFigure(false, PenPt, PenPt); }

  // Calls Fn(Y, X0, X1) for every run of the area that the clip lets through.
  template <class F>
  void ForEachRun(const TRect& Area, F&& Fn) {
    // The same walk over the clip rectangles as in PaintSpans, for blits that work row by row. Fn
    // gets non-empty runs inside the window, with X1 exclusive.
    TRect A;
    if (!IntersectRect(A, Area, Window)) return;
    for (int Y = A.Top; Y < A.Bottom; ++Y) {
      if (!I.HasClip) {
        Fn(Y, A.Left, A.Right);
        continue;
      }
      const auto& R = I.ClipRects;
      auto It =
          std::partition_point(R.begin(), R.end(), [Y](const TRect& C) { return C.Bottom <= Y; });
      for (; It != R.end() && It->Top <= Y && It->Left < A.Right; ++It) {
        const int X0 = std::max(A.Left, It->Left), X1 = std::min(A.Right, It->Right);
        if (X0 < X1) Fn(Y, X0, X1);
      }
    }
  }

  [[nodiscard]] TRect Clipped(const TRect& R) const {
    TRect Out;
    IntersectRect(Out, R, Window);
    return Out;
  }
};

// Rows Y0..Y1-1 of the box X0..X1-1, cut to the window.
void BoxSpans(int X0, int Y0, int X1, int Y1, const TRect& Win, Spans& Out) {
  // Rows are cut exactly, so a box 100000 rows high over a 50-row window adds at most 50 spans.
  // Columns may keep one pixel beyond the window on each side; PaintSpans removes it.
  X0 = std::max(X0, Win.Left - 1);
  X1 = std::min(X1, Win.Right + 1);
  if (X0 >= X1) return;
  for (int Y = std::max(Y0, Win.Top); Y < std::min(Y1, Win.Bottom); ++Y) Out.push_back({Y, X0, X1});
}

void AddStrokedPath(const QPainterPath& Path, double Width, Qt::PenCapStyle Cap,
                    Qt::PenJoinStyle Join, TPenStyle Style, const TRect& Win, Spans& Out,
                    raster::Edges& Edges) {
  QPainterPathStroker Stroker;
  Stroker.setWidth(Width);
  Stroker.setCapStyle(Cap);
  // A mitre longer than the limit is bevelled, not cut off at the limit (and a figure that turns
  // straight back ends flat there instead of running out to the limit).
  Stroker.setJoinStyle(Join == Qt::MiterJoin ? Qt::SvgMiterJoin : Join);
  Stroker.setMiterLimit(MitreLimit);
  switch (Style) {
    case TPenStyle::psDash:
      Stroker.setDashPattern(Qt::DashLine);
      break;
    case TPenStyle::psDot:
      Stroker.setDashPattern(Qt::DotLine);
      break;
    case TPenStyle::psDashDot:
      Stroker.setDashPattern(Qt::DashDotLine);
      break;
    case TPenStyle::psDashDotDot:
      Stroker.setDashPattern(Qt::DashDotDotLine);
      break;
    default:
      break;
  }
  const QPainterPath Stroke = Stroker.createStroke(Path);
  Edges.clear();
  for (const QPolygonF& Poly : Stroke.toSubpathPolygons())
    raster::AddPolygon(Edges, Poly.constData(), int(Poly.size()));
  thread_local Spans S;
  raster::Rasterize(Edges, TPolyFillMode::WINDING, Win.Top, Win.Bottom, S, Win.Left, Win.Right);
  Out.insert(Out.end(), S.begin(), S.end());
}

}  // namespace

void TCanvas::Impl::UpdateClip() {
  ++ClipVersion;
  ClipRects.clear();
  std::optional<QRegion> R;
  if (BaseClip) {
    const int Sc = Owner->FScale;
    const TRect B = NormalizeRect(*BaseClip);
    R = QRegion(B.Left * Sc, B.Top * Sc, B.Width() * Sc, B.Height() * Sc);
  }
  if (Owner->FClip) {
    const QRegion& U = Owner->FClip->impl().Region();
    R = R ? R->intersected(U) : U;
  }
  HasClip = R.has_value();
  ClipPath = QPainterPath();
  if (!HasClip) {
    Clip = QRegion();
    ClipBox = {};
    return;
  }
  Clip = *R;
  if (Vector != nullptr) {
    // A polygon clip stays the polygon on paper; anything else is its pixels.
    const TRegion::Impl* U = Owner->FClip ? &Owner->FClip->impl() : nullptr;
    if (U != nullptr && U->IsPolygon && !BaseClip && U->Outline.size() >= 3) {
      QPolygonF Poly;
      for (const TPoint& P : U->Outline) Poly << QPointF(P.X, P.Y);
      ClipPath.addPolygon(Poly);
      ClipPath.closeSubpath();
      ClipPath.setFillRule(U->Mode == TPolyFillMode::WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    } else {
      ClipPath.addRegion(Clip);
    }
  }
  for (const QRect& Q : Clip)
    ClipRects.push_back({Q.left(), Q.top(), Q.left() + Q.width(), Q.top() + Q.height()});
  const QRect B = Clip.boundingRect();
  ClipBox =
      B.isEmpty() ? TRect{} : TRect{B.left(), B.top(), B.left() + B.width(), B.top() + B.height()};
}

// ---------------------------------------------------------------------------------------------
// TCanvas - construction, strokes shared by the figures
// ---------------------------------------------------------------------------------------------

TCanvas::TCanvas(TBitmap& Target) : FImpl(std::make_unique<Impl>()) {
  // Owner gives the implementation access to the canvas's clip and listener. Joining the target's
  // Canvases list lets the bitmap close this canvas's painter before its image changes and clear
  // Target when it is destroyed first.
  FImpl->Owner = this;
  FImpl->Target = &Target;
  Target.impl().Canvases.push_back(this);
}

TCanvas::~TCanvas() {
  FImpl->ReleasePainter();
  // Target is null if the bitmap has already been destroyed, and its list went with it.
  if (FImpl->Target != nullptr) {
    auto& List = FImpl->Target->impl().Canvases;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
}

int TCanvas::Width() const {
  if (FImpl->Vector != nullptr) return FImpl->VectorSize.width();
  return FImpl->Target != nullptr ? FImpl->Target->Width() / FScale : 0;
}
int TCanvas::Height() const {
  if (FImpl->Vector != nullptr) return FImpl->VectorSize.height();
  return FImpl->Target != nullptr ? FImpl->Target->Height() / FScale : 0;
}
bool TCanvas::IsVector() const { return FImpl->Vector != nullptr; }

void TCanvas::SetFigureMemoBudget(std::size_t Bytes) {
  FImpl->MemoBudget = Bytes;
  if (!FImpl->Memo) return;
  if (Bytes == 0) {
    FImpl->Memo.reset();
  } else {
    FImpl->Memo->SetBudget(Bytes);
  }
}

std::size_t TCanvas::FigureMemoBytes() const { return FImpl->Memo ? FImpl->Memo->Bytes() : 0; }

void TCanvas::SetDeviceScale(int V) {
  V = FImpl->Vector != nullptr ? 1 : std::clamp(V, 1, 8);
  if (V == FScale) return;
  FScale = V;
  // The base clip is kept in canvas pixels; a selected clip region is dropped, as it was fixed
  // in the old device pixels.
  FClip.reset();
  FImpl->UpdateClip();
}

namespace {

struct StrokeStyle {
  bool Visible = true;
  bool Geometric = false;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TColor Color = clBlack;
  Qt::PenCapStyle Cap = Qt::RoundCap;
  Qt::PenJoinStyle Join = Qt::RoundJoin;
  // Where a stroke is centred in the device pixels of the canvas pixel a point names.
  double Centre = 0.5;
  // The canvas origin in device pixels. Wide strokes, fills and curves are worked out with the
  // points moved back by it, so that a figure drawn through any origin (a partial repaint sets
  // one) meets the same rounding and covers the same pixels. Figures taken from a path come
  // moved already, and their style has none.
  int FrameX = 0, FrameY = 0;
};

// Widths are in canvas pixels times the device scale: on a scaled canvas even a thin pen is
// stroked as an outline, and keeps its dashes.
StrokeStyle CurrentStroke(TPen& Pen, const std::optional<TGeometricPen>& Geo, int Scale,
                          TPoint Frame) {
  StrokeStyle S;
  S.FrameX = Frame.X;
  S.FrameY = Frame.Y;
  if (Geo) {
    S.Geometric = true;
    S.Width = std::max(Geo->Width, 1);
    S.Style = Geo->Style;
    S.Color = ColorToRGB(Geo->Color);
    S.Cap = Geo->EndCap == TPenEndCap::Round  ? Qt::RoundCap
            : Geo->EndCap == TPenEndCap::Flat ? Qt::FlatCap
                                              : Qt::SquareCap;
    S.Join = Geo->Join == TPenJoin::Round   ? Qt::RoundJoin
             : Geo->Join == TPenJoin::Bevel ? Qt::BevelJoin
                                            : Qt::MiterJoin;
  } else {
    S.Width = Pen.Width();
    S.Style = Pen.Style();
    S.Color = ColorToRGB(Pen.Color());
    // Wide cosmetic pens are solid, as the platform draws them.
    if (S.Width > 1) S.Style = TPenStyle::psSolid;
  }
  if (Scale > 1) {
    S.Width = std::max(S.Width, 1) * Scale;
    S.Centre = Scale / 2.0;
  }
  S.Visible = S.Style != TPenStyle::psClear;
  return S;
}

// The canvas origin in device pixels (see StrokeStyle::FrameX), where the window moved by it
// stays well within the scan's coordinates; else none: the points stay where the origin put
// them (tiles far out on a huge drawing).
TPoint FrameFor(TPoint Origin, int Scale, const TRect& Win) {
  const long long DX = 1LL * Origin.X * Scale, DY = 1LL * Origin.Y * Scale;
  const long long L = raster::CoordLimit / 2;
  const auto Within = [&](long long V) { return V >= -L && V <= L; };
  if (!Within(Win.Left + DX) || !Within(Win.Right + DX) || !Within(Win.Top + DY) ||
      !Within(Win.Bottom + DY))
    return {0, 0};
  return {int(DX), int(DY)};
}

// Points stay fractional, so flattened curves keep their precision until a thin pen rounds them to
// pixels.
struct Figure {
  std::vector<QPointF> Points;
  bool Closed = false;
};

// A 1-pixel geometric pen: the line walker's pixels, and the last point of an open figure as
// well, which the square cap of the stroked outline covers. A lone point strokes nothing.
void WalkGeometric(const TPoint* P, int N, bool Closed, raster::DashState* D, const TRect& Win,
                   Spans& Out) {
  // A figure whose points all coincide adds nothing. This also covers N = 0, for which all_of is
  // true without reading P[0].
  if (std::all_of(P, P + N, [&](const TPoint& Q) { return Q == P[0]; })) return;
  // The same dash state goes through all the segments, so the pattern runs on around corners
  // instead of starting again at each one.
  for (int i = 0; i + 1 < N; ++i) raster::Line(P[i], P[i + 1], Win, D, Out);
  if (Closed) {
    raster::Line(P[N - 1], P[0], Win, D, Out);
  } else if (PtInRect(Win, P[N - 1]) && (D == nullptr || D->On(0))) {
    Out.push_back({P[N - 1].Y, P[N - 1].X, P[N - 1].X + 1});
  }
}

// Whether a corner whose sides' directions have the dot product Dot is bevelled although the pen
// asks for mitres: its mitre, from the inner crossing of the offset lines to the outer one, would
// be longer than MitreLimit pen widths. That length is 1 / sin(half the corner's angle) widths,
// and 1 + Dot is twice the square of that sine.
bool BeyondMitreLimit(double Dot) { return 1 + Dot < 2 / (MitreLimit * MitreLimit); }

// Whether WideFigure can stroke with this style.
bool WideStrokeApplies(const StrokeStyle& St) {
  // Round caps and joins are left out because the pieces built by WideFigure have straight edges,
  // and dashed styles because it draws each segment unbroken.
  return St.Geometric && St.Width > 1 &&
         (St.Style == TPenStyle::psSolid || St.Style == TPenStyle::psInsideFrame) &&
         St.Cap != Qt::RoundCap && St.Join != Qt::RoundJoin;
}

// Where the lines through V + N1 * S along D1 and through V + N2 * S along D2 meet. A line that
// runs along an axis keeps its coordinate exactly, so columns and rows of pixel centres on it
// fall to the same side as they do for the segment rectangles.
// K is S / (1 + D1 . D2), which a caller with both sides of a corner divides out once (for -S
// it is exactly -K).
QPointF OffsetCorner(QPointF V, QPointF D1, QPointF D2, double S, double K) {
  const QPointF N1(-D1.y(), D1.x()), N2(-D2.y(), D2.x());
  double X = V.x() + (N1.x() + N2.x()) * K, Y = V.y() + (N1.y() + N2.y()) * K;
  // An offset line along an axis gives its coordinate exactly. Selected, not branched on: the
  // sides of a rounded curve run along the axes at random.
  X = D2.x() == 0 ? V.x() + N2.x() * S : X;
  Y = D2.y() == 0 ? V.y() + N2.y() * S : Y;
  X = D1.x() == 0 ? V.x() + N1.x() * S : X;
  Y = D1.y() == 0 ? V.y() + N1.y() * S : Y;
  return {X, Y};
}

// How far from its corner a point of a ring reaches, for a figure whose longest mitre tip lies Tip
// half widths from its corner: a corner turning by 90 degrees at most puts its mitre within 1.5
// half widths, bevels and the points of the chains' detours lie within one.
double RingReach(double H, double Tip) { return std::max(2.0, Tip + 0.25) * H; }

// The stroke of a closed figure as one ring: the outline of the segment rectangles and corner
// wedges on the outside of the figure, and the same on its inside. At a corner that turns
// outwards the outside runs through the wedge's own points and the inside through the crossing
// of the inner lines (or round through the corner, see below), and the other way round at a
// corner that turns inwards (the rounded points of a curve do both). One scan of a few edges per
// row costs far less than cutting and merging two pieces per corner. At a corner that turns by
// more than 90 degrees the crossing of the lines on the inside of the turn can lie beyond what
// the two rectangles cover: that chain goes round through the corner point instead (see below),
// whatever the side lengths. What the ring takes is decided from the whole figure, whatever part
// of it the window shows, so that a partial repaint strokes a figure as the full one does. False
// (nothing added) for a figure without area or one that turns straight back somewhere.
bool RingFigure(const std::vector<QPointF>& P, const std::vector<QPointF>& Dir,
                const std::vector<double>& Len, double H, bool Mitre, const TRect& Win,
                Spans& Out) {
  const int M = int(P.size());
  if (M < 3) return false;
  double Area = 0;
  for (int k = 0; k < M; ++k) {
    const QPointF& A = P[std::size_t(k)];
    const QPointF& B = P[std::size_t(k + 1 == M ? 0 : k + 1)];
    Area += A.x() * B.y() - A.y() * B.x();
  }
  if (!(std::fabs(Area) > 0)) return false;
  // The outside of the figure, on the side the wedges of its outward corners take.
  const double Sg = Area > 0 ? -H : H;
  enum Turn : unsigned char { Straight, Outward, Inward };
  struct Corner {
    Turn T;
    double Trim;  // how far the offset lines' crossing lies back along either side
    bool Made;
    // An outward wedge cut straight across: a bevel pen's, or a mitre past the limit.
    bool Bevel;
    // On the chain on the inside of its turn, the corner goes round through its own point
    // instead of the offset lines' crossing (see below).
    bool ViaOuter, ViaInner;
    int NOuter, NInner;
    QPointF Outer[3], Inner[3];
  };
  thread_local std::vector<Corner> C;
  // Grown only: every field is set below before it is read, so nothing needs clearing.
  if (C.size() < std::size_t(M)) C.resize(std::size_t(M));
  // The smallest 1 + Dot among the mitred corners: the longest mitre's.
  double SharpestMitre = 2;
  for (int k = 0; k < M; ++k) {
    const QPointF& In = Dir[std::size_t(k == 0 ? M - 1 : k - 1)];
    const QPointF& Out_ = Dir[std::size_t(k)];
    const double Cross = In.x() * Out_.y() - In.y() * Out_.x(), Dot = QPointF::dotProduct(In, Out_);
    Corner& K = C[std::size_t(k)];
    K.T = std::fabs(Cross) < 1e-12 ? Straight : (Cross > 0) == (Area > 0) ? Outward : Inward;
    // A figure that turns straight back somewhere has no offset lines' crossing there: the
    // pieces take it.
    if (K.T == Straight && Dot < 0) return false;
    K.Bevel = !Mitre || BeyondMitreLimit(Dot);
    if (!K.Bevel && K.T != Straight) SharpestMitre = std::min(SharpestMitre, 1 + Dot);
    // The crossing on the inside of a turn cuts away a corner of either rectangle, which the
    // other rectangle must cover: it does when both sides are at least the corner's reach along
    // them (half the width times the sine of the turn) long. Otherwise, and past 90 degrees,
    // that chain goes round through the corner point, which is exact whatever the sides.
    const double Reach = H * std::fabs(Cross);
    // Long sides almost straight back can round 1 + Dot below zero: such a corner cuts back
    // without end, as one exactly straight back does.
    K.Trim = Reach / std::max(1 + Dot, 0.0);
    K.Made = false;
    const bool Round =
        Dot < 0 || Reach > Len[std::size_t(k == 0 ? M - 1 : k - 1)] || Reach > Len[std::size_t(k)];
    K.ViaOuter = Round && K.T == Inward;
    K.ViaInner = Round && K.T == Outward;
  }
  // Each side's offset runs between the crossings of the offset lines at its corners (where
  // there is no wedge). A side shorter than those cut-backs would run backwards; its corners then
  // go round on that chain through the corner point itself, from the end of one segment's
  // rectangle to the start of the next: the chains are then the sum of the outlines of all
  // rectangles and wedges, whose winding is nonzero exactly on their union. The cut-backs only
  // shrink, so one pass settles every side.
  for (int k = 0; k < M; ++k) {
    Corner& A = C[std::size_t(k)];
    Corner& B = C[std::size_t(k + 1 == M ? 0 : k + 1)];
    const double L = Len[std::size_t(k)];
    const double OuterRun = L - (A.T != Outward && !A.ViaOuter ? A.Trim : 0) -
                            (B.T != Outward && !B.ViaOuter ? B.Trim : 0);
    const double InnerRun = L - (A.T != Inward && !A.ViaInner ? A.Trim : 0) -
                            (B.T != Inward && !B.ViaInner ? B.Trim : 0);
    if (OuterRun < 0) A.ViaOuter = B.ViaOuter = true;
    if (InnerRun < 0) A.ViaInner = B.ViaInner = true;
  }
  const double Tip = std::sqrt(2 / SharpestMitre);
  for (int k = 0; k < M; ++k) {
    // A corner that cuts nothing back keeps its one point.
    Corner& K = C[std::size_t(k)];
    if (!(K.Trim > 0)) K.ViaOuter = K.ViaInner = false;
  }
  {
    // The ring is taken; where it cannot reach the window there is nothing to draw.
    double X0 = P[0].x(), X1 = X0, Y0 = P[0].y(), Y1 = Y0;
    for (const QPointF& Q : P) {
      X0 = std::min(X0, Q.x());
      X1 = std::max(X1, Q.x());
      Y0 = std::min(Y0, Q.y());
      Y1 = std::max(Y1, Q.y());
    }
    const double R = RingReach(H, Tip) + 1;
    if (X1 + R < Win.Left || X0 - R > Win.Right || Y1 + R < Win.Top || Y0 - R > Win.Bottom)
      return true;
  }
  // The points of corner k on both chains, made when a side near the window needs them.
  auto Points = [&](int k) -> Corner& {
    Corner& K = C[std::size_t(k)];
    if (K.Made) return K;
    K.Made = true;
    const QPointF& In = Dir[std::size_t(k == 0 ? M - 1 : k - 1)];
    const QPointF& Out_ = Dir[std::size_t(k)];
    const QPointF V = P[std::size_t(k)];
    const double KOut = Sg / (1 + QPointF::dotProduct(In, Out_));
    const QPointF N1(-In.y(), In.x()), N2(-Out_.y(), Out_.x());
    // A bevel on side Side, with the very arithmetic of the piece it stands for.
    auto Wedge = [&](QPointF* Into, double Side) {
      Into[0] = V + N1 * Side;
      Into[1] = V + N2 * Side;
      return 2;
    };
    // The ends of the two segments' rectangles on side Side, with the corner point between.
    auto Via = [&](QPointF* Into, double Side) {
      Into[0] = V + N1 * Side;
      Into[1] = V;
      Into[2] = V + N2 * Side;
      return 3;
    };
    // A mitre's tip is where the two offset lines cross, and the wedge's other two points lie on
    // those lines: the chain with the wedge runs straight through the crossing, one point.
    auto Chain = [&](QPointF* Into, double Side, bool HasWedge, bool GoesVia) {
      // Tested in this order the branches follow the pen and the rare detour, not the turn of
      // each corner, which the rounded points of a curve alternate at random.
      if (K.Bevel && HasWedge) return Wedge(Into, Side);
      if (GoesVia && !HasWedge) return Via(Into, Side);
      Into[0] = OffsetCorner(V, In, Out_, Side, Side == Sg ? KOut : -KOut);
      return 1;
    };
    K.NOuter = Chain(K.Outer, Sg, K.T == Outward, K.ViaOuter);
    K.NInner = Chain(K.Inner, -Sg, K.T == Inward, K.ViaInner);
    return K;
  };
  // Each chain as edges: the corners' own sides, and between them each side's run along the
  // very line of its segment rectangle, so that a pixel centre on that line falls as it does for
  // the rectangle. Only what reaches the window's rows can cross them: a partial repaint skips
  // the rest of a figure of many corners. A figure of a few dozen is built whole: walking its
  // closed chains costs less than scanning the pieces left of them.
  const double RowLo = Win.Top - 1.0, RowHi = Win.Bottom + 1.0, Reach = RingReach(H, Tip);
  const bool BuildAll = M <= 96;
  auto Reaches = [&](double YA, double YB) {
    return BuildAll || (std::max(YA, YB) >= RowLo && std::min(YA, YB) <= RowHi);
  };
  // Each chain's edges in its own order: where none was skipped, both chains are closed
  // outlines that the scan can walk along.
  thread_local raster::Edges E, EI;
  E.clear();
  EI.clear();
  bool Whole = true;
  auto Keep = [&](double YA, double YB) {
    const bool R = Reaches(YA, YB);
    Whole = Whole && R;
    return R;
  };
  for (int k = 0; k < M; ++k) {
    const double VY = P[std::size_t(k)].y();
    const double NY = P[std::size_t(k + 1 == M ? 0 : k + 1)].y();
    if (Keep(VY - Reach, VY + Reach)) {
      const Corner& K = Points(k);
      for (int j = 0; j + 1 < K.NOuter; ++j) {
        const QPointF &A = K.Outer[j], &B = K.Outer[j + 1];
        if (Keep(A.y(), B.y())) raster::AddEdge(E, A.x(), A.y(), B.x(), B.y());
      }
      for (int j = 0; j + 1 < K.NInner; ++j) {
        const QPointF &A = K.Inner[j], &B = K.Inner[j + 1];
        if (Keep(A.y(), B.y())) raster::AddEdge(EI, A.x(), A.y(), B.x(), B.y());
      }
    }
    if (!Keep(std::min(VY, NY) - Reach, std::max(VY, NY) + Reach)) continue;
    const Corner& From = Points(k);
    const Corner& To = Points(k + 1 == M ? 0 : k + 1);
    const QPointF& D = Dir[std::size_t(k)];
    const QPointF Nm(-D.y() * H, D.x() * H);
    const QPointF& A = P[std::size_t(k)];
    const QPointF& B = P[std::size_t(k + 1 == M ? 0 : k + 1)];
    const QPointF AO = Sg > 0 ? A + Nm : A - Nm, BO = Sg > 0 ? B + Nm : B - Nm;
    const QPointF AI = Sg > 0 ? A - Nm : A + Nm, BI = Sg > 0 ? B - Nm : B + Nm;
    const double OY0 = From.Outer[From.NOuter - 1].y(), OY1 = To.Outer[0].y();
    if (Keep(OY0, OY1)) raster::AddEdgeOnLine(E, AO, BO, OY0, OY1);
    const double IY0 = From.Inner[From.NInner - 1].y(), IY1 = To.Inner[0].y();
    if (Keep(IY0, IY1)) raster::AddEdgeOnLine(EI, AI, BI, IY0, IY1);
  }
  // A chain that comes to a point at its top exactly on a row's centre crosses that row twice
  // at the point, by two lines' arithmetic that may differ in the last bit: on the inside that
  // would cut a pixel out of the stroke. The two crossings cancel exactly, so that row is left
  // to neither edge.
  for (raster::Edges* Chain : {&E, &EI}) {
    raster::Edges& Ch = *Chain;
    if (Ch.size() < 2) continue;
    for (std::size_t i = 0; i < Ch.size(); ++i) {
      raster::Edge& A = Ch[i];
      raster::Edge& B = Ch[i + 1 == Ch.size() ? 0 : i + 1];
      if (A.Dir > 0 || B.Dir < 0 || A.Y0 != B.Y0 || A.Y0 - 0.5 != std::floor(A.Y0 - 0.5)) continue;
      const double XA = A.X0 + (A.Y0 - A.YRef) * A.DxDy, XB = B.X0 + (B.Y0 - B.YRef) * B.DxDy;
      if (!(std::fabs(XA - XB) < 1e-9)) continue;
      A.Y0 = B.Y0 = std::nextafter(A.Y0, std::numeric_limits<double>::infinity());
    }
  }
  // The inside goes round the other way, so that it cuts itself out by the winding rule.
  const std::size_t Bounds[3] = {0, E.size(), E.size() + EI.size()};
  for (raster::Edge& Ed : EI) Ed.Dir = -Ed.Dir;
  E.insert(E.end(), EI.begin(), EI.end());
  thread_local Spans S;
  if (!(Whole && raster::RasterizeOutlines(E, Bounds, 2, TPolyFillMode::WINDING, Win.Top,
                                           Win.Bottom, S, Win.Left, Win.Right)))
    raster::Rasterize(E, TPolyFillMode::WINDING, Win.Top, Win.Bottom, S, Win.Left, Win.Right);
  Out.insert(Out.end(), S.begin(), S.end());
  // A huge figure's buffers are not kept for the rest of the thread's life.
  raster::ReleaseIfLarge(E);
  raster::ReleaseIfLarge(EI);
  raster::ReleaseIfLarge(S);
  return true;
}

// A wide geometric pen with square or flat caps and mitre or bevel joins, without the general
// stroker: every segment is a rectangle reaching half the width to either side, every corner a
// wedge out to the mitre point (or the bevel), and an open end with a square cap is half the
// width longer (a corner past the mitre limit is bevelled). The pieces are convex and their
// union is the stroke. False where there is no segment or a point is not finite.
// Scanned stays true where the spans added came from one scan (they are in order then).
bool WideFigure(const QPointF* Raw, int N, bool Closed, const StrokeStyle& St, const TRect& Win,
                Spans& Out, bool& Scanned) {
  thread_local std::vector<QPointF> P, Dir;
  thread_local std::vector<double> Len;
  P.clear();
  // A point straight on between its neighbours makes no corner: the segment rectangles on
  // either side of it are one rectangle. Rounded curves have runs of such points, and every
  // corner dropped is a wedge fewer to build and scan. Only half pixels below 2^24 are merged,
  // where the cross product is exact.
  bool Exact = true;
  auto Between = [](const QPointF& A, const QPointF& B, const QPointF& C) {
    const QPointF U = B - A, V = C - B;
    return U.x() * V.y() == U.y() * V.x() && QPointF::dotProduct(U, V) > 0;
  };
  // Whole and half pixels below 2^24 lie much further apart than QPointF's fuzzy equality
  // allows, so between them plain equality gives its answer without its cost.
  auto Same = [&Exact](const QPointF& A, const QPointF& B) {
    return Exact ? A.x() == B.x() && A.y() == B.y() : A == B;
  };
  // Points name pixels; the stroke is centred on the pixel centres.
  for (int i = 0; i < N; ++i) {
    const QPointF Q = Raw[i] + QPointF(St.Centre, St.Centre);
    const double X2 = 2 * Q.x(), Y2 = 2 * Q.y();
    // In that range the conversion to int is defined and exact for whole numbers.
    const bool Half = std::fabs(X2) < 0x1p25 && std::fabs(Y2) < 0x1p25 &&
                      X2 == double(static_cast<int>(X2)) && Y2 == double(static_cast<int>(Y2));
    if (!P.empty() &&
        (Exact && Half ? P.back().x() == Q.x() && P.back().y() == Q.y() : P.back() == Q))
      continue;
    Exact = Exact && Half;
    if (Exact && P.size() >= 2 && Between(P[P.size() - 2], P.back(), Q)) {
      P.back() = Q;
    } else {
      P.push_back(Q);
    }
  }
  if (Closed && P.size() > 1 && Same(P.back(), P.front())) P.pop_back();
  if (Closed && Exact) {
    // The same across the point where the figure closes.
    while (P.size() >= 3 && Between(P[P.size() - 2], P.back(), P.front())) P.pop_back();
    std::size_t Drop = 0;
    while (P.size() - Drop >= 3 && Between(P.back(), P[Drop], P[Drop + 1])) ++Drop;
    P.erase(P.begin(), P.begin() + std::ptrdiff_t(Drop));
  }
  const int M = int(P.size());
  if (M < 2) return false;
  const int Segs = Closed ? M : M - 1;
  Dir.resize(std::size_t(Segs));
  Len.resize(std::size_t(Segs));
  for (int k = 0; k < Segs; ++k) {
    const QPointF D = P[std::size_t(k + 1 == M ? 0 : k + 1)] - P[std::size_t(k)];
    // Points are whole pixels (or halves) of a canvas: the squares cannot overflow.
    const double L = std::sqrt(D.x() * D.x() + D.y() * D.y());
    if (!(L > 0) || !std::isfinite(L)) return false;
    Dir[std::size_t(k)] = D / L;
    Len[std::size_t(k)] = L;
  }
  // Corner k joins segment k - 1 to segment k.
  const int FirstJoin = Closed ? 0 : 1, EndJoin = Closed ? M : M - 1;
  const double H = St.Width / 2.0;
  const bool Square = St.Cap == Qt::SquareCap, Mitre = St.Join == Qt::MiterJoin;
  if (Closed && RingFigure(P, Dir, Len, H, Mitre, Win, Out)) return true;
  Scanned = false;
  for (int k = 0; k < Segs; ++k) {
    const QPointF& D = Dir[std::size_t(k)];
    const QPointF Nm(-D.y() * H, D.x() * H);
    QPointF A = P[std::size_t(k)], B = P[std::size_t(k + 1 == M ? 0 : k + 1)];
    if (!Closed && Square) {
      if (k == 0) A -= D * H;
      if (k == Segs - 1) B += D * H;
    }
    const QPointF Quad[4] = {A + Nm, B + Nm, B - Nm, A - Nm};
    raster::ConvexSpans(Quad, 4, Win, Out);
  }
  for (int k = FirstJoin; k < EndJoin; ++k) {
    const QPointF& In = Dir[std::size_t(k == 0 ? Segs - 1 : k - 1)];
    const QPointF& Out_ = Dir[std::size_t(k)];
    const double Cross = In.x() * Out_.y() - In.y() * Out_.x(), Dot = QPointF::dotProduct(In, Out_);
    // Straight on, the rectangles meet flush; straight back, the stroke ends flat at the corner.
    if (std::fabs(Cross) < 1e-12) continue;
    // The wedge lies on the outer side of the turn.
    const double Side = Cross > 0 ? -H : H;
    const QPointF V = P[std::size_t(k)];
    const QPointF N1(-In.y(), In.x()), N2(-Out_.y(), Out_.x());
    const QPointF P1 = V + N1 * Side, P2 = V + N2 * Side;
    if (Mitre && !BeyondMitreLimit(Dot)) {
      // The tip where the offset lines cross, as the ring takes it.
      const QPointF Wedge[4] = {V, P1, OffsetCorner(V, In, Out_, Side, Side / (1 + Dot)), P2};
      raster::ConvexSpans(Wedge, 4, Win, Out);
    } else {
      const QPointF Wedge[3] = {V, P1, P2};
      raster::ConvexSpans(Wedge, 3, Win, Out);
    }
  }
  return true;
}

// The stroke of figures of whole or fractional points by the general stroker.
void StrokeByStroker(const std::vector<Figure>& Figs, const StrokeStyle& St, const TRect& Win,
                     Spans& Out, raster::Edges& Edges) {
  QPainterPath Path;
  for (const Figure& F : Figs) {
    if (F.Points.empty()) continue;
    const QPointF C(St.Centre, St.Centre);
    Path.moveTo(F.Points[0] + C);
    for (std::size_t k = 1; k < F.Points.size(); ++k) Path.lineTo(F.Points[k] + C);
    if (F.Closed) Path.closeSubpath();
  }
  AddStrokedPath(Path, St.Width, St.Cap, St.Join, St.Style, Win, Out, Edges);
}

// The window moved into the canvas's own frame.
TRect Moved(const TRect& Win, TPoint Fr) {
  return {Win.Left + Fr.X, Win.Top + Fr.Y, Win.Right + Fr.X, Win.Bottom + Fr.Y};
}

// Moves the spans from Out[From] on by (DX, DY).
void MoveSpans(Spans& Out, std::size_t From, int DX, int DY) {
  for (std::size_t i = From; i < Out.size(); ++i) {
    Span& P = Out[i];
    P = {P.Y + DY, P.X0 + DX, P.X1 + DX};
  }
}

// A fill's scan in the canvas's own frame: the edges were made from points moved by (DX, DY),
// the window is moved alike and the spans moved back.
void RasterizeInFrame(const raster::Edges& E, TPolyFillMode Mode, const TRect& Win, int DX, int DY,
                      Spans& Out) {
  raster::Rasterize(E, Mode, Win.Top + DY, Win.Bottom + DY, Out, Win.Left + DX, Win.Right + DX);
  if (DX != 0 || DY != 0) MoveSpans(Out, 0, -DX, -DY);
}

// A pen wider than a pixel: the fast wedges where they apply to every figure, else the general
// stroker for all of them.
void StrokeWide(const std::vector<Figure>& Figs, const StrokeStyle& St, const TRect& Win,
                Spans& Out, raster::Edges& Edges) {
  if (WideStrokeApplies(St)) {
    const std::size_t Keep = Out.size();
    bool Done = true, Scanned = true;
    for (const Figure& F : Figs) {
      if (!WideFigure(F.Points.data(), int(F.Points.size()), F.Closed, St, Win, Out, Scanned)) {
        Done = false;
        break;
      }
    }
    if (Done) {
      // One figure's ring comes out of its scan in order already.
      if (!(Scanned && Keep == 0 && Figs.size() == 1)) raster::Normalize(Out);
      return;
    }
    Out.resize(Keep);
  }
  StrokeByStroker(Figs, St, Win, Out, Edges);
  raster::Normalize(Out);
}

// The pixels of a polyline (closed: back to its first point) with the stroke style. Unless
// Ordered is false, Out is normalized afterwards (a 1-pixel line's runs come in path order).
void StrokePoints(const StrokeStyle& St, const TPoint* P, int N, bool Closed, const TRect& Win,
                  Spans& Out, raster::Edges& Edges, bool Ordered = true) {
  if (!St.Visible || N <= 0) return;
  if (St.Width <= 1) {
    raster::DashState Dash;
    if (St.Geometric) {
      raster::GeometricDashFor(St.Style, Dash);
    } else {
      raster::DashFor(St.Style, Dash);
    }
    raster::DashState* D = Dash.Pattern != nullptr ? &Dash : nullptr;
    if (St.Geometric) {
      WalkGeometric(P, N, Closed, D, Win, Out);
    } else {
      for (int i = 0; i + 1 < N; ++i) raster::Line(P[i], P[i + 1], Win, D, Out);
      if (Closed && N > 1) raster::Line(P[N - 1], P[0], Win, D, Out);
    }
    if (Ordered) raster::Normalize(Out);
    return;
  }
  // The figure and the window in the canvas's own frame (see StrokeStyle::FrameX), the spans
  // moved back: whole device pixels, so the pixels only move.
  const TPoint Fr{St.FrameX, St.FrameY};
  thread_local std::vector<Figure> One(1);
  Figure& F = One[0];
  F.Points.clear();
  for (int i = 0; i < N; ++i) F.Points.emplace_back(P[i].X + Fr.X, P[i].Y + Fr.Y);
  F.Closed = Closed;
  thread_local Spans Own;
  Own.clear();
  StrokeWide(One, St, Moved(Win, Fr), Own, Edges);
  MoveSpans(Own, 0, -Fr.X, -Fr.Y);
  if (Out.empty()) {
    Out.swap(Own);
    return;
  }
  Out.insert(Out.end(), Own.begin(), Own.end());
  raster::Normalize(Out);
}

}  // namespace

namespace {

// A fill's edges, in the canvas's own frame (moved by DX, DY; see StrokeStyle::FrameX). On a
// scaled canvas they move by the same offset as the strokes' centres, less the half pixel that a
// scale-1 fill already keeps, so the outline covers the fill's edge.
void AddFillPolygon(raster::Edges& E, const TPoint* P, int N, int Scale, int DX, int DY) {
  if (Scale == 1 && DX == 0 && DY == 0) {
    raster::AddPolygon(E, P, N);
    return;
  }
  const double Off = (Scale - 1) / 2.0;
  thread_local std::vector<QPointF> Q;
  Q.clear();
  for (int i = 0; i < N; ++i) Q.emplace_back(P[i].X + Off + DX, P[i].Y + Off + DY);
  raster::AddPolygon(E, Q.data(), N);
}

void AddFillFigure(raster::Edges& E, const std::vector<QPointF>& P, int Scale, int DX, int DY) {
  if (Scale == 1 && DX == 0 && DY == 0) {
    raster::AddPolygon(E, P.data(), int(P.size()));
    return;
  }
  const double Off = (Scale - 1) / 2.0;
  thread_local std::vector<QPointF> Q;
  Q.clear();
  for (const QPointF& A : P) Q.push_back(A + QPointF(Off + DX, Off + DY));
  raster::AddPolygon(E, Q.data(), int(Q.size()));
}

bool MakeBrushPaint(TBrush& B, TPenMode Mode, TPaint& Out) {
  TBitmap* Bm = B.Bitmap();
  if (Bm != nullptr && !Bm->Empty()) {
    Out = TPaint{};
    Out.K = TPaint::Kind::Tile;
    Out.Mode = Mode;
    Out.Tile = &Bm->impl().Image;
    Out.TilePalette = &Bm->impl().Palette();
    return true;
  }
  const TBrushStyle S = B.Style();
  if (S == TBrushStyle::bsClear) return false;
  Out = SolidPaint(ColorToRGB(B.Color()), Mode);
  if (S != TBrushStyle::bsSolid) {
    Out.K = TPaint::Kind::Hatch;
    std::memcpy(Out.Hatch, HatchRows[int(S) - int(TBrushStyle::bsHorizontal)], 8);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCanvas - lines and figures
// ---------------------------------------------------------------------------------------------

namespace {

void PathStart(TCanvas::Impl& I, TPoint P) { I.Path.push_back({P, TPathPointType::MoveTo}); }

void PathLine(TCanvas::Impl& I, TPoint From, TPoint P) {
  // After a closed figure or on an empty path there is no open figure to extend, so one is begun
  // at the pen position.
  if (I.Path.empty() || I.Path.back().Type == TPathPointType::CloseFigure) PathStart(I, From);
  I.Path.push_back({P, TPathPointType::LineTo});
}

void PathClose(TCanvas::Impl& I) {
  if (I.Path.empty() || I.Path.back().Type == TPathPointType::CloseFigure) return;
  // Searches back for the start of the current figure and stores that point in the closing entry,
  // where CloseFigure and FlattenPath's callers can read it. A path that is empty or already
  // closed gets no second entry.
  for (auto It = I.Path.rbegin(); It != I.Path.rend(); ++It) {
    if (It->Type == TPathPointType::MoveTo) {
      I.Path.push_back({It->P, TPathPointType::CloseFigure});
      return;
    }
  }
}

}  // namespace

void TCanvas::MoveTo(int X, int Y) {
  if (FImpl->InPath) PathStart(*FImpl, DevicePoint(FOrigin, {X, Y}, FScale));
  FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
  auto& I = *FImpl;
  if (I.InPath) {
    PathLine(I, DevicePoint(FOrigin, FPenPos, FScale), DevicePoint(FOrigin, {X, Y}, FScale));
    FPenPos = {X, Y};
    return;
  }
  if (I.Vector != nullptr) {
    vec::Line(*this, DevicePoint(FOrigin, FPenPos, FScale), DevicePoint(FOrigin, {X, Y}, FScale));
    FPenPos = {X, Y};
    return;
  }
  Session S(I);
  const TPoint Pts[2] = {DevicePoint(FOrigin, FPenPos, FScale),
                         DevicePoint(FOrigin, {X, Y}, FScale)};
  FPenPos = {X, Y};
  if (!S.Ok) return;
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, FrameFor(FOrigin, FScale, S.Window));
  StrokePoints(St, Pts, 2, false, S.Window, I.PenSpans, I.Edges);
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  S.PaintStroke(PenPt);
}

void TCanvas::Polyline(const std::vector<TPoint>& Given) {
  auto& I = *FImpl;
  if (Given.empty()) return;
  const std::vector<TPoint>& Points = DevicePoints(FOrigin, Given, I.Shifted, FScale);
  if (I.InPath) {
    PathStart(I, Points[0]);
    for (std::size_t i = 1; i < Points.size(); ++i)
      I.Path.push_back({Points[i], TPathPointType::LineTo});
    return;
  }
  if (I.Vector != nullptr) {
    vec::Poly(*this, Points, false);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, FrameFor(FOrigin, FScale, S.Window));
  StrokePoints(St, Points.data(), int(Points.size()), false, S.Window, I.PenSpans, I.Edges);
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  S.PaintStroke(PenPt);
}

void TCanvas::Polygon(const std::vector<TPoint>& Given) {
  auto& I = *FImpl;
  if (Given.empty()) return;
  const std::vector<TPoint>& Points = DevicePoints(FOrigin, Given, I.Shifted, FScale);
  if (I.InPath) {
    PathStart(I, Points[0]);
    for (std::size_t i = 1; i < Points.size(); ++i)
      I.Path.push_back({Points[i], TPathPointType::LineTo});
    PathClose(I);
    return;
  }
  if (I.Vector != nullptr) {
    vec::Poly(*this, Points, true);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, FrameFor(FOrigin, FScale, S.Window));
  TPaint BrushPt;
  const bool HasBrush = MakeBrushPaint(FBrush, FPen.Mode(), BrushPt);
  if (HasBrush && Points.size() >= 3) {
    I.Edges.clear();
    AddFillPolygon(I.Edges, Points.data(), int(Points.size()), FScale, St.FrameX, St.FrameY);
    RasterizeInFrame(I.Edges, FFillMode, S.Window, St.FrameX, St.FrameY, I.BrushSpans);
  }
  StrokePoints(St, Points.data(), int(Points.size()), true, S.Window, I.PenSpans, I.Edges);
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  S.PaintFigure(HasBrush, BrushPt, PenPt);
}

namespace {

// The curve points of a Bezier chain (3n+1 points), the first point included.
std::vector<QPointF> BezierPoints(const std::vector<TPoint>& P) {
  std::vector<QPointF> Out;
  if (P.empty()) return Out;
  Out.emplace_back(P[0].X, P[0].Y);
  // Neighbouring curves share an end point, so the step is 3: seven points give two curves. Points
  // left over at the end are ignored.
  for (std::size_t i = 0; i + 3 < P.size(); i += 3) {
    raster::FlattenCubic(QPointF(P[i].X, P[i].Y), QPointF(P[i + 1].X, P[i + 1].Y),
                         QPointF(P[i + 2].X, P[i + 2].Y), QPointF(P[i + 3].X, P[i + 3].Y), Out);
  }
  return Out;
}

// The points rounded to pixels, repeats dropped; Out is replaced.
void Rounded(const std::vector<QPointF>& P, std::vector<TPoint>& Out) {
  Out.clear();
  Out.reserve(P.size());
  for (const QPointF& Q : P) {
    const TPoint T{Round(Q.x()), Round(Q.y())};
    // Flattening yields many points within one pixel; dropping repeats spares the line walker
    // segments without length.
    if (Out.empty() || !(Out.back() == T)) Out.push_back(T);
  }
}

}  // namespace

void TCanvas::PolyBezier(const std::vector<TPoint>& Given) {
  auto& I = *FImpl;
  if (Given.size() < 4) return;
  const std::vector<TPoint>& Points = DevicePoints(FOrigin, Given, I.Shifted, FScale);
  if (I.InPath) {
    PathStart(I, Points[0]);
    for (std::size_t i = 1; i + 2 < Points.size(); i += 3) {
      for (std::size_t k = 0; k < 3; ++k)
        I.Path.push_back({Points[i + k], TPathPointType::BezierTo});
    }
    return;
  }
  if (I.Vector != nullptr) {
    vec::Bezier(*this, Points);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, FrameFor(FOrigin, FScale, S.Window));
  if (St.Visible) {
    // The curve is flattened and stroked in the canvas's own frame (see StrokeStyle::FrameX).
    const TPoint Fr{St.FrameX, St.FrameY};
    if (!St.Geometric && St.Width <= 1) {
      std::vector<TPoint> Framed(Points), Line;
      for (TPoint& P : Framed) P = {P.X + Fr.X, P.Y + Fr.Y};
      Rounded(BezierPoints(Framed), Line);
      for (TPoint& P : Line) P = {P.X - Fr.X, P.Y - Fr.Y};
      StrokePoints(St, Line.data(), int(Line.size()), false, S.Window, I.PenSpans, I.Edges);
    } else {
      QPainterPath Path;
      const double C = St.Centre;
      Path.moveTo(Points[0].X + C, Points[0].Y + C);
      for (std::size_t i = 1; i + 2 < Points.size(); i += 3) {
        Path.cubicTo(Points[i].X + C, Points[i].Y + C, Points[i + 1].X + C, Points[i + 1].Y + C,
                     Points[i + 2].X + C, Points[i + 2].Y + C);
      }
      Path.translate(Fr.X, Fr.Y);
      // A wide cosmetic pen is solid already: the style is the one to stroke with.
      AddStrokedPath(Path, St.Width, St.Cap, St.Join, St.Style, Moved(S.Window, Fr), I.PenSpans,
                     I.Edges);
      MoveSpans(I.PenSpans, 0, -Fr.X, -Fr.Y);
      raster::Normalize(I.PenSpans);
    }
  }
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  S.PaintStroke(PenPt);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  auto& I = *FImpl;
  const TRect B = NormalizeRect(DeviceRect(FOrigin, TRect{X1, Y1, X2, Y2}, FScale));
  const int Sc = FScale;  // the device pixels of one canvas pixel, along each axis
  if (I.InPath) {
    PathStart(I, {B.Left, B.Top});
    I.Path.push_back({{B.Right - Sc, B.Top}, TPathPointType::LineTo});
    I.Path.push_back({{B.Right - Sc, B.Bottom - Sc}, TPathPointType::LineTo});
    I.Path.push_back({{B.Left, B.Bottom - Sc}, TPathPointType::LineTo});
    PathClose(I);
    return;
  }
  if (IsRectEmpty(B)) return;
  if (I.Vector != nullptr) {
    vec::Rectangle(*this, B);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, FrameFor(FOrigin, FScale, S.Window));
  TPaint BrushPt;
  const bool HasBrush = MakeBrushPaint(FBrush, FPen.Mode(), BrushPt);
  const TRect& W = S.Window;
  if (!St.Visible) {
    // Without a pen the fill ends one pixel short on the right and at the bottom.
    BoxSpans(B.Left, B.Top, B.Right - Sc, B.Bottom - Sc, W, I.BrushSpans);
  } else if (St.Geometric ||
             (St.Style != TPenStyle::psSolid && St.Style != TPenStyle::psInsideFrame)) {
    const TPoint C[4] = {{B.Left, B.Top},
                         {B.Right - Sc, B.Top},
                         {B.Right - Sc, B.Bottom - Sc},
                         {B.Left, B.Bottom - Sc}};
    StrokePoints(St, C, 4, true, W, I.PenSpans, I.Edges);
    if (HasBrush) {
      BoxSpans(B.Left + Sc, B.Top + Sc, B.Right - Sc, B.Bottom - Sc, W, I.BrushSpans);
    }
  } else {
    // Solid pens: the frame is four boxes. A wide pen is centred on the 1-pixel outline
    // (inside the box for psInsideFrame). Worked out in canvas pixels, then scaled, so that a
    // scaled canvas shows each canvas pixel of the frame as a whole block.
    const int PW = St.Width / Sc;
    const bool Inside = St.Style == TPenStyle::psInsideFrame;
    const int BL = B.Left / Sc, BT = B.Top / Sc, BR = B.Right / Sc, BB = B.Bottom / Sc;
    const int L = Sc * (Inside ? BL : BL - PW / 2);  // outer edges of the frame
    const int T = Sc * (Inside ? BT : BT - PW / 2);
    const int R = Sc * (Inside ? BR : BR - 1 - PW / 2 + PW);
    const int Bo = Sc * (Inside ? BB : BB - 1 - PW / 2 + PW);
    const int IL = L + Sc * PW, IT = T + Sc * PW, IR = R - Sc * PW,
              IB = Bo - Sc * PW;  // inner edges
    if (IL >= IR || IT >= IB) {
      BoxSpans(L, T, R, Bo, W, I.PenSpans);
    } else {
      BoxSpans(L, T, R, IT, W, I.PenSpans);
      for (int Y = std::max(IT, W.Top); Y < std::min(IB, W.Bottom); ++Y) {
        I.PenSpans.push_back({Y, L, IL});
        I.PenSpans.push_back({Y, IR, R});
      }
      BoxSpans(L, IB, R, Bo, W, I.PenSpans);
      if (HasBrush) BoxSpans(IL, IT, IR, IB, W, I.BrushSpans);
    }
    raster::Normalize(I.PenSpans);
  }
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  S.PaintFigure(HasBrush, BrushPt, PenPt);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  auto& I = *FImpl;
  const TRect B = NormalizeRect(DeviceRect(FOrigin, TRect{X1, Y1, X2, Y2}, FScale));
  if (I.InPath) {
    // Four quarter curves through the pixel centres of the box's edges.
    const double L = B.Left, T = B.Top, R = B.Right - FScale, Bo = B.Bottom - FScale;
    const double CX = (L + R) / 2, CY = (T + Bo) / 2, K = 0.5522847498;
    const double RX = (R - L) / 2, RY = (Bo - T) / 2;
    auto P = [](double X, double Y) { return TPoint{Round(X), Round(Y)}; };
    PathStart(I, P(R, CY));
    const TPoint Curve[12] = {P(R, CY + K * RY),  P(CX + K * RX, Bo), P(CX, Bo),
                              P(CX - K * RX, Bo), P(L, CY + K * RY),  P(L, CY),
                              P(L, CY - K * RY),  P(CX - K * RX, T),  P(CX, T),
                              P(CX + K * RX, T),  P(R, CY - K * RY),  P(R, CY)};
    for (const TPoint& C : Curve) I.Path.push_back({C, TPathPointType::BezierTo});
    PathClose(I);
    return;
  }
  if (IsRectEmpty(B)) return;
  if (I.Vector != nullptr) {
    vec::Ellipse(*this, B);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, FrameFor(FOrigin, FScale, S.Window));
  TPaint BrushPt;
  const bool HasBrush = MakeBrushPaint(FBrush, FPen.Mode(), BrushPt);
  const TRect& W = S.Window;
  if (!St.Visible) {
    if (HasBrush) {
      raster::EllipseSpans({B.Left, B.Top, B.Right - FScale, B.Bottom - FScale}, W.Top, W.Bottom,
                           &I.BrushSpans, &I.BrushSpans);
      raster::Normalize(I.BrushSpans);
    }
  } else if (!St.Geometric && St.Width <= 1 &&
             (St.Style == TPenStyle::psSolid || St.Style == TPenStyle::psInsideFrame)) {
    raster::EllipseSpans(B, W.Top, W.Bottom, &I.PenSpans, HasBrush ? &I.BrushSpans : nullptr);
  } else {
    QPainterPath Path;
    const bool Inside = !St.Geometric && St.Style == TPenStyle::psInsideFrame;
    if (Inside) {
      const double H = St.Width / 2.0;
      Path.addEllipse(QRectF(B.Left + H, B.Top + H, B.Width() - St.Width, B.Height() - St.Width));
    } else {
      const double C = St.Centre;
      Path.addEllipse(QRectF(B.Left + C, B.Top + C, B.Width() - FScale, B.Height() - FScale));
    }
    // Stroked in the canvas's own frame (see StrokeStyle::FrameX).
    const TPoint Fr{St.FrameX, St.FrameY};
    Path.translate(Fr.X, Fr.Y);
    // A wide cosmetic pen is solid already: the style is the one to stroke with.
    AddStrokedPath(Path, St.Width, Qt::FlatCap, Qt::RoundJoin, St.Style, Moved(W, Fr), I.PenSpans,
                   I.Edges);
    MoveSpans(I.PenSpans, 0, -Fr.X, -Fr.Y);
    raster::Normalize(I.PenSpans);
    if (HasBrush) raster::EllipseSpans(B, W.Top, W.Bottom, nullptr, &I.BrushSpans);
  }
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  S.PaintFigure(HasBrush, BrushPt, PenPt);
}

void TCanvas::FillRect(const TRect& Given) {
  auto& I = *FImpl;
  const TRect R = DeviceRect(FOrigin, Given, FScale);
  if (IsRectEmpty(R)) return;
  if (I.Vector != nullptr) {
    vec::FillRect(*this, R, false);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  TPaint BrushPt;
  // A brush blit: the pen mode does not apply.
  if (!MakeBrushPaint(FBrush, TPenMode::pmCopy, BrushPt)) return;
  BoxSpans(R.Left, R.Top, R.Right, R.Bottom, S.Window, I.BrushSpans);
  S.PaintFill(BrushPt);
}

void TCanvas::FrameRect(const TRect& Given) {
  auto& I = *FImpl;
  const TRect R = DeviceRect(FOrigin, Given, FScale);
  if (IsRectEmpty(R)) return;
  if (I.Vector != nullptr) {
    vec::FillRect(*this, R, true);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  TPaint BrushPt;
  if (!MakeBrushPaint(FBrush, TPenMode::pmCopy, BrushPt)) return;
  const TRect& W = S.Window;
  BoxSpans(R.Left, R.Top, R.Right, R.Top + 1, W, I.BrushSpans);
  for (int Y = std::max(R.Top + 1, W.Top); Y < std::min(R.Bottom - 1, W.Bottom); ++Y) {
    I.BrushSpans.push_back({Y, R.Left, R.Left + 1});
    I.BrushSpans.push_back({Y, R.Right - 1, R.Right});
  }
  if (R.Bottom - 1 > R.Top) BoxSpans(R.Left, R.Bottom - 1, R.Right, R.Bottom, W, I.BrushSpans);
  raster::Normalize(I.BrushSpans);
  S.PaintFill(BrushPt);
}

// ---------------------------------------------------------------------------------------------
// TCanvas - pixels and pictures
// ---------------------------------------------------------------------------------------------

TColor TCanvas::Pixel(int GX, int GY) const {
  // On a scaled canvas: the first device pixel of the canvas pixel's block.
  const int X = ShiftCoord(GX, FOrigin.X, FScale), Y = ShiftCoord(GY, FOrigin.Y, FScale);
  const TBitmap* T = FImpl->Target;
  if (T == nullptr || X < 0 || Y < 0 || X >= T->Width() || Y >= T->Height()) return clNone;
  const Byte* Row = T->ScanLine(Y);
  if (T->PixelFormat() == TPixelFormat::pf8bit) return FImpl->Target->impl().Palette()[Row[X]];
  return RGB(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]);
}

void TCanvas::SetPixel(int GX, int GY, TColor C) {
  auto& I = *FImpl;
  const int X = ShiftCoord(GX, FOrigin.X, FScale), Y = ShiftCoord(GY, FOrigin.Y, FScale);
  if (I.Vector != nullptr || FScale > 1) {
    // A block of device pixels: a brush blit of the one canvas pixel.
    if (FScale > 1) {
      TBrush Saved;
      Saved.Assign(FBrush);
      FBrush.SetColor(C);
      FBrush.SetStyle(TBrushStyle::bsSolid);
      FillRect({GX, GY, GX + 1, GY + 1});
      FBrush.Assign(Saved);
      return;
    }
    TBrush Saved;
    Saved.Assign(FBrush);
    FBrush.SetColor(C);
    FBrush.SetStyle(TBrushStyle::bsSolid);
    vec::FillRect(*this, {X, Y, X + 1, Y + 1}, false);
    FBrush.Assign(Saved);
    return;
  }
  Session S(I);
  if (!S.Ok || !PtInRect(S.Window, {X, Y})) return;
  if (I.HasClip && !I.Clip.contains(QPoint(X, Y))) return;
  const TRect Dirty{X, Y, X + 1, Y + 1};
  S.Prepare(Dirty);
  ToBytes(std::uint32_t(ColorToRGB(C)), S.S.At(X, Y));
  S.Finish(Dirty);
}

namespace {

// Works on one colour byte at a time, which gives the same result as on whole pixels because the
// modes are bitwise. An unlisted mode copies.
std::uint8_t CopyOp(TCopyMode M, std::uint8_t Src, std::uint8_t Dst) {
  switch (M) {
    case TCopyMode::cmSrcCopy:
      return Src;
    case TCopyMode::cmSrcInvert:
      return std::uint8_t(Src ^ Dst);
    case TCopyMode::cmSrcAnd:
      return std::uint8_t(Src & Dst);
    case TCopyMode::cmSrcPaint:
      return std::uint8_t(Src | Dst);
    case TCopyMode::cmNotSrcCopy:
      return std::uint8_t(~Src);
    case TCopyMode::cmBlackness:
      return 0;
    case TCopyMode::cmWhiteness:
      return 0xFF;
  }
  return Src;
}

// Copies SrcR of Src (24-bit rows or 8-bit with Pal) into Dst, stretching by nearest
// neighbour; a negative extent on either side mirrors. Pixels of the colour Transparent
// (0x00BBGGRR, or -1 for none) are left out.
void BlitPicture(Session& S, const TRect& Dst, const QImage& SrcImg, const std::vector<TColor>& Pal,
                 const TRect& SrcR, TColor Transparent, TCopyMode Mode) {
  const TRect D = NormalizeRect(Dst), Sr = NormalizeRect(SrcR);
  // Mirroring either rectangle flips the picture, and mirroring both cancels out.
  const bool FlipX = (Dst.Right < Dst.Left) != (SrcR.Right < SrcR.Left);
  const bool FlipY = (Dst.Bottom < Dst.Top) != (SrcR.Bottom < SrcR.Top);
  // Held in 64 bits because the scaling below multiplies positions by extents.
  const long long DW = D.Width(), DH = D.Height(), SW = Sr.Width(), SH = Sr.Height();
  if (DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0 || SrcImg.isNull()) return;
  const TRect Area = S.Clipped(D);
  if (IsRectEmpty(Area)) return;
  const bool Indexed = SrcImg.format() == QImage::Format_Indexed8;
  S.Prepare(Area);
  if (Mode == TCopyMode::cmSrcCopy && Transparent < 0 && !Indexed && !FlipX && !FlipY && DW == SW &&
      DH == SH && SrcImg.format() == QImage::Format_BGR888) {
    // One to one between two 24-bit pictures: whole rows at once, as far as the source reaches.
    const long long SX0 = Sr.Left - D.Left, SY0 = Sr.Top - D.Top;  // source = destination + offset
    S.ForEachRun(Area, [&](int Y, int X0, int X1) {
      const long long SY = Y + SY0;
      if (SY < 0 || SY >= SrcImg.height()) return;
      // The first column with a source pixel is -SX0: with an offset of -5, destination column 5
      // reads source column 0. Columns outside the source keep their old pixels.
      const long long A = std::max<long long>(X0, -SX0),
                      B = std::min<long long>(X1, SrcImg.width() - SX0);
      if (A >= B) return;
      std::memcpy(S.S.At(int(A), Y), SrcImg.constScanLine(int(SY)) + 3 * (A + SX0),
                  std::size_t(3 * (B - A)));
    });
    S.Finish(Area);
    return;
  }
  std::vector<int> SX(std::size_t(Area.Width()));
  for (int X = Area.Left; X < Area.Right; ++X) {
    long long Rel = X - D.Left;
    if (FlipX) Rel = DW - 1 - Rel;
    // Takes the source column under the centre of each destination column. Shrinking 4 to 2 picks
    // columns 1 and 3; stretching 2 to 4 picks 0, 0, 1, 1. The table saves this division on each
    // row.
    SX[std::size_t(X - Area.Left)] = int(Sr.Left + (2 * Rel + 1) * SW / (2 * DW));
  }
  S.ForEachRun(Area, [&](int Y, int X0, int X1) {
    long long Rel = Y - D.Top;
    if (FlipY) Rel = DH - 1 - Rel;
    const long long SY = Sr.Top + (2 * Rel + 1) * SH / (2 * DH);
    if (SY < 0 || SY >= SrcImg.height()) return;
    const uchar* Row = SrcImg.constScanLine(int(SY));
    std::uint8_t* P = S.S.At(X0, Y);
    for (int X = X0; X < X1; ++X, P += 3) {
      const int Sx = SX[std::size_t(X - Area.Left)];
      if (Sx < 0 || Sx >= SrcImg.width()) continue;
      std::uint8_t B, G, R;
      if (Indexed) {
        const TColor C = Pal[Row[Sx]];
        B = std::uint8_t(GetBValue(C));
        G = std::uint8_t(GetGValue(C));
        R = std::uint8_t(GetRValue(C));
      } else {
        B = Row[3 * Sx];
        G = Row[3 * Sx + 1];
        R = Row[3 * Sx + 2];
      }
      // Tested on the source colour before the copy mode is applied, so skipped pixels stay
      // untouched in every mode.
      if (Transparent >= 0 && RGB(R, G, B) == Transparent) continue;
      P[0] = CopyOp(Mode, B, P[0]);
      P[1] = CopyOp(Mode, G, P[1]);
      P[2] = CopyOp(Mode, R, P[2]);
    }
  });
  S.Finish(Area);
}

// The pixels of Source for a drawing call on Target to read: a snapshot when they are one
// picture, so that overlapping areas copy correctly; else the picture itself, in place (a copy
// of a QImage that a painter is drawing on, as the text painter stays open, copies its pixels).
const QImage& PixelsToRead(TBitmap& Source, const TBitmap* Target,
                           std::optional<QImage>& Snapshot) {
  if (&Source != Target) return Source.impl().Image;
  Snapshot = Source.impl().Image.copy();
  return *Snapshot;
}

}  // namespace

void TCanvas::Draw(int X, int Y, const TBitmap& Graphic) {
  auto& I = *FImpl;
  if (Graphic.Empty()) return;
  if (I.Vector != nullptr) {
    auto& G = const_cast<TBitmap&>(Graphic).impl();
    const TColor T = Graphic.Transparent() ? (Graphic.TransparentColor() & 0xFFFFFF) : -1;
    const TPoint D = DevicePoint(FOrigin, {X, Y}, FScale);
    vec::Picture(*this, Bounds(D.X, D.Y, Graphic.Width() * FScale, Graphic.Height() * FScale),
                 G.Image, G.Palette(), {0, 0, Graphic.Width(), Graphic.Height()}, T);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  auto& G = const_cast<TBitmap&>(Graphic).impl();
  const TColor T = Graphic.Transparent() ? (Graphic.TransparentColor() & 0xFFFFFF) : -1;
  std::optional<QImage> Snapshot;
  const QImage& Src = PixelsToRead(const_cast<TBitmap&>(Graphic), I.Target, Snapshot);
  const TPoint D = DevicePoint(FOrigin, {X, Y}, FScale);
  BlitPicture(S, Bounds(D.X, D.Y, Graphic.Width() * FScale, Graphic.Height() * FScale), Src,
              G.Palette(), {0, 0, Graphic.Width(), Graphic.Height()}, T, FCopyMode);
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap& Graphic) {
  auto& I = *FImpl;
  if (Graphic.Empty()) return;
  if (I.Vector != nullptr) {
    auto& G = const_cast<TBitmap&>(Graphic).impl();
    const TColor T = Graphic.Transparent() ? (Graphic.TransparentColor() & 0xFFFFFF) : -1;
    vec::Picture(*this, DeviceRect(FOrigin, R, FScale), G.Image, G.Palette(),
                 {0, 0, Graphic.Width(), Graphic.Height()}, T);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  auto& G = const_cast<TBitmap&>(Graphic).impl();
  const TColor T = Graphic.Transparent() ? (Graphic.TransparentColor() & 0xFFFFFF) : -1;
  std::optional<QImage> Snapshot;
  const QImage& Src = PixelsToRead(const_cast<TBitmap&>(Graphic), I.Target, Snapshot);
  BlitPicture(S, DeviceRect(FOrigin, R, FScale), Src, G.Palette(),
              {0, 0, Graphic.Width(), Graphic.Height()}, T, FCopyMode);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
  auto& I = *FImpl;
  TBitmap* From = Source.FImpl->Target;
  if (From == nullptr || From->Empty() || Source.FImpl->Vector != nullptr) return;
  if (I.Vector != nullptr) {
    vec::Picture(*this, DeviceRect(FOrigin, Dest, FScale), From->impl().Image,
                 From->impl().Palette(), DeviceRect(Source.FOrigin, SourceRect, Source.FScale), -1);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  auto& G = From->impl();
  std::optional<QImage> Snapshot;
  const QImage& Src = PixelsToRead(*From, I.Target, Snapshot);
  BlitPicture(S, DeviceRect(FOrigin, Dest, FScale), Src, G.Palette(),
              DeviceRect(Source.FOrigin, SourceRect, Source.FScale), -1, FCopyMode);
}

// ---------------------------------------------------------------------------------------------
// TCanvas - text
// ---------------------------------------------------------------------------------------------

TPoint TCanvas::TextExtent(const String& Text) {
  const QFontMetricsF& M = QtMetrics(FFont);
  return {Round(QtAdvance(FFont, Text)), Round(M.ascent() + M.descent())};
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  auto& I = *FImpl;
  const QString Q = ToQString(Text);
  const QFontMetricsF& M = QtMetrics(FFont);
  const double Advance = QtAdvance(FFont, Text), Ascent = M.ascent(),
               CellH = M.ascent() + M.descent();
  FPenPos = {X + Round(Advance), Y};
  if (Text.empty()) return;
  if (I.InPath) {
    // Inside a path the glyph outlines are recorded, flattened, as closed figures.
    const TPoint D = DevicePoint(FOrigin, {X, Y}, FScale);
    QTransform T;
    T.translate(D.X, D.Y);
    T.scale(FScale, FScale);
    if (FFont.Escapement() != 0) T.rotate(-FFont.Escapement() / 10.0);
    QPainterPath Glyphs;
    Glyphs.addText(QPointF(0, Ascent), QtFont(FFont), Q);
    for (const QPolygonF& Poly : T.map(Glyphs).toSubpathPolygons()) {
      if (Poly.isEmpty()) continue;
      PathStart(I, {Round(Poly[0].x()), Round(Poly[0].y())});
      for (qsizetype k = 1; k < Poly.size(); ++k)
        I.Path.push_back({{Round(Poly[k].x()), Round(Poly[k].y())}, TPathPointType::LineTo});
      PathClose(I);
    }
    return;
  }
  if (I.Vector != nullptr) {
    vec::Text(*this, DevicePoint(FOrigin, {X, Y}, FScale), Q);
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  const TPoint D = DevicePoint(FOrigin, {X, Y}, FScale);
  QTransform T;
  T.translate(D.X, D.Y);
  // On a scaled canvas the glyphs are drawn at device resolution, not enlarged.
  T.scale(FScale, FScale);
  // Escapement turns counter-clockwise on the screen, whose y axis points down.
  if (FFont.Escapement() != 0) T.rotate(-FFont.Escapement() / 10.0);
  // Italic overhang and glyph extents reach past the cell; a margin keeps them in the dirty area.
  const double Margin = QtFont(FFont).pixelSize() / 2.0 + 2;
  const QRect Box =
      T.mapRect(QRectF(-Margin, -Margin, Advance + 2 * Margin, CellH + 2 * Margin)).toAlignedRect();
  const TRect Dirty =
      S.Clipped({Box.left(), Box.top(), Box.left() + Box.width(), Box.top() + Box.height()});
  if (IsRectEmpty(Dirty)) return;
  S.Prepare(Dirty);

  QImage& Img = S.Indexed ? I.Work : I.Target->impl().Image;
  if (I.Painter && I.PainterImage != &Img) I.ReleasePainter();
  if (!I.Painter) {
    I.Painter = std::make_unique<QPainter>();
    if (!I.Painter->begin(&Img)) {
      I.Painter.reset();
      return;
    }
    I.PainterImage = &Img;
    I.PainterClipVersion = -1;
  }
  QPainter& P = *I.Painter;
  if (I.PainterClipVersion != I.ClipVersion) {
    if (I.HasClip) {
      P.setClipRegion(I.Clip);
    } else {
      P.setClipping(false);
    }
    I.PainterClipVersion = I.ClipVersion;
  }
  P.setTransform(T);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.setRenderHint(QPainter::TextAntialiasing, true);
  P.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (FBkMode == TBkMode::OPAQUE && FBrush.Style() != TBrushStyle::bsClear) {
    const TColor C = ColorToRGB(FBrush.Color());
    P.fillRect(QRectF(0, 0, Advance, CellH), QColor(GetRValue(C), GetGValue(C), GetBValue(C)));
  }
  const TColor FC = ColorToRGB(FFont.Color());
  P.setPen(QColor(GetRValue(FC), GetGValue(FC), GetBValue(FC)));
  if (const TLaidOutText* L = QtLaidOut(FFont, Text)) {
    const QPointF At(0, Ascent - L->Ascent);
    for (const QGlyphRun& Run : L->Runs) P.drawGlyphRun(At, Run);
  } else {
    P.setFont(QtFont(FFont));
    P.drawText(QPointF(0, Ascent), Q);
  }
  P.resetTransform();
  S.Finish(Dirty);
}

// ---------------------------------------------------------------------------------------------
// TCanvas - regions and clipping
// ---------------------------------------------------------------------------------------------

void TCanvas::FillRgn(const TRegion& Region, TBrush& WithBrush) {
  auto& I = *FImpl;
  if (I.Vector != nullptr) {
    if (FOrigin.X == 0 && FOrigin.Y == 0) {
      vec::FillRegion(*this, Region, WithBrush);
    } else {
      TRegion Shifted = Region;
      Shifted.Offset(-FOrigin.X, -FOrigin.Y);
      vec::FillRegion(*this, Shifted, WithBrush);
    }
    return;
  }
  Session S(I);
  if (!S.Ok) return;
  TPaint BrushPt;
  if (!MakeBrushPaint(WithBrush, TPenMode::pmCopy, BrushPt)) return;
  const TRegion::Impl& R = Region.impl();
  const int OX = FOrigin.X, OY = FOrigin.Y;
  if (R.IsPolygon && FScale == 1) {
    // Straight from the edges, only the rows and columns in reach: the same pixels as the region.
    // The edges are in origin coordinates: the window is taken there and the spans brought back.
    const TRect W = DeviceRect({-OX, -OY}, S.Window, 1);
    raster::Rasterize(R.Edges, R.Mode, W.Top, W.Bottom, I.BrushSpans, W.Left, W.Right);
    if (OX != 0 || OY != 0) {
      for (Span& P : I.BrushSpans) P = {P.Y - OY, P.X0 - OX, P.X1 - OX};
    }
  } else if (R.IsPolygon && R.Outline.size() >= 3) {
    // Scaled: the polygon itself at device resolution, placed as the fills of figures are.
    // In the canvas's own frame, as the strokes are (see StrokeStyle::FrameX).
    const TPoint Fr = FrameFor(FOrigin, FScale, S.Window);
    const double Off = (FScale - 1) / 2.0;
    const double MX = double(OX) * FScale - Fr.X, MY = double(OY) * FScale - Fr.Y;
    std::vector<QPointF> Q;
    for (const TPoint& P : R.Outline)
      Q.emplace_back(P.X * double(FScale) - MX + Off, P.Y * double(FScale) - MY + Off);
    I.Edges.clear();
    raster::AddPolygon(I.Edges, Q.data(), int(Q.size()));
    RasterizeInFrame(I.Edges, R.Mode, S.Window, Fr.X, Fr.Y, I.BrushSpans);
  } else {
    for (const QRect& Q : R.Region()) {
      const TRect D = DeviceRect(
          FOrigin, TRect{Q.left(), Q.top(), Q.left() + Q.width(), Q.top() + Q.height()}, FScale);
      BoxSpans(D.Left, D.Top, D.Right, D.Bottom, S.Window, I.BrushSpans);
    }
    raster::Normalize(I.BrushSpans);
  }
  S.PaintFill(BrushPt);
}

void TCanvas::SelectClipRgn(const TRegion* Region) {
  if (Region != nullptr) {
    FClip = *Region;
    if (FOrigin.X != 0 || FOrigin.Y != 0) FClip->Offset(-FOrigin.X, -FOrigin.Y);
    if (FScale > 1) {
      // Fixed in device pixels: a polygon at device resolution, other regions with each canvas
      // pixel as its block.
      auto& Im = const_cast<TRegion::Impl&>(FClip->impl());
      if (Im.IsPolygon && Im.Outline.size() >= 3) {
        const double Off = (FScale - 1) / 2.0;
        std::vector<QPointF> Q;
        for (const TPoint& P : Im.Outline)
          Q.emplace_back(P.X * double(FScale) + Off, P.Y * double(FScale) + Off);
        raster::Edges E;
        raster::AddPolygon(E, Q.data(), int(Q.size()));
        raster::Spans Sp;
        raster::Rasterize(E, Im.Mode, -raster::CoordLimit, raster::CoordLimit, Sp);
        Im.Pixels = RegionFromSpans(Sp);
      } else {
        Im.Pixels = ScaledPixels(Im.Region(), FScale);
      }
      Im.IsPolygon = false;
      Im.Built = true;
      Im.Outline.clear();
    }
  } else {
    FClip.reset();
  }
  FImpl->UpdateClip();
}

TRect TCanvas::ClipRect() const {
  // In device pixels, where the clip box is kept.
  const TRect All{0, 0, Width() * FScale, Height() * FScale};
  TRect R = All;
  if (FImpl->HasClip) IntersectRect(R, All, FImpl->ClipBox);
  return GivenRect(FOrigin, R, FScale);
}

// ---------------------------------------------------------------------------------------------
// TCanvas - geometric pens and paths
// ---------------------------------------------------------------------------------------------

std::optional<TGeometricPen> TCanvas::SelectGeometricPen(const TGeometricPen& P) {
  std::optional<TGeometricPen> Old = FImpl->GeoPen;
  FImpl->GeoPen = P;
  return Old;
}

void TCanvas::RestoreGeometricPen(const std::optional<TGeometricPen>& Previous) {
  // Meant for the value SelectGeometricPen returned, so selections can be nested. An empty
  // optional brings the ordinary pen back.
  FImpl->GeoPen = Previous;
}

void TCanvas::BeginPath() {
  // A path left over from earlier is discarded. From here on MoveTo, LineTo, the outline figures
  // and TextOut record instead of drawing.
  FImpl->Path.clear();
  FImpl->InPath = true;
}

// Only stops the recording. The points stay for StrokePath, FillPath, FlattenPath or GetPath.
void TCanvas::EndPath() { FImpl->InPath = false; }

void TCanvas::CloseFigure() {
  auto& I = *FImpl;
  PathClose(I);
  if (!I.Path.empty()) FPenPos = GivenPoint(FOrigin, I.Path.back().P, FScale);
}

void TCanvas::AbortPath() {
  FImpl->Path.clear();
  FImpl->InPath = false;
}

// The path is recorded in device pixels and reported in origin coordinates.
std::vector<TPathPoint> TCanvas::GetPath() const {
  std::vector<TPathPoint> Out = FImpl->Path;
  for (TPathPoint& P : Out) P.P = GivenPoint(FOrigin, P.P, FScale);
  return Out;
}

namespace {

// The path's figures with curves replaced by points on them, into Out, whose storage is kept
// from call to call (a shape draws a path or two each time it is painted).
// Points are moved by Frame (see StrokeStyle::FrameX) before curves are flattened, so that the
// flattening meets the same numbers through any origin.
void Figures(const std::vector<TPathPoint>& Path, std::vector<Figure>& Out, TPoint Frame = {}) {
  std::size_t N = 0;
  auto Start = [&](QPointF Q) {
    if (N == Out.size()) Out.emplace_back();
    Figure& F = Out[N++];
    F.Points.clear();
    F.Points.push_back(Q);
    F.Closed = false;
  };
  const QPointF F(Frame.X, Frame.Y);
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const TPathPoint& P = Path[i];
    const QPointF Q = QPointF(P.P.X, P.P.Y) + F;
    switch (P.Type) {
      case TPathPointType::MoveTo:
        Start(Q);
        break;
      case TPathPointType::LineTo:
        if (N == 0 || Out[N - 1].Closed) Start(Q);
        Out[N - 1].Points.push_back(Q);
        break;
      case TPathPointType::BezierTo:
        if (i + 2 < Path.size() && N > 0 && !Out[N - 1].Closed) {
          const QPointF P0 = Out[N - 1].Points.back();
          raster::FlattenCubic(P0, Q, QPointF(Path[i + 1].P.X, Path[i + 1].P.Y) + F,
                               QPointF(Path[i + 2].P.X, Path[i + 2].P.Y) + F, Out[N - 1].Points);
          i += 2;
        }
        break;
      case TPathPointType::CloseFigure:
        if (N > 0) Out[N - 1].Closed = true;
        break;
    }
  }
  Out.resize(N);
}

std::vector<Figure> Figures(const std::vector<TPathPoint>& Path) {
  std::vector<Figure> Out;
  Figures(Path, Out);
  return Out;
}

// Ends the path the canvas recorded and gives its figures, moved by Frame, kept in storage of
// this thread's.
const std::vector<Figure>& TakeFigures(TCanvas::Impl& I, TPoint Frame) {
  thread_local std::vector<Figure> Figs;
  Figures(I.Path, Figs, Frame);
  I.Path.clear();
  I.InPath = false;
  return Figs;
}

}  // namespace

void TCanvas::FlattenPath() {
  auto& I = *FImpl;
  std::vector<TPathPoint> Out;
  std::vector<TPoint> Pts;
  // Rebuilds the path from lines alone, in whole device pixels. A closing entry again carries the
  // first point of its figure, the form PathClose gives it.
  for (const Figure& F : Figures(I.Path)) {
    Rounded(F.Points, Pts);
    if (Pts.empty()) continue;
    Out.push_back({Pts[0], TPathPointType::MoveTo});
    for (std::size_t k = 1; k < Pts.size(); ++k) Out.push_back({Pts[k], TPathPointType::LineTo});
    if (F.Closed) Out.push_back({Pts[0], TPathPointType::CloseFigure});
  }
  I.Path = std::move(Out);
}

namespace {

// Ordered false leaves 1-pixel runs in path order, some pixels twice: for a paint that gives
// the same pixel however often it is applied.
void StrokeFigures(const std::vector<Figure>& Figs, const StrokeStyle& St, const TRect& Win,
                   Spans& Out, raster::Edges& Edges, bool Ordered = true) {
  if (!St.Visible) return;
  if (St.Width <= 1) {
    thread_local std::vector<TPoint> Pts;
    for (const Figure& F : Figs) {
      Rounded(F.Points, Pts);
      StrokePoints(St, Pts.data(), int(Pts.size()), F.Closed, Win, Out, Edges, false);
    }
    if (Ordered) raster::Normalize(Out);
    return;
  }
  StrokeWide(Figs, St, Win, Out, Edges);
}

// ---------------------------------------------------------------------------------------------
// The memo of figures drawn before (FigureMemo.h)
// ---------------------------------------------------------------------------------------------

// What the memo takes: one figure of straight sides, of enough points that working out its pixels
// costs more than finding them (an ellipse's outline, not a rectangle's), of at most so many
// points, within a box of at most so many device pixels a side (its spans stay a few kilobytes),
// well inside the scan's coordinates.
constexpr std::size_t MemoMinPoints = 12, MemoMaxPoints = 1024;
constexpr long long MemoSide = 1024;

std::uint64_t MemoMix(std::uint64_t H, std::uint64_t V) {
  return (H ^ V) * 0x9E3779B97F4A7C15ull + (H >> 29);
}

// What the pixels depend on besides the points.
FigureLook MemoLook(const StrokeStyle& St, int Scale, TPolyFillMode Mode, bool HasBrush,
                    bool Closed) {
  return {St.Width,
          int(St.Style),
          int(St.Cap),
          int(St.Join),
          Scale,
          int(Mode),
          int(St.Geometric) | int(St.Visible) << 1 | int(HasBrush) << 2 | int(Closed) << 3};
}

// The recorded path as one figure for the memo: the count of its points (a closing point not
// counted) and whether it is closed; false where it is not one the memo takes (its point types
// are checked where it is compared or kept).
bool MemoShape(const std::vector<TPathPoint>& Path, std::size_t& Ends, bool& Closed) {
  const std::size_t N = Path.size();
  if (N < MemoMinPoints || N > MemoMaxPoints || Path[0].Type != TPathPointType::MoveTo)
    return false;
  Closed = Path[N - 1].Type == TPathPointType::CloseFigure;
  Ends = Closed ? N - 1 : N;
  return true;
}

// A hash of the look and of some of the points, spread over the figure: it only picks the
// entry, whose whole key is then compared, so it need not read every point.
std::uint64_t MemoHash(const FigureLook& Look, const std::vector<TPathPoint>& Path,
                       std::size_t Ends, TPoint Frame) {
  std::uint64_t H = Ends;
  for (const std::int32_t V : Look) H = MemoMix(H, std::uint32_t(V));
  const std::size_t Step = std::max<std::size_t>(1, Ends / 16);
  for (std::size_t i = 0; i < Ends; i += Step) {
    const TPoint& P = Path[i].P;
    // Wrapping sums: any bits serve a hash.
    const std::uint32_t X = std::uint32_t(P.X) + std::uint32_t(Frame.X);
    const std::uint32_t Y = std::uint32_t(P.Y) + std::uint32_t(Frame.Y);
    H = MemoMix(H, std::uint64_t(X) << 32 | Y);
  }
  H ^= H >> 31;
  H *= 0xBF58476D1CE4E5B9ull;
  return H ^ (H >> 29);
}

// The points of the recorded path's figure moved by Frame, as x, y pairs, and their box; false
// where the figure has other than straight sides or is too large for the memo.
bool MemoPoints(const std::vector<TPathPoint>& Path, std::size_t Ends, TPoint Frame,
                std::vector<std::int32_t>& XY, TRect& Box) {
  XY.resize(2 * Ends);
  long long X0 = LLONG_MAX, Y0 = LLONG_MAX, X1 = LLONG_MIN, Y1 = LLONG_MIN;
  constexpr long long Inside = raster::CoordLimit / 4;
  for (std::size_t i = 0; i < Ends; ++i) {
    const TPathPoint& P = Path[i];
    if (i > 0 && P.Type != TPathPointType::LineTo) return false;
    const long long X = 1LL * P.P.X + Frame.X, Y = 1LL * P.P.Y + Frame.Y;
    if (X < -Inside || X > Inside || Y < -Inside || Y > Inside) return false;
    X0 = std::min(X0, X);
    X1 = std::max(X1, X);
    Y0 = std::min(Y0, Y);
    Y1 = std::max(Y1, Y);
    XY[2 * i] = std::int32_t(X);
    XY[2 * i + 1] = std::int32_t(Y);
  }
  if (X1 - X0 > MemoSide || Y1 - Y0 > MemoSide) return false;
  Box = {int(X0), int(Y0), int(X1), int(Y1)};
  return true;
}

// Appends the spans, moved by (DX, DY), that lie in the window.
void AppendInWindow(const Spans& From, int DX, int DY, const TRect& Win, Spans& Out) {
  for (const Span& P : From) {
    const int Y = P.Y + DY;
    if (Y < Win.Top || Y >= Win.Bottom) continue;
    const int X0 = std::max(P.X0 + DX, Win.Left), X1 = std::min(P.X1 + DX, Win.Right);
    if (X0 < X1) Out.push_back({Y, X0, X1});
  }
}

// The pen's and brush's spans of the recorded path from the memo, or worked out for the whole
// figure and kept there when it is one the memo admits; false (path untouched) otherwise. The
// spans of a figure do not depend on the window they are worked out in (a partial repaint
// paints what the full one does), so spans kept from one window serve any other. Callers leave
// out paints that undo themselves when applied twice (XOR): those are previews drawn and
// erased at each mouse move, which would fill the memo with figures never drawn again.
bool SpansFromMemo(TCanvas::Impl& I, const Session& S, TPoint Fr, const StrokeStyle& St, int Scale,
                   TPolyFillMode Mode, bool HasBrush) {
  std::size_t Ends = 0;
  bool Closed = false;
  // A wide pen's spans grow with its width: beyond this, the figure is not a small one.
  if (I.MemoBudget == 0 || St.Width > 64 * Scale || !MemoShape(I.Path, Ends, Closed)) return false;
  const auto Look = MemoLook(St, Scale, Mode, HasBrush, Closed);
  const std::uint64_t Hash = MemoHash(Look, I.Path, Ends, Fr);
  if (!I.Memo) I.Memo = std::make_unique<FigureMemo>(I.MemoBudget);
  const FigureMemo::Entry* E = I.Memo->Find(Hash);
  const auto Point = [&](std::size_t i) {
    return std::pair{1LL * I.Path[i].P.X + Fr.X, 1LL * I.Path[i].P.Y + Fr.Y};
  };
  // The point types are those of one figure of straight sides where the entry has its points.
  auto OneFigure = [&] {
    for (std::size_t i = 1; i < Ends; ++i)
      if (I.Path[i].Type != TPathPointType::LineTo) return false;
    return true;
  };
  if (E != nullptr && E->Is(Look, Ends, Point) && OneFigure()) {
    I.Path.clear();
    I.InPath = false;
    FigureMemo::AppendSpans(*E, false, -Fr.X, -Fr.Y, S.Window, I.BrushSpans);
    FigureMemo::AppendSpans(*E, true, -Fr.X, -Fr.Y, S.Window, I.PenSpans);
    return true;
  }
  if (!I.Memo->Admit(Hash)) return false;
  thread_local std::vector<std::int32_t> XY;
  TRect Box;
  if (!MemoPoints(I.Path, Ends, Fr, XY, Box)) return false;
  const std::vector<Figure>& Figs = TakeFigures(I, Fr);
  // The whole figure: its box, out by what any join, cap or scaled fill reaches.
  const int M = 8 * St.Width + 2 * Scale + 8;
  const TRect Win{Box.Left - M, Box.Top - M, Box.Right + M + 1, Box.Bottom + M + 1};
  thread_local Spans Brush, Pen;
  Brush.clear();
  Pen.clear();
  if (HasBrush) {
    I.Edges.clear();
    for (const Figure& F : Figs) AddFillFigure(I.Edges, F.Points, Scale, 0, 0);
    raster::Rasterize(I.Edges, Mode, Win.Top, Win.Bottom, Brush, Win.Left, Win.Right);
  }
  StrokeFigures(Figs, St, Win, Pen, I.Edges, true);
  AppendInWindow(Brush, -Fr.X, -Fr.Y, S.Window, I.BrushSpans);
  AppendInWindow(Pen, -Fr.X, -Fr.Y, S.Window, I.PenSpans);
  // Spans reach a pixel beyond the window at most.
  if (!I.Memo->Store(Hash, Look, XY, Win.Left - 1, Win.Top - 1, Brush, Pen)) I.Memo->Forget(Hash);
  return true;
}

}  // namespace

void TCanvas::StrokePath() {
  auto& I = *FImpl;
  if (I.Vector != nullptr) {
    const std::vector<TPathPoint> Path = std::move(I.Path);
    I.Path.clear();
    I.InPath = false;
    vec::PathOp(*this, Path, true, false);
    return;
  }
  // The figures come in the canvas's own frame, and their spans go back from it.
  Session S(I);
  const TPoint Fr = S.Ok ? FrameFor(FOrigin, FScale, S.Window) : TPoint{};
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, {});
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  if (S.Ok && PenPt.SameWhenTwice() && SpansFromMemo(I, S, Fr, St, FScale, FFillMode, false)) {
    S.PaintStroke(PenPt);
    return;
  }
  const std::vector<Figure>& Figs = TakeFigures(I, Fr);
  if (!S.Ok) return;
  StrokeFigures(Figs, St, Moved(S.Window, Fr), I.PenSpans, I.Edges, !PenPt.SameWhenTwice());
  MoveSpans(I.PenSpans, 0, -Fr.X, -Fr.Y);
  S.PaintStroke(PenPt);
}

void TCanvas::FillPath() {
  auto& I = *FImpl;
  if (I.Vector != nullptr) {
    const std::vector<TPathPoint> Path = std::move(I.Path);
    I.Path.clear();
    I.InPath = false;
    vec::PathOp(*this, Path, false, true);
    return;
  }
  Session S(I);
  const TPoint Fr = S.Ok ? FrameFor(FOrigin, FScale, S.Window) : TPoint{};
  const std::vector<Figure>& Figs = TakeFigures(I, Fr);
  if (!S.Ok) return;
  TPaint BrushPt;
  if (!MakeBrushPaint(FBrush, FPen.Mode(), BrushPt)) return;
  I.Edges.clear();
  for (const Figure& F : Figs) AddFillFigure(I.Edges, F.Points, FScale, 0, 0);
  RasterizeInFrame(I.Edges, FFillMode, S.Window, Fr.X, Fr.Y, I.BrushSpans);
  S.PaintFill(BrushPt);
}

void TCanvas::StrokeAndFillPath() {
  auto& I = *FImpl;
  if (I.Vector != nullptr) {
    const std::vector<TPathPoint> Path = std::move(I.Path);
    I.Path.clear();
    I.InPath = false;
    vec::PathOp(*this, Path, true, true);
    return;
  }
  // The figures come in the canvas's own frame, and their spans go back from it.
  Session S(I);
  const TPoint Fr = S.Ok ? FrameFor(FOrigin, FScale, S.Window) : TPoint{};
  TPaint BrushPt;
  const bool HasBrush = S.Ok && MakeBrushPaint(FBrush, FPen.Mode(), BrushPt);
  const StrokeStyle St = CurrentStroke(FPen, I.GeoPen, FScale, {});
  const TPaint PenPt = SolidPaint(St.Color, FPen.Mode());
  if (S.Ok && PenPt.SameWhenTwice() && SpansFromMemo(I, S, Fr, St, FScale, FFillMode, HasBrush)) {
    S.PaintFigure(HasBrush, BrushPt, PenPt);
    return;
  }
  const std::vector<Figure>& Figs = TakeFigures(I, Fr);
  if (!S.Ok) return;
  if (HasBrush) {
    I.Edges.clear();
    for (const Figure& F : Figs) AddFillFigure(I.Edges, F.Points, FScale, 0, 0);
    RasterizeInFrame(I.Edges, FFillMode, S.Window, Fr.X, Fr.Y, I.BrushSpans);
  }
  // The pen's runs need order only where they are cut out of the brush's or painted once each.
  StrokeFigures(Figs, St, Moved(S.Window, Fr), I.PenSpans, I.Edges,
                !PenPt.SameWhenTwice() || (HasBrush && !PenPt.Stores()));
  MoveSpans(I.PenSpans, 0, -Fr.X, -Fr.Y);
  S.PaintFigure(HasBrush, BrushPt, PenPt);
}

}  // namespace platform
