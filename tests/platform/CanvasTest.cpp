// The canvas's pixel conventions and pen modes: the component's arithmetic depends on them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::Ascii;
using testing::CountInk;
using testing::FillNoise;
using testing::Pixels;

class CanvasTest : public ::testing::Test {
 protected:
  // Runs before every test on a new fixture, so the tests start from the same white 40 x 30 bitmap
  // with a black pen and a red brush.
  void SetUp() override {
    B.SetSize(40, 30);
    C().Pen().SetColor(clBlack);
    C().Brush().SetColor(clRed);
  }
  // Returns the bitmap's own canvas by reference, so pen, brush and clip settings last from one
  // call to the next within a test.
  TCanvas& C() { return B.Canvas(); }
  TBitmap B;
};

TEST_F(CanvasTest, RectangleOutlinesColumnsX1ToX2Minus1AndFillsInside) {
  C().Rectangle(5, 4, 15, 12);
  for (int Y = 0; Y < B.Height(); ++Y) {
    for (int X = 0; X < B.Width(); ++X) {
      // The right and bottom coordinates are exclusive: Rectangle(5, 4, 15, 12) covers columns 5
      // to 14 and rows 4 to 11, and the outline is the outer ring of that box.
      const bool InBox = X >= 5 && X <= 14 && Y >= 4 && Y <= 11;
      const bool Edge = InBox && (X == 5 || X == 14 || Y == 4 || Y == 11);
      const TColor Want = Edge ? clBlack : InBox ? clRed : clWhite;
      ASSERT_EQ(C().Pixel(X, Y), Want) << "at " << X << "," << Y << "\n"
                                       << Ascii(C(), Rect(0, 0, 20, 14), clBlack);
    }
  }
}

TEST_F(CanvasTest, BoxesAreNormalizedAndFillRectFillsTheWholeBox) {
  C().Rectangle(15, 12, 5, 4);  // corners given the other way round
  EXPECT_EQ(C().Pixel(5, 4), clBlack);
  EXPECT_EQ(C().Pixel(14, 11), clBlack);
  // The swapped corners give the box (5, 4) to (15, 12), whose right and bottom stay exclusive
  // after sorting.
  EXPECT_EQ(C().Pixel(15, 12), clWhite);
  C().Brush().SetColor(clBlue);
  C().FillRect(Rect(20, 20, 23, 22));
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 40, 30), clBlue), 6);  // 3 x 2, no outline
  EXPECT_EQ(C().Pixel(22, 21), clBlue);
  EXPECT_EQ(C().Pixel(23, 21), clWhite);
}

TEST_F(CanvasTest, ClearPenFillsOnePixelShortAndClearBrushLeavesTheInside) {
  C().Pen().SetStyle(TPenStyle::psClear);
  C().Rectangle(2, 2, 8, 6);
  // With a solid pen the box would cover 6 x 4 pixels. Without an outline the fill stops one
  // column and one row earlier, at columns 2 to 6 and rows 2 to 4.
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 40, 30), clRed), 5 * 3);
  EXPECT_EQ(C().Pixel(2, 2), clRed);
  EXPECT_EQ(C().Pixel(7, 3), clWhite);
  C().Pen().SetStyle(TPenStyle::psSolid);
  C().Brush().SetStyle(TBrushStyle::bsClear);
  C().Rectangle(20, 10, 30, 20);
  EXPECT_EQ(C().Pixel(25, 15), clWhite);
  // The ring of a 10 x 10 box: 4 * 10 sides minus 4 corners counted twice.
  EXPECT_EQ(CountInk(C(), Rect(20, 10, 30, 20), clBlack), 36);
}

struct LineRow {
  const char* Label;
  TPoint A, B;
};

