// The arc, chord and sector: the circle through three points, its step count and vertices, the
// conic arc, closings and fills, previews, hit test, creation, centre and mirroring, repaint cull.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"
#include "shapes/ShapesPriv.h"

namespace cad {
namespace {

using test::ExpectPartialEqualsFull;

constexpr double Pi = std::numbers::pi;

class ElliArc : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    Cad.GridOperation().SetGridShow(false);
    Paper.SetSize(300, 300);
    Clear();
  }
  // Paints the paper white (shapes leave their own brush on the canvas).
  void Clear(TColor C = clWhite) {
    Paper.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Paper.Canvas().Brush().SetColor(C);
    Paper.Canvas().FillRect(Rect(0, 0, 300, 300));
  }
  TMyElliArc* Arc(TArrMyPoint Pts, TArcStyle Style = TArcStyle::asArc,
                  TArcMode Mode = TArcMode::amCircle) {
    TMyElliArc* A = test::Store<TMyElliArc>(Cad, std::move(Pts));
    A->SetArcStyle(Style);
    A->SetArcMode(Mode);
    A->Pen().SetColor(clBlack);
    A->Brush().SetColor(clRed);
    return A;
  }
  [[nodiscard]] TColor At(int X, int Y) { return Paper.Canvas().Pixel(X, Y); }
  // Pixels of R that are not white.
  [[nodiscard]] int Ink(const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += At(X, Y) != clWhite;
    return N;
  }
  TZiVAD Cad;
  TBitmap Paper;
};

// ---------------------------------------------------------------------------------------------
// Circle through three points
// ---------------------------------------------------------------------------------------------

struct TCircleCase {
  const char* Label;
  TPoint Q0, Q1, Q2;
  bool Valid;
  double Cx, Cy, R, A0;
  int N;
};

TEST_F(ElliArc, CircleCentreRadiusAndStepCount) {
  const TCircleCase Cases[] = {
      // Below the centre: a0 = 0 to pi in steps of 0.15 * 25.4 / 50.
      {"half circle below", {100, 50}, {50, 100}, {0, 50}, true, 50, 50, 50, 0, 42},
      // The same points the other way round run from pi over the top.
      {"half circle above", {0, 50}, {50, 100}, {100, 50}, true, 50, 50, 50, Pi, 42},
      // Radius under 5.08: steps of 0.015 * 25.4 / 4.
      {"small circle", {4, 0}, {0, 4}, {-4, 0}, true, 0, 0, 4, 0, 33},
      // Radius under 25.4: steps of 0.075 * 25.4 / 20; half a turn from straight above.
      {"point above the centre", {20, 20}, {40, 40}, {20, 60}, true, 20, 40, 20, -1.5707962, 33},
      {"start and end together", {50, 0}, {100, 50}, {50, 0}, false, 0, 0, 0, 0, 0},
      {"collinear", {0, 0}, {50, 50}, {100, 100}, false, 0, 0, 0, 0, 0},
      {"middle equals end", {0, 0}, {50, 50}, {50, 50}, false, 0, 0, 0, 0, 0},
  };
  for (const TCircleCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    const TMyElliArc::TCircleArc G = TMyElliArc::CircleArcGeometry(C.Q0, C.Q1, C.Q2);
    ASSERT_EQ(G.Valid, C.Valid);
    if (!C.Valid) continue;
    EXPECT_NEAR(G.Cx, C.Cx, 1e-9);
    EXPECT_NEAR(G.Cy, C.Cy, 1e-9);
    EXPECT_NEAR(G.R, C.R, 1e-9);
    EXPECT_NEAR(G.A0, C.A0, 1e-7);
    EXPECT_EQ(G.N, C.N);
  }
}

TEST_F(ElliArc, ArcVerticesRunWithGrowingAngleFromTheFirstPoint) {
  TMyElliArc A(&Cad);
  const TArrPoint Below = A.CircleArcVertices({100, 50}, {50, 100}, {0, 50});
  ASSERT_EQ(Below.size(), 43u);
  EXPECT_EQ(Below[0], (TPoint{100, 50}));
  // Vertex 21 at 21 * 0.0762 rad: (50 + 50 cos 1.6002, 50 + 50 sin 1.6002).
  EXPECT_EQ(Below[21], (TPoint{49, 100}));
  // The last vertex lies just beyond the end point's angle, not on it.
  EXPECT_EQ(Below[42], (TPoint{0, 47}));

  const TArrPoint Above = A.CircleArcVertices({0, 50}, {50, 100}, {100, 50});
  ASSERT_EQ(Above.size(), 43u);
  EXPECT_EQ(Above[21], (TPoint{51, 0}));  // over the top, not through the middle point
}

