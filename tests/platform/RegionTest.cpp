// Regions are sets of pixels: a point test agrees with what a fill paints.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::Ascii;

// A five-pointed star drawn in one stroke: its centre pentagon is wound twice.
std::vector<TPoint> Star(int CX, int CY, int R) {
  // Angles start at -90 degrees, the top since Y grows downwards, and advance by 144. Star(50, 50,
  // 40) begins at (50, 10) and goes on to (74, 82). The first point is not repeated at the end;
  // the polygon closes itself.
  std::vector<TPoint> P;
  for (int i = 0; i < 5; ++i) {
    const double A = -M_PI / 2 + i * 4 * M_PI / 5;  // every second corner
    P.push_back({CX + Round(R * std::cos(A)), CY + Round(R * std::sin(A))});
  }
  return P;
}

TEST(Regions, AlternateAndWindingDifferOnTheStarsCentre) {
  const auto S = Star(50, 50, 40);
  const TRegion Alt = TRegion::Polygon(S, TPolyFillMode::ALTERNATE);
  const TRegion Wind = TRegion::Polygon(S, TPolyFillMode::WINDING);
  // The outline winds twice round the centre: an even count is outside by the alternate rule,
  // while any non-zero count is inside by the winding rule.
  EXPECT_FALSE(Alt.Contains({50, 52}));
  EXPECT_TRUE(Wind.Contains({50, 52}));
  // The tips are in both; far outside in neither.
  EXPECT_TRUE(Alt.Contains({50, 15}));
  EXPECT_TRUE(Wind.Contains({50, 15}));
  EXPECT_FALSE(Alt.Contains({5, 5}));
  EXPECT_FALSE(Wind.Contains({5, 5}));
  // The winding region is the alternate one plus the centre.
  EXPECT_EQ(Wind.BoundingRect(), Alt.BoundingRect());
  // Counts the pixels that only the winding rule includes, while the loop also proves that no
  // pixel is in the alternate region alone.
  int OnlyWinding = 0;
  for (int Y = 0; Y < 100; ++Y) {
    for (int X = 0; X < 100; ++X) {
      if (Alt.Contains({X, Y})) {
        ASSERT_TRUE(Wind.Contains({X, Y}));
      }
      OnlyWinding += Wind.Contains({X, Y}) && !Alt.Contains({X, Y});
    }
  }
  // The inner pentagon's corners lie about 0.382 * 40 = 15.3 from the centre, which gives an area
  // near 555, so 300 leaves ample room for rounding.
  EXPECT_GT(OnlyWinding, 300);  // the pentagon, roughly a quarter of the star's area
}

struct PolyRow {
  std::string Label;
  std::vector<TPoint> Points;
};

std::vector<PolyRow> Polygons() {
  std::vector<PolyRow> Rows = {
      {"star", Star(40, 35, 30)},
      {"rectangle", {{5, 5}, {60, 5}, {60, 50}, {5, 50}}},
      {"bow tie", {{5, 5}, {70, 60}, {70, 5}, {5, 60}}},
      {"concave comb", {{5, 60}, {5, 5}, {20, 40}, {35, 5}, {50, 40}, {65, 5}, {75, 60}}},
      {"thin sliver", {{2, 2}, {77, 3}, {2, 4}}},
      {"collinear", {{5, 5}, {30, 30}, {60, 60}}},
      {"doubled square",
       {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}, {50, 10}, {50, 50}, {10, 50}}},
      // Outlines that go down one run of edges and back up another, which the fill walks along
      // its runs: flat tops and bottoms, repeated points, and runs that cross each other.
      {"flat-topped hexagon", {{20, 5}, {50, 5}, {70, 30}, {50, 60}, {20, 60}, {5, 30}}},
      {"turned square", {{40, 3}, {75, 33}, {42, 63}, {7, 31}}},
      {"repeated points", {{10, 10}, {10, 10}, {60, 12}, {60, 12}, {55, 50}, {12, 48}, {12, 48}}},
      {"crossing runs", {{30, 5}, {70, 30}, {10, 60}, {60, 60}, {5, 30}}},
  };
  {
    // The rounded points of an ellipse, as the shapes draw one.
    PolyRow R{"rounded ellipse", {}};
    for (int k = 0; k < 72; ++k) {
      const double T = k * 3.14159265358979 / 36;
      R.Points.push_back(
          {int(std::lround(40 + 33 * std::sin(T))), int(std::lround(32 + 27 * std::cos(T)))});
    }
    Rows.push_back(R);
  }
  std::mt19937 Rng(2024);
  std::uniform_int_distribution<int> X(-5, 84), Y(-5, 69);
  for (int k = 0; k < 6; ++k) {
    PolyRow R{"random " + std::to_string(k), {}};
    for (int i = 0; i < 9; ++i) R.Points.push_back({X(Rng), Y(Rng)});
    Rows.push_back(R);
  }
  for (int k = 0; k < 6; ++k) {
    // Upright sides only, crossing each other: the fill sweeps bands of rows for these.
    PolyRow R{"upright " + std::to_string(k), {{X(Rng), Y(Rng)}}};
    for (int i = 0; i < 10; ++i) {
      const TPoint L = R.Points.back();
      R.Points.push_back(i % 2 == 0 ? TPoint{X(Rng), L.Y} : TPoint{L.X, Y(Rng)});
    }
    R.Points.push_back({R.Points.front().X, R.Points.back().Y});
    Rows.push_back(R);
  }
  return Rows;
}