TEST_F(CanvasTest, LineToDrawsTheStartAndLeavesOutTheEndInEveryDirection) {
  const LineRow Rows[] = {
      {"right", {3, 5}, {20, 5}},
      {"left", {20, 7}, {3, 7}},
      {"down", {4, 2}, {4, 25}},
      {"up", {6, 25}, {6, 2}},
      {"down-right", {2, 2}, {12, 12}},
      {"up-left", {30, 20}, {20, 10}},
      {"shallow", {1, 1}, {30, 9}},
      {"steep up", {35, 28}, {30, 3}},
      {"shallow left-up", {38, 20}, {10, 14}},
  };
  for (const LineRow& R : Rows) {
    SCOPED_TRACE(R.Label);
    B.Canvas().Brush().SetColor(clWhite);
    // Wipes the previous row's line, since all rows share one canvas.
    C().FillRect(Rect(0, 0, 40, 30));
    C().MoveTo(R.A.X, R.A.Y);
    C().LineTo(R.B.X, R.B.Y);
    // The pen moves to the end point although that pixel is left out, so a following LineTo would
    // draw it as its start.
    EXPECT_EQ(C().PenPos(), R.B);
    EXPECT_EQ(C().Pixel(R.A.X, R.A.Y), clBlack);
    EXPECT_EQ(C().Pixel(R.B.X, R.B.Y), clWhite);
    // One pixel for each step along the longer axis. From (1, 1) to (30, 9) that is max(29, 8) =
    // 29, with the start counted and the end not.
    const int Len = std::max(std::abs(R.B.X - R.A.X), std::abs(R.B.Y - R.A.Y));
    EXPECT_EQ(CountInk(C(), Rect(0, 0, 40, 30), clBlack), Len);
    // Every ink pixel lies within half a pixel of the ideal line.
    for (int Y = 0; Y < 30; ++Y) {
      for (int X = 0; X < 40; ++X) {
        if (C().Pixel(X, Y) != clBlack) continue;
        const double DX = R.B.X - R.A.X, DY = R.B.Y - R.A.Y;
        // The cross product of the line's direction and the pixel's offset, divided by the line's
        // length, is the perpendicular distance. For the line from (1, 1) to (30, 9), the point
        // (4, 2) gives |8 * 3 - 29 * 1| / 30.08, about 0.17.
        const double Dist = std::abs(DY * (X - R.A.X) - DX * (Y - R.A.Y)) / std::hypot(DX, DY);
        EXPECT_LE(Dist, 0.75) << X << "," << Y;
      }
    }
  }
}

TEST_F(CanvasTest, PolylineLeavesOutItsLastPointAndTouchesEachVertexOnce) {
  B.Canvas().Pen().SetMode(TPenMode::pmXor);
  C().Pen().SetColor(clWhite);  // white XOR white = black: a pixel touched twice turns white again
  C().Polyline({{2, 2}, {12, 2}, {12, 10}, {4, 10}, {4, 5}});
  // Each segment adds its length without its end, which the next segment draws as its start. The
  // very last end has no successor and stays white.
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 40, 30), clBlack), 10 + 8 + 8 + 5);
  EXPECT_EQ(C().Pixel(12, 2), clBlack);  // inner vertices are drawn
  EXPECT_EQ(C().Pixel(4, 5), clWhite);   // the last point is not
  // A closed polygon outline draws every vertex, each once.
  C().Brush().SetStyle(TBrushStyle::bsClear);
  C().Polygon({{20, 5}, {35, 5}, {35, 20}, {20, 20}});
  EXPECT_EQ(Ascii(C(), Rect(19, 4, 37, 6), clBlack), "..................\n.################.\n");
  // The square's sides are 15 steps long and its outline is closed, so no end is left out: 4 * 15
  // = 60.
  EXPECT_EQ(CountInk(C(), Rect(18, 3, 38, 23), clBlack), 4 * 15);
}