TEST_F(ElliArc, ChordAndSectorCloseTheArc) {
  TMyElliArc A(&Cad);
  A.SetArcStyle(TArcStyle::asChord);
  const TArrPoint Chord = A.CircleArcVertices({100, 50}, {50, 100}, {0, 50});
  ASSERT_EQ(Chord.size(), 44u);
  EXPECT_EQ(Chord.back(), (TPoint{100, 50}));
  A.SetArcStyle(TArcStyle::asSector);
  const TArrPoint Sector = A.CircleArcVertices({100, 50}, {50, 100}, {0, 50});
  ASSERT_EQ(Sector.size(), 45u);
  EXPECT_EQ(Sector[43], (TPoint{50, 50}));  // the rounded centre
  EXPECT_EQ(Sector[44], (TPoint{100, 50}));
}

// Three nearly collinear points make a circle of a radius in the millions; the step count stays
// bounded, and coordinates at the ends of the int range keep an exact centre.
TEST_F(ElliArc, HugeCirclesHaveABoundedVertexCount) {
  TMyElliArc A(&Cad);
  const TMyElliArc::TCircleArc Flat =
      TMyElliArc::CircleArcGeometry({0, 0}, {1000000, 1}, {2000000, 0});
  ASSERT_TRUE(Flat.Valid);
  EXPECT_GT(Flat.R, 1e11);
  EXPECT_LE(Flat.N, 16384);
  EXPECT_LE(A.CircleArcVertices({0, 0}, {1000000, 1}, {2000000, 0}).size(), 16385u);

  const int M = 2000000000;
  const TMyElliArc::TCircleArc Wide = TMyElliArc::CircleArcGeometry({-M, 0}, {0, -M}, {M, 0});
  ASSERT_TRUE(Wide.Valid);
  EXPECT_NEAR(Wide.Cx, 0, 1e-3);
  EXPECT_NEAR(Wide.Cy, 0, 1e-3);
  EXPECT_NEAR(Wide.R, 2e9, 1);
  EXPECT_EQ(Wide.N, 16384);
}

// ---------------------------------------------------------------------------------------------
// Conic arc
// ---------------------------------------------------------------------------------------------

TEST_F(ElliArc, ConicIsAQuarterEllipseWithStepsFromItsControlPolygon) {
  // A quarter circle of radius 100 about (0, 100): 141 steps from a control polygon of 200.
  EXPECT_EQ(TMyElliArc::ConicArcSteps({0, 0}, {100, 0}, {100, 100}), 141);
  const TArrPoint V = TMyElliArc::ConicArcVertices({0, 0}, {100, 0}, {100, 100});
  ASSERT_EQ(V.size(), 143u);
  EXPECT_EQ(V.front(), (TPoint{0, 0}));
  EXPECT_EQ(V.back(), (TPoint{100, 100}));
  for (const TPoint P : V) {
    EXPECT_NEAR(std::hypot(P.X, P.Y - 100.0), 100, 0.71) << P.X << "," << P.Y;
  }

  // Q0 - 2 Q1 + 2 Q2 = 0 here: a count from its length would be 0 and draw the chord. The
  // polygon of 150 gives 122 steps through (80, 80), far off the chord from (100, 0) to (50, 100).
  EXPECT_EQ(TMyElliArc::ConicArcSteps({100, 0}, {100, 100}, {50, 100}), 122);
  const TArrPoint W = TMyElliArc::ConicArcVertices({100, 0}, {100, 100}, {50, 100});
  bool Passes = false;
  for (const TPoint P : W) Passes = Passes || (std::abs(P.X - 80) <= 1 && std::abs(P.Y - 80) <= 1);
  EXPECT_TRUE(Passes);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

TEST_F(ElliArc, OnlyChordsAndSectorsAreFilledAndOnlyInCircleMode) {
  // A quarter of the circle about (50, 50), lower right. (60, 60) lies in the sector only;
  // (85, 80) between the chord and the arc.
  const TArrMyPoint Quarter = {{100, 50}, {85, 85}, {50, 100}};
  struct TRow {
    const char* Label;
    TArcStyle Style;
    TArcMode Mode;
    TColor AtSectorOnly, AtChord;
  } Rows[] = {
      {"arc", TArcStyle::asArc, TArcMode::amCircle, clWhite, clWhite},
      {"chord", TArcStyle::asChord, TArcMode::amCircle, clWhite, clRed},
      {"sector", TArcStyle::asSector, TArcMode::amCircle, clRed, clRed},
      {"ellipse mode ignores the style", TArcStyle::asSector, TArcMode::amEllipse, clWhite,
       clWhite},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Label);
    Clear();
    TMyElliArc* A = Arc(Quarter, R.Style, R.Mode);
    A->Draw(Paper.Canvas());
    EXPECT_EQ(At(60, 60), R.AtSectorOnly);
    EXPECT_EQ(At(85, 80), R.AtChord);
    EXPECT_EQ(At(100, 50), clBlack);  // the arc starts at the first point
  }
}

