// TMyShape geometry: point access, extents, moving, turning, mirroring, scaling, sweep angles,
// creation hooks, hit tests, anchor highlighting and the measurement text.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"
#include "cad/CadTestSupport.h"

using namespace cad;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Most tests build shapes directly on the stack with only a pointer to Surface, and assign Points,
// Anchors, Centre and InfoPos by hand. Assigning them runs no hook, so a test that turns or
// mirrors about the centre must set Centre itself. The framework makes a new fixture for each
// test, so a zoom, unit or constraint set on Surface does not carry over to the next one.
class ShapeGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Surface.SetBounds(0, 0, 400, 300);
    // The expected measurements rest on this density: 96 pixels are one inch, or 25.40 mm.
    Screen().SetPixelsPerInch(96);
  }

  // Puts the shape into the surface through the shared helper, for tests that need a ShapeIndex to
  // link by or a highlight painted on the control. The points are moved on, not copied.
  template <class T>
  T* Add(TArrMyPoint Pts) {
    return test::Store<T>(Surface, std::move(Pts));
  }

  // The colours of the control's pixels in a square, to see a highlight come and go.
  std::vector<TColor> Pixels(int X0, int Y0, int X1, int Y1) {
    std::vector<TColor> V;
    // Rows run top to bottom and X1 and Y1 are left out. Two results can be compared only when
    // they were taken over the same square.
    for (int y = Y0; y < Y1; ++y)
      for (int x = X0; x < X1; ++x) V.push_back(Surface.Canvas().Pixel(x, y));
    return V;
  }

  TZiVAD Surface;
};

// For results that went through sine and cosine. Elsewhere the tests compare exactly, because
// values such as 2.5 and 3.5 have no rounding error in single precision.
void ExpectNear(TMyPoint A, TMyPoint B, double Tol = 1e-4) {
  EXPECT_NEAR(A.X, B.X, Tol);
  EXPECT_NEAR(A.Y, B.Y, Tol);
}

// ---------------------------------------------------------------------------------------------
// Point access and extents
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, PointAccessInLogicalAndDeviceUnits) {
  Surface.SetZoom(2);
  TMyShape S(&Surface);
  // Both ways of adding take device units and store logical ones: at zoom 2, (10, 30) is kept as
  // (5, 15) and (5, 7) as (2.5, 3.5), so the division must not round to whole units.
  S.AddPoint(Point(10, 30));
  S.AppendZoomedPoint(MyPoint(5, 7));
  EXPECT_EQ(S.Points, (TArrMyPoint{{5, 15}, {2.5f, 3.5f}}));
  EXPECT_EQ(S.ZoomedPoint(0), (TMyPoint{10, 30}));
  EXPECT_EQ(S.GetPoint(2), (TMyPoint{0, 0}));  // out of range
  EXPECT_EQ(S.GetPoint(-1), (TMyPoint{0, 0}));
  S.SetZoomedPoint(1, MyPoint(8, 8));
  EXPECT_EQ(S.GetPoint(1), (TMyPoint{4, 4}));
  // The deltas are device units too: (2, -4) at zoom 2 moves the stored (4, 4) by (1, -2) to (5,
  // 2). MoveAnchor below follows the same rule.
  S.MovePoint(1, 2, -4);
  EXPECT_EQ(S.GetPoint(1), (TMyPoint{5, 2}));

  S.Anchors = {{1, 1}};
  EXPECT_EQ(S.ZoomedAnchor(0), (TMyPoint{2, 2}));
  EXPECT_EQ(S.GetAnchor(1), (TMyPoint{0, 0}));
  S.MoveAnchor(0, 4, 4);
  EXPECT_EQ(S.GetAnchor(0), (TMyPoint{3, 3}));
  EXPECT_EQ(S.ToZoomed(MyPoint(1.5f, -2)), (TMyPoint{3, -4}));
  S.ClearPoints();
  EXPECT_EQ(S.PointCount(), 0);
}

