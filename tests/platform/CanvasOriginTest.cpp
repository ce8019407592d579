// The canvas's window origin: drawing at origin (dx, dy) in the shifted system puts the same
// pixels where drawing without an origin, moved by (-dx, -dy), puts them; what the canvas reports
// back (pen position, clip rectangle, path, pixels) is in the shifted system too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::FillNoise;
using testing::Pixels;

// One drawing, run once on a canvas with an origin and once on a plain one. Draw has to add DX and
// DY to every coordinate meant for the target canvas, or the two pictures differ.
struct OriginCase {
  std::string Name;
  // Draws with every coordinate moved by (DX, DY).
  std::function<void(TCanvas&, int DX, int DY)> Draw;
};

// Builds a shifted point for the calls that take point lists. With the origin (7, 5), P(2, 2) is
// (9, 7) and lands on device pixel (2, 2).
TPoint P(int X, int Y, int DX, int DY) { return {X + DX, Y + DY}; }

std::vector<OriginCase> Cases() {
  return {
      {"MoveTo/LineTo",
       [](TCanvas& C, int DX, int DY) {
         C.MoveTo(3 + DX, 4 + DY);
         C.LineTo(30 + DX, 17 + DY);
         // The second line starts from the pen position the first one left, so the case also
         // covers a position carried across calls.
         C.Pen().SetWidth(3);
         C.LineTo(8 + DX, 25 + DY);
       }},
      {"Polyline",
       [](TCanvas& C, int DX, int DY) {
         C.Polyline({P(2, 2, DX, DY), P(20, 6, DX, DY), P(11, 22, DX, DY), P(35, 27, DX, DY)});
       }},
      {"Polygon",
       [](TCanvas& C, int DX, int DY) {
         C.SetPolyFillMode(TPolyFillMode::WINDING);
         C.Polygon({P(4, 3, DX, DY), P(33, 9, DX, DY), P(9, 26, DX, DY), P(25, 1, DX, DY)});
       }},
      {"PolyBezier",
       [](TCanvas& C, int DX, int DY) {
         // Two control points lie above and below the 30-pixel height, so the curve is bent by
         // points outside the bitmap.
         C.PolyBezier({P(1, 28, DX, DY), P(10, -5, DX, DY), P(25, 40, DX, DY), P(38, 3, DX, DY)});
       }},
      {"Rectangle and Ellipse",
       [](TCanvas& C, int DX, int DY) {
         C.Rectangle(3 + DX, 2 + DY, 17 + DX, 13 + DY);
         // The hatch must look the same in both pictures, so its pattern has to stay fixed to the
         // device pixels and not move with the origin.
         C.Brush().SetStyle(TBrushStyle::bsDiagCross);
         C.Ellipse(14 + DX, 8 + DY, 37 + DX, 28 + DY);
       }},
      {"FillRect and FrameRect",
       [](TCanvas& C, int DX, int DY) {
         C.FillRect(Rect(5 + DX, 5 + DY, 19 + DX, 12 + DY));
         C.Brush().SetColor(clBlue);
         C.FrameRect(Rect(15 + DX, 9 + DY, 33 + DX, 26 + DY));
       }},
      {"SetPixel",
       [](TCanvas& C, int DX, int DY) {
         for (int i = 0; i < 20; ++i) C.SetPixel(i * 2 + DX, i + DY, RGB(i * 10, 0, 255 - i * 10));
       }},
      {"Draw, StretchDraw and CopyRect",
       [](TCanvas& C, int DX, int DY) {
         TBitmap Pic;
         Pic.SetSize(7, 5);
         // The source pictures are built anew in each run, so the same last argument has to give
         // the same noise both times.
         FillNoise(Pic, 11);
         C.Draw(2 + DX, 3 + DY, Pic);
         C.StretchDraw(Rect(12 + DX, 2 + DY, 31 + DX, 17 + DY), Pic);
         TBitmap Src;
         Src.SetSize(10, 10);
         FillNoise(Src, 12);
         // The source rectangle is not shifted: it is in the system of Src's canvas, whose origin
         // was left alone.
         C.CopyRect(Rect(20 + DX, 18 + DY, 36 + DX, 29 + DY), Src.Canvas(), Rect(1, 2, 9, 8));
       }},
      {"TextOut",
       [](TCanvas& C, int DX, int DY) {
         C.Font().SetHeight(-12);
         C.Font().SetColor(clBlack);
         C.TextOut(3 + DX, 4 + DY, "Wg1");
         TLogFont LF = C.Font().LogFont();
         // Escapement counts tenths of a degree, so this text runs upwards at 90 degrees. The font
         // takes the change when the edited copy is set back.
         LF.Escapement = 900;
         C.Font().SetLogFont(LF);
         C.TextOut(30 + DX, 28 + DY, "ab");
       }},
      {"FillRgn",
       [](TCanvas& C, int DX, int DY) {
         const std::vector<TPoint> Tri{P(3, 3, DX, DY), P(30, 8, DX, DY), P(12, 27, DX, DY)};
         TBrush Green;
         Green.SetColor(clGreen);
         // The region's points are read in the shifted system like any other coordinates, and the
         // fill uses the brush passed in, not the canvas's own.
         C.FillRgn(TRegion::Polygon(Tri, TPolyFillMode::ALTERNATE), Green);
         TBrush Hatch;
         Hatch.SetColor(clRed);
         Hatch.SetStyle(TBrushStyle::bsCross);
         C.FillRgn(TRegion::Rectangle(Rect(20 + DX, 15 + DY, 37 + DX, 28 + DY)), Hatch);
       }},
      {"SelectClipRgn",
       [](TCanvas& C, int DX, int DY) {
         const TRegion Clip = TRegion::Ellipse(Rect(6 + DX, 4 + DY, 34 + DX, 27 + DY));
         C.SelectClipRgn(&Clip);
         // Covers the whole canvas, so the edge of the red area shows exactly where the clip
         // ellipse lies.
         C.FillRect(Rect(0 + DX, 0 + DY, 40 + DX, 30 + DY));
         C.SelectClipRgn(nullptr);
         // This box ends left of the ellipse's bounds at x = 6, so it appears only if the clip has
         // really been lifted.
         C.Rectangle(1 + DX, 1 + DY, 5 + DX, 5 + DY);
       }},
      {"paths",
       [](TCanvas& C, int DX, int DY) {
         C.BeginPath();
         C.MoveTo(4 + DX, 25 + DY);
         C.LineTo(18 + DX, 3 + DY);
         C.Polygon({P(20, 5, DX, DY), P(36, 12, DX, DY), P(24, 26, DX, DY)});
         C.Rectangle(2 + DX, 2 + DY, 9 + DX, 9 + DY);
         C.Ellipse(25 + DX, 18 + DY, 38 + DX, 29 + DY);
         C.EndPath();
         // The width is set after the path has ended and still counts, because the outline is made
         // when the path is stroked.
         C.Pen().SetWidth(2);
         C.StrokeAndFillPath();
       }},
  };
}

