// The peer: Qt's Graphics View framework, a QGraphicsScene with its default BSP index holding
// one QGraphicsRectItem or QGraphicsEllipseItem per shape, rendered into a QImage of the
// page's size (Format_RGB32, the raster engine's native format), antialiasing off.
#pragma once

#include <QGraphicsScene>
#include <QImage>

#include <vector>

#include "ShapeMix.h"

class QGraphicsItem;

namespace bench {

class PeerDrawing {
 public:
  PeerDrawing();
  ~PeerDrawing();
  PeerDrawing(const PeerDrawing&) = delete;
  PeerDrawing& operator=(const PeerDrawing&) = delete;

  // Creates and adds one item per shape, then lets the scene finish what adding queued
  // (the index is built lazily on the next event-loop turn or query; that is part of adding).
  void Add(const std::vector<BenchItem>& Items);
  // Removes and deletes every item, in the order they were added.
  void DeleteAll();
  // The scene has no batch removal: the same loop.
  void DeleteAllAtOnce() { DeleteAll(); }
  void RepaintAll();
  void RepaintPart();
  [[nodiscard]] bool TopmostAt(BenchPoint P);
  void SetZoom(double Factor) { FZoom = Factor; }
  // Moves the Item-th item by Step pixels Moves times with setPos, rendering the dirty region
  // (the item's box before and after) after each move, as a view does on each event-loop turn.
  void Drag(std::size_t Item, int Moves, int Step);
  [[nodiscard]] std::size_t Count() const { return FItems.size(); }
  // Share of the pixels in the area that are not white: shows that a paint drew the shapes.
  [[nodiscard]] double Ink(int Left, int Top, int Right, int Bottom) const;
  // PixelDigest of the area.
  [[nodiscard]] double Digest(int Left, int Top, int Right, int Bottom) const;
  // Seconds the last Add or DeleteAll spent bringing the index up to date (part of its time).
  [[nodiscard]] double IndexSeconds() const { return FIndexSeconds; }

 private:
  void Settle();

  QGraphicsScene FScene;
  std::vector<QGraphicsItem*> FItems;
  QImage FImage;
  double FIndexSeconds = 0;
  double FZoom = 1;
};

void RegisterPeer();

}  // namespace bench
