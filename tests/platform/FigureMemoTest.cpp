// The canvas's memo of figures drawn before: a figure drawn again gives the pixels a canvas
// without the memo gives, whatever changed between the draws, and the memo stays in its budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::FillNoise;
using testing::Pixels;

// How one figure is drawn through a path.
struct Drawing {
  bool Geometric = true;  // else the canvas pen, Width wide
  int Width = 3;
  TPenStyle Style = TPenStyle::psSolid;
  TPenEndCap Cap = TPenEndCap::Flat;
  TPenJoin Join = TPenJoin::Mitre;
  bool Closed = true;
  bool Filled = true;
  TPolyFillMode Fill = TPolyFillMode::WINDING;
  int Scale = 1;
  TPoint Origin{0, 0};
  bool Clipped = false;
  int Shift = 0;  // the figure's first point moved right by this
  TPenMode Mode = TPenMode::pmCopy;
  TPoint Centre{40, 40};
  int Radius = 30;
};

// A {13/5} star: sharp corners (mitres and bevels differ) and areas of winding numbers 1 to 5
// (the fill rules differ), 13 points.
std::vector<TPoint> Star(const Drawing& D) {
  std::vector<TPoint> P;
  for (int k = 0; k < 13; ++k) {
    const double A = 2 * std::numbers::pi * ((5 * k) % 13) / 13.0;
    P.push_back({D.Centre.X + int(std::lround(D.Radius * std::sin(A))),
                 D.Centre.Y - int(std::lround(D.Radius * std::cos(A)))});
  }
  P[0].X += D.Shift;
  return P;
}

void DrawFigure(TCanvas& C, const Drawing& D) {
  C.SetDeviceScale(D.Scale);
  C.SetOrigin(D.Origin);
  const TRegion Clip = TRegion::Rectangle(Rect(20, 10, 55, 70));
  C.SelectClipRgn(D.Clipped ? &Clip : nullptr);
  C.Pen().SetMode(D.Mode);
  C.Pen().SetColor(clNavy);
  C.Pen().SetWidth(D.Width);
  C.Pen().SetStyle(D.Style);
  C.Brush().SetColor(clYellow);
  C.Brush().SetStyle(D.Filled ? TBrushStyle::bsSolid : TBrushStyle::bsClear);
  C.SetPolyFillMode(D.Fill);
  std::optional<TGeometricPen> Old;
  if (D.Geometric) Old = C.SelectGeometricPen({D.Style, D.Width, clNavy, D.Cap, D.Join});
  C.BeginPath();
  if (D.Closed) {
    C.Polygon(Star(D));
  } else {
    C.Polyline(Star(D));
  }
  C.EndPath();
  if (D.Closed) {
    C.StrokeAndFillPath();
  } else {
    C.StrokePath();
  }
  if (D.Geometric) C.RestoreGeometricPen(Old);
  C.SelectClipRgn(nullptr);
}

TEST(FigureMemo, AFigureDrawnAgainGivesThePixelsOfACanvasWithoutTheMemo) {
  struct Row {
    std::string Name;
    Drawing Then, Now;
    // Whether the later draws are of a figure the memo may keep (an XOR paint is not).
    bool Kept = true;
  };
  const Drawing B;
  auto With = [&](auto Change) {
    Drawing D = B;
    Change(D);
    return D;
  };
  const std::vector<Row> Rows = {
      {"the same figure", B, B},
      {"a point moved by one pixel", B, With([](Drawing& D) { D.Shift = 1; })},
      {"a wider pen", B, With([](Drawing& D) { D.Width = 4; })},
      {"bevel joins", B, With([](Drawing& D) { D.Join = TPenJoin::Bevel; })},
      {"square caps on an open figure", With([](Drawing& D) { D.Closed = false; }),
       With([](Drawing& D) {
         D.Closed = false;
         D.Cap = TPenEndCap::Square;
       })},
      {"an open figure", B, With([](Drawing& D) { D.Closed = false; })},
      {"a dashed pen", B, With([](Drawing& D) { D.Style = TPenStyle::psDash; })},
      {"round joins", B, With([](Drawing& D) { D.Join = TPenJoin::Round; })},
      {"the canvas pen", B, With([](Drawing& D) { D.Geometric = false; })},
      {"a 1-pixel pen", B, With([](Drawing& D) { D.Width = 1; })},
      {"no pen", B, With([](Drawing& D) { D.Style = TPenStyle::psClear; })},
      {"the alternate fill rule", B, With([](Drawing& D) { D.Fill = TPolyFillMode::ALTERNATE; })},
      {"a brush where there was none", With([](Drawing& D) { D.Filled = false; }), B},
      {"a device scale of 2", B, With([](Drawing& D) { D.Scale = 2; })},
      {"another window origin (a partial repaint)", B, With([](Drawing& D) {
         D.Origin = {17, -9};
       })},
      {"a clip region", B, With([](Drawing& D) { D.Clipped = true; })},
      {"an XOR pen", B, With([](Drawing& D) {
         D.Mode = TPenMode::pmXor;
         D.Shift = 2;
       }),
       false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitmap WithMemo, Without;
    for (TBitmap* Bm : {&WithMemo, &Without}) Bm->SetSize(90, 90);
    Without.Canvas().SetFigureMemoBudget(0);
    const Drawing Steps[6] = {R.Then, R.Then, R.Then, R.Now, R.Now, R.Now};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      // A fresh background each time, so that each picture shows only this draw's pixels.
      for (TBitmap* Bm : {&WithMemo, &Without}) FillNoise(*Bm, unsigned(5 + i));
      DrawFigure(WithMemo.Canvas(), Steps[i]);
      DrawFigure(Without.Canvas(), Steps[i]);
      ASSERT_EQ(Pixels(WithMemo), Pixels(Without));
      // The figure is kept once drawn twice, so the third draw took it from the memo.
      if (i == 1) {
        EXPECT_GT(WithMemo.Canvas().FigureMemoBytes(), 0u);
      }
    }
    EXPECT_EQ(Without.Canvas().FigureMemoBytes(), 0u);
    if (!R.Kept) {
      // Only the figure drawn in copy mode is kept.
      TBitmap Again;
      Again.SetSize(90, 90);
      DrawFigure(Again.Canvas(), R.Then);
      DrawFigure(Again.Canvas(), R.Then);
      EXPECT_EQ(WithMemo.Canvas().FigureMemoBytes(), Again.Canvas().FigureMemoBytes());
    }
  }
}