TEST_F(ShapeGeometryTest, BoundsCornersAndExtents) {
  TMyShape S(&Surface);
  // No single point is the top-left corner: X = -2 comes from the second point and Y = 1 from the
  // first. Corners run clockwise from the top left, index 4 is the middle, ((-2 + 10) / 2, (1 + 6)
  // / 2) = (4, 3.5), and an index past that gives the origin.
  S.Points = {{4, 1}, {-2, 6}, {10, 3}};
  EXPECT_EQ(S.BoundsCorner(0), (TMyPoint{-2, 1}));
  EXPECT_EQ(S.BoundsCorner(1), (TMyPoint{10, 1}));
  EXPECT_EQ(S.BoundsCorner(2), (TMyPoint{10, 6}));
  EXPECT_EQ(S.BoundsCorner(3), (TMyPoint{-2, 6}));
  EXPECT_EQ(S.BoundsCorner(4), (TMyPoint{4, 3.5f}));
  EXPECT_EQ(S.BoundsCorner(5), (TMyPoint{0, 0}));
  EXPECT_EQ(S.BoundsWidth(), 12.0f);
  EXPECT_EQ(S.BoundsHeight(), 5.0f);
}

TEST_F(ShapeGeometryTest, UnrotatedExtentsIgnoreTheTurn) {
  TMyShape S(&Surface);
  // The fractions show the rounding to whole units: 10.4 is reported as 10 and 5.6 as 6.
  S.Points = {{0, 0}, {10.4f, 0}, {10.4f, 5.6f}, {0, 5.6f}};
  S.Centre = S.BoundsCorner(4);
  // The shape is not reset between rounds, so the turns add up: 0, 0.3, 1.5 and finally -1. The
  // extents must hold at each of these totals.
  for (double A : {0.0, 0.3, 1.2, -2.5}) {
    SCOPED_TRACE(A);
    S.RotateAround(S.Centre, A);
    EXPECT_EQ(S.UnrotatedWidth(), 10.0f);
    EXPECT_EQ(S.UnrotatedHeight(), 6.0f);
  }
  // The plain box of the points (now turned by -1 in all) is another size.
  EXPECT_NEAR(S.BoundsWidth(), 10.4 * std::cos(1.0) + 5.6 * std::sin(1.0), 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Moving
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, MoveByDividesTheDeviceDeltaByTheZoom) {
  Surface.SetZoom(2);
  TMyShape S(&Surface);
  S.Points = {{1, 1}, {3, 4}};
  S.Anchors = {{2, 2}};
  S.Centre = {2, 2.5f};
  S.InfoPos = {2, 14};
  // Ten device pixels at zoom 2 are 5 logical units. Points, anchors, centre and text position
  // must all shift by the same amount, or the shape would later turn about a stale centre.
  S.MoveBy(10, 0);
  EXPECT_EQ(S.Points, (TArrMyPoint{{6, 1}, {8, 4}}));
  EXPECT_EQ(S.Anchors, (TArrMyPoint{{7, 2}}));
  EXPECT_EQ(S.Centre, (TMyPoint{7, 2.5f}));
  EXPECT_EQ(S.InfoPos, (TMyPoint{7, 14}));

  S.MoveBy(0, 0);
  EXPECT_EQ(S.Points, (TArrMyPoint{{6, 1}, {8, 4}}));
  // The delta is the second point minus the first: (-2, 4) on the device, (-1, 2) in the drawing,
  // so (6, 1) becomes (5, 3).
  S.MoveFromTo(Point(5, 5), Point(3, 9));
  EXPECT_EQ(S.Points[0], (TMyPoint{5, 3}));
  EXPECT_EQ(S.Centre, (TMyPoint{6, 4.5f}));

  // OffsetPoints works in logical units and leaves the centre.
  S.OffsetPoints(1, 1);
  EXPECT_EQ(S.Points[0], (TMyPoint{6, 4}));
  EXPECT_EQ(S.Anchors[0], (TMyPoint{7, 5}));
  EXPECT_EQ(S.InfoPos, (TMyPoint{7, 17}));
  EXPECT_EQ(S.Centre, (TMyPoint{6, 4.5f}));
}

// ---------------------------------------------------------------------------------------------
// Turning, mirroring, scaling
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, RotateAroundTurnsEverythingAndNormalisesTheAngle) {
  TMyShape S(&Surface);
  S.SetAngle(6.0f);  // no points yet: taken as given
  S.RotateAround(MyPoint(0, 0), 0.5);
  EXPECT_EQ(S.Angle(), 6.0f);  // no points: nothing turns

  S.Points = {{10, 0}};
  S.Anchors = {{0, 10}};
  S.InfoPos = {-10, 0};
  S.Centre = {5, 0};
  // Y grows downwards, so a positive quarter turn takes (10, 0) to (0, 10), clockwise on screen.
  // The centre turns as well, because the pivot here is the origin and not the shape's own centre.
  S.RotateAround(MyPoint(0, 0), Pi / 2);
  // 6 + 1.5708 = 7.5708 is past a whole turn, so 2 Pi is taken off and about 1.2876 is left.
  EXPECT_NEAR(S.Angle(), 6.0 + Pi / 2 - 2 * Pi, 1e-6);
  ExpectNear(S.Points[0], {0, 10});
  ExpectNear(S.Anchors[0], {-10, 0});
  ExpectNear(S.InfoPos, {0, -10});
  ExpectNear(S.Centre, {0, 5});

  TMyShape T(&Surface);
  T.SetAngle(6.0f);
  T.Points = {{1, 1}};
  T.RotateAround(MyPoint(0, 0), 0.5);
  EXPECT_NEAR(T.Angle(), 0.2168147f, 1e-6);
}

