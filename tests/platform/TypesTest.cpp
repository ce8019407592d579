/*
 * Pins exact results for rounding doubles to int, for rectangle arithmetic and for turning system
 * colours into RGB. The rounding and rectangle tests work on plain values only. The colour test
 * swaps the application-wide palette, so it has to put the old one back for whatever runs later in
 * the process.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/Types.h"

namespace platform {
namespace {

struct RoundRow {
  const char* Label;
  double In;
  int Out;
};

TEST(Round, NearestWithTiesToEvenAndSaturation) {
  const double Inf = std::numeric_limits<double>::infinity();
  // Adding a half and flooring would fail here: 2.5 would give 3 instead of the even 2, and
  // 0.49999999999999994 + 0.5 is already 1.0 in double arithmetic. Converting NaN or an
  // out-of-range double straight to int is undefined in C++, so those rows need explicit handling.
  const RoundRow Rows[] = {
      {"half to even zero", 0.5, 0},
      {"one and a half up", 1.5, 2},
      {"two and a half down", 2.5, 2},
      {"negative half", -0.5, 0},
      {"negative one and a half", -1.5, -2},
      {"negative two and a half", -2.5, -2},
      {"just above half", 0.5000001, 1},
      {"just below half", 2.4999999, 2},
      {"negative just below", -2.5000001, -3},
      {"nan is zero", std::nan(""), 0},
      {"+inf saturates", Inf, INT_MAX},
      {"-inf saturates", -Inf, INT_MIN},
      {"above int range", 1e12, INT_MAX},
      {"below int range", -1e12, INT_MIN},
      {"largest int", 2147483647.0, INT_MAX},
      {"just below largest", 2147483646.5, 2147483646},
      {"negative whole", -3.0, -3},
      {"small negative", -0.3, 0},
      {"negative towards down", -0.7, -1},
      {"smallest int", -2147483647.0, -2147483647},
      {"largest double below a half", 0.49999999999999994, 0},
      {"int's very end", -2147483648.0, INT_MIN},
      {"half beyond the largest int", 2147483647.5, INT_MAX},
      {"far tie", 1073741824.5, 1073741824},
  };
  for (const RoundRow& R : Rows) {
    SCOPED_TRACE(R.Label);
    EXPECT_EQ(Round(R.In), R.Out);
  }
}

TEST(Rects, IntersectUnionAndNormalize) {
  TRect R;
  EXPECT_TRUE(IntersectRect(R, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_EQ(R, Rect(5, 5, 10, 10));
  // Touching edges do not overlap: the right edge is outside.
  EXPECT_FALSE(IntersectRect(R, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  // R still held (5, 5, 10, 10), so a failed intersection must overwrite its output, not leave it
  // alone.
  EXPECT_EQ(R, TRect{});
  EXPECT_TRUE(UnionRect(R, Rect(0, 0, 0, 0), Rect(3, 4, 5, 6)));  // the empty one is ignored
  EXPECT_EQ(R, Rect(3, 4, 5, 6));
  // Both pairs are reversed, so left swaps with right and top with bottom.
  EXPECT_EQ(NormalizeRect(Rect(10, 8, 2, 3)), Rect(2, 3, 10, 8));
  EXPECT_TRUE(PtInRect(Rect(0, 0, 2, 2), {1, 1}));
  EXPECT_FALSE(PtInRect(Rect(0, 0, 2, 2), {2, 1}));
}

TEST(Colors, SystemColoursResolveFromThePalette) {
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(TColor(0x7F123456)), 0x123456);  // the high byte goes
  QPalette P = QApplication::palette();
  const QPalette Saved = P;
  P.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
  P.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 100, 50));
  QApplication::setPalette(P);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(200, 100, 50));
  // EXPECT failures don't leave the test, so this restore is reached even when a check above
  // fails; an ASSERT there could skip it.
  QApplication::setPalette(Saved);
  // Indices the palette has no role for come from the fixed table; none is left unresolved.
  EXPECT_FALSE(IsSystemColor(ColorToRGB(SystemColor(12))));
  EXPECT_FALSE(IsSystemColor(ColorToRGB(SystemColor(250))));
}

}  // namespace
}  // namespace platform