TEST_F(CanvasTest, EllipseStaysInItsBoxTouchesEverySideAndIsSymmetric) {
  C().Brush().SetStyle(TBrushStyle::bsClear);
  const TRect Boxes[] = {Rect(2, 2, 22, 14), Rect(5, 5, 10, 25), Rect(1, 1, 39, 29),
                         Rect(10, 10, 13, 13)};
  for (const TRect& Bx : Boxes) {
    SCOPED_TRACE(::testing::Message()
                 << Bx.Left << "," << Bx.Top << "," << Bx.Right << "," << Bx.Bottom);
    C().Brush().SetColor(clWhite);
    // The wipe depends on SetColor making a clear brush paint again; otherwise ink of the previous
    // box would remain and spoil the extents. That is also why bsClear is set once more below.
    C().FillRect(Rect(0, 0, 40, 30));
    C().Brush().SetStyle(TBrushStyle::bsClear);
    C().Ellipse(Bx);
    // The start values lie outside the 40 x 30 canvas, so an ellipse without ink fails the four
    // checks at the end.
    int MinX = 99, MaxX = -1, MinY = 99, MaxY = -1;
    for (int Y = 0; Y < 30; ++Y) {
      for (int X = 0; X < 40; ++X) {
        if (C().Pixel(X, Y) != clBlack) continue;
        MinX = std::min(MinX, X);
        MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y);
        MaxY = std::max(MaxY, Y);
        // Mirror images are ink too.
        EXPECT_EQ(C().Pixel(Bx.Left + Bx.Right - 1 - X, Y), clBlack);
        EXPECT_EQ(C().Pixel(X, Bx.Top + Bx.Bottom - 1 - Y), clBlack);
      }
    }
    EXPECT_EQ(MinX, Bx.Left);
    EXPECT_EQ(MaxX, Bx.Right - 1);
    EXPECT_EQ(MinY, Bx.Top);
    EXPECT_EQ(MaxY, Bx.Bottom - 1);
  }
}

