// The drawing that every workload uses, made from a fixed seed so that both sides draw and
// query exactly the same items and a later run reproduces the same picture.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace bench {

// An A4 page at 96 pixels per inch, zoom 1.
constexpr int PageWidth = 794;
constexpr int PageHeight = 1123;

// The 100 x 100 area in the middle of the page that the partial-repaint workload renders.
constexpr int PartLeft = (PageWidth - 100) / 2;
constexpr int PartTop = (PageHeight - 100) / 2;
constexpr int PartSize = 100;

constexpr std::uint32_t ShapeSeed = 20240611u;
constexpr std::uint32_t PointSeed = 977u;

// Lines, polygons and texts come only in the kinds mix (MakeItems with WithOtherKinds).
enum class ItemKind { Rectangle, Ellipse, Line, Polygon, Text };

struct Rgb {
  std::uint8_t R, G, B;
};

// One shape: box (X, Y, W, H) in device pixels, pen colour and width, brush solid or clear.
struct BenchItem {
  ItemKind Kind;
  int X, Y, W, H;
  Rgb Pen;
  int PenWidth;
  bool Filled;
  Rgb Brush;
};

struct BenchPoint {
  int X, Y;
};

// A value in lo..hi from the generator by explicit arithmetic: the standard distributions are
// free to differ between library versions, mt19937's output is not.
inline int UniformInt(std::mt19937& G, int Lo, int Hi) {
  const std::uint64_t Span = std::uint64_t(Hi - Lo) + 1;
  return Lo + int((std::uint64_t(G()) * Span) >> 32);
}

inline Rgb RandomRgb(std::mt19937& G) {
  const std::uint32_t V = G();
  return {std::uint8_t(V & 0xFF), std::uint8_t((V >> 8) & 0xFF), std::uint8_t((V >> 16) & 0xFF)};
}

// N shapes spread over the page: half rectangles, half ellipses; sides 10..80 px; pen width
// 1..3; three brushes in four solid, one clear. The kinds mix makes a fifth each of rectangles,
// ellipses, lines (the box's diagonal), polygons (the triangle on the box's bottom side and the
// middle of its top side) and one-line texts (ItemText, at the box's top-left corner).
inline std::vector<BenchItem> MakeItems(int N, std::uint32_t Seed = ShapeSeed,
                                        bool WithOtherKinds = false) {
  std::mt19937 G(Seed);
  std::vector<BenchItem> Items;
  Items.reserve(std::size_t(N));
  for (int i = 0; i < N; ++i) {
    BenchItem It{};
    It.Kind = ItemKind(UniformInt(G, 0, WithOtherKinds ? 4 : 1));
    It.W = UniformInt(G, 10, 80);
    It.H = UniformInt(G, 10, 80);
    It.X = UniformInt(G, 0, PageWidth - It.W);
    It.Y = UniformInt(G, 0, PageHeight - It.H);
    It.Pen = RandomRgb(G);
    It.PenWidth = UniformInt(G, 1, 3);
    It.Filled = UniformInt(G, 0, 3) != 0;
    It.Brush = RandomRgb(G);
    Items.push_back(It);
  }
  return Items;
}

// The words of every text item of the kinds mix.
constexpr const char* ItemText = "Label";

// Zoom factors of the zoomed full repaint, written as they appear in the workload names.
struct BenchZoom {
  double Factor;
  const char* Name;
};
inline const std::vector<BenchZoom>& Zooms() {
  static const std::vector<BenchZoom> Z{{0.5, "0.5"}, {2.0, "2"}};
  return Z;
}

// The drag workload: mouse moves per drag and the distance of each (device pixels).
constexpr int DragMoves = 100;
constexpr int DragStep = 2;

// Points for the hit test, uniform over the page.
inline std::vector<BenchPoint> MakePoints(int N, std::uint32_t Seed = PointSeed) {
  std::mt19937 G(Seed);
  std::vector<BenchPoint> Points;
  Points.reserve(std::size_t(N));
  for (int i = 0; i < N; ++i) {
    const int X = UniformInt(G, 0, PageWidth - 1);
    const int Y = UniformInt(G, 0, PageHeight - 1);
    Points.push_back({X, Y});
  }
  return Points;
}

// Shape counts of every workload, and the count of the memory workload.
inline const std::vector<int>& ShapeCounts() {
  static const std::vector<int> Counts{1000, 10000, 50000};
  return Counts;
}
constexpr int MemoryShapeCount = 50000;
constexpr int HitPointCount = 1000;

}  // namespace bench