class CanvasOrigin : public ::testing::TestWithParam<TPoint> {};

TEST_P(CanvasOrigin, EveryPrimitiveDrawsWhereTheShiftedCallDrawsOnAPlainCanvas) {
  const TPoint O = GetParam();
  for (const OriginCase& K : Cases()) {
    SCOPED_TRACE(K.Name);
    TBitmap Plain, Offset;
    for (TBitmap* B : {&Plain, &Offset}) {
      // Both bitmaps get the same size, pen and brush, so the origin is the one difference between
      // the two runs.
      B->SetSize(40, 30);
      B->Canvas().Pen().SetColor(clBlack);
      B->Canvas().Brush().SetColor(clRed);
    }
    Offset.Canvas().SetOrigin(O);
    K.Draw(Offset.Canvas(), O.X, O.Y);
    K.Draw(Plain.Canvas(), 0, 0);
    const std::vector<TColor> Want = Pixels(Plain);
    // Pixels are read in the shifted system too, so the origin goes back to zero before the two
    // pictures are compared.
    Offset.Canvas().SetOrigin({0, 0});
    const std::vector<TColor> Got = Pixels(Offset);
    int Ink = 0;
    // Counts the non-white pixels. Two blank pictures would be equal as well, so a case that draws
    // nothing must fail.
    for (const TColor C : Want) Ink += C != clWhite;
    ASSERT_GT(Ink, 0) << "the case should draw something";
    ASSERT_EQ(Got, Want);
  }
}

