/*
 * Keeps a flat list of items and paints it with QPainter into one page-sized image, which Ink and
 * Digest read back. Add only appends, so new items show after a repaint has run DrawItems over the
 * whole list, later items covering earlier ones. RepaintPart paints over what the image already
 * holds.
 */
#include "BareDrawing.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "Workloads.h"

namespace bench {

BareDrawing::BareDrawing() : FImage(PageWidth, PageHeight, QImage::Format_RGB32) {
  // A new QImage has uninitialised pixels, which Ink and Digest would otherwise read before the
  // first repaint.
  FImage.fill(Qt::white);
}

void BareDrawing::Add(const std::vector<BenchItem>& Items) {
  FItems.insert(FItems.end(), Items.begin(), Items.end());
}

void BareDrawing::DrawItems(QPainter& P) const {
  P.setRenderHint(QPainter::Antialiasing, false);
  P.scale(FZoom, FZoom);
  for (const BenchItem& It : FItems) {
    const QColor Pen(It.Pen.R, It.Pen.G, It.Pen.B);
    P.setPen(QPen(Pen, It.PenWidth));
    P.setBrush(It.Filled ? QBrush(QColor(It.Brush.R, It.Brush.G, It.Brush.B))
                         : QBrush(Qt::NoBrush));
    const QRect Box(It.X, It.Y, It.W, It.H);
    switch (It.Kind) {
      case ItemKind::Rectangle:
        P.drawRect(Box);
        break;
      case ItemKind::Ellipse:
        P.drawEllipse(Box);
        break;
      case ItemKind::Line:
        // QRect's bottomRight lies one pixel short, so the end is computed: with X 10 and W 20,
        // Box.right() is 29 but the line ends at 30.
        P.drawLine(Box.topLeft(), QPoint(It.X + It.W, It.Y + It.H));
        break;
      case ItemKind::Polygon: {
        const QPoint Corners[3] = {QPoint(It.X, It.Y + It.H), QPoint(It.X + It.W / 2, It.Y),
                                   QPoint(It.X + It.W, It.Y + It.H)};
        P.drawPolygon(Corners, 3);
        break;
      }
      case ItemKind::Text:
        P.setPen(Pen);
        P.drawText(Box, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(ItemText));
        break;
    }
  }
}

void BareDrawing::RepaintAll() {
  FImage.fill(Qt::white);
  QPainter P(&FImage);
  DrawItems(P);
}

void BareDrawing::RepaintPart() {
  QPainter P(&FImage);
  const QRect Part(PartLeft, PartTop, PartSize, PartSize);
  P.fillRect(Part, Qt::white);
  // Fill and clip are set before DrawItems scales the painter, so Part stays in image pixels at
  // any zoom.
  P.setClipRect(Part);
  DrawItems(P);
}

double BareDrawing::Ink(int Left, int Top, int Right, int Bottom) const {
  long Inked = 0;
  for (int Y = Top; Y < Bottom; ++Y) {
    const auto* Row = reinterpret_cast<const QRgb*>(FImage.constScanLine(Y));
    // The mask drops RGB32's unused top byte. 25 coloured pixels in a 10 x 10 area give 0.25.
    for (int X = Left; X < Right; ++X) Inked += (Row[X] & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
  }
  return double(Inked) / (double(Right - Left) * double(Bottom - Top));
}

double BareDrawing::Digest(int Left, int Top, int Right, int Bottom) const {
  return PixelDigest(Left, Top, Right, Bottom, [&](int X, int Y) {
    return std::uint32_t(reinterpret_cast<const QRgb*>(FImage.constScanLine(Y))[X] & 0xFFFFFFu);
  });
}

void RegisterBare() { RegisterRepaintOnly<BareDrawing>("bare"); }

}  // namespace bench
