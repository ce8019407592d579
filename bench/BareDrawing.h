// The floor: a bare QPainter loop over the same items, drawn in order into a QImage of the page's
// size (Format_RGB32), antialiasing off, with no scene, no index and no per-item objects. Only
// the repaint workloads run on it.
#pragma once

#include <QImage>

#include <vector>

#include "ShapeMix.h"

namespace bench {

class BareDrawing {
 public:
  BareDrawing();
  void Add(const std::vector<BenchItem>& Items);
  void RepaintAll();
  // Every item is drawn with the painter clipped to the area: there is no index to cull by.
  void RepaintPart();
  void SetZoom(double Factor) { FZoom = Factor; }
  [[nodiscard]] std::size_t Count() const { return FItems.size(); }
  [[nodiscard]] double Ink(int Left, int Top, int Right, int Bottom) const;
  // PixelDigest of the area.
  [[nodiscard]] double Digest(int Left, int Top, int Right, int Bottom) const;

 private:
  void DrawItems(class QPainter& P) const;

  std::vector<BenchItem> FItems;
  QImage FImage;
  double FZoom = 1;
};

void RegisterBare();

}  // namespace bench
