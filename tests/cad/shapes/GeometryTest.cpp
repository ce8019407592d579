// Free geometry functions: rounding, distances, rotation, angle normalisation, side tests,
// point arrays and axis-parallel step lists.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "cad/Geometry.h"

using namespace cad;

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

TEST(GeometryTest, RoundPointRoundsHalvesToEven) {
  struct Row {
    const char* Label;
    TMyPoint In;
    TPoint Out;
  };
  // Only exact ties go to the even neighbour, on both sides of zero: 2.5 gives 2 while 3.5 gives
  // 4, and -0.5 gives 0. Adding a half and truncating would turn 2.5 into 3 and fail the first
  // row.
  const Row Rows[] = {
      {"positive halves", {2.5f, 3.5f}, {2, 4}},
      {"negative halves", {-2.5f, -0.5f}, {-2, 0}},
      {"just past a half", {2.5001f, -2.5001f}, {3, -3}},
      {"whole numbers", {7, -7}, {7, -7}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    EXPECT_EQ(RoundPoint(R.In), R.Out);
  }
}

TEST(GeometryTest, RectangleHelpers) {
  // Each edge is rounded on its own with ties to even, so 0.5 and 2.5 go down to 0 and 2 while 1.5
  // and 3.5 go up to 2 and 4.
  EXPECT_EQ(RoundMyRect(TMyRect{0.5f, 1.5f, 2.5f, 3.5f}), Rect(0, 2, 2, 4));
  // Normalised whichever corner comes first.
  EXPECT_EQ(RectOfPoints(Point(10, 2), Point(3, 8)), Rect(3, 2, 10, 8));
  // The amount applies to all four edges, so a width of 10 grown by 3 becomes 16; a negative
  // amount shrinks the rectangle in the same way.
  EXPECT_EQ(InflatedRect(Rect(10, 10, 20, 20), 3), Rect(7, 7, 23, 23));
  EXPECT_EQ(InflatedRect(Rect(10, 10, 20, 20), -2), Rect(12, 12, 18, 18));
  // Growing past the int range fails; the rectangle comes back unchanged.
  EXPECT_EQ(InflatedRect(Rect(INT_MIN + 1, 0, 5, 5), 4), Rect(INT_MIN + 1, 0, 5, 5));
  TMyRect R{1, 2, 3, 4};
  // The rectangle is changed in place. Both X edges move by 10 and both Y edges by -2, which keeps
  // its size.
  OffsetMyRect(R, 10, -2);
  EXPECT_EQ(R, (TMyRect{11, 0, 13, 2}));
  EXPECT_EQ(ToMyPoint(Point(-3, 4)), (TMyPoint{-3, 4}));
}

TEST(GeometryTest, OffsetsAreSecondMinusFirst) {
  int DX = 0, DY = 0;
  PointOffset(Point(10, 20), Point(4, 25), DX, DY);
  EXPECT_EQ(DX, -6);
  EXPECT_EQ(DY, 5);
  Single FX = 0, FY = 0;
  PointOffsetF(Point(10, 20), Point(4, 25), FX, FY);
  EXPECT_EQ(FX, -6.0f);
  EXPECT_EQ(FY, 5.0f);
  // FX and FY still hold -6 and 5 from the call before, so the checks below also prove that both
  // are overwritten. Fractions survive: 1 - 1.5 = -0.5.
  MyPointOffset(MyPoint(1.5f, 2), MyPoint(1, 4.25f), FX, FY);
  EXPECT_EQ(FX, -0.5f);
  EXPECT_EQ(FY, 2.25f);
}

TEST(GeometryTest, PointDistanceRoundsTiesToEven) {
  struct Row {
    const char* Label;
    TMyPoint A, B;
    int Distance;
  };
  // The tie rows tell rounding modes apart: truncation would give 1 for a distance of 1.5, and
  // rounding halves up would give 3 for 2.5.
  const Row Rows[] = {
      {"3-4-5 triangle", {0, 0}, {3, 4}, 5},
      {"half rounds to even 0", {0, 0}, {0.5f, 0}, 0},
      {"one and a half rounds to even 2", {0, 0}, {1.5f, 0}, 2},
      {"two and a half rounds to even 2", {0, 0}, {0, -2.5f}, 2},
      {"same point", {7, 7}, {7, 7}, 0},
      {"order does not matter", {3, 4}, {0, 0}, 5},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    EXPECT_EQ(PointDistance(R.A, R.B), R.Distance);
  }
  // Distances beyond the int range saturate instead of overflowing.
  EXPECT_EQ(PointDistance(MyPoint(-3e38f, 0), MyPoint(3e38f, 0)), INT_MAX);
}

// ---------------------------------------------------------------------------------------------
// Rotation and angles
// ---------------------------------------------------------------------------------------------

TEST(GeometryTest, RotatePointTurnsClockwiseOnScreen) {
  // Y grows downwards on the screen, so a positive quarter turn takes (10, 0) to (0, 10), which
  // looks clockwise.
  const TMyPoint P = RotatePoint(MyPoint(10, 0), MyPoint(0, 0), 1.5707964f);
  EXPECT_NEAR(P.X, 0, 1e-5);
  EXPECT_NEAR(P.Y, 10, 1e-5);
  // About another centre, and undone by the opposite angle.
  const TMyPoint C{5, 5};
  const TMyPoint Q = RotatePoint(MyPoint(8, 1), C, 0.7f);
  const TMyPoint Back = RotatePoint(Q, C, -0.7f);
  EXPECT_NEAR(Back.X, 8, 1e-4);
  EXPECT_NEAR(Back.Y, 1, 1e-4);
  // The start (8, 1) is offset by (3, -4) from C, a radius of 5. The round trip alone would miss a
  // change of radius that the way back undoes.
  EXPECT_NEAR(std::hypot(Q.X - C.X, Q.Y - C.Y), 5, 1e-4);
}

TEST(GeometryTest, NormalizeAngleBringsIntoOpenClosedRange) {
  struct Row {
    const char* Label;
    Single In;
    Single Out;
  };
  // The sign of the input is kept: -7 becomes -7 + 2Pi = -0.7168 and is not lifted into the
  // positive range. 20 loses three turns, 20 - 18.8496 = 1.1504.
  const Row Rows[] = {
      {"above 2Pi", 7.0f, 0.7168147f},
      {"below -2Pi", -7.0f, -0.7168147f},
      {"just under 2Pi stays", 6.283185f, 6.283185f},
      {"several turns", 20.0f, 1.1504441f},
      {"inside stays", -1.0f, -1.0f},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    Single A = R.In;
    NormalizeAngle(A);
    // The tolerance leaves room for the rounding to Single after each turn taken off.
    EXPECT_NEAR(A, R.Out, 5e-6);
  }
}

TEST(GeometryTest, NormalizeAngleEndsOnHugeAndInfiniteValues) {
  // One 2Pi step is lost in the float rounding of values this large; the loop must still end.
  for (Single In : {1e9f, -3e30f, 123456.0f}) {
    SCOPED_TRACE(In);
    Single A = In;
    // Near 1e9 neighbouring Singles lie 64 apart, so taking off 6.28 rounds back to the same value
    // and a plain loop would never move. At 123456 they lie about 0.008 apart, and every step
    // still counts.
    NormalizeAngle(A);
    EXPECT_GT(A, -6.2831854f);
    EXPECT_LE(A, 6.2831854f);
  }
  Single Inf = std::numeric_limits<Single>::infinity();
  // Infinity minus a turn is still infinity, so no number of steps brings it into range; the
  // agreed result is 0.
  NormalizeAngle(Inf);
  EXPECT_EQ(Inf, 0.0f);
}

TEST(GeometryTest, NormalizeAngleStepsTurnByTurnWhereEachStepCounts) {
  // The turns come off one at a time, each rounded to Single, as long as a step changes the value:
  // the result is that of the plain loop, rounding errors included, not a remainder taken at once.
  constexpr Extended Turn = 6.283185307179586477L;
  // Near 1e6 Singles lie 0.0625 apart, so the first step gives 999993.6875 instead of 999993.7168.
  // Such errors add up over some 159000 turns, which is why a remainder taken at once ends on
  // another value.
  for (Single In : {100000.0f, -100000.0f, 70000.5f, 1.0e6f}) {
    SCOPED_TRACE(In);
    Single Expected = In;
    // The reference loop subtracts in Extended and rounds to Single once per turn. Keeping Turn as
    // a Single, or rounding only at the end, would change the expected bits.
    while (!(Expected < Turn) || !(Expected > -Turn))
      Expected = Single(Expected > 0 ? Expected - Turn : Expected + Turn);
    Single A = In;
    NormalizeAngle(A);
    // The comparison is exact on purpose; a tolerance would hide a different order of rounding.
    EXPECT_EQ(A, Expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Side tests
// ---------------------------------------------------------------------------------------------

TEST(GeometryTest, SideOfCentreTestsShiftThePointByTwo) {
  struct Row {
    const char* Label;
    TMyPoint P;
    bool UL, LL, UR, LR;
  };
  // Each row follows from adding 2 to both coordinates of P and comparing with C, edges included.
  // (8.5, 8) becomes (10.5, 10): right of the centre, and level with it, so both upper right and
  // lower right hold.
  const TMyPoint C{10, 10};
  const Row Rows[] = {
      {"2 up-left is upper left (and, on the edge, every other)", {8, 8}, true, true, true, true},
      {"8.5 + 2 is right of 10", {8.5f, 8}, false, false, true, true},
      {"1 up-left counts as lower right", {9, 9}, false, false, false, true},
      {"far lower left", {0, 20}, false, true, false, false},
      {"far upper right", {20, 0}, false, false, true, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    // The centre comes first and the tested point second; swapping them would test the opposite
    // side.
    EXPECT_EQ(IsUpperLeftOf(C, R.P), R.UL);
    EXPECT_EQ(IsLowerLeftOf(C, R.P), R.LL);
    EXPECT_EQ(IsUpperRightOf(C, R.P), R.UR);
    EXPECT_EQ(IsLowerRightOf(C, R.P), R.LR);
  }
}

TEST(GeometryTest, SideSignsAreMinusOneWhenEqual) {
  const TMyPoint A{5, 5};
  // The sign tells where the first point lies relative to the second. Equality counts as the lower
  // side, so the result is -1 and not 0.
  EXPECT_EQ(SideSignX(MyPoint(6, 0), A), 1);
  EXPECT_EQ(SideSignX(MyPoint(5, 0), A), -1);
  EXPECT_EQ(SideSignX(MyPoint(4, 0), A), -1);
  EXPECT_EQ(SideSignY(MyPoint(0, 6), A), 1);
  EXPECT_EQ(SideSignY(MyPoint(0, 5), A), -1);
}

// ---------------------------------------------------------------------------------------------
// Point arrays
// ---------------------------------------------------------------------------------------------

TEST(GeometryTest, InsertOnlyBeforeExistingElements) {
  const TArrMyPoint Three = {{1, 1}, {2, 2}, {3, 3}};
  TArrMyPoint A = Three;
  // Index = Length would be an append: refused.
  EXPECT_FALSE(InsertMyPoint(MyPoint(9, 9), 3, A));
  EXPECT_EQ(A, Three);
  EXPECT_FALSE(InsertMyPoint(MyPoint(9, 9), -1, A));
  EXPECT_EQ(A, Three);
  EXPECT_TRUE(InsertMyPoint(MyPoint(9, 9), 0, A));
  EXPECT_EQ(A, (TArrMyPoint{{9, 9}, {1, 1}, {2, 2}, {3, 3}}));
  // Index 3 was refused above for three elements but is valid now that the array holds four; the
  // new point goes before the last one.
  EXPECT_TRUE(InsertMyPoint(MyPoint(8, 8), 3, A));
  EXPECT_EQ(A, (TArrMyPoint{{9, 9}, {1, 1}, {2, 2}, {8, 8}, {3, 3}}));
  TArrMyPoint Empty;
  // In an empty array even index 0 equals the length, so it counts as an append and is refused.
  EXPECT_FALSE(InsertMyPoint(MyPoint(1, 1), 0, Empty));
  EXPECT_TRUE(Empty.empty());
}

TEST(GeometryTest, AppendDeleteAndIndexChecks) {
  TArrMyPoint A;
  EXPECT_TRUE(AppendMyPoint(MyPoint(1, 2), A));
  EXPECT_TRUE(AppendMyPoint(MyPoint(3, 4), A));
  EXPECT_TRUE(AppendMyPoint(MyPoint(5, 6), A));
  EXPECT_EQ(A, (TArrMyPoint{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_TRUE(IsPointIndex(2, A));
  EXPECT_FALSE(IsPointIndex(3, A));
  EXPECT_FALSE(IsPointIndex(-1, A));
  // An index outside the array, just past the end or negative, is ignored and leaves all three
  // points in place.
  DeleteMyPoint(3, A);
  DeleteMyPoint(-1, A);
  EXPECT_EQ(A.size(), 3u);
  DeleteMyPoint(1, A);
  EXPECT_EQ(A, (TArrMyPoint{{1, 2}, {5, 6}}));
}

TEST(GeometryTest, PointsBounds) {
  // A single point gives a box of no width or height at that point.
  EXPECT_EQ(MyPointsBounds({{4, 7}}), (TMyRect{4, 7, 4, 7}));
  // Each side comes from its own minimum or maximum: left -1 and bottom 9 from the second point,
  // top -3 from the third, right 4 from the first.
  EXPECT_EQ(MyPointsBounds({{4, 7}, {-1, 9}, {2, -3}}), (TMyRect{-1, -3, 4, 9}));
}

// ---------------------------------------------------------------------------------------------
// Step lists
// ---------------------------------------------------------------------------------------------

TEST(GeometryTest, OrthogonalStepsByFirstDirection) {
  struct Row {
    const char* Label;
    TMyPoint A, B;
    // The direction in which the path leaves A, in the codes of the steps, or 4 for no preference.
    // The first leg runs across it: 1 and 3 start horizontally, 0 and 2 vertically.
    Byte First;
    // Each step pairs a direction with the absolute point where it ends, not an offset. With Y
    // growing downwards, 0 is left, 1 down, 2 right and 3 up.
    TArrDirAndPoints Steps;
  };
  // A leg of no length is left out, so points sharing a coordinate need one step whatever First
  // says, and equal points need none. Otherwise the corner takes X from B and Y from A when the
  // horizontal leg comes first, and the reverse when the vertical one does.
  const Row Rows[] = {
      {"no preference: horizontal first", {0, 0}, {5, 5}, 4, {{2, {5, 0}}, {1, {5, 5}}}},
      {"leaving up: horizontal first", {0, 0}, {5, 5}, 3, {{2, {5, 0}}, {1, {5, 5}}}},
      {"leaving down: horizontal first", {5, 5}, {0, 0}, 1, {{0, {0, 5}}, {3, {0, 0}}}},
      {"leaving left: vertical first", {0, 0}, {5, 5}, 0, {{1, {0, 5}}, {2, {5, 5}}}},
      {"leaving right, upwards and left", {5, 5}, {0, 0}, 2, {{3, {5, 0}}, {0, {0, 0}}}},
      {"shared Y: one step", {5, 5}, {0, 5}, 2, {{0, {0, 5}}}},
      {"shared X: one step", {5, 5}, {5, 9}, 4, {{1, {5, 9}}}},
      {"same point: none", {5, 5}, {5, 5}, 4, {}},
      {"unknown direction: none", {0, 0}, {5, 5}, 7, {}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TArrDirAndPoints Steps = {{3, {99, 99}}};  // replaced, not appended to
    OrthogonalSteps(R.A, R.B, Steps, R.First);
    EXPECT_EQ(Steps, R.Steps);
  }
}

}  // namespace