TEST(Regions, PointTestsAgreeWithFilledPixelsEverywhere) {
  for (const TPolyFillMode Mode : {TPolyFillMode::ALTERNATE, TPolyFillMode::WINDING}) {
    for (const PolyRow& Row : Polygons()) {
      SCOPED_TRACE(Row.Label + (Mode == TPolyFillMode::WINDING ? " winding" : " alternate"));
      const TRegion R = TRegion::Polygon(Row.Points, Mode);
      TBitmap ByRegion, ByPolygon;
      ByRegion.SetSize(80, 65);
      ByPolygon.SetSize(80, 65);
      TBrush Black;
      Black.SetColor(clBlack);
      ByRegion.Canvas().FillRgn(R, Black);
      // The canvas's own polygon fill covers the same pixels.
      TCanvas& P = ByPolygon.Canvas();
      // Without a clear pen the outline would also be painted, adding edge pixels that do not
      // belong to the region.
      P.Pen().SetStyle(TPenStyle::psClear);
      P.Brush().SetColor(clBlack);
      P.SetPolyFillMode(Mode);
      P.Polygon(Row.Points);
      int Inside = 0;
      // The scan goes 2 pixels beyond the bitmap. Inside counts those pixels too, before the
      // bounds check skips the comparison, so a region showing only in that margin is not mistaken
      // for an empty one.
      for (int Y = -2; Y < 67; ++Y) {
        for (int X = -2; X < 82; ++X) {
          const bool In = R.Contains({X, Y});
          Inside += In;
          if (X < 0 || Y < 0 || X >= 80 || Y >= 65) continue;
          ASSERT_EQ(In, ByRegion.Canvas().Pixel(X, Y) == clBlack) << "at " << X << "," << Y;
          ASSERT_EQ(In, P.Pixel(X, Y) == clBlack) << "at " << X << "," << Y;
        }
      }
      EXPECT_EQ(R.IsEmpty(), Inside == 0);
    }
  }
}

TEST(Regions, PixelCentreRuleForAnAxisAlignedPolygon) {
  // The right and bottom edges are outside, as for every box.
  const TRegion R = TRegion::Polygon({{2, 3}, {6, 3}, {6, 5}, {2, 5}}, TPolyFillMode::ALTERNATE);
  // Columns 2 to 5 and rows 3 to 4 are covered, 4 x 2 pixels, and the bounding rectangle has
  // exclusive right and bottom edges like any other.
  EXPECT_EQ(R.BoundingRect(), Rect(2, 3, 6, 5));
  EXPECT_TRUE(R.Contains({2, 3}));
  EXPECT_TRUE(R.Contains({5, 4}));
  EXPECT_FALSE(R.Contains({6, 4}));
  EXPECT_FALSE(R.Contains({5, 5}));
}