TEST(FigureMemo, KeepsWithinItsBudgetAndFreesAllWhenTurnedOff) {
  constexpr std::size_t Budget = 64 * 1024;
  TBitmap WithMemo, Without;
  for (TBitmap* Bm : {&WithMemo, &Without}) Bm->SetSize(300, 300);
  WithMemo.Canvas().SetFigureMemoBudget(Budget);
  Without.Canvas().SetFigureMemoBudget(0);
  std::size_t Most = 0;
  // Two rounds over 150 figures, each drawn twice a round: far more than the budget holds.
  for (int Round = 0; Round < 2; ++Round) {
    for (int k = 0; k < 150; ++k) {
      Drawing D;
      D.Centre = {40 + (k * 37) % 220, 40 + (k * 53) % 220};
      D.Radius = 12 + k % 25;
      D.Width = 1 + k % 4;
      for (int Twice = 0; Twice < 2; ++Twice) {
        DrawFigure(WithMemo.Canvas(), D);
        DrawFigure(Without.Canvas(), D);
      }
      Most = std::max(Most, WithMemo.Canvas().FigureMemoBytes());
    }
  }
  EXPECT_GT(Most, Budget / 2);
  EXPECT_LE(Most, Budget);
  EXPECT_EQ(Pixels(WithMemo), Pixels(Without));
  WithMemo.Canvas().SetFigureMemoBudget(Budget / 4);
  EXPECT_LE(WithMemo.Canvas().FigureMemoBytes(), Budget / 4);
  WithMemo.Canvas().SetFigureMemoBudget(0);
  EXPECT_EQ(WithMemo.Canvas().FigureMemoBytes(), 0u);
}

// A budget meant as "no limit", and one too small for any figure.
TEST(FigureMemo, AnyBudgetGivesThePixelsAndStaysWithinIt) {
  for (const std::size_t Budget : {SIZE_MAX, std::size_t(1) << 20, std::size_t(300)}) {
    SCOPED_TRACE(Budget);
    TBitmap WithMemo, Without;
    for (TBitmap* Bm : {&WithMemo, &Without}) Bm->SetSize(90, 90);
    WithMemo.Canvas().SetFigureMemoBudget(Budget);
    Without.Canvas().SetFigureMemoBudget(0);
    for (int i = 0; i < 3; ++i) {
      DrawFigure(WithMemo.Canvas(), Drawing{});
      DrawFigure(Without.Canvas(), Drawing{});
    }
    EXPECT_EQ(Pixels(WithMemo), Pixels(Without));
    EXPECT_LE(WithMemo.Canvas().FigureMemoBytes(), Budget);
    // What it holds for one figure and its doorkeeper is a few tens of kilobytes at most.
    EXPECT_LT(WithMemo.Canvas().FigureMemoBytes(), std::size_t(1) << 19);
    if (Budget > 1000) {
      EXPECT_GT(WithMemo.Canvas().FigureMemoBytes(), 0u);
    }
  }
}

}  // namespace
}  // namespace platform
