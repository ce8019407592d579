// The arithmetic under the mouse: grid and edge snapping, the Shift constraints and the rotation
// step, row by row.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/CadTestSupport.h"
#include "interaction/InteractionPriv.h"

namespace cad {
namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(SnapArithmetic, GridAxisSnapsToTheNearestLineWithinTheSnapDistance) {
  struct Row {
    const char* Label;
    int V;
    double Grid;
    int SP;
    int Want;
    bool Snapped;
  };
  const Row Rows[] = {
      {"just past a line", 23, 20, 4, 20, true},
      {"outside the distance", 27, 20, 4, 27, false},
      {"just before a line", 17, 20, 4, 20, true},
      {"the distance itself does not snap", 16, 20, 4, 16, false},
      {"on a line", 40, 20, 4, 40, true},
      {"negative side", -22, 20, 4, -20, true},
      // 15/10 = 1.5 rounds to the even 2: the line at 20 is taken, not the one at 10.
      {"half way ties to the even line above", 15, 10, 6, 20, true},
      // 25/10 = 2.5 rounds to the even 2: the line at 20.
      {"half way ties to the even line below", 25, 10, 6, 20, true},
      {"fractional grid", 26, 12.5, 4, 25, true},
      // 3 * 12.5 = 37.5, which rounds to the even 38.
      {"line between pixels rounds to even", 37, 12.5, 4, 38, true},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    // A copy, because SnapAxis changes its argument in place; the check after the call also shows
    // that an unsnapped value is left alone, as 27 is.
    int V = R.V;
    EXPECT_EQ(detail::SnapAxis(V, R.Grid, R.SP), R.Snapped);
    EXPECT_EQ(V, R.Want);
  }
}

// SnapRect tests the corners of R but moves the mouse position. The correction is subtracted on
// each axis by itself, so X may follow the right side (100 - 1 = 99) while Y follows the bottom
// (100 - 3 = 97).
TEST(SnapArithmetic, SnapRectTakesTheStrictlySmallestCorrectionPerAxis) {
  struct Row {
    const char* Label;
    TRect R;
    TPoint Mouse, Want;
  };
  const Row Rows[] = {
      // X: left 23 -> 20 (3), right 61 -> 60 (1); Y: top 47 no, bottom 83 -> 80 (3).
      {"nearest corner per axis", {23, 47, 61, 83}, {100, 100}, {99, 97}},
      // The left corners need 2, the right ones -2: of equal sizes the first one noted stays.
      {"equal corrections keep the first corner's", {22, 50, 58, 70}, {10, 10}, {8, 10}},
      {"no corner snaps", {30, 30, 50, 50}, {5, 6}, {5, 6}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    // A fresh drawing keeps its default grid, and the rows depend on it: lines at 20, 60 and 80,
    // none within reach of 30, 50 or 70.
    TZiVAD Cad;
    int X = R.Mouse.X, Y = R.Mouse.Y;
    Cad.SnapRect(R.R, X, Y);
    EXPECT_EQ((TPoint{X, Y}), R.Want);
  }
}

TEST(SnapArithmetic, ShapeEdgesPullAPointByTheSmallerCorrection) {
  TZiVAD Cad;
  // The edges at 100 and 200 are also multiples of 20, so with grid snapping on the first three
  // rows could pass without any shape edge taking part.
  Cad.SetSnap(false);
  Cad.SetSnapShape(true);
  test::AddBox(Cad, "A", 100, 100, 200, 150);
  test::AddBox(Cad, "B", 203, 100, 260, 150);
  // No shape is active while snapping, whatever adding the boxes left behind.
  Cad.ActiveShape = nullptr;
  struct Row {
    const char* Label;
    TPoint P, Want;
    bool Snapped;
  };
  const Row Rows[] = {
      {"left edge", {102, 120}, {100, 120}, true},
      // A's right edge is 1 away, B's left edge 2 away: the smaller wins.
      {"two edges, the nearer one", {201, 120}, {200, 120}, true},
      {"top edge", {150, 97}, {150, 100}, true},
      {"outside every band", {150, 125}, {150, 125}, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    int X = R.P.X, Y = R.P.Y;
    EXPECT_EQ(Cad.SnapPoint(X, Y), R.Snapped);
    EXPECT_EQ((TPoint{X, Y}), R.Want);
  }
}

// Ref is the fixed start and P the mouse. A line drops its smaller offset. A box takes the smaller
// offset as its side and keeps each axis's sign: (20, -50) from (10, 10) is 10 across and 60 up,
// so the side is 10 and the corner (20, 0).
TEST(ShiftConstraints, DrawingKeepsLinesAxisParallelAndBoxesSquare) {
  struct Row {
    const char* Label;
    bool Square;
    TPoint P, Ref, Want;
  };
  const Row Rows[] = {
      {"steep line turns vertical", false, {13, 40}, {10, 10}, {10, 40}},
      {"flat line turns horizontal", false, {40, 13}, {10, 10}, {40, 10}},
      {"a tie gives horizontal", false, {20, 20}, {10, 10}, {20, 10}},
      {"wide box squares on its height", true, {70, 30}, {10, 10}, {30, 30}},
      {"tall box squares on its width, upwards", true, {20, -50}, {10, 10}, {20, 0}},
      {"box to the upper left", true, {-30, -10}, {10, 10}, {-10, -10}},
      {"no width becomes one pixel", true, {10, 50}, {10, 10}, {11, 11}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    const TPoint Got =
        R.Square ? detail::ConstrainSquare(R.P, R.Ref) : detail::ConstrainAxisParallel(R.P, R.Ref);
    EXPECT_EQ(Got, R.Want);
  }
}

// F is the fixed corner. The axis with the smaller offset keeps its coordinate and the other is
// set to the same distance on the mouse's side, rounded: (-20, 45) gives (-20, 20).
TEST(ShiftConstraints, ResizeDiagonalFollowsTheMouseSide) {
  struct Row {
    const char* Label;
    TMyPoint P, F, Want;
  };
  const Row Rows[] = {
      {"lower right", {50, 30}, {0, 0}, {30, 30}},
      {"upper right (a box entered bottom-up)", {50, -30}, {0, 0}, {30, -30}},
      {"lower left", {-20, 45}, {0, 0}, {-20, 20}},
      {"upper left", {-40, -10}, {0, 0}, {-10, -10}},
      // 12.5 rounds to the even 12.
      {"rounded to even", {12.5f, 20}, {0, 0}, {12.5f, 12}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    EXPECT_EQ(detail::ConstrainDiagonal(R.P, R.F), R.Want);
  }
}

// The sweep is first brought to the short way round, then rounded to whole steps. From 350 to 20
// the plain difference is -330, taken as +30, which is two steps of 15.
TEST(RotationStep, SweepsSnapTheShortWayRound) {
  struct Row {
    const char* Label;
    double FromDeg, ToDeg;
    int Step;
    double WantDeg;
  };
  const Row Rows[] = {
      {"37 degrees in steps of 15", 0, 37, 15, 30},
      {"38 degrees in steps of 15", 0, 38, 15, 45},
      // Direction 359 is one degree short of the start: -1 snaps to 0, not to 357.
      {"just under a full turn, step 7", 0, 359, 7, 0},
      {"just under a full turn backwards, step 7", 359, 0, 7, 0},
      {"across the axis, step 15", 350, 20, 15, 30},
  };
  TZiVAD Cad;
  TMyRectangle S(&Cad);
  const TMyPoint C{100, 100};
  // Points lie on a circle of radius 50 around C. Their Single coordinates make the measured angle
  // slightly inexact, but snapping to a whole step removes that, which allows the tight tolerance
  // below.
  auto At = [&](double Deg) {
    return TMyPoint{Single(C.X + 50 * std::cos(Deg * Pi / 180)),
                    Single(C.Y + 50 * std::sin(Deg * Pi / 180))};
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    // The step must be set before RotationAngle is called, since the shape gets it from its
    // drawing.
    Cad.SetRotateConstraintDegree(R.Step);
    const double Got = double(S.RotationAngle(At(R.FromDeg), At(R.ToDeg), C)) * 180 / Pi;
    EXPECT_NEAR(Got, R.WantDeg, 1e-6);
  }
  // A negative step does not take effect: the last row set 15, and 15 is still read back.
  Cad.SetRotateConstraintDegree(-3);
  EXPECT_EQ(Cad.RotateConstraintDegree(), 15);
}

}  // namespace
}  // namespace cad
