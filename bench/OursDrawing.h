// Our side: the surface TZiVAD at the page's size, shapes added through AddShape with the
// surface's template pen and brush set per shape, painted into its front image (24-bit).
#pragma once

#include <memory>
#include <vector>

#include "ShapeMix.h"

namespace cad {
class TZiVAD;
}

namespace bench {

class OursDrawing {
 public:
  OursDrawing();
  ~OursDrawing();
  OursDrawing(const OursDrawing&) = delete;
  OursDrawing& operator=(const OursDrawing&) = delete;

  void Add(const std::vector<BenchItem>& Items);
  // DeleteShape with journalling, in the order the shapes were added.
  void DeleteAll();
  // DeleteShapes with journalling: every shape in one call.
  void DeleteAllAtOnce();
  void RepaintAll();
  void RepaintPart();
  [[nodiscard]] bool TopmostAt(BenchPoint P);
  void SetZoom(double Factor);
  // Selects the Item-th shape and drags it with the surface's own mouse handling (MouseDown,
  // Moves MouseMoves with their preview, MouseUp), then paints what the drag invalidated.
  void Drag(std::size_t Item, int Moves, int Step);
  [[nodiscard]] std::size_t Count() const;
  // Share of the front image's pixels in the area that are not white.
  [[nodiscard]] double Ink(int Left, int Top, int Right, int Bottom) const;
  // PixelDigest of the area.
  [[nodiscard]] double Digest(int Left, int Top, int Right, int Bottom) const;
  [[nodiscard]] cad::TZiVAD& Surface() { return *FSurface; }
  // What the canvas the surface paints on keeps in its memo of figures.
  [[nodiscard]] std::size_t MemoBytes() const;
  // The surface builds its spatial index at the first paint or hit test, not when adding.
  [[nodiscard]] double IndexSeconds() const { return 0; }

 private:
  std::unique_ptr<cad::TZiVAD> FSurface;
  std::vector<int> FIds;
};

void RegisterOurs();

}  // namespace bench
