// Connectors on the surface: attaching ends, tidying, following shapes, reshaping, the style
// switch, junctions that split connectors, side anchors, and hops at crossings.
#include <algorithm>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;

bool Orthogonal(const TMyShape& L) {
  for (size_t I = 0; I + 1 < L.Points.size(); ++I)
    if (L.Points[I].X != L.Points[I + 1].X && L.Points[I].Y != L.Points[I + 1].Y) return false;
  return true;
}

TEST(Connectors, TidyingRemovesDoublesAndNearStraightBends) {
  struct Row {
    const char* Label;
    bool StartOn, EndOn;
    TArrMyPoint Before, After;
  };
  const Row Rows[] = {
      {"a near-vertical run of three loses its middle; the next point is aligned",
       false,
       false,
       {{0, 0}, {5, 40}, {8, 80}, {60, 80}, {60, 120}},
       {{0, 0}, {0, 80}, {60, 80}, {60, 120}}},
      {"at an attached end the previous point is aligned with the last",
       true,
       true,
       {{0, 0}, {0, 40}, {50, 40}, {50, 80}, {100, 84}, {200, 84}},
       {{0, 0}, {0, 40}, {50, 40}, {50, 84}, {200, 84}}},
      {"four points between two anchors stay as they are, apart from exact doubles",
       true,
       true,
       {{0, 0}, {0, 0}, {3, 40}, {6, 80}, {100, 80}},
       {{0, 0}, {3, 40}, {6, 80}, {100, 80}}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TZiVAD Cad;
    TMyShape* S = AddBox(Cad, "S", -20, -20, 0, 0);
    TMyShape* E = AddBox(Cad, "E", 200, 60, 220, 100);
    S->AddAnchor(R.Before.front());
    E->AddAnchor(R.Before.back());
    TMyLinkLine* L = test::StoreConnector(Cad, R.Before);
    if (R.StartOn) test::Attach(L, 0, S, 0);
    if (R.EndOn) test::Attach(L, 1, E, 0);
    L->TidyPoints();
    EXPECT_EQ(L->Points, R.After);
  }
}

// Shapes A (0,0)-(100,100) and B (300,100)-(400,200), anchors on their facing sides, joined by
// an automatically routed connector.
struct Joined : ::testing::Test {
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 0, 0, 100, 100);
  TMyShape* B = AddBox(Cad, "B", 300, 100, 400, 200);
  TMyLinkLine* L = nullptr;
  void SetUp() override {
    Cad.AddSideAnchors(A);
    Cad.AddSideAnchors(B);
    L = test::StoreConnector(Cad, {TMyPoint{100, 50}, TMyPoint{300, 150}});
    test::Attach(L, 0, A, 1);  // right side of A
    test::Attach(L, 1, B, 3);  // left side of B
    Cad.UpdateLinkLines(A);
  }
};

TEST_F(Joined, SideAnchorsAndAnchorsGivenByTheHost) {
  EXPECT_EQ(A->Anchors,
            (TArrMyPoint{TMyPoint{50, 0}, TMyPoint{100, 50}, TMyPoint{50, 100}, TMyPoint{0, 50}}));
  A->AddAnchor({std::numeric_limits<Single>::quiet_NaN(), 1});
  A->AddAnchor({1, std::numeric_limits<Single>::infinity()});
  EXPECT_EQ(A->AnchorCount(), 4);
  // They move with the shape.
  Cad.MoveShapeBy(A, 10, 0);
  EXPECT_EQ(A->Anchors[1], (TMyPoint{110, 50}));
}

