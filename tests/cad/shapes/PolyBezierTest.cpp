// The poly-Bezier curve: node placement while it is entered, padding at the end, the rubber band,
// drawing and filling, the smooth drag of controls and nodes, handles and the hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

using test::ExpectPartialEqualsFull;

class PolyBezier : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetRotateConstraintDegree(0);
    Paper.SetSize(300, 300);
    Clear();
  }
  // Paints the paper white (shapes leave their own brush on the canvas).
  void Clear(TColor C = clWhite) {
    Paper.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Paper.Canvas().Brush().SetColor(C);
    Paper.Canvas().FillRect(Rect(0, 0, 300, 300));
  }
  TMyPolyBezier* Curve(TArrMyPoint Pts) {
    TMyPolyBezier* B = test::Store<TMyPolyBezier>(Cad, std::move(Pts));
    B->Pen().SetColor(clBlack);
    B->Brush().SetColor(clRed);
    return B;
  }
  // A curve of two segments through the node (100, 100), its controls 40 left and 30 right.
  TMyPolyBezier* TwoSegments() {
    return Curve({{0, 100}, {20, 60}, {60, 100}, {100, 100}, {130, 100}, {180, 60}, {200, 100}});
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

// An arch: from (50, 150) up to (100, 75) and down to (150, 150).
const TArrMyPoint Arch = {{50, 150}, {50, 50}, {150, 50}, {150, 150}};

void ExpectNear(TMyPoint P, TMyPoint Q) {
  EXPECT_NEAR(P.X, Q.X, 1e-3);
  EXPECT_NEAR(P.Y, Q.Y, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// Entering a curve
// ---------------------------------------------------------------------------------------------

TEST_F(PolyBezier, EachCompletedSegmentPutsItsNodeBetweenItsControls) {
  TMyPolyBezier B(&Cad);
  for (const TPoint P : {TPoint{0, 0}, TPoint{0, 100}, TPoint{100, 100}}) B.AddPoint(P);
  EXPECT_EQ(B.PointCount(), 3);
  B.AddPoint({100, 0});
  // The fourth click starts the next segment; the node is halfway between (100, 100) and it.
  EXPECT_EQ(B.Points, (TArrMyPoint{{0, 0}, {0, 100}, {100, 100}, {100, 50}, {100, 0}}));
  B.AddPoint({200, 0});
  B.AddPoint({200, 100});
  EXPECT_EQ(
      B.Points,
      (TArrMyPoint{
          {0, 0}, {0, 100}, {100, 100}, {100, 50}, {100, 0}, {200, 0}, {200, 50}, {200, 100}}));

  // Device clicks at zoom 2 are stored in logical units.
  Cad.SetZoom(2);
  TMyPolyBezier Z(&Cad);
  for (const TPoint P : {TPoint{0, 0}, TPoint{0, 100}, TPoint{100, 100}, TPoint{100, 0}})
    Z.AddPoint(P);
  EXPECT_EQ(Z.Points, (TArrMyPoint{{0, 0}, {0, 50}, {50, 50}, {50, 25}, {50, 0}}));
}

TEST_F(PolyBezier, ADoubleClickEndsTheCurvePaddedToWholeSegments) {
  TMyPolyBezier B(&Cad);
  // Nine points, the last two equal: one goes, the mouse point fills the last segment.
  B.Points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {7, 7}};
  EXPECT_TRUE(B.CreateComplete(TMouseButton::mbLeft, {40, 50}));
  ASSERT_EQ(B.PointCount(), 10);
  EXPECT_EQ(B.Points[7], (TMyPoint{7, 7}));
  EXPECT_EQ(B.Points[8], (TMyPoint{40, 50}));
  EXPECT_EQ(B.Points[9], (TMyPoint{40, 50}));

  TMyPolyBezier One(&Cad);
  One.Points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 3}};
  EXPECT_TRUE(One.CreateComplete(TMouseButton::mbLeft, {40, 50}));
  EXPECT_EQ(One.PointCount(), 4);

  TMyPolyBezier Going(&Cad);
  Going.Points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};  // a plain click: not finished
  EXPECT_FALSE(Going.CreateComplete(TMouseButton::mbLeft, {40, 50}));
  EXPECT_EQ(Going.PointCount(), 5);
  Going.Points = {{0, 0}, {1, 1}, {1, 1}};
  EXPECT_FALSE(Going.CreateComplete(TMouseButton::mbLeft, {40, 50}));
}