TEST(CanvasXor, EachFigureTouchesEachPixelOnce) {
  // In XOR with a white pen on white, a pixel that one figure touched twice would come back
  // white: the XOR picture must show exactly the pixels that copy mode paints.
  struct Row {
    const char* Label;
    // A plain function pointer is enough, because none of the lambdas below captures anything.
    void (*Draw)(TCanvas&);
  };
  const Row Rows[] = {
      {"big ellipse", [](TCanvas& C) { C.Ellipse(2, 2, 37, 27); }},
      {"flat ellipse", [](TCanvas& C) { C.Ellipse(3, 10, 38, 14); }},
      {"small ellipse", [](TCanvas& C) { C.Ellipse(10, 8, 16, 11); }},
      {"self-crossing polygon",
       [](TCanvas& C) {
         C.Polygon({{5, 5}, {30, 25}, {30, 5}, {5, 25}});
       }},
      {"rectangle", [](TCanvas& C) { C.Rectangle(3, 3, 9, 9); }},
      {"closed polyline",
       [](TCanvas& C) {
         // The last point repeats the first. As a polyline leaves out its last point, the shared
         // corner is touched once, by the first segment.
         C.Polyline({{2, 2}, {30, 4}, {12, 25}, {2, 2}});
       }},
      {"wide line",
       [](TCanvas& C) {
         C.Pen().SetWidth(4);
         C.MoveTo(3, 3);
         C.LineTo(33, 20);
       }},
      {"stroked path",
       [](TCanvas& C) {
         // Its runs cross at the middle and meet at the corners.
         C.BeginPath();
         C.Polygon({{5, 5}, {30, 25}, {30, 5}, {5, 25}});
         C.MoveTo(2, 27);
         C.LineTo(37, 27);
         C.EndPath();
         C.StrokePath();
       }},
      {"wide ellipse",
       [](TCanvas& C) {
         C.Pen().SetWidth(3);
         C.Ellipse(4, 4, 34, 26);
       }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TBitmap Copy, Xor;
    Copy.SetSize(40, 30);
    Xor.SetSize(40, 30);
    // Clear brushes leave just the outlines, so the comparison is about pixels that the strokes
    // themselves might repeat.
    Copy.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Xor.Canvas().Brush().SetStyle(TBrushStyle::bsClear);
    Xor.Canvas().Pen().SetColor(clWhite);
    // Copy keeps its default pen, while white XOR white gives black here. Both pictures therefore
    // show ink as black and can be compared as text.
    Xor.Canvas().Pen().SetMode(TPenMode::pmXor);
    R.Draw(Copy.Canvas());
    R.Draw(Xor.Canvas());
    EXPECT_EQ(Ascii(Xor.Canvas(), Rect(0, 0, 40, 30), clBlack),
              Ascii(Copy.Canvas(), Rect(0, 0, 40, 30), clBlack));
    // Two empty pictures would match as well, so the figure must have left some ink.
    EXPECT_GT(CountInk(Copy.Canvas(), Rect(0, 0, 40, 30), clBlack), 0);
  }
}

// Every figure kind, drawn twice in XOR or NOT-XOR on a picture of varied pixels, must give
// the picture back pixel for pixel.
class PenModeRestore : public ::testing::TestWithParam<TPenMode> {};

// Works because each mode undoes itself: (D ^ P) ^ P is D, ~(~(D ^ P) ^ P) is D, and ~~D is D. It
// also needs the second pass to touch the same pixels as often as the first.
TEST_P(PenModeRestore, DrawingTwiceRestoresEveryPixel) {
  TBitmap Bm;
  Bm.SetSize(64, 48);
  FillNoise(Bm, 7);
  const std::vector<TColor> Before = Pixels(Bm);
  TCanvas& Cv = Bm.Canvas();
  // Sets mode, colours, styles and width before drawing, because the second pass starts with what
  // the first one left, such as the diagonal hatch.
  auto DrawAll = [&] {
    Cv.Pen().SetMode(GetParam());
    Cv.Pen().SetColor(RGB(0x5A, 0xC3, 0x0F));
    Cv.Brush().SetColor(RGB(0x12, 0x34, 0xF0));
    Cv.Brush().SetStyle(TBrushStyle::bsSolid);
    Cv.Pen().SetWidth(1);
    Cv.Pen().SetStyle(TPenStyle::psSolid);
    Cv.Rectangle(3, 3, 30, 20);
    Cv.Ellipse(10, 5, 60, 45);
    Cv.SetPolyFillMode(TPolyFillMode::WINDING);
    Cv.Polygon({{32, 2}, {40, 40}, {20, 14}, {46, 14}, {24, 40}});
    Cv.Brush().SetStyle(TBrushStyle::bsDiagCross);
    Cv.Rectangle(0, 30, 25, 48);
    Cv.Pen().SetStyle(TPenStyle::psDot);
    // Dotted lines and hatches must fall on the same pixels in both passes; a pattern that carried
    // its phase over from earlier drawing would leave traces.
    Cv.MoveTo(0, 0);
    Cv.LineTo(63, 47);
    Cv.Polyline({{5, 40}, {60, 2}, {62, 30}, {1, 25}});
    Cv.Pen().SetStyle(TPenStyle::psSolid);
    Cv.Pen().SetWidth(5);
    Cv.MoveTo(2, 44);
    Cv.LineTo(60, 10);
    Cv.PolyBezier({{2, 2}, {60, 0}, {0, 46}, {62, 46}});
    TGeometricPen G;
    G.Width = 4;
    G.Color = RGB(0xFF, 0x00, 0x80);
    const auto Old = Cv.SelectGeometricPen(G);
    Cv.Pen().SetWidth(1);
    Cv.Polyline({{8, 8}, {50, 12}, {12, 40}});
    // Puts the former pen back, so that the next pass does not begin its rectangle with the
    // geometric pen.
    Cv.RestoreGeometricPen(Old);
  };
  DrawAll();
  // Without this check, drawing that changed nothing would pass the restore check below.
  EXPECT_NE(Pixels(Bm), Before);
  DrawAll();
  EXPECT_EQ(Pixels(Bm), Before);
}

INSTANTIATE_TEST_SUITE_P(Modes, PenModeRestore,
                         ::testing::Values(TPenMode::pmXor, TPenMode::pmNotXor, TPenMode::pmNot),
                         [](const auto& I) {
                           // Names the instances by mode instead of by number. Test names allow
                           // only letters, digits and underscores here.
                           return I.param == TPenMode::pmXor      ? "Xor"
                                  : I.param == TPenMode::pmNotXor ? "NotXor"
                                                                  : "Not";
                         });

TEST(PenModes, EveryModeIsItsBitwiseOperationOnTheTwentyFourBitColour) {
  struct Row {
    TPenMode Mode;
    std::uint32_t (*F)(std::uint32_t P, std::uint32_t D);
  };
  // P is the pen colour and D the pixel already there. The functions work on 32 bits, so ~ also
  // sets the top byte; the comparison masks the result with 0xFFFFFF. For pmWhite, 0xFFFFFFFF
  // becomes 0xFFFFFF.
  const Row Rows[] = {
      {TPenMode::pmBlack, [](std::uint32_t, std::uint32_t) { return 0u; }},
      {TPenMode::pmWhite, [](std::uint32_t, std::uint32_t) { return ~0u; }},
      {TPenMode::pmNop, [](std::uint32_t, std::uint32_t D) { return D; }},
      {TPenMode::pmNot, [](std::uint32_t, std::uint32_t D) { return ~D; }},
      {TPenMode::pmCopy, [](std::uint32_t P, std::uint32_t) { return P; }},
      {TPenMode::pmNotCopy, [](std::uint32_t P, std::uint32_t) { return ~P; }},
      {TPenMode::pmMergePenNot, [](std::uint32_t P, std::uint32_t D) { return P | ~D; }},
      {TPenMode::pmMaskPenNot, [](std::uint32_t P, std::uint32_t D) { return P & ~D; }},
      {TPenMode::pmMergeNotPen, [](std::uint32_t P, std::uint32_t D) { return ~P | D; }},
      {TPenMode::pmMaskNotPen, [](std::uint32_t P, std::uint32_t D) { return ~P & D; }},
      {TPenMode::pmMerge, [](std::uint32_t P, std::uint32_t D) { return P | D; }},
      {TPenMode::pmNotMerge, [](std::uint32_t P, std::uint32_t D) { return ~(P | D); }},
      {TPenMode::pmMask, [](std::uint32_t P, std::uint32_t D) { return P & D; }},
      {TPenMode::pmNotMask, [](std::uint32_t P, std::uint32_t D) { return ~(P & D); }},
      {TPenMode::pmXor, [](std::uint32_t P, std::uint32_t D) { return P ^ D; }},
      {TPenMode::pmNotXor, [](std::uint32_t P, std::uint32_t D) { return ~(P ^ D); }},
  };
  const TColor Pen = RGB(0xA5, 0x3C, 0x0F);
  for (const Row& R : Rows) {
    SCOPED_TRACE(int(R.Mode));
    TBitmap Bm;
    Bm.SetSize(12, 10);
    FillNoise(Bm, 3);
    const std::vector<TColor> Before = Pixels(Bm);
    TCanvas& Cv = Bm.Canvas();
    Cv.Pen().SetMode(R.Mode);
    Cv.Pen().SetColor(Pen);
    // The brush has the pen's colour, so outline and inside must follow the same formula and one
    // expectation fits every pixel.
    Cv.Brush().SetColor(Pen);
    Cv.Rectangle(0, 0, 12, 10);  // outline and fill: every pixel once
    const std::vector<TColor> After = Pixels(Bm);
    for (std::size_t i = 0; i < After.size(); ++i) {
      ASSERT_EQ(std::uint32_t(After[i]),
                R.F(std::uint32_t(Pen), std::uint32_t(Before[i])) & 0xFFFFFF)
          << "pixel " << i;
    }
  }
}

TEST_F(CanvasTest, PenStylesDashDotAndClear) {
  C().Pen().SetStyle(TPenStyle::psDot);
  C().MoveTo(0, 1);
  C().LineTo(40, 1);
  // A dot is 3 pixels on and 3 off, and the pattern starts at the line's first point.
  EXPECT_EQ(Ascii(C(), Rect(0, 1, 12, 2), clBlack), "###...###...\n");
  C().Pen().SetStyle(TPenStyle::psDash);
  C().MoveTo(0, 3);
  C().LineTo(40, 3);
  // A dash is 18 pixels on and 6 off, so the next one begins at column 24.
  EXPECT_EQ(Ascii(C(), Rect(0, 3, 26, 4), clBlack), "##################......##\n");
  C().Pen().SetStyle(TPenStyle::psClear);
  C().MoveTo(0, 5);
  C().LineTo(40, 5);
  EXPECT_EQ(CountInk(C(), Rect(0, 5, 40, 6), clBlack), 0);
}

TEST_F(CanvasTest, WidePenIsCentredOnTheLine) {
  C().Pen().SetWidth(5);
  C().MoveTo(10, 15);
  C().LineTo(30, 15);
  for (int Y = 10; Y < 20; ++Y) {
    SCOPED_TRACE(Y);
    // Width 5 reaches two pixels to either side of row 15, which gives rows 13 to 17.
    EXPECT_EQ(C().Pixel(20, Y), (Y >= 13 && Y <= 17) ? clBlack : clWhite);
  }
  // A wide rectangle frame straddles the 1-pixel outline.
  C().Brush().SetColor(clWhite);
  C().FillRect(Rect(0, 0, 40, 30));
  C().Pen().SetWidth(3);
  C().Brush().SetColor(clLime);
  C().Rectangle(10, 10, 20, 20);
  // The thin outline would be at columns 10 and 19. Width 3 adds one on either side, so ink covers
  // 9 to 11 and 18 to 20, in a view that starts at column 8.
  EXPECT_EQ(Ascii(C(), Rect(8, 14, 23, 15), clBlack), ".###......###..\n");
  EXPECT_EQ(C().Pixel(15, 15), clLime);
}

TEST_F(CanvasTest, BrushHatchesAndClearBrush) {
  C().Pen().SetStyle(TPenStyle::psClear);
  C().Brush().SetColor(clBlue);
  C().Brush().SetStyle(TBrushStyle::bsHorizontal);
  C().FillRect(Rect(0, 0, 16, 16));
  // Hatch lines every 8 rows, the rows between left alone.
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 16, 16), clBlue), 2 * 16);
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 16, 1), clBlue), 16);
  C().Brush().SetStyle(TBrushStyle::bsFDiagonal);
  C().Brush().SetColor(clRed);
  C().FillRect(Rect(20, 0, 36, 16));
  // Forward diagonal: top-left to bottom-right.
  EXPECT_EQ(C().Pixel(24, 0), clRed);
  EXPECT_EQ(C().Pixel(25, 1), clRed);
  EXPECT_EQ(C().Pixel(23, 1), clWhite);
  // Each of the 16 rows crosses two diagonals.
  EXPECT_EQ(CountInk(C(), Rect(20, 0, 36, 16), clRed), 32);
}