TEST_F(Joined, AHostJoinsTwoShapesByCodeAndUndoTakesTheConnectorAway) {
  TZiVAD Other;
  TMyShape* Elsewhere = AddBox(Other, "X", 0, 0, 10, 10);
  Other.AddSideAnchors(Elsewhere);
  const struct {
    const char* Label;
    TMyShape *From, *To;
    int FromAnchor, ToAnchor;
  } Refused[] = {{"no shape", nullptr, B, 0, 0},
                 {"anchor out of range", A, B, 4, 0},
                 {"negative anchor", A, B, 0, -1},
                 {"a connector as an end", A, L, 0, 0},
                 {"a shape of another surface", A, Elsewhere, 0, 0}};
  const int Count = Cad.ShapeCount();
  for (const auto& R : Refused) {
    SCOPED_TRACE(R.Label);
    EXPECT_EQ(Cad.AddLinkLine(R.From, R.FromAnchor, R.To, R.ToAnchor), nullptr);
    EXPECT_EQ(Cad.ShapeCount(), Count);
  }

  TMyLinkLine* M = Cad.AddLinkLine(A, 2, B, 2);  // bottom of A to bottom of B
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->StartShape(), A);
  EXPECT_EQ(M->EndShape(), B);
  EXPECT_EQ(M->Points.front(), (TMyPoint{50, 100}));
  EXPECT_EQ(M->Points.back(), (TMyPoint{350, 200}));
  EXPECT_TRUE(Orthogonal(*M));
  EXPECT_NE(std::find(A->LinkLines.begin(), A->LinkLines.end(), std::uint32_t(M->ShapeIndex)),
            A->LinkLines.end());
  EXPECT_NE(std::find(B->LinkLines.begin(), B->LinkLines.end(), std::uint32_t(M->ShapeIndex)),
            B->LinkLines.end());
  ASSERT_TRUE(Cad.CanUndo());
  ASSERT_TRUE(Cad.Undo());
  EXPECT_EQ(Cad.ShapeCount(), Count);
  EXPECT_EQ(std::find(A->LinkLines.begin(), A->LinkLines.end(), std::uint32_t(Count)),
            A->LinkLines.end());
}

TEST_F(Joined, MovingAShapeRoutesItsConnectorAgainUnlessReshapedNearTheOtherEnd) {
  ASSERT_EQ(L->Points.front(), (TMyPoint{100, 50}));
  ASSERT_EQ(L->Points.back(), (TMyPoint{300, 150}));
  EXPECT_TRUE(Orthogonal(*L));
  // Moved: routed completely again.
  Cad.MoveShapeBy(A, 0, 20);
  Cad.UpdateLinkLines(A);
  EXPECT_EQ(L->Points.front(), (TMyPoint{100, 70}));
  EXPECT_EQ(L->Points.back(), (TMyPoint{300, 150}));
  EXPECT_TRUE(Orthogonal(*L));
  EXPECT_TRUE(L->AutoRoute);

  // The user drags the vertical middle segment 30 to the right: the line keeps its own shape.
  L->TidyPoints();
  const int N = L->PointCount();
  int Seg = -1;
  for (int I = 1; I + 2 < N; ++I)
    if (TMyLinkLine::SegmentAxis(L->ZoomedPoint(I), L->ZoomedPoint(I + 1)) == 2) Seg = I;
  ASSERT_GE(Seg, 0);
  L->HotIndex = N + Seg;
  L->MoveHotPoint({0, 0}, {30, 0});
  EXPECT_FALSE(L->AutoRoute);
  EXPECT_TRUE(Orthogonal(*L));
  const TArrMyPoint Reshaped = L->Points;
  ASSERT_GE(Reshaped.size(), 4u);
  // Moving A re-routes only up to point 3; the dragged segment and what follows stay.
  Cad.MoveShapeBy(A, 0, -10);
  Cad.UpdateLinkLines(A);
  L->TidyPoints();
  EXPECT_EQ(L->Points.front(), (TMyPoint{100, 60}));
  const TArrMyPoint Tail(Reshaped.begin() + 3, Reshaped.end());
  ASSERT_GE(L->Points.size(), Tail.size());
  EXPECT_TRUE(std::equal(Tail.rbegin(), Tail.rend(), L->Points.rbegin())) << "tail kept";
}