TEST_F(ElliArc, TurnedAndMirroredSectorsCoverTheirNewQuarter) {
  const TArrMyPoint Quarter = {{100, 50}, {85, 85}, {50, 100}};
  // (60, 60) lies in the lower-right quarter, (40, 60) in the lower-left one.
  {
    SCOPED_TRACE("as drawn");
    TMyElliArc* A = Arc(Quarter, TArcStyle::asSector);
    A->Draw(Paper.Canvas());
    EXPECT_EQ(At(60, 60), clRed);
    EXPECT_EQ(At(40, 60), clWhite);
  }
  {
    SCOPED_TRACE("turned a quarter clockwise about the circle's centre");
    Clear();
    TMyElliArc* A = Arc(Quarter, TArcStyle::asSector);
    A->SetAngle(Single(Pi / 2));
    A->Draw(Paper.Canvas());
    EXPECT_EQ(At(40, 60), clRed);
    EXPECT_EQ(At(60, 60), clWhite);
  }
  {
    SCOPED_TRACE("mirrored left-right: the ends swap so the sector is the mirrored one");
    Clear();
    TMyElliArc* A = Arc(Quarter, TArcStyle::asSector);
    A->FlipHorizontal();
    EXPECT_TRUE(A->IsFlipHorz());
    A->Draw(Paper.Canvas());
    EXPECT_EQ(At(40, 60), clRed);
    EXPECT_EQ(At(60, 60), clWhite);
    EXPECT_EQ(At(160, 60), clWhite);  // not the rest of the circle
    EXPECT_EQ(At(50, 30), clWhite);
  }
  {
    SCOPED_TRACE("mirrored top-bottom");
    Clear();
    TMyElliArc* A = Arc(Quarter, TArcStyle::asSector);
    A->FlipVertical();
    A->Draw(Paper.Canvas());
    EXPECT_EQ(At(60, 40), clRed);
    EXPECT_EQ(At(60, 60), clWhite);
    EXPECT_EQ(At(40, 40), clWhite);
  }
}

TEST_F(ElliArc, HotPointPreviewPutsTheDraggedPointWhereTheMouseIs) {
  for (const TArcMode Mode : {TArcMode::amCircle, TArcMode::amEllipse}) {
    SCOPED_TRACE(Mode == TArcMode::amCircle ? "circle" : "ellipse");
    TMyElliArc* A = Arc({{100, 50}, {85, 85}, {50, 100}}, TArcStyle::asArc, Mode);
    A->HotIndex = 2;
    TBitmap Expected;
    Expected.Assign(Paper);
    // The curve to the mouse point (40, 140), whatever the drag started from.
    if (Mode == TArcMode::amCircle)
      A->DrawCircleArc(Expected.Canvas(), {100, 50}, {85, 85}, {40, 140}, false);
    else
      A->DrawConicArc(Expected.Canvas(), {100, 50}, {85, 85}, {40, 140});
    TBitmap Got;
    Got.Assign(Paper);
    A->DrawHotPointMoving(Got.Canvas(), {50, 100}, {40, 140});
    int Ink = 0;
    for (int Y = 0; Y < 300; ++Y)
      for (int X = 0; X < 300; ++X) {
        ASSERT_EQ(Got.Canvas().Pixel(X, Y), Expected.Canvas().Pixel(X, Y)) << X << "," << Y;
        Ink += Got.Canvas().Pixel(X, Y) != clWhite;
      }
    EXPECT_GT(Ink, 50);
    // The shape itself is unchanged by its preview.
    EXPECT_EQ(A->Points[2], (TMyPoint{50, 100}));
  }
}