TEST_F(CanvasTest, BrushBitmapTilesFromTheCanvasOriginAndFrameRectFrames) {
  TBitmap Tile;
  Tile.SetSize(2, 2);
  Tile.Canvas().SetPixel(0, 0, clBlue);  // the other three stay white
  C().Brush().SetBitmap(&Tile);
  C().FillRect(Rect(3, 3, 9, 9));
  // The tile is anchored at the canvas's (0, 0), not at the rectangle.
  EXPECT_EQ(C().Pixel(4, 4), clBlue);
  EXPECT_EQ(C().Pixel(3, 3), clWhite);
  // Blue falls on even columns and rows. Within 3 to 8 these are 4, 6 and 8, so 3 * 3 pixels.
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 40, 30), clBlue), 9);
  // The canvas belongs to the fixture and outlives Tile, so the brush is detached from the tile
  // before the test ends.
  C().Brush().SetBitmap(nullptr);
  C().Brush().SetColor(clGreen);
  // Draws a frame one pixel wide in the brush's colour, without the pen, and leaves the inside as
  // it is.
  C().FrameRect(Rect(20, 20, 25, 23));
  EXPECT_EQ(Ascii(C(), Rect(19, 19, 26, 24), clGreen),
            ".......\n.#####.\n.#...#.\n.#####.\n.......\n");
}