TEST_F(Joined, StyleSwitchKeepsTheEndsThenRoutesAgain) {
  L->Points = {{100, 50}, {125, 50}, {200, 50}, {200, 150}, {275, 150}, {300, 150}};
  L->SetLinkLineDrawStyle(TLinkLineDrawStyle::lldsFree);
  EXPECT_EQ(L->Points, (TArrMyPoint{TMyPoint{100, 50}, TMyPoint{300, 150}}));
  // Free: only the points are hot, never a segment (whose index would lie past the points).
  L->HotPointAt(RoundPoint(TMyLinkLine::SegmentMidpoint({100, 50}, {300, 150})));
  EXPECT_EQ(L->HotIndex, -1);
  EXPECT_EQ(L->HotPointAt({100, 50}), 0);
  L->AutoRoute = false;
  L->SetLinkLineDrawStyle(TLinkLineDrawStyle::lldsHV);
  EXPECT_TRUE(L->AutoRoute);
  EXPECT_GT(L->PointCount(), 2);
  EXPECT_TRUE(Orthogonal(*L));
  // Rotate-selecting grabs no connector point.
  Cad.SetShapeTool(TDrawTool::SpRotateSelecting);
  EXPECT_EQ(L->HotPointAt({100, 50}), -1);
}

TEST_F(Joined, ReattachingOneEndOfALineWithBothEndsOnOneShapeKeepsItListed) {
  // Both ends on A: moving one end to B must leave A listing the line.
  TMyLinkLine* Loop = test::StoreConnector(Cad, {TMyPoint{50, 0}, TMyPoint{50, 100}});
  test::Attach(Loop, 0, A, 0);
  test::Attach(Loop, 1, A, 2);
  Cad.AttachLinkEnd(Loop, 1, B->ZoomedAnchor(3));
  EXPECT_EQ(Loop->EndShapeIndex, B->ShapeIndex);
  EXPECT_EQ(Loop->EndAnchor, 3);
  EXPECT_NE(std::find(A->LinkLines.begin(), A->LinkLines.end(), Loop->ShapeIndex),
            A->LinkLines.end());
  EXPECT_NE(std::find(B->LinkLines.begin(), B->LinkLines.end(), Loop->ShapeIndex),
            B->LinkLines.end());
  // Deleting A frees the start and leaves no index naming another shape.
  const int LoopId = Loop->ShapeId;
  ASSERT_TRUE(Cad.DeleteShape(A->ShapeId, false));
  Loop = static_cast<TMyLinkLine*>(Cad.ShapeByIndex(Cad.IndexOfShapeId(LoopId)));
  EXPECT_EQ(Loop->StartShapeIndex, -1);
  EXPECT_EQ(Loop->EndShapeIndex, B->ShapeIndex);
  // Away from every anchor an end comes free and the shape drops the line.
  Cad.AttachLinkEnd(Loop, 1, {390, 10});
  EXPECT_EQ(Loop->EndShapeIndex, -1);
  EXPECT_EQ(std::find(B->LinkLines.begin(), B->LinkLines.end(), Loop->ShapeIndex),
            B->LinkLines.end());
}

