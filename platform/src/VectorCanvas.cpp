// The vector side of the canvas: while a canvas writes a document (PDF, SVG, a printer), its
// drawing calls arrive here and become painter paths, text and pictures instead of pixels.
// Device coordinates name pixels: a pen stroke runs through their centres (+0.5), a fill covers
// the area between the corners, so that the figures lie where the raster side puts them.
#include <QPainterPath>

#include <algorithm>

#include "Internal.h"

namespace platform::vec {

namespace {

// ColorToRGB runs first, so the three channel getters work on its result and not on the raw
// TColor.
QColor ToQColor(TColor C) {
  const TColor Rgb = ColorToRGB(C);
  return {GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb)};
}

// A style without a case of its own comes out as a solid line.
Qt::PenStyle QtPenStyle(TPenStyle S) {
  switch (S) {
    case TPenStyle::psDash:
      return Qt::DashLine;
    case TPenStyle::psDot:
      return Qt::DotLine;
    case TPenStyle::psDashDot:
      return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
      return Qt::DashDotDotLine;
    case TPenStyle::psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

// The selected geometric pen, else the canvas pen; pmNop draws nothing.
QPen StrokePen(TCanvas& C, const TCanvas::Impl& I) {
  // This test comes before the geometric pen is looked at, so pmNop hides that pen too.
  if (C.Pen().Mode() == TPenMode::pmNop) return Qt::NoPen;
  if (I.GeoPen) {
    const TGeometricPen& G = *I.GeoPen;
    // The width is held at 1 or more because Qt takes a width of 0 as a cosmetic pen, which stays
    // one pixel wide at every scale.
    QPen P(ToQColor(G.Color), std::max(G.Width, 1));
    P.setStyle(QtPenStyle(G.Style));
    P.setCapStyle(G.EndCap == TPenEndCap::Round  ? Qt::RoundCap
                  : G.EndCap == TPenEndCap::Flat ? Qt::FlatCap
                                                 : Qt::SquareCap);
    P.setJoinStyle(G.Join == TPenJoin::Round   ? Qt::RoundJoin
                   : G.Join == TPenJoin::Bevel ? Qt::BevelJoin
                                               : Qt::MiterJoin);
    return P;
  }
  const TPen& Pen = C.Pen();
  QPen P(ToQColor(Pen.Color()), std::max(Pen.Width(), 1));
  // Wide cosmetic pens are solid, as on the screen.
  P.setStyle(Pen.Width() > 1 && Pen.Style() != TPenStyle::psClear ? Qt::SolidLine
                                                                  : QtPenStyle(Pen.Style()));
  // With flat caps a line stops at the centres of its end points: from (0,0) to (10,0) it covers x
  // from 0.5 to 10.5.
  P.setCapStyle(Qt::FlatCap);
  P.setJoinStyle(Qt::MiterJoin);
  return P;
}

QBrush FillBrush(TBrush& B) {
  // A non-empty bitmap wins over both style and colour, so even a bsClear brush paints when it
  // carries one.
  if (TBitmap* Bm = B.Bitmap(); Bm != nullptr && !Bm->Empty()) return QBrush(ToQImage(*Bm));
  const QColor C = ToQColor(B.Color());
  switch (B.Style()) {
    case TBrushStyle::bsClear:
      return Qt::NoBrush;
    case TBrushStyle::bsSolid:
      return C;
    case TBrushStyle::bsHorizontal:
      return {C, Qt::HorPattern};
    case TBrushStyle::bsVertical:
      return {C, Qt::VerPattern};
    case TBrushStyle::bsFDiagonal:
      return {C, Qt::FDiagPattern};
    case TBrushStyle::bsBDiagonal:
      return {C, Qt::BDiagPattern};
    case TBrushStyle::bsCross:
      return {C, Qt::CrossPattern};
    case TBrushStyle::bsDiagCross:
      return {C, Qt::DiagCrossPattern};
  }
  return C;
}

QBrush CanvasBrush(TCanvas& C) {
  // pmNop switches off the fill as well as the stroke. FillRect and FillRegion call FillBrush
  // directly and so are not affected by the pen mode.
  if (C.Pen().Mode() == TPenMode::pmNop) return Qt::NoBrush;
  return FillBrush(C.Brush());
}

// The painter with the canvas clip, in the state a call starts from.
QPainter& Begin(TCanvas& C) {
  TCanvas::Impl& I = C.impl();
  QPainter& P = *I.Vector;
  // The reset must come before the clip is set: Qt reads a clip path in the current transform, and
  // Text leaves its translation and rotation on the painter.
  P.resetTransform();
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setOpacity(1.0);
  if (I.HasClip) {
    P.setClipPath(I.ClipPath);
  } else {
    // The painter is shared by all calls, so a clip set for an earlier call would still hold here
    // unless it is switched off.
    P.setClipping(false);
  }
  return P;
}

QPointF Centre(TPoint P) { return {P.X + 0.5, P.Y + 0.5}; }

// Outline and Area are the same figure half a pixel apart. The fill goes first so that the stroke
// lies on top of its edge. Brush and pen are passed as arguments, so the painter's own are neither
// used nor changed.
void StrokeAndFill(TCanvas& C, const QPainterPath& Outline, const QPainterPath& Area, bool Fill) {
  QPainter& P = Begin(C);
  if (Fill) {
    const QBrush B = CanvasBrush(C);
    if (B.style() != Qt::NoBrush) P.fillPath(Area, B);
  }
  const QPen Pen = StrokePen(C, C.impl());
  if (Pen.style() != Qt::NoPen) P.strokePath(Outline, Pen);
}

Qt::FillRule Rule(TPolyFillMode M) {
  return M == TPolyFillMode::WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

}  // namespace

void Line(TCanvas& C, TPoint A, TPoint B) {
  QPainterPath Path(Centre(A));
  Path.lineTo(Centre(B));
  StrokeAndFill(C, Path, {}, false);
}

void Poly(TCanvas& C, const std::vector<TPoint>& Pts, bool Closed) {
  if (Pts.empty()) return;
  QPainterPath Outline(Centre(Pts[0])), Area(QPointF(Pts[0].X, Pts[0].Y));
  for (std::size_t i = 1; i < Pts.size(); ++i) {
    Outline.lineTo(Centre(Pts[i]));
    Area.lineTo(Pts[i].X, Pts[i].Y);
  }
  // An open line is never filled, so only the closed case needs a fill rule.
  if (Closed) {
    Outline.closeSubpath();
    Area.closeSubpath();
    Area.setFillRule(Rule(C.PolyFillMode()));
  }
  // Two points enclose nothing, so a closed figure of two is stroked but not filled.
  StrokeAndFill(C, Outline, Area, Closed && Pts.size() >= 3);
}

void Bezier(TCanvas& C, const std::vector<TPoint>& Pts) {
  if (Pts.size() < 4) return;
  QPainterPath Path(Centre(Pts[0]));
  // The first point starts the curve and each further three add a segment. With 8 points, i = 1
  // takes points 1 to 3, i = 4 takes 4 to 6, and i = 7 fails the test, so point 7 is left out.
  for (std::size_t i = 1; i + 2 < Pts.size(); i += 3)
    Path.cubicTo(Centre(Pts[i]), Centre(Pts[i + 1]), Centre(Pts[i + 2]));
  StrokeAndFill(C, Path, {}, false);
}

void Rectangle(TCanvas& C, const TRect& B) {
  QPainterPath Outline, Area;
  // Right and Bottom are exclusive. For the box (0,0)-(10,5) the outline runs from 0.5 to 9.5
  // across and 0.5 to 4.5 down, so a pen of width 1 covers exactly 10 by 5.
  Outline.addRect(QRectF(B.Left + 0.5, B.Top + 0.5, B.Width() - 1, B.Height() - 1));
  Area.addRect(QRectF(B.Left, B.Top, B.Width() - 1, B.Height() - 1));
  StrokeAndFill(C, Outline, Area, true);
}

void Ellipse(TCanvas& C, const TRect& B) {
  QPainterPath Outline, Area;
  Outline.addEllipse(QRectF(B.Left + 0.5, B.Top + 0.5, B.Width() - 1, B.Height() - 1));
  Area.addEllipse(QRectF(B.Left, B.Top, B.Width() - 1, B.Height() - 1));
  StrokeAndFill(C, Outline, Area, true);
}

void FillRect(TCanvas& C, const TRect& B, bool FrameOnly) {
  QPainter& P = Begin(C);
  // A brush blit: the pen mode does not apply.
  const QBrush Brush = FillBrush(C.Brush());
  if (Brush.style() == Qt::NoBrush) return;
  // The full width and height are used here, without the -1 of Rectangle, since no pen stroke
  // covers the last column and row.
  const QRectF R(B.Left, B.Top, B.Width(), B.Height());
  if (!FrameOnly) {
    P.fillRect(R, Brush);
    return;
  }
  QPainterPath Frame;
  Frame.addRect(R);
  // The second rectangle lies one unit inside the first, and the odd-even rule leaves only the
  // ring between them: a 10 by 6 frame has an 8 by 4 hole.
  Frame.addRect(R.adjusted(1, 1, -1, -1));
  Frame.setFillRule(Qt::OddEvenFill);
  P.fillPath(Frame, Brush);
}

void Picture(TCanvas& C, const TRect& Dst, const QImage& Src, const std::vector<TColor>& Pal,
             const TRect& SrcR, TColor Transparent) {
  if (Src.isNull()) return;
  // Normalizing loses the direction of the source rectangle, so the flips below are worked out
  // from SrcR itself.
  const TRect S = NormalizeRect(SrcR);
  QImage Part = Src.copy(S.Left, S.Top, S.Width(), S.Height());
  if (Part.format() == QImage::Format_Indexed8) {
    QList<QRgb> Table;
    for (const TColor Col : Pal) Table << qRgb(GetRValue(Col), GetGValue(Col), GetBValue(Col));
    // The palette has to be in place before the conversion below, which looks each index up in it.
    // Pictures in other formats ignore Pal.
    Part.setColorTable(Table);
  }
  Part = Part.convertToFormat(QImage::Format_ARGB32);
  // A negative value means that there is no transparent colour. Alpha is masked out of the
  // comparison, and a matching pixel becomes 0, which is fully transparent.
  if (Transparent >= 0) {
    const QRgb Key = qRgb(GetRValue(Transparent), GetGValue(Transparent), GetBValue(Transparent));
    for (int Y = 0; Y < Part.height(); ++Y) {
      auto* Row = reinterpret_cast<QRgb*>(Part.scanLine(Y));
      for (int X = 0; X < Part.width(); ++X) {
        if ((Row[X] & 0xFFFFFFu) == (Key & 0xFFFFFFu)) Row[X] = 0;
      }
    }
  }
  // Reversing both source and destination on an axis cancels out; only one reversed rectangle
  // mirrors the picture.
  const bool FlipX = (Dst.Right < Dst.Left) != (SrcR.Right < SrcR.Left);
  const bool FlipY = (Dst.Bottom < Dst.Top) != (SrcR.Bottom < SrcR.Top);
  if (FlipX || FlipY) Part = Part.mirrored(FlipX, FlipY);
  const TRect D = NormalizeRect(Dst);
  const QRectF Target(D.Left, D.Top, D.Width(), D.Height());
  QPainter& P = Begin(C);
  TCanvas::Impl& I = C.impl();
  if (I.HasClip) {
    // Not every document keeps clip paths (SVG drops them): the picture itself becomes
    // transparent outside the clip, at its own resolution.
    QImage Mask(Part.size(), QImage::Format_ARGB32_Premultiplied);
    Mask.fill(Qt::transparent);
    {
      QPainter M(&Mask);
      M.setRenderHint(QPainter::Antialiasing, true);
      QTransform ToPart;
      // QTransform applies the later call first, so points are moved and then scaled. With the
      // target at x = 100, 200 wide, and a picture 50 wide, x = 150 maps to (150 - 100) * 50 / 200
      // = 12.5.
      ToPart.scale(Part.width() / Target.width(), Part.height() / Target.height());
      ToPart.translate(-Target.left(), -Target.top());
      M.fillPath(ToPart.map(I.ClipPath), Qt::black);
    }
    QImage Cut = Part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      QPainter M(&Cut);
      // DestinationIn keeps the picture's pixels in proportion to the mask's alpha, so the black
      // of the mask never shows.
      M.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      M.drawImage(0, 0, Mask);
    }
    Part = Cut;
  }
  P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  P.drawImage(Target, Part);
}

void Text(TCanvas& C, TPoint At, const QString& Text) {
  if (Text.isEmpty()) return;
  TFont& F = C.Font();
  const QFontMetricsF& M = QtMetrics(F);
  const double Advance = M.horizontalAdvance(Text), CellH = M.ascent() + M.descent();
  QPainter& P = Begin(C);
  // Moving to At before rotating makes At the pivot, and the text is then laid out from the
  // origin.
  P.translate(At.X, At.Y);
  // Escapement turns counter-clockwise on the page, whose y axis points down.
  if (F.Escapement() != 0) P.rotate(-F.Escapement() / 10.0);
  if (C.BkMode() == TBkMode::OPAQUE && C.Brush().Style() != TBrushStyle::bsClear)
    P.fillRect(QRectF(0, 0, Advance, CellH), ToQColor(C.Brush().Color()));
  P.setPen(ToQColor(F.Color()));
  P.setFont(QtFont(F));
  // drawText places the baseline, so going down by the ascent puts the top left corner of the text
  // cell at At.
  P.drawText(QPointF(0, M.ascent()), Text);
}

void FillRegion(TCanvas& C, const TRegion& R, TBrush& B) {
  const QBrush Brush = FillBrush(B);
  if (Brush.style() == Qt::NoBrush) return;
  const TRegion::Impl& Ri = R.impl();
  QPainterPath Area;
  // A polygon is filled from its own points, which keeps slanted edges smooth; other regions are
  // added as the rectangles of their QRegion.
  if (Ri.IsPolygon && Ri.Outline.size() >= 3) {
    QPolygonF Poly;
    for (const TPoint& Pt : Ri.Outline) Poly << QPointF(Pt.X, Pt.Y);
    Area.addPolygon(Poly);
    Area.closeSubpath();
    Area.setFillRule(Rule(Ri.Mode));
  } else {
    Area.addRegion(Ri.Region());
  }
  Begin(C).fillPath(Area, Brush);
}

void PathOp(TCanvas& C, const std::vector<TPathPoint>& Path, bool Stroke, bool Fill) {
  QPainterPath Outline, Area;
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const TPathPoint& P = Path[i];
    switch (P.Type) {
      case TPathPointType::MoveTo:
        Outline.moveTo(Centre(P.P));
        Area.moveTo(P.P.X, P.P.Y);
        break;
      case TPathPointType::LineTo:
        Outline.lineTo(Centre(P.P));
        Area.lineTo(P.P.X, P.P.Y);
        break;
      case TPathPointType::BezierTo:
        // A curve takes three entries in a row: i += 2 skips two and the loop steps over the
        // third. An incomplete group at the end adds nothing.
        if (i + 2 < Path.size()) {
          const TPoint A = P.P, B = Path[i + 1].P, E = Path[i + 2].P;
          Outline.cubicTo(Centre(A), Centre(B), Centre(E));
          Area.cubicTo(QPointF(A.X, A.Y), QPointF(B.X, B.Y), QPointF(E.X, E.Y));
          i += 2;
        }
        break;
      // The point stored with this entry is not used; the figure closes back to its last MoveTo.
      case TPathPointType::CloseFigure:
        Outline.closeSubpath();
        Area.closeSubpath();
        break;
    }
  }
  Area.setFillRule(Rule(C.PolyFillMode()));
  QPainter& Pa = Begin(C);
  if (Fill) {
    const QBrush B = CanvasBrush(C);
    if (B.style() != Qt::NoBrush) Pa.fillPath(Area, B);
  }
  if (Stroke) {
    const QPen Pen = StrokePen(C, C.impl());
    if (Pen.style() != Qt::NoPen) Pa.strokePath(Outline, Pen);
  }
}

}  // namespace platform::vec