TEST_F(CanvasTest, ClipRegionLimitsEveryDrawingCall) {
  const TRegion R = TRegion::Rectangle(Rect(10, 10, 20, 15));
  C().SelectClipRgn(&R);
  EXPECT_EQ(C().ClipRect(), Rect(10, 10, 20, 15));
  // This call and the next four all reach beyond the clip or lie outside it, so a primitive that
  // ignores the clip leaves a mark that the loop below finds.
  C().Brush().SetColor(clBlue);
  C().FillRect(Rect(0, 0, 40, 30));
  C().Ellipse(0, 0, 40, 30);
  C().MoveTo(0, 12);
  C().LineTo(40, 12);
  C().SetPixel(5, 5, clRed);
  C().TextOut(0, 11, "WWWWWWWW");
  for (int Y = 0; Y < 30; ++Y) {
    for (int X = 0; X < 40; ++X) {
      // PtInRect leaves out the right and bottom edges, which matches the pixels that the clip
      // rectangle covers.
      if (!PtInRect(Rect(10, 10, 20, 15), {X, Y})) {
        ASSERT_EQ(C().Pixel(X, Y), clWhite) << X << "," << Y;
      }
    }
  }
  // Shows that the clip still lets drawing through; a canvas that painted nothing would satisfy
  // the loop above.
  EXPECT_EQ(C().Pixel(15, 10), clBlue);
  C().SelectClipRgn(nullptr);
  EXPECT_EQ(C().ClipRect(), Rect(0, 0, 40, 30));
  // The same call as before, now with the clip gone, so this time the pixel must change.
  C().SetPixel(5, 5, clRed);
  EXPECT_EQ(C().Pixel(5, 5), clRed);
}