TEST_F(ElliArc, PreviewsDrawnTwiceEraseThemselves) {
  TMyElliArc* A = Arc({{100, 50}, {85, 85}, {50, 100}});
  TCanvas& C = Paper.Canvas();
  SetTraceCanvas(C);
  C.Pen().SetStyle(TPenStyle::psSolid);
  A->DrawMoving(C, {0, 0}, {100, 100});
  EXPECT_EQ(At(200, 150), clBlack);  // the first point, moved: white XOR white
  EXPECT_EQ(Ink(Rect(0, 0, 120, 120)), 0);
  A->DrawMoving(C, {0, 0}, {100, 100});
  EXPECT_EQ(Ink(Rect(0, 0, 300, 300)), 0);
  // Turned by pi about (50, 50): the quarter moves to the upper left.
  A->DrawRotating(C, {50, 50}, Pi);
  EXPECT_GT(Ink(Rect(0, 0, 55, 55)), 10);
  EXPECT_EQ(Ink(Rect(55, 55, 300, 300)), 0);
  A->DrawRotating(C, {50, 50}, Pi);
  EXPECT_EQ(Ink(Rect(0, 0, 300, 300)), 0);
}

TEST_F(ElliArc, RubberBandOfTheThirdPointFollowsTheMouse) {
  Cad.SetHotShow(true);
  Cad.SetHotSize(4);
  TMyElliArc* A = Arc({{100, 50}, {50, 100}});
  A->DrawCreating(Paper.Canvas(), {0, 0}, {0, 50});
  // Marks at the two entered points, and the half circle below them to the mouse.
  EXPECT_EQ(At(96, 46), clBlack);
  EXPECT_EQ(At(98, 48), HotMarkColor);
  EXPECT_EQ(At(46, 96), clBlack);
  EXPECT_GT(Ink(Rect(60, 60, 95, 95)), 5);
  EXPECT_GT(Ink(Rect(5, 60, 40, 95)), 5);
  EXPECT_EQ(Ink(Rect(0, 0, 300, 40)), 0);
  A->DrawCreating(Paper.Canvas(), {0, 0}, {0, 50});
  EXPECT_EQ(Ink(Rect(60, 60, 95, 95)), 0);  // the band is gone; the marks stay

  // Ellipse mode shows the conic from the first point with its corner at the second.
  Clear();
  TMyElliArc* E = Arc({{0, 0}, {100, 0}}, TArcStyle::asArc, TArcMode::amEllipse);
  SetTraceCanvas(Paper.Canvas());
  Paper.Canvas().Pen().SetStyle(TPenStyle::psSolid);
  E->DrawCreating(Paper.Canvas(), {0, 0}, {100, 100});
  EXPECT_EQ(At(80, 40), clBlack);
}

// ---------------------------------------------------------------------------------------------
// Hit tests
// ---------------------------------------------------------------------------------------------

TEST_F(ElliArc, HitWithinTenPixelsOfTheCurveOrInsideTheTriangle) {
  TMyElliArc* A = Arc({{100, 50}, {50, 100}, {0, 50}});
  TCanvas& C = Paper.Canvas();
  // The bottom of the arc runs along y 100 around x 50.
  EXPECT_TRUE(A->ContainsPoint(C, {50, 109}));
  EXPECT_FALSE(A->ContainsPoint(C, {50, 110}));
  EXPECT_TRUE(A->ContainsPoint(C, {50, 70}));    // inside the triangle of the points
  EXPECT_FALSE(A->ContainsPoint(C, {50, 20}));   // the open side
  EXPECT_FALSE(A->ContainsPoint(C, {150, 50}));  // beyond the start

  // The chord's closing segment is 100 pixels long: its middle is hit, though no vertex is near.
  A->SetArcStyle(TArcStyle::asChord);
  EXPECT_TRUE(A->ContainsPoint(C, {50, 44}));
  EXPECT_FALSE(A->ContainsPoint(C, {50, 36}));
  // A sector's sides run to the centre; the open side above it is still not hit.
  A->SetArcStyle(TArcStyle::asSector);
  EXPECT_TRUE(A->ContainsPoint(C, {75, 44}));
  EXPECT_FALSE(A->ContainsPoint(C, {50, 20}));

  // Collinear points draw nothing and are never hit in circle mode; the conic is.
  TMyElliArc* Line = Arc({{0, 200}, {100, 200}, {200, 200}});
  EXPECT_FALSE(Line->ContainsPoint(C, {100, 200}));
  Line->SetArcMode(TArcMode::amEllipse);
  EXPECT_TRUE(Line->ContainsPoint(C, {100, 200}));
}

TEST_F(ElliArc, HotPointLastMatchWins) {
  Cad.SetHotSize(4);
  TMyElliArc* A = Arc({{100, 50}, {103, 52}, {50, 100}});
  EXPECT_EQ(A->HotPointAt({101, 51}), 1);
  EXPECT_EQ(A->HotIndex, 1);
  EXPECT_EQ(A->HotPointAt({97, 47}), 0);    // the square's left and top edges are inside
  EXPECT_EQ(A->HotPointAt({54, 100}), -1);  // its right edge is not
  EXPECT_EQ(A->HotIndex, -1);
}