TEST_F(PolyBezier, RubberBandFillsUpToTheNextWholeSegment) {
  const struct {
    int Entered, Drawn;
  } Rows[] = {{1, 4}, {2, 7}, {4, 7}, {6, 7}, {7, 10}, {9, 10}, {10, 13}};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Entered);
    TMyPolyBezier B(&Cad);
    for (int i = 0; i < R.Entered; ++i) B.Points.push_back({Single(10 * i), 0});
    TCanvas& C = Paper.Canvas();
    C.BeginPath();
    B.DrawCreating(C, {0, 0}, {77, 88});
    C.EndPath();
    const std::vector<TPathPoint> Path = C.GetPath();
    C.AbortPath();
    ASSERT_EQ(int(Path.size()), R.Drawn);
    EXPECT_EQ(Path[0].P, (TPoint{0, 0}));
    EXPECT_EQ(Path.back().P, (TPoint{77, 88}));
    if (R.Entered > 1) {
      EXPECT_EQ(Path[std::size_t(R.Entered - 1)].P, (TPoint{10 * (R.Entered - 1), 0}));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

TEST_F(PolyBezier, ClearBrushStrokesSolidBrushFillsToTheChord) {
  TMyPolyBezier* B = Curve(Arch);
  B->Brush().SetStyle(TBrushStyle::bsClear);
  B->Draw(Paper.Canvas());
  EXPECT_EQ(At(100, 75), clBlack);  // the top of the arch, t = 1/2
  EXPECT_EQ(At(100, 120), clWhite);
  B->Brush().SetStyle(TBrushStyle::bsSolid);
  B->Draw(Paper.Canvas());
  EXPECT_EQ(At(100, 120), clRed);
  EXPECT_EQ(At(100, 160), clWhite);  // below the chord from the last point to the first
}

TEST_F(PolyBezier, CountsOtherThanWholeSegmentsDrawNothingAndAreNeverHit) {
  TMyPolyBezier* B = Curve({{50, 150}, {50, 50}, {150, 50}, {150, 150}, {200, 150}});
  B->Draw(Paper.Canvas());
  for (int Y = 0; Y < 300; Y += 3)
    for (int X = 0; X < 300; X += 3) ASSERT_EQ(At(X, Y), clWhite) << X << "," << Y;
  EXPECT_FALSE(B->ContainsPoint(Paper.Canvas(), {50, 150}));
}

TEST_F(PolyBezier, TurnedAndMirroredCurves) {
  {
    SCOPED_TRACE("turned half a turn about its centre (100, 100)");
    TMyPolyBezier* B = Curve(Arch);
    B->Brush().SetStyle(TBrushStyle::bsClear);
    B->SetAngle(Single(std::numbers::pi));
    B->Draw(Paper.Canvas());
    EXPECT_EQ(At(100, 125), clBlack);
    EXPECT_EQ(At(100, 75), clWhite);
  }
  {
    SCOPED_TRACE("mirrored top-bottom");
    Clear();
    TMyPolyBezier* B = Curve(Arch);
    B->FlipVertical();
    B->Draw(Paper.Canvas());
    EXPECT_EQ(At(100, 125), clBlack);
    EXPECT_EQ(At(100, 80), clRed);  // filled up to the chord, now at the top
    EXPECT_EQ(At(100, 40), clWhite);
  }
  {
    SCOPED_TRACE("mirrored left-right: a lopsided arch leans the other way");
    Clear();
    // t = 1/2 at (62.5, 75), left of the centre (100, 100).
    TMyPolyBezier* B = Curve({{50, 150}, {50, 50}, {50, 50}, {150, 150}});
    B->Brush().SetStyle(TBrushStyle::bsClear);
    B->Draw(Paper.Canvas());
    EXPECT_GT(Ink(Rect(57, 70, 68, 80)), 0);
    EXPECT_EQ(Ink(Rect(132, 70, 143, 80)), 0);
    Clear();
    B->FlipHorizontal();
    B->Draw(Paper.Canvas());
    EXPECT_GT(Ink(Rect(132, 70, 143, 80)), 0);
    EXPECT_EQ(Ink(Rect(57, 70, 68, 80)), 0);
  }
}

TEST_F(PolyBezier, HandlesAndTangentsThroughInteriorNodes) {
  Cad.SetHotShow(true);
  Cad.SetHotSize(4);
  TMyPolyBezier* B = TwoSegments();
  B->DrawHotPoints(Paper.Canvas());
  EXPECT_EQ(At(1, 101), HotMarkColor);  // the start node's mark
  EXPECT_EQ(At(16, 58), clBlack);       // the outline of its control's mark
  // The tangent from (60, 100) to (130, 100), drawn over the node's mark.
  EXPECT_EQ(At(120, 100), clGray);
  EXPECT_EQ(At(80, 100), clGray);
  EXPECT_EQ(At(100, 100), clGray);
  EXPECT_EQ(At(101, 98), HotMarkColor);
  Cad.SetHotShow(false);
  Clear();
  B->DrawHotPoints(Paper.Canvas());
  EXPECT_EQ(At(120, 100), clWhite);

  // The last of two overlapping handles is the one found.
  EXPECT_EQ(B->HotPointAt({62, 100}), 2);
  EXPECT_EQ(B->HotPointAt({102, 100}), 3);
  B->Points[4] = {103, 100};
  EXPECT_EQ(B->HotPointAt({102, 100}), 4);
  EXPECT_EQ(B->HotPointAt({250, 250}), -1);
}

// ---------------------------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------------------------

TEST_F(PolyBezier, DraggingAControlTurnsItsPartnerAboutTheNode) {
  {
    SCOPED_TRACE("incoming control a quarter turn up: the outgoing one turns down");
    TMyPolyBezier* B = TwoSegments();
    B->HotIndex = 2;
    B->MoveHotPoint({60, 100}, {100, 60});
    ExpectNear(B->Points[2], {100, 60});
    ExpectNear(B->Points[4], {100, 130});  // 30 from the node, still in line
    EXPECT_EQ(B->Points[3], (TMyPoint{100, 100}));
    EXPECT_EQ(B->Centre, B->BoundsCorner(4));
  }
  {
    SCOPED_TRACE("outgoing control: the incoming one turns");
    TMyPolyBezier* B = TwoSegments();
    B->HotIndex = 4;
    B->MoveHotPoint({130, 100}, {100, 130});
    ExpectNear(B->Points[4], {100, 130});
    ExpectNear(B->Points[2], {100, 60});
  }
  {
    SCOPED_TRACE("the sweep snaps to the surface's rotation step");
    Cad.SetRotateConstraintDegree(15);
    TMyPolyBezier* B = TwoSegments();
    B->HotIndex = 2;
    B->MoveHotPoint({60, 100}, {101, 60});  // about 91.4 degrees: 90 after snapping
    ExpectNear(B->Points[2], {101, 60});
    ExpectNear(B->Points[4], {100, 130});
    Cad.SetRotateConstraintDegree(0);
  }
}

TEST_F(PolyBezier, DraggingANodeCarriesItsControlsAndEndsMoveAlone) {
  Cad.SetZoom(2);
  TMyPolyBezier* B = TwoSegments();
  B->HotIndex = 3;
  B->MoveHotPoint({200, 200}, {220, 210});  // (10, 5) logical
  EXPECT_EQ(B->Points[2], (TMyPoint{70, 105}));
  EXPECT_EQ(B->Points[3], (TMyPoint{110, 105}));
  EXPECT_EQ(B->Points[4], (TMyPoint{140, 105}));
  EXPECT_EQ(B->Points[1], (TMyPoint{20, 60}));
  for (const int K : {0, 1, 5, 6}) {
    SCOPED_TRACE(K);
    TMyPolyBezier* E = TwoSegments();
    const TArrMyPoint Before = E->Points;
    E->HotIndex = K;
    E->MoveHotPoint({0, 0}, {20, 10});
    for (int i = 0; i < 7; ++i) {
      const TMyPoint Want =
          i == K ? TMyPoint{Before[std::size_t(i)].X + 10, Before[std::size_t(i)].Y + 5}
                 : Before[std::size_t(i)];
      EXPECT_EQ(E->Points[std::size_t(i)], Want) << i;
    }
  }
}

// The outline shown during a drag is the curve the drag leaves, with the new tangent.
TEST_F(PolyBezier, DragPreviewShowsTheCurveTheDragLeaves) {
  for (const int K : {2, 3, 4, 6}) {
    SCOPED_TRACE(K);
    TMyPolyBezier* B = TwoSegments();
    B->HotIndex = K;
    const TMyPoint From = B->Points[std::size_t(K)];
    const TPoint F = RoundPoint(From), T{F.X + 7, F.Y - 33};
    TBitmap Got;
    Got.Assign(Paper);
    B->DrawHotPointMoving(Got.Canvas(), F, T);
    EXPECT_EQ(B->Points[std::size_t(K)], From);  // the preview changes nothing

    auto Moved = std::make_unique<TMyPolyBezier>(&Cad);
    Moved->AssignShape(*B);
    Moved->HotIndex = K;
    Moved->MoveHotPoint(ToMyPoint(F), ToMyPoint(T));
    TBitmap Want;
    Want.Assign(Paper);
    TCanvas& C = Want.Canvas();
    if (K == 2 || K == 4 || K == 3) {
      const int A = K == 3 ? 2 : K, Bi = K == 2 ? 4 : K == 4 ? 2 : 4;
      const TPoint P = RoundPoint(Moved->Points[std::size_t(A)]);
      const TPoint Q = RoundPoint(Moved->Points[std::size_t(Bi)]);
      C.MoveTo(P.X, P.Y);
      C.LineTo(Q.X, Q.Y);
    }
    Moved->DrawMoving(C, {0, 0}, {0, 0});
    for (int Y = 0; Y < 300; ++Y)
      for (int X = 0; X < 300; ++X)
        ASSERT_EQ(Got.Canvas().Pixel(X, Y), Want.Canvas().Pixel(X, Y)) << X << "," << Y;
  }
}

// ---------------------------------------------------------------------------------------------
// Hit test
// ---------------------------------------------------------------------------------------------

TEST_F(PolyBezier, HitWithinTenPixelsOfTheOutlineOnly) {
  TMyPolyBezier* B = Curve(Arch);
  TCanvas& C = Paper.Canvas();
  EXPECT_TRUE(B->ContainsPoint(C, {100, 66}));    // 9 above the top
  EXPECT_FALSE(B->ContainsPoint(C, {100, 65}));   // 10 above
  EXPECT_FALSE(B->ContainsPoint(C, {100, 120}));  // inside the filled area, far from the outline

  // A straight segment flattens to its two ends: the middle is hit all the same.
  TMyPolyBezier* Flat = Curve({{0, 200}, {100, 200}, {200, 200}, {300, 200}});
  EXPECT_TRUE(Flat->ContainsPoint(C, {150, 205}));
  EXPECT_FALSE(Flat->ContainsPoint(C, {150, 215}));
  EXPECT_FALSE(C.HasClip());
  EXPECT_TRUE(C.GetPath().empty());  // the hit test leaves no path behind
}

TEST_F(PolyBezier, PartialRepaintsEqualTheFullOne) {
  TMyPolyBezier* B = Curve(Arch);
  ExpectPartialEqualsFull(Cad, B, Rect(90, 70, 110, 90));
  TMyPolyBezier* T = Curve({{200, 250}, {200, 150}, {280, 150}, {280, 250}});
  T->SetAngle(0.4f);
  ExpectPartialEqualsFull(Cad, T, Rect(225, 160, 265, 200));
}

TEST_F(PolyBezier, AddShapeTakesOnlyWholeSegments) {
  Cad.SetHotShow(false);
  const std::vector<TMyPoint> Pts = {{50, 150}, {50, 50}, {150, 50}, {150, 150}};
  EXPECT_GE(Cad.AddShape(&Cad, TDrawTool::SpPolyBezier, "", Pts, 0, ""), 0);
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpPolyBezier, "", {{0, 0}, {1, 1}, {2, 2}}, 0, ""), -1);
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpPolyBezier, "",
                         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 0, ""),
            -1);
  Cad.Repaint();
  EXPECT_NE(Cad.Canvas().Pixel(100, 75), clWhite);
}

}  // namespace
}  // namespace cad