TEST_F(CanvasTest, DrawSkipsTheTransparentColourAndStretchDrawPicksNearestPixels) {
  TBitmap Sprite;
  Sprite.SetSize(4, 4);
  Sprite.Canvas().Brush().SetColor(clFuchsia);
  Sprite.Canvas().FillRect(Rect(0, 0, 4, 4));
  Sprite.Canvas().Brush().SetColor(clBlue);
  Sprite.Canvas().FillRect(Rect(1, 1, 3, 3));
  C().Brush().SetColor(clLime);
  C().FillRect(Rect(0, 0, 40, 30));
  Sprite.SetTransparent(true);  // automatic: the bottom-left pixel's colour
  EXPECT_EQ(Sprite.TransparentColor(), clFuchsia);
  C().Draw(10, 10, Sprite);
  // The sprite's corner is fuchsia, the transparent colour, so the lime below stays; (11, 11)
  // falls on the blue middle.
  EXPECT_EQ(C().Pixel(10, 10), clLime);
  EXPECT_EQ(C().Pixel(11, 11), clBlue);
  Sprite.SetTransparent(false);
  C().Draw(20, 10, Sprite);
  EXPECT_EQ(C().Pixel(20, 10), clFuchsia);

  TBitmap Checker;
  Checker.SetSize(2, 2);
  Checker.Canvas().SetPixel(0, 0, clBlack);
  Checker.Canvas().SetPixel(1, 0, clWhite);
  Checker.Canvas().SetPixel(0, 1, clWhite);
  Checker.Canvas().SetPixel(1, 1, clBlack);
  C().StretchDraw(Rect(0, 0, 6, 6), Checker);
  EXPECT_EQ(Ascii(C(), Rect(0, 0, 6, 6), clBlack),
            "###...\n###...\n###...\n...###\n...###\n...###\n");
  // Every source pixel becomes a 3 x 3 block, so two white ones give 18. With the 18 black ones
  // that accounts for all 36, leaving no room for mixed colours.
  EXPECT_EQ(CountInk(C(), Rect(0, 0, 6, 6), clWhite), 18);  // no blended colours
}

TEST_F(CanvasTest, CopyRectWithinOneCanvasReadsTheOriginalPixels) {
  FillNoise(B, 11);
  std::vector<TColor> Src;
  // Taken before the copy, as the target covers columns 5 to 24 and overwrites most of the source.
  // A plain copy from left to right would read column 5 after changing it and repeat the first
  // five pixels.
  for (int X = 0; X < 20; ++X) Src.push_back(C().Pixel(X, 5));
  C().CopyRect(Rect(5, 5, 25, 6), C(), Rect(0, 5, 20, 6));  // overlapping, to the right
  for (int X = 0; X < 20; ++X) EXPECT_EQ(C().Pixel(X + 5, 5), Src[std::size_t(X)]) << X;
  C().SetCopyMode(TCopyMode::cmSrcInvert);
  // Both values are read first, because the copy replaces the target with source XOR target.
  const TColor D = C().Pixel(30, 20), S = C().Pixel(0, 0);
  C().CopyRect(Rect(30, 20, 31, 21), C(), Rect(0, 0, 1, 1));
  EXPECT_EQ(C().Pixel(30, 20), D ^ S);
}