TEST_F(Joined, AJunctionSplitsTheConnectorAndThePiecesKeepItsLook) {
  const int NewLayer = Cad.AddLayer("Other", true);
  L->LayerId = NewLayer;
  TPen P;
  P.SetColor(clRed);
  P.SetWidth(3);
  L->SetPen(P);
  L->SetArrowStyle(TArrowStyle::ALeft);
  L->HopSize = 5;
  Cad.CurrentLayerId = 0;
  // A junction drawn near the connector's vertical segment.
  L->TidyPoints();
  int Seg = -1;
  for (int I = 0; I + 1 < L->PointCount(); ++I)
    if (TMyLinkLine::SegmentAxis(L->Points[size_t(I)], L->Points[size_t(I) + 1]) == 2) Seg = I;
  ASSERT_GE(Seg, 0);
  const TMyPoint V = L->Points[size_t(Seg)];
  const Single MidY = (V.Y + L->Points[size_t(Seg) + 1].Y) / 2;
  auto* J = test::Store<TMyLineLinkLine>(Cad);
  J->AddPoint(RoundPoint({V.X + 3, MidY}));  // 3 pixels beside the segment
  Cad.ClearJournal();
  const int Before = Cad.ShapeCount();
  J->EndCreate({}, {});

  ASSERT_EQ(Cad.ShapeCount(), Before + 1);
  auto* Piece = ShapeCast<TMyLinkLine>(Cad.ShapeByIndex(Before));
  ASSERT_NE(Piece, nullptr);
  // The junction sits on the segment, with its one anchor there.
  ASSERT_EQ(J->AnchorCount(), 1);
  EXPECT_EQ(J->Anchors[0], (TMyPoint{V.X, MidY}));
  EXPECT_EQ(L->EndShapeIndex, J->ShapeIndex);
  EXPECT_EQ(Piece->StartShapeIndex, J->ShapeIndex);
  EXPECT_EQ(Piece->EndShapeIndex, B->ShapeIndex);
  EXPECT_EQ(Piece->EndAnchor, 3);
  EXPECT_EQ(B->LinkLines, (TMyShapeNo{std::uint32_t(Piece->ShapeIndex)}));
  EXPECT_EQ(J->LinkLines,
            (TMyShapeNo{std::uint32_t(Piece->ShapeIndex), std::uint32_t(L->ShapeIndex)}));
  // The piece looks like the line and lies on its layer.
  EXPECT_EQ(Piece->LayerId, NewLayer);
  EXPECT_EQ(Piece->Pen().Color(), clRed);
  EXPECT_EQ(Piece->Pen().Width(), 3);
  EXPECT_EQ(Piece->ArrowStyle(), TArrowStyle::ALeft);
  EXPECT_EQ(Piece->HopSize, 5);
  // Journal: the line changed, the piece added.
  ASSERT_EQ(Cad.Journal.size(), 2u);
  EXPECT_EQ(Cad.Journal[0].ActionKind, "ACT_CHANGE");
  EXPECT_EQ(Cad.Journal[1].ActionKind, "ACT_ADD");
  // A junction away from every connector stays free.
  auto* Free = test::Store<TMyLineLinkLine>(Cad);
  Free->AddPoint({200, 250});
  const TArrMyPoint FreeBefore = Free->Points;
  Free->EndCreate({}, {});
  EXPECT_EQ(Free->Points, FreeBefore);
  EXPECT_TRUE(Free->LinkLines.empty());
}

TEST(Connectors, LinkPointsAreSquaresWithoutHandlesAndJunctionsHaveOneAnchor) {
  TZiVAD Cad;
  Cad.SetZoom(2);
  auto* P = test::Store<TMyLinkPoint>(Cad);
  P->AddPoint({100, 60});
  P->AddPoint({300, 300});  // only the first point counts
  EXPECT_EQ(P->Points, (TArrMyPoint{{46, 26}, {54, 26}, {54, 34}, {46, 34}}));
  EXPECT_TRUE(P->CreateComplete(TMouseButton::mbLeft, {100, 60}));
  EXPECT_EQ(P->HotPointAt({92, 52}), -1);
  EXPECT_TRUE(P->Anchors.empty());
  auto* J = test::Store<TMyLineLinkLine>(Cad);
  J->AddPoint({100, 60});
  EXPECT_EQ(J->Anchors, (TArrMyPoint{TMyPoint{50, 30}}));
}

// ---------------------------------------------------------------------------------------------
// Hops
// ---------------------------------------------------------------------------------------------

// Inked pixels of row Y from X0 to X1 (inclusive) on the control.
int InkedInRow(TZiVAD& Cad, int Y, int X0, int X1) {
  int N = 0;
  for (int X = X0; X <= X1; ++X) N += Cad.Canvas().Pixel(X, Y) != clWhite;
  return N;
}