TEST_F(ShapeGeometryTest, FlipsMirrorAboutTheCentreAndAdjustTheAngle) {
  TMyShape S(&Surface);
  S.Points = {{0, 0}, {10, 4}};
  S.Anchors = {{2, 1}};
  S.Centre = {4, 2};
  S.InfoPos = {5, 14};
  // Each X becomes 2 * 4 - X: 0 goes to 8, 10 to -2, and the text position from 5 to 3. The centre
  // lies on the axis and stays.
  S.FlipHorizontal();
  EXPECT_EQ(S.Points, (TArrMyPoint{{8, 0}, {-2, 4}}));
  EXPECT_EQ(S.Anchors, (TArrMyPoint{{6, 1}}));
  EXPECT_EQ(S.Centre, (TMyPoint{4, 2}));
  EXPECT_EQ(S.InfoPos, (TMyPoint{3, 14}));
  EXPECT_TRUE(S.IsFlipHorz());
  EXPECT_EQ(S.Angle(), 0.0f);  // an unturned shape stays unturned
  // The flag toggles with each flip, so a second one restores both the points and the flag.
  S.FlipHorizontal();
  EXPECT_EQ(S.Points, (TArrMyPoint{{0, 0}, {10, 4}}));
  EXPECT_FALSE(S.IsFlipHorz());

  // Each Y becomes 2 * 2 - Y, which takes the text position from 14 to -10, above the shape.
  S.FlipVertical();
  EXPECT_EQ(S.Points, (TArrMyPoint{{0, 4}, {10, 0}}));
  EXPECT_EQ(S.InfoPos, (TMyPoint{5, -10}));
  EXPECT_TRUE(S.IsFlipVert());

  struct Row {
    const char* Label;
    bool Horizontal;
    Single Before, After;
  };
  // A horizontal flip of -1 gives Pi + 1 = 4.1416, while a vertical one leaves -0.5 negative:
  // flipping does not bring the angle into 0 to 2 Pi as RotateAround does for a sum past a whole
  // turn.
  const Row Rows[] = {
      {"horizontal: Pi - angle", true, 0.5f, 2.6415927f},
      {"vertical: negated", false, 0.5f, -0.5f},
      {"horizontal of a negative angle", true, -1.0f, 4.1415927f},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TMyShape T(&Surface);
    T.SetAngle(R.Before);
    T.Points = {{1, 1}};
    if (R.Horizontal)
      T.FlipHorizontal();
    else
      T.FlipVertical();
    EXPECT_NEAR(T.Angle(), R.After, 1e-6);
  }
}

