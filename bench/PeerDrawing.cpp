/*
 * Mirrors the items as QGraphicsItems in a scene and renders that scene into an image, which Ink
 * and Digest read back. The scene owns the items; FItems holds plain pointers to them in insertion
 * order, for Drag to index and DeleteAll to walk, so both must change together. Add and DeleteAll
 * end in Settle, which leaves the index up to date for the hit tests and repaints that follow.
 */
#include "PeerDrawing.h"

#include <QBrush>
#include <QCoreApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <ctime>

#include "Workloads.h"

namespace bench {

namespace {

QColor ToQColor(Rgb C) { return QColor(C.R, C.G, C.B); }

}  // namespace

// An explicit scene rectangle stays at the page instead of growing with the items.
PeerDrawing::PeerDrawing()
    : FScene(0, 0, PageWidth, PageHeight), FImage(PageWidth, PageHeight, QImage::Format_RGB32) {
  FImage.fill(Qt::white);
}

PeerDrawing::~PeerDrawing() = default;  // the scene deletes the items it still holds

void PeerDrawing::Add(const std::vector<BenchItem>& Items) {
  FItems.reserve(FItems.size() + Items.size());
  for (const BenchItem& It : Items) {
    if (It.Kind == ItemKind::Text) {
      auto* Text = new QGraphicsSimpleTextItem(QString::fromLatin1(ItemText));
      Text->setPos(It.X, It.Y);
      // Simple text fills its glyphs with the brush and has no outline pen by default, so the
      // item's pen colour goes into the brush.
      Text->setBrush(QBrush(ToQColor(It.Pen)));
      FScene.addItem(Text);
      FItems.push_back(Text);
      continue;
    }
    QAbstractGraphicsShapeItem* Item = nullptr;
    // The geometry holds scene coordinates and the item's own position stays at 0,0; Drag later
    // shifts that position.
    const QRectF Box(It.X, It.Y, It.W, It.H);
    switch (It.Kind) {
      case ItemKind::Rectangle:
        Item = new QGraphicsRectItem(Box);
        break;
      case ItemKind::Ellipse:
        Item = new QGraphicsEllipseItem(Box);
        break;
      case ItemKind::Line: {
        // A path item, because QGraphicsLineItem is no QAbstractGraphicsShapeItem and has no
        // setBrush for the shared code below.
        QPainterPath Path(Box.topLeft());
        Path.lineTo(Box.bottomRight());
        Item = new QGraphicsPathItem(Path);
        break;
      }
      case ItemKind::Polygon:
      case ItemKind::Text:
        Item = new QGraphicsPolygonItem(
            QPolygonF({Box.bottomLeft(), QPointF(Box.center().x(), Box.top()), Box.bottomRight()}));
        break;
    }
    Item->setPen(QPen(ToQColor(It.Pen), It.PenWidth));
    Item->setBrush(It.Filled ? QBrush(ToQColor(It.Brush)) : QBrush(Qt::NoBrush));
    FScene.addItem(Item);
    FItems.push_back(Item);
  }
  Settle();
}

void PeerDrawing::DeleteAll() {
  for (QGraphicsItem* Item : FItems) {
    FScene.removeItem(Item);
    // removeItem hands ownership back to the caller, so the item must be deleted here.
    delete Item;
  }
  FItems.clear();
  Settle();
}

void PeerDrawing::Settle() {
  QCoreApplication::processEvents();
  // The index is brought up to date on a timer or by the next query; a query does it now.
  // Measured in process CPU time, as the benchmarks are.
  timespec Start{}, End{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Start);
  (void)FScene.items(QRectF(0, 0, 1, 1));
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &End);
  // The nanosecond difference may be negative and still adds up: from 2 s 900000000 ns to 3 s
  // 100000000 ns is 1 - 0.8 = 0.2 s.
  FIndexSeconds = double(End.tv_sec - Start.tv_sec) + double(End.tv_nsec - Start.tv_nsec) * 1e-9;
}

void PeerDrawing::RepaintAll() {
  FImage.fill(Qt::white);
  QPainter P(&FImage);
  P.setRenderHint(QPainter::Antialiasing, false);
  P.scale(FZoom, FZoom);
  // The part of the scene that fills the page at this zoom: at 2, half the page's width and
  // height. Passing it as both target and source keeps render from scaling on its own, so the
  // painter's scale is the only one.
  const QRectF Source(0, 0, PageWidth / FZoom, PageHeight / FZoom);
  FScene.render(&P, Source, Source);
}

void PeerDrawing::Drag(std::size_t Item, int Moves, int Step) {
  QGraphicsItem* It = FItems[Item];
  QPainter P(&FImage);
  P.setRenderHint(QPainter::Antialiasing, false);
  const QRect Page(0, 0, PageWidth, PageHeight);
  for (int K = 0; K < Moves; ++K) {
    // Taken before setPos, since the place the item leaves must be repainted too. A box from x 10
    // to 30 moved by 5 gives a union of 10 to 35, and 9 to 36 with the one-pixel margin.
    const QRectF Old = It->sceneBoundingRect();
    It->setPos(It->pos() + QPointF(Step, 0));
    const QRect Dirty =
        (Old | It->sceneBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1) & Page;
    P.fillRect(Dirty, Qt::white);
    FScene.render(&P, QRectF(Dirty), QRectF(Dirty));
  }
}

void PeerDrawing::RepaintPart() {
  QPainter P(&FImage);
  P.setRenderHint(QPainter::Antialiasing, false);
  const QRect Part(PartLeft, PartTop, PartSize, PartSize);
  P.fillRect(Part, Qt::white);
  FScene.render(&P, QRectF(Part), QRectF(Part));  // render clips to the target rectangle
}

double PeerDrawing::Ink(int Left, int Top, int Right, int Bottom) const {
  long Inked = 0;
  for (int Y = Top; Y < Bottom; ++Y) {
    const auto* Row = reinterpret_cast<const QRgb*>(FImage.constScanLine(Y));
    for (int X = Left; X < Right; ++X) Inked += (Row[X] & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
  }
  return double(Inked) / (double(Right - Left) * double(Bottom - Top));
}

double PeerDrawing::Digest(int Left, int Top, int Right, int Bottom) const {
  return PixelDigest(Left, Top, Right, Bottom, [&](int X, int Y) {
    return std::uint32_t(reinterpret_cast<const QRgb*>(FImage.constScanLine(Y))[X] & 0xFFFFFFu);
  });
}

bool PeerDrawing::TopmostAt(BenchPoint P) {
  // The point is in scene coordinates, so FZoom plays no part; the identity transform stands for
  // an unscaled view.
  return FScene.itemAt(QPointF(P.X, P.Y), QTransform()) != nullptr;
}

int PeerMemoryChild(int N) { return MemoryChild<PeerDrawing>(N); }

void RegisterPeer() { RegisterSide<PeerDrawing>("peer"); }

}  // namespace bench