// ---------------------------------------------------------------------------------------------
// Creation and editing
// ---------------------------------------------------------------------------------------------

TEST_F(ElliArc, CreationNeedsThreeDistinctClicks) {
  TMyElliArc A(&Cad);
  A.Points = {{10, 10}, {10, 10}};
  EXPECT_FALSE(A.CreateComplete(TMouseButton::mbLeft, {}));
  EXPECT_EQ(A.PointCount(), 1);  // the repeated click is dropped
  A.Points = {{10, 10}, {20, 30}, {20, 30}};
  EXPECT_FALSE(A.CreateComplete(TMouseButton::mbLeft, {}));
  EXPECT_EQ(A.PointCount(), 2);
  A.Points = {{10, 10}, {20, 30}, {40, 10}};
  EXPECT_TRUE(A.CreateComplete(TMouseButton::mbLeft, {}));
  EXPECT_EQ(A.PointCount(), 3);
}

TEST_F(ElliArc, MovingAHotPointMovesItByTheDragOverTheZoom) {
  Cad.SetZoom(2);
  TMyElliArc* A = Arc({{100, 50}, {85, 85}, {50, 100}});
  A->HotIndex = 1;
  A->MoveHotPoint({170, 170}, {180, 160});
  EXPECT_EQ(A->Points[1], (TMyPoint{90, 80}));
  EXPECT_EQ(A->Centre, A->BoundsCorner(4));
}

TEST_F(ElliArc, CentreIsTheCircleCentreOrTheBoxCentreOfCollinearPoints) {
  TMyElliArc* A = Arc({{100, 50}, {50, 100}, {0, 50}});
  EXPECT_EQ(A->GetCentre(), (TMyPoint{50, 50}));
  Cad.SetZoom(2);
  EXPECT_EQ(A->GetZoomedCentre(), (TMyPoint{100, 100}));
  Cad.SetZoom(1);

  // No circle through collinear points: turning and mirroring about the box centre keeps every
  // point finite.
  TMyElliArc* L = Arc({{0, 0}, {50, 50}, {100, 100}});
  EXPECT_EQ(L->GetCentre(), (TMyPoint{50, 50}));
  L->FlipHorizontal();
  EXPECT_EQ(L->Points, (TArrMyPoint{{0, 100}, {50, 50}, {100, 0}}));  // mirrored, ends swapped
  L->SetAngle(0.5f);
  for (const TMyPoint& P : L->Points) EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y));
  EXPECT_NEAR(L->Points[1].X, 50, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Painting on the surface
// ---------------------------------------------------------------------------------------------

TEST_F(ElliArc, PartialRepaintsEqualTheFullOne) {
  // From the left end round over the top: the arc runs 50 pixels above its points' box.
  TMyElliArc* Over = Arc({{100, 150}, {150, 200}, {200, 150}});
  ExpectPartialEqualsFull(Cad, Over, Rect(140, 95, 160, 110));
  // A filled sector and a conic through areas away from their points.
  TMyElliArc* Sector = Arc({{180, 250}, {220, 290}, {250, 250}}, TArcStyle::asSector);
  ExpectPartialEqualsFull(Cad, Sector, Rect(205, 215, 225, 235));
  TMyElliArc* Conic = Arc({{10, 200}, {90, 200}, {90, 280}}, TArcStyle::asArc, TArcMode::amEllipse);
  ExpectPartialEqualsFull(Cad, Conic, Rect(60, 210, 80, 240));
}

TEST_F(ElliArc, AddShapeMakesAnArcThatPaints) {
  const int Id =
      Cad.AddShape(&Cad, TDrawTool::SpElliArc, "", {{100, 50}, {85, 85}, {50, 100}}, 0, "");
  auto* A = ShapeCast<TMyElliArc>(Cad.ShapeByIndex(Cad.IndexOfShapeId(Id)));
  ASSERT_NE(A, nullptr);
  A->Pen().SetColor(clBlue);
  Cad.SetHotShow(false);
  Cad.Repaint();
  int Blue = 0;  // on the circle about (50, 50)
  for (int Y = 80; Y < 92; ++Y)
    for (int X = 80; X < 92; ++X) Blue += Cad.Canvas().Pixel(X, Y) == clBlue;
  EXPECT_GT(Blue, 3);
  EXPECT_EQ(Cad.Canvas().Pixel(15, 85), clWhite);
}

}  // namespace
}  // namespace cad