TEST_F(ShapeGeometryTest, GroupMembersMirrorAboutTheOutermostGroup) {
  TMyPolygon* G = Add<TMyPolygon>({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  TMyPolygon* M = Add<TMyPolygon>({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  // The link is made by hand in both directions: the group lists the member's index and the member
  // names its parent. The group's box has its middle at (50, 25), so the member's right edge at 20
  // lands on 2 * 50 - 20 = 80 and becomes its left edge.
  G->Children = {std::uint32_t(M->ShapeIndex)};
  M->ParentIndex = G->ShapeIndex;
  M->FlipHorizontal();
  EXPECT_EQ(M->BoundsCorner(0), (TMyPoint{80, 10}));  // about X = 50, not about 15
  M->FlipVertical();
  EXPECT_EQ(M->BoundsCorner(0), (TMyPoint{80, 30}));  // about Y = 25
}

TEST_F(ShapeGeometryTest, ScaleAboutWorksInTheOwnFrame) {
  TMyShape S(&Surface);
  S.Points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  S.Anchors = {{10, 5}};
  S.InfoPos = {5, 20};
  S.Centre = {5, 5};
  // The first argument is the point that stays put, the second the centre of the shape's own
  // frame, then the factors across and down. Text position and centre scale along with the points:
  // (5, 20) goes to (10, 60).
  S.ScaleAbout(MyPoint(0, 0), S.Centre, 2, 3);
  EXPECT_EQ(S.Points, (TArrMyPoint{{0, 0}, {20, 0}, {20, 30}, {0, 30}}));
  EXPECT_EQ(S.Anchors, (TArrMyPoint{{20, 15}}));
  EXPECT_EQ(S.InfoPos, (TMyPoint{10, 60}));
  EXPECT_EQ(S.Centre, (TMyPoint{10, 15}));

  // Turned: the own-frame size doubles across, the turn stays.
  TMyShape T(&Surface);
  T.Points = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
  T.Centre = {5, 2};
  T.RotateAround(T.Centre, 0.6);
  // Copied beforehand because scaling moves T.Centre, and the last check needs the centre the
  // shape was turned about.
  const TMyPoint C = T.Centre;
  T.ScaleAbout(MyPoint(0, 0), C, 2, 1);
  EXPECT_EQ(T.UnrotatedWidth(), 20.0f);
  EXPECT_EQ(T.UnrotatedHeight(), 4.0f);
  EXPECT_NEAR(T.Angle(), 0.6f, 1e-6);
  // The fixed point is given in the unturned frame, where it is the first corner. That corner must
  // therefore stay where the turn had put it, at (0, 0) turned by 0.6 about the old centre.
  ExpectNear(T.Points[0], RotatePoint(MyPoint(0, 0), C, 0.6f), 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Sweep angle
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, RotationAngleSweepsClockwiseFromThePlusXAxis) {
  struct Row {
    const char* Label;
    TMyPoint From, To;
    int Constraint;
    double Want;
  };
  // Each direction is taken as 0 to 2 Pi and the result is To minus From, so it can be negative or
  // close to a whole turn. From atan(0.1) = 0.0997 to 2 Pi - 0.0997 gives about 6.08 and not a
  // small step back. With a constraint of 15, 0.3 rad (17.2 degrees) gives 15 degrees and 0.1 rad
  // (5.7 degrees) gives 0.
  const Row Rows[] = {
      {"quarter turn down", {10, 0}, {0, 10}, 0, Pi / 2},
      {"to straight up", {10, 0}, {0, -10}, 0, 3 * Pi / 2},
      {"left", {10, 0}, {-10, 0}, 0, Pi},
      {"down-left", {10, 0}, {-10, 10}, 0, 3 * Pi / 4},
      {"up-left", {10, 0}, {-10, -10}, 0, 5 * Pi / 4},
      {"backwards", {0, 10}, {10, 0}, 0, -Pi / 2},
      {"across the +X axis jumps by 2Pi", {10, 1}, {10, -1}, 0, 2 * Pi - 2 * std::atan(0.1)},
      {"snapped to 15 degrees",
       {10, 0},
       {10 * std::cos(0.3), 10 * std::sin(0.3)},
       15,
       15 * Pi / 180},
      {"snapped down to 0", {10, 0}, {10 * std::cos(0.1), 10 * std::sin(0.1)}, 15, 0},
      {"to the centre counts as direction 0", {0, 10}, {0, 0}, 0, -Pi / 2},
      {"from the centre counts as direction 0", {0, 0}, {0, 10}, 0, Pi / 2},
  };
  TMyShape S(&Surface);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    // Set for every row, zero included, so a snapping row cannot affect the free ones after it.
    Surface.SetRotateConstraintDegree(R.Constraint);
    EXPECT_NEAR(double(S.RotationAngle(R.From, R.To, MyPoint(0, 0))), R.Want, 1e-6);
  }
}

// ---------------------------------------------------------------------------------------------
// Creation hooks and base answers
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, EndCreateCentresAndPlacesTheInfoBelow) {
  TMyShape S(&Surface);
  S.EndCreate(Point(0, 0), Point(0, 0));  // no points: nothing to centre on
  EXPECT_EQ(S.Centre, (TMyPoint{0, 0}));
  S.Points = {{10, 10}, {30, 50}};
  // The text position is centred across at 20 and lies 10 below the lowest point: 50 + 10 = 60.
  S.EndCreate(Point(10, 10), Point(30, 50));
  EXPECT_EQ(S.Centre, (TMyPoint{20, 30}));
  EXPECT_EQ(S.InfoPos, (TMyPoint{20, 60}));
  EXPECT_EQ(S.GetCentre(), S.Centre);
  Surface.SetZoom(2);
  EXPECT_EQ(S.GetZoomedCentre(), (TMyPoint{40, 60}));

  // A value other than -1, to show that the base class's HotPointAt answers -1 without touching
  // HotIndex. The base class also does not contain a point at its own centre.
  S.HotIndex = 3;
  EXPECT_EQ(S.HotPointAt(Point(10, 10)), -1);
  EXPECT_EQ(S.HotIndex, 3);
  EXPECT_FALSE(S.ContainsPoint(Surface.Canvas(), Point(20, 30)));
  EXPECT_EQ(S.CursorAt(20, 30), crCross);
  EXPECT_FALSE(S.CreateComplete(TMouseButton::mbLeft, Point(0, 0)));
}

// ---------------------------------------------------------------------------------------------
// Hit tests
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, InfoPosHitUsesTheHalfOpenHotSquare) {
  Surface.SetHotSize(4);
  TMyShape S(&Surface);
  S.InfoPos = {50, 50};
  struct Row {
    TPoint P;
    bool Hit;
  };
  // With a hot size of 4 the square around (50, 50) covers 46 up to but not including 54 on both
  // axes, hence 53 hits and 54 misses.
  const Row Rows[] = {
      {{46, 46}, true}, {{53, 53}, true}, {{54, 50}, false}, {{50, 54}, false}, {{45, 50}, false}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.P.X << "," << R.P.Y);
    EXPECT_EQ(S.InfoPosHit(R.P), R.Hit);
  }
  // (25, 25) is (50, 50) on the device at zoom 2. The square keeps its size in device pixels, so
  // the same limits of 46 and 54 apply.
  Surface.SetZoom(2);
  S.InfoPos = {25, 25};
  EXPECT_TRUE(S.InfoPosHit(Point(46, 46)));
  EXPECT_FALSE(S.InfoPosHit(Point(54, 50)));
}

TEST_F(ShapeGeometryTest, AnchorHighlightMovesBetweenShapes) {
  TMyShape* A = Add<TMyPolygon>({{0, 0}, {40, 0}, {40, 40}});
  TMyShape* B = Add<TMyPolygon>({{100, 100}, {140, 100}, {140, 140}});
  A->Anchors = {{20, 20}};
  B->Anchors = {{120, 120}};  // the same anchor index as A's: only the shape tells them apart
  // Taken before anything is lit. Later comparisons with these show that switching a highlight off
  // restores the pixels exactly.
  const auto PlainA = Pixels(10, 10, 30, 30);
  const auto PlainB = Pixels(110, 110, 130, 130);

  // The call has effects beyond its result: it paints the highlight and records shape and index in
  // the surface, which holds a single lit anchor for all its shapes.
  EXPECT_EQ(A->AnchorAt(MyPoint(23, 18)), 0);
  EXPECT_EQ(Surface.LitAnchorShape, A);
  EXPECT_EQ(Surface.LitAnchorIndex, 0);
  const auto LitA = Pixels(10, 10, 30, 30);
  EXPECT_NE(LitA, PlainA);
  EXPECT_EQ(A->AnchorAt(MyPoint(20, 20)), 0);  // still on it: nothing is redrawn
  EXPECT_EQ(Pixels(10, 10, 30, 30), LitA);

  EXPECT_EQ(B->AnchorAt(MyPoint(116, 124)), 0);
  EXPECT_EQ(Surface.LitAnchorShape, B);
  EXPECT_EQ(Pixels(10, 10, 30, 30), PlainA);  // A's highlight is switched off
  EXPECT_NE(Pixels(110, 110, 130, 130), PlainB);

  // Off every anchor: 125 lies just outside the half-open square of B's anchor.
  EXPECT_EQ(A->AnchorAt(MyPoint(125, 120)), -1);
  // A was asked, yet B's highlight goes out: the lit anchor is shared through the surface, so a
  // miss on one shape clears what another had lit.
  EXPECT_EQ(Surface.LitAnchorShape, nullptr);
  EXPECT_EQ(Surface.LitAnchorIndex, -1);
  EXPECT_EQ(Pixels(110, 110, 130, 130), PlainB);
}

// ---------------------------------------------------------------------------------------------
// Measurement text
// ---------------------------------------------------------------------------------------------

TEST_F(ShapeGeometryTest, MeasureTextInEveryUnitKeepsTheFieldWidth) {
  struct Row {
    TUnits Unit;
    const char* Text;
  };
  // The number is right-aligned in nine characters, then come a space and the unit. Lengths have
  // two decimals, so 0.254 dm shows as 0.25 and 0.0254 m as 0.03, while pixels are whole.
  const Row Rows[] = {
      {TUnits::pixel, "       96 pixel(s)"},
      {TUnits::mm, "    25.40 mm"},
      {TUnits::cm, "     2.54 cm"},
      {TUnits::dm, "     0.25 dm"},
      {TUnits::m, "     0.03 m"},
      {TUnits::inch, "     1.00 in"},
  };
  TMyShape S(&Surface);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    Surface.SetTheUNIT(R.Unit);
    // The old content must be replaced, not added to.
    String Text = "old";
    S.MeasureText(Point(0, 0), Point(96, 0), Text);
    EXPECT_EQ(Text, R.Text);
  }
  // The distance is in device pixels: at zoom 2 it is half as long in the drawing, and the
  // drawing scale multiplies it.
  Surface.SetTheUNIT(TUnits::mm);
  Surface.SetZoom(2);
  String Text;
  S.MeasureText(Point(0, 0), Point(0, 96), Text);
  EXPECT_EQ(Text, "    12.70 mm");
  // The zoom of 2 still applies: 96 device pixels are 48 in the drawing, or 12.70 mm, and ten
  // times that is 127.00 mm.
  Surface.SetRatio(10);
  S.MeasureText(Point(0, 0), Point(96, 0), Text);
  EXPECT_EQ(Text, "   127.00 mm");
}

}  // namespace