TEST_F(CanvasTest, ScanLineRowsAndTheCanvasSeeTheSamePixels) {
  Byte* Row = B.ScanLine(3);
  auto* Px = reinterpret_cast<TRGBTriple*>(Row);
  // Written straight into the row's memory; the canvas has to show it without any call that
  // announces the change.
  Px[7] = {0x10, 0x20, 0x30};  // B, G, R
  EXPECT_EQ(C().Pixel(7, 3), RGB(0x30, 0x20, 0x10));
  C().SetPixel(8, 3, RGB(1, 2, 3));
  EXPECT_EQ(Px[8].R, 1);
  EXPECT_EQ(Px[8].G, 2);
  EXPECT_EQ(Px[8].B, 3);
  C().TextOut(0, 0, "x");  // the text painter is open now; rows must stay the live pixels
  // The row is fetched again after the text call instead of using the earlier pointer.
  Px = reinterpret_cast<TRGBTriple*>(B.ScanLine(3));
  Px[9] = {0, 0, 0xFF};
  EXPECT_EQ(C().Pixel(9, 3), clRed);
  C().MoveTo(0, 20);
  C().LineTo(10, 20);
  // The opposite direction: the canvas drew a black line, and the row must show red going from 255
  // to 0.
  EXPECT_EQ(reinterpret_cast<const TRGBTriple*>(B.ScanLine(20))[4].R, 0);
  // Rows run from 0 to Height() - 1, so with 30 rows the number 30 is already out of range.
  EXPECT_THROW((void)B.ScanLine(30), EInvalidGraphic);
  EXPECT_THROW((void)B.ScanLine(-1), EInvalidGraphic);
}

TEST(Canvas8Bit, DrawingMapsToTheNearestPaletteEntry) {
  TBitmap Bm;
  Bm.SetPixelFormat(TPixelFormat::pf8bit);
  Bm.SetSize(20, 10);
  // In the grey palette the index equals the brightness, which lets the checks below read indices
  // as grey values.
  EXPECT_EQ(Bm.ScanLine(0)[0], 255);  // white in the grey ramp
  TCanvas& Cv = Bm.Canvas();
  Cv.Pen().SetColor(clBlack);
  Cv.Brush().SetColor(RGB(100, 100, 100));
  Cv.Rectangle(2, 2, 12, 8);
  EXPECT_EQ(Bm.ScanLine(2)[2], 0);
  EXPECT_EQ(Bm.ScanLine(4)[5], 100);
  EXPECT_EQ(Bm.ScanLine(0)[0], 255);
  Cv.SetPixel(15, 5, RGB(201, 199, 200));
  // Squared distance to grey 200 is 1 + 1 + 0 = 2, while 199 and 201 are both at 5.
  EXPECT_EQ(Bm.ScanLine(5)[15], 200);
  Bm.ScanLine(9)[19] = 7;  // written through the row, seen by the canvas
  EXPECT_EQ(Cv.Pixel(19, 9), RGB(7, 7, 7));
  Cv.Pen().SetMode(TPenMode::pmXor);
  Cv.Pen().SetColor(clWhite);
  Cv.MoveTo(0, 9);
  Cv.LineTo(20, 9);
  // The XOR works on colours, not on indices: grey 7 XOR white is grey 248, which is then mapped
  // to index 248. LineTo(20, 9) still reaches column 19, as just the end point is left out.
  EXPECT_EQ(Bm.ScanLine(9)[19], 255 - 7);
  Cv.TextOut(0, 0, "Hi");  // text on an 8-bit picture goes through the same mapping
  Bm.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_EQ(Bm.Canvas().Pixel(5, 4), RGB(100, 100, 100));
}

}  // namespace
}  // namespace platform