TEST(ConnectorHops, HorizontalSegmentsHopOverVerticalOnesWhateverTheOrder) {
  for (const bool VerticalFirst : {true, false}) {
    SCOPED_TRACE(VerticalFirst ? "verticals painted first" : "verticals painted last");
    TZiVAD Cad;
    Cad.SetBounds(0, 0, 300, 200);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetHotShow(false);
    auto AddVerticals = [&] {
      test::StoreConnector(Cad, {TMyPoint{100, 40}, TMyPoint{100, 160}});
      test::StoreConnector(Cad, {TMyPoint{140, 40}, TMyPoint{140, 160}});
      // Within 8 pixels of the horizontal segment's right end: no hop there.
      test::StoreConnector(Cad, {TMyPoint{245, 40}, TMyPoint{245, 160}});
    };
    if (VerticalFirst) AddVerticals();
    TMyLinkLine* H = test::StoreConnector(Cad, {TMyPoint{20, 100}, TMyPoint{250, 100}});
    if (!VerticalFirst) AddVerticals();
    Cad.Repaint();
    // Two hops of radius 8: gaps in the row on both sides of each crossing, arcs above.
    for (const int X : {100, 140}) {
      EXPECT_EQ(InkedInRow(Cad, 100, X - 7, X - 1), 0) << X;
      EXPECT_EQ(InkedInRow(Cad, 100, X + 1, X + 7), 0) << X;
      EXPECT_GT(InkedInRow(Cad, 92, X - 2, X + 2) + InkedInRow(Cad, 93, X - 2, X + 2), 1) << X;
      EXPECT_EQ(InkedInRow(Cad, 100, X - 14, X - 10), 5) << X;  // the line around the hop
    }
    EXPECT_EQ(InkedInRow(Cad, 100, 238, 244), 7);  // the crossing near the end: no hop
    // The vertical lines do not hop.
    for (int Y = 60; Y <= 140; ++Y) EXPECT_NE(Cad.Canvas().Pixel(100, Y), clWhite) << Y;
    // Drawn on its own outside a paint pass (a picture, a print), the line hops the same.
    TBitmap Bmp;
    Bmp.SetSize(300, 200);
    Bmp.Canvas().Brush().SetColor(clWhite);
    Bmp.Canvas().FillRect(Rect(0, 0, 300, 200));
    H->Draw(Bmp.Canvas());
    int Gap = 0, Line = 0;
    for (int X = 93; X <= 99; ++X) Gap += Bmp.Canvas().Pixel(X, 100) != clWhite;
    for (int X = 20; X <= 80; ++X) Line += Bmp.Canvas().Pixel(X, 100) != clWhite;
    EXPECT_EQ(Gap, 0);
    EXPECT_EQ(Line, 61);
    // A partial repaint around the first hop draws what the full one drew.
    test::ExpectPartialEqualsFull(Cad, H, TRect{80, 85, 120, 110});
  }
}

TEST(ConnectorHops, TouchingOrOverlappingSegmentsDoNotHop) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 300, 200);
  Cad.GridOperation().SetGridShow(false);
  Cad.SetHotShow(false);
  test::StoreConnector(Cad, {TMyPoint{20, 100}, TMyPoint{250, 100}});
  test::StoreConnector(Cad, {TMyPoint{60, 100}, TMyPoint{200, 100}});   // along the same line
  test::StoreConnector(Cad, {TMyPoint{100, 100}, TMyPoint{100, 160}});  // ends on it
  test::StoreConnector(Cad, {TMyPoint{150, 20}, TMyPoint{150, 100}});   // ends on it from above
  Cad.Repaint();
  EXPECT_EQ(InkedInRow(Cad, 100, 20, 249), 230);
  Cad.SetCrossLine(false);
  Cad.Repaint();
  EXPECT_EQ(InkedInRow(Cad, 100, 20, 249), 230);
}

}  // namespace
}  // namespace cad