TEST(Regions, SetOperationsOffsetAndEllipse) {
  const TRegion A = TRegion::Rectangle(Rect(0, 0, 10, 10));
  const TRegion B = TRegion::Rectangle(Rect(5, 5, 20, 20));
  EXPECT_EQ(A.Intersected(B).BoundingRect(), Rect(5, 5, 10, 10));
  EXPECT_EQ(A.United(B).BoundingRect(), Rect(0, 0, 20, 20));
  // The union keeps its real shape: (15, 2) lies in the joint bounding rectangle but in neither
  // source rectangle.
  EXPECT_FALSE(A.United(B).Contains({15, 2}));
  TRegion P = TRegion::Polygon(Star(20, 20, 15), TPolyFillMode::ALTERNATE);
  const bool Before = P.Contains({20, 8});
  // Offset moves P itself, so the point that was at (20, 8) is now tested at (120, 58), and the
  // old left edge has to come from a freshly built star.
  P.Offset(100, 50);
  EXPECT_EQ(P.Contains({120, 58}), Before);
  EXPECT_FALSE(P.Contains({20, 8}));
  EXPECT_EQ(P.BoundingRect().Left,
            TRegion::Polygon(Star(20, 20, 15), TPolyFillMode::ALTERNATE).BoundingRect().Left + 100);
  // An elliptic region is the pixels the canvas's ellipse paints.
  TBitmap Bm;
  Bm.SetSize(40, 30);
  // The pen keeps its default black, so outline and interior both count as painted when compared
  // with the region.
  Bm.Canvas().Brush().SetColor(clBlack);
  Bm.Canvas().Ellipse(3, 4, 35, 27);
  const TRegion E = TRegion::Ellipse(Rect(3, 4, 35, 27));
  for (int Y = 0; Y < 30; ++Y) {
    for (int X = 0; X < 40; ++X)
      ASSERT_EQ(E.Contains({X, Y}), Bm.Canvas().Pixel(X, Y) == clBlack) << X << "," << Y;
  }
}

TEST(Regions, HostileCoordinatesStayBounded) {
  // Coordinate differences here reach 4,000,000,000, beyond a 32-bit int, so edge arithmetic done
  // in int would overflow. At Y = 0 the triangle still spans about a billion pixels either side of
  // X = 0, so the origin is well inside.
  const TRegion R =
      TRegion::Polygon({{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}},
                       TPolyFillMode::WINDING);
  EXPECT_TRUE(R.Contains({0, 0}));
  EXPECT_FALSE(R.IsEmpty());  // rasterised within the device coordinate space only
  TBitmap Bm;
  Bm.SetSize(10, 10);
  TBrush Br;
  Br.SetColor(clBlack);
  Bm.Canvas().FillRgn(R, Br);
  EXPECT_EQ(Bm.Canvas().Pixel(5, 5), clBlack);
  Bm.Canvas().Polygon({{-2000000000, 5}, {2000000000, 5}, {2000000000, 6}, {-2000000000, 6}});
  // Wipes the black left by the region and polygon fills, so that the line drawn next is the only
  // black on the bitmap.
  Bm.Canvas().Brush().SetColor(clWhite);
  Bm.Canvas().FillRect(Rect(0, 0, 10, 10));
  // Both axes span the same distance, so the line is the exact diagonal X = Y: (3, 3) is on it and
  // (4, 3) is not.
  Bm.Canvas().MoveTo(-2000000000, -2000000000);
  Bm.Canvas().LineTo(2000000000, 2000000000);
  EXPECT_EQ(Bm.Canvas().Pixel(3, 3), clBlack);
  EXPECT_EQ(Bm.Canvas().Pixel(4, 3), clWhite);
  Bm.Canvas().Brush().SetColor(clRed);
  // The bitmap sits at the middle of this ellipse, far from its outline, so the brush colour must
  // show.
  Bm.Canvas().Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(Bm.Canvas().Pixel(3, 3), clRed);
}

TEST(Regions, PolygonClipLimitsDrawingToItsPixels) {
  const auto S = Star(30, 30, 25);
  const TRegion R = TRegion::Polygon(S, TPolyFillMode::ALTERNATE);
  TBitmap Bm;
  Bm.SetSize(60, 60);
  TCanvas& C = Bm.Canvas();
  // The clip is passed by pointer, and R stays alive for all the drawing that follows.
  C.SelectClipRgn(&R);
  C.Brush().SetColor(clBlue);
  C.FillRect(Rect(0, 0, 60, 60));
  for (int Y = 0; Y < 60; ++Y) {
    for (int X = 0; X < 60; ++X) {
      // Comparing the two truth values catches both paint outside the clip and gaps inside it. The
      // picture of the whole canvas is built only when the assertion fails, so it costs nothing in
      // a passing run.
      ASSERT_EQ(C.Pixel(X, Y) == clBlue, R.Contains({X, Y}))
          << X << "," << Y << "\n"
          << Ascii(C, Rect(0, 0, 60, 60), clBlue);
    }
  }
}

}  // namespace
}  // namespace platform