TEST_P(CanvasOrigin, ReportsPenPositionClipPathAndPixelsInTheShiftedSystem) {
  const TPoint O = GetParam();
  TBitmap B;
  B.SetSize(40, 30);
  TCanvas& C = B.Canvas();
  C.SetOrigin(O);
  EXPECT_EQ(C.Origin(), O);
  // With the origin (7, 5) the 40 x 30 canvas reports (7, 5, 47, 35).
  EXPECT_EQ(C.ClipRect(), Rect(O.X, O.Y, O.X + 40, O.Y + 30));
  const TRegion Clip = TRegion::Rectangle(Rect(O.X + 5, O.Y + 6, O.X + 15, O.Y + 16));
  C.SelectClipRgn(&Clip);
  EXPECT_EQ(C.ClipRect(), Rect(O.X + 5, O.Y + 6, O.X + 15, O.Y + 16));
  // Without this the pixel set below at offset (20, 20) would be cut off, as the clip ends at 15
  // and 16.
  C.SelectClipRgn(nullptr);

  C.MoveTo(O.X + 3, O.Y + 4);
  C.LineTo(O.X + 9, O.Y + 4);
  EXPECT_EQ(C.PenPos(), Point(O.X + 9, O.Y + 4));
  EXPECT_EQ(C.Pixel(O.X + 3, O.Y + 4), clBlack);
  C.SetPixel(O.X + 20, O.Y + 20, clRed);
  EXPECT_EQ(C.Pixel(O.X + 20, O.Y + 20), clRed);
  C.TextOut(O.X + 1, O.Y + 1, "");
  // Empty text paints nothing but still moves the pen to the text's position.
  EXPECT_EQ(C.PenPos(), Point(O.X + 1, O.Y + 1));

  C.BeginPath();
  C.MoveTo(O.X + 2, O.Y + 3);
  C.LineTo(O.X + 12, O.Y + 3);
  C.LineTo(O.X + 12, O.Y + 13);
  C.CloseFigure();
  C.EndPath();
  // Closing the figure takes the pen back to the figure's first point, not to the last vertex at
  // offset (12, 13).
  EXPECT_EQ(C.PenPos(), Point(O.X + 2, O.Y + 3));
  const std::vector<TPathPoint> Path = C.GetPath();
  // The start, two line ends and the closing point back at the start.
  ASSERT_EQ(Path.size(), 4u);
  EXPECT_EQ(Path[0].P, Point(O.X + 2, O.Y + 3));
  EXPECT_EQ(Path[2].P, Point(O.X + 12, O.Y + 13));
  C.AbortPath();

  // Back at (0, 0) the device pixels show where the drawing went.
  C.SetOrigin({0, 0});
  EXPECT_EQ(C.Pixel(3, 4), clBlack);
  EXPECT_EQ(C.Pixel(20, 20), clRed);
}

TEST(CanvasOriginLimits, FarCoordinatesStayFarInsteadOfWrappingAround) {
  TBitmap B;
  B.SetSize(20, 20);
  TCanvas& C = B.Canvas();
  C.SetOrigin({100, 100});
  C.Pen().SetColor(clBlack);
  // int minimum minus the origin would wrap to a large positive value.
  C.Rectangle(std::numeric_limits<int>::min(), 105, 110, 108);
  C.SetOrigin({0, 0});
  // In device pixels the box runs from far left to x = 10 and from y = 5 to 8, so row 5 is its top
  // edge and column 9 its right edge.
  EXPECT_EQ(C.Pixel(0, 5), clBlack);
  EXPECT_EQ(C.Pixel(9, 6), clBlack);
  EXPECT_EQ(C.Pixel(10, 6), clWhite);
}

// Origins near the ends of int on a scaled canvas: the region selected as the clip and the path's
// points reported back were scaled or divided past int's range.
TEST(CanvasOriginLimits, FarOriginsOnAScaledCanvasTouchNoPixel) {
  struct Row {
    int Scale;
    TPoint Origin;
  };
  // The first row puts x = 0 at 800000000 * 3 = 2.4e9 device pixels, above int's maximum of about
  // 2.147e9; the second puts it at -3e9, below the minimum.
  for (const Row& R : {Row{3, {-800000000, 0}}, Row{2, {1500000000, 0}}}) {
    SCOPED_TRACE(R.Origin.X);
    TBitmap B;
    B.SetSize(40, 40);
    FillNoise(B, 3);
    const std::vector<TColor> Before = Pixels(B);
    TCanvas& C = B.Canvas();
    C.SetDeviceScale(R.Scale);
    C.SetOrigin(R.Origin);
    const TRegion Clip = TRegion::Rectangle(Rect(0, 0, 10, 10));
    C.SelectClipRgn(&Clip);
    C.Rectangle(0, 0, 10, 10);
    // From here on no clip hides the drawing, so the stroked path has to miss the canvas by its
    // coordinates alone.
    C.SelectClipRgn(nullptr);
    C.BeginPath();
    C.Polyline({{0, 0}, {5, 7}, {9, 2}});
    C.CloseFigure();
    // The three points of the polyline and the one that closes the figure.
    EXPECT_EQ(C.GetPath().size(), 4u);
    C.StrokePath();
    // Without a clip: the whole canvas, in the caller's system.
    EXPECT_EQ(C.ClipRect(),
              Rect(R.Origin.X, R.Origin.Y, R.Origin.X + 40 / R.Scale, R.Origin.Y + 40 / R.Scale));
    // Origin and scale both go back to neutral, so that Pixels reads the same device pixels as it
    // did for Before.
    C.SetOrigin({0, 0});
    C.SetDeviceScale(1);
    EXPECT_EQ(Pixels(B), Before);
  }
}

// Mixed signs, and one origin larger than the bitmap itself. 128 and 64 are multiples of the
// 8-pixel hatch period, so a hatch that moves with the origin shows up in the first three, not in
// the last.
INSTANTIATE_TEST_SUITE_P(Origins, CanvasOrigin,
                         ::testing::Values(TPoint{7, 5}, TPoint{-6, 3}, TPoint{1, -9},
                                           TPoint{128, 64}));

}  // namespace
}  // namespace platform
