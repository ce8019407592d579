// Connectors with the mouse in the real widget: drawing one between anchors, ending one on another
// connector, shapes dragged with their connectors, ends dragged to other anchors, segments
// dragged, junctions dropped on connectors.
#include <algorithm>

#include <gtest/gtest.h>

#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::TInteractionHarness;

bool Lists(const TMyShape* S, const TMyShape* L) {
  return std::find(S->LinkLines.begin(), S->LinkLines.end(), std::uint32_t(L->ShapeIndex)) !=
         S->LinkLines.end();
}

// Shapes A (40,40)-(100,100) and B (260,140)-(320,200) with anchors at their side midpoints.
struct TwoShapes : ::testing::Test {
  TInteractionHarness H;
  TMyShape* A = test::AddBox(H.Cad, "A", 40, 40, 100, 100);
  TMyShape* B = test::AddBox(H.Cad, "B", 260, 140, 320, 200);
  void SetUp() override {
    H.Cad.AddSideAnchors(A);  // top (70,40), right (100,70), bottom (70,100), left (40,70)
    H.Cad.AddSideAnchors(B);  // top (290,140), right (320,170), bottom (290,200), left (260,170)
    H.Cad.SetSnap(false);
    H.Cad.ClearJournal();
    H.Settle();
  }
  // Draws a connector with the tool from P to Q in one drag.
  TMyLinkLine* DrawConnector(TPoint P, TPoint Q) {
    H.Cad.SetShapeTool(TDrawTool::SpLinkLine);
    H.Drag(P, Q);
    H.Settle();
    return ShapeCast<TMyLinkLine>(H.Cad.ShapeByIndex(H.Cad.ShapeCount() - 1));
  }
};

TEST_F(TwoShapes, DrawingAConnectorBetweenAnchorsAttachesBothEnds) {
  TMyLinkLine* L = DrawConnector({100, 70}, {261, 171});
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->StartShapeIndex, A->ShapeIndex);
  EXPECT_EQ(L->StartAnchor, 1);
  EXPECT_EQ(L->EndShapeIndex, B->ShapeIndex);
  EXPECT_EQ(L->EndAnchor, 3);
  EXPECT_TRUE(Lists(A, L));
  EXPECT_TRUE(Lists(B, L));
  EXPECT_EQ(L->Points.front(), (TMyPoint{100, 70}));
  EXPECT_EQ(L->Points.back(), (TMyPoint{260, 170}));
  EXPECT_GT(L->PointCount(), 2);  // routed in legs
  EXPECT_EQ(H.JournalKinds(), (std::vector<std::string>{"ACT_ADD"}));
  EXPECT_EQ(H.Cad.LitAnchorShape, nullptr);
  EXPECT_FALSE(H.Cad.PreviewShown());
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
}

TEST_F(TwoShapes, AConnectorGivenUpWhileDrawnLeavesNoShapeListingIt) {
  H.Cad.SetShapeTool(TDrawTool::SpLinkLine);
  H.Click(100, 70);
  H.Move(200, 120);
  ASSERT_NE(H.Cad.DrawingShape(), nullptr);
  H.Cad.SetShapeTool(TDrawTool::SpRectangle);
  EXPECT_TRUE(A->LinkLines.empty());
  EXPECT_EQ(H.Cad.ShapeCount(), 2);
}

TEST_F(TwoShapes, AConnectorEndingOnAnotherMakesAJunction) {
  TMyLinkLine* C = DrawConnector({100, 70}, {260, 170});
  ASSERT_NE(C, nullptr);
  C->TidyPoints();
  // A point on C's first horizontal leg, away from any anchor.
  const TMyPoint On{Single(C->Points[0].X + 40), C->Points[0].Y};
  H.Cad.ClearJournal();
  DrawConnector({70, 100}, {RoundPoint(On).X, RoundPoint(On).Y + 2});
  ASSERT_EQ(H.Cad.ShapeCount(), 6);  // A, B, C, N, the rest of C, the junction
  auto* N = ShapeCast<TMyLinkLine>(H.Cad.ShapeByIndex(3));
  ASSERT_NE(N, nullptr);
  auto* Rest = ShapeCast<TMyLinkLine>(H.Cad.ShapeByIndex(4));
  auto* J = ShapeCast<TMyLineLinkLine>(H.Cad.ShapeByIndex(5));
  ASSERT_NE(Rest, nullptr);
  ASSERT_NE(J, nullptr);
  ASSERT_EQ(J->AnchorCount(), 1);
  EXPECT_EQ(J->Anchors[0], On);
  // C ends at the junction, the rest runs from it to B, and N ends there too.
  EXPECT_EQ(C->EndShapeIndex, J->ShapeIndex);
  EXPECT_EQ(C->Points.back(), On);
  EXPECT_EQ(Rest->StartShapeIndex, J->ShapeIndex);
  EXPECT_EQ(Rest->EndShapeIndex, B->ShapeIndex);
  EXPECT_EQ(Rest->Points.back(), (TMyPoint{260, 170}));
  EXPECT_EQ(N->StartShapeIndex, A->ShapeIndex);
  EXPECT_EQ(N->EndShapeIndex, J->ShapeIndex);
  EXPECT_EQ(N->Points.back(), On);
  EXPECT_TRUE(Lists(B, Rest));
  EXPECT_FALSE(Lists(B, C));
  EXPECT_TRUE(Lists(J, C) && Lists(J, Rest) && Lists(J, N));
  EXPECT_TRUE(Lists(A, C) && Lists(A, N));
  EXPECT_EQ(H.JournalKinds(),
            (std::vector<std::string>{"ACT_ADD", "ACT_CHANGE", "ACT_ADD", "ACT_ADD", "ACT_ADD"}));
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
}

TEST_F(TwoShapes, DraggingAShapeTakesItsConnectorAlong) {
  TMyLinkLine* L = DrawConnector({100, 70}, {260, 170});
  ASSERT_NE(L, nullptr);
  H.Cad.SetShapeTool(TDrawTool::SpSelecting);
  H.Click(60, 60);  // selects A
  ASSERT_EQ(H.Cad.Selection, (TArrMyShape{A}));
  H.Drag({60, 60}, {80, 50});
  H.Settle();
  EXPECT_EQ(L->StartShapeIndex, A->ShapeIndex);
  EXPECT_EQ(L->Points.front(), (TMyPoint{120, 60}));
  EXPECT_EQ(L->Points.back(), (TMyPoint{260, 170}));
  L->TidyPoints();
  for (size_t I = 0; I + 1 < L->Points.size(); ++I)
    EXPECT_TRUE(L->Points[I].X == L->Points[I + 1].X || L->Points[I].Y == L->Points[I + 1].Y);
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
}

TEST_F(TwoShapes, DraggingAnEndOntoAnotherAnchorReattachesIt) {
  TMyLinkLine* L = DrawConnector({100, 70}, {260, 170});
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(H.Cad.Selection, (TArrMyShape{L}));
  // With a strong grid snap on, the end is still looked up on release where the drag lit it: the
  // mouse at (76,102) would snap to (80,100) and take the end out of reach of the anchor.
  H.Cad.SetSnap(true);
  H.Cad.SetSnapPixels(8);
  // Grab the start handle 2 pixels off its centre; the end goes to (74,100), by A's bottom anchor.
  H.Press(102, 72);
  H.Move(90, 90);
  H.Move(76, 102);
  EXPECT_EQ(H.Cad.LitAnchorShape, A);
  EXPECT_EQ(H.Cad.LitAnchorIndex, 2);
  H.Release(76, 102);
  H.Settle();
  EXPECT_EQ(L->StartShapeIndex, A->ShapeIndex);
  EXPECT_EQ(L->StartAnchor, 2);
  EXPECT_EQ(L->Points.front(), (TMyPoint{70, 100}));
  // Now onto B's top anchor (290,140): A loses the line, B keeps it once.
  H.Press(70, 100);
  H.Move(290, 140);
  H.Release(290, 140);
  H.Settle();
  EXPECT_EQ(L->StartShapeIndex, B->ShapeIndex);
  EXPECT_EQ(L->StartAnchor, 0);
  EXPECT_FALSE(Lists(A, L));
  EXPECT_EQ(std::count(B->LinkLines.begin(), B->LinkLines.end(), std::uint32_t(L->ShapeIndex)), 1);
  // Away from every anchor the end comes free.
  H.Press(290, 140);
  H.Move(200, 30);
  H.Release(200, 30);
  H.Settle();
  EXPECT_EQ(L->StartShapeIndex, -1);
  EXPECT_TRUE(Lists(B, L));  // its end is still on B
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
}

TEST_F(TwoShapes, DraggingASegmentReshapesTheConnectorForGood) {
  TMyLinkLine* L = DrawConnector({100, 70}, {260, 170});
  ASSERT_NE(L, nullptr);
  L->TidyPoints();
  ASSERT_EQ(L->Points, (TArrMyPoint{{100, 70}, {235, 70}, {235, 170}, {260, 170}}));
  // The first leg, dragged 30 down by its handle: a stub stays on A's anchor.
  const TPoint M = RoundPoint(TMyLinkLine::SegmentMidpoint({100, 70}, {235, 70}));
  EXPECT_EQ(L->CursorAt(M.X, M.Y), crSizeNS);
  H.Drag(M, {M.X, M.Y + 30});
  H.Settle();
  EXPECT_FALSE(L->AutoRoute);
  EXPECT_EQ(
      L->Points,
      (TArrMyPoint{{100, 70}, {133.75f, 70}, {133.75f, 100}, {235, 100}, {235, 170}, {260, 170}}));
  // A moves: only the part up to point 3 is routed again; the dragged leg's end and what
  // follows stay where the user put them.
  H.Click(60, 60);
  H.Drag({60, 60}, {80, 50});
  H.Settle();
  EXPECT_EQ(L->Points.front(), (TMyPoint{120, 60}));
  const TArrMyPoint Tail{{235, 100}, {235, 170}, {260, 170}};
  ASSERT_GE(L->Points.size(), Tail.size());
  EXPECT_TRUE(std::equal(Tail.rbegin(), Tail.rend(), L->Points.rbegin()));
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
}

TEST_F(TwoShapes, AConnectorMovedWithItsShapeStaysAttachedAndAloneComesFree) {
  TMyLinkLine* L = DrawConnector({100, 70}, {260, 170});
  ASSERT_NE(L, nullptr);
  // Shift-click adds A: the connector and A are dragged together.
  H.Click(60, 60, Qt::ShiftModifier);
  ASSERT_EQ(H.Cad.SelectedCount(), 2);
  H.Drag({60, 60}, {70, 60});
  H.Settle();
  EXPECT_EQ(L->StartShapeIndex, A->ShapeIndex);
  EXPECT_EQ(L->EndShapeIndex, B->ShapeIndex);
  EXPECT_EQ(L->Points.front(), (TMyPoint{110, 70}));
  // The whole drawing dragged: every end stays.
  H.Cad.SetShapeTool(TDrawTool::SpDragWhole);
  H.Drag({200, 250}, {190, 240});
  EXPECT_EQ(L->StartShapeIndex, A->ShapeIndex);
  EXPECT_EQ(L->EndShapeIndex, B->ShapeIndex);
  EXPECT_EQ(L->Points.front(), (TMyPoint{100, 60}));
  // The connector alone, off its anchors: both ends come free and the shapes drop it.
  H.Cad.SetShapeTool(TDrawTool::SpSelecting);
  H.Cad.ClearSelection();
  H.Cad.SelectShape(L);
  L->TidyPoints();
  const TPoint On = RoundPoint(TMyLinkLine::SegmentMidpoint(L->ZoomedPoint(0), L->ZoomedPoint(1)));
  const TPoint Grab{On.X - 6, On.Y};  // on the line, off the segment handle
  H.Drag(Grab, {Grab.X, Grab.Y + 20});
  H.Settle();
  EXPECT_EQ(L->StartShapeIndex, -1);
  EXPECT_EQ(L->EndShapeIndex, -1);
  EXPECT_FALSE(Lists(A, L));
  EXPECT_FALSE(Lists(B, L));
}

TEST_F(TwoShapes, AJunctionDroppedBesideAVerticalLegSplitsTheConnector) {
  TMyLinkLine* L = DrawConnector({100, 70}, {260, 170});
  ASSERT_NE(L, nullptr);
  L->TidyPoints();
  int Seg = -1;
  for (int I = 1; I + 2 < L->PointCount(); ++I)
    if (L->Points[size_t(I)].X == L->Points[size_t(I) + 1].X) Seg = I;
  ASSERT_GE(Seg, 0);
  const Single X = L->Points[size_t(Seg)].X;
  H.Cad.SetShapeTool(TDrawTool::SpLineLinkLine);
  H.Click(Round(X) + 3, 120);
  H.Settle();
  ASSERT_EQ(H.Cad.ShapeCount(), 5);
  auto* J = ShapeCast<TMyLineLinkLine>(H.Cad.ShapeByIndex(3));
  auto* Rest = ShapeCast<TMyLinkLine>(H.Cad.ShapeByIndex(4));
  ASSERT_NE(J, nullptr);
  ASSERT_NE(Rest, nullptr);
  EXPECT_EQ(J->Anchors, (TArrMyPoint{TMyPoint{X, 120}}));
  EXPECT_EQ(L->EndShapeIndex, J->ShapeIndex);
  EXPECT_EQ(Rest->StartShapeIndex, J->ShapeIndex);
  EXPECT_EQ(Rest->EndShapeIndex, B->ShapeIndex);
  // Dragging the junction takes the three ends along.
  H.Cad.SetShapeTool(TDrawTool::SpSelecting);
  H.Click(Round(X), 120);
  ASSERT_EQ(H.Cad.Selection, (TArrMyShape{J}));
  H.Drag({Round(X), 120}, {Round(X) + 10, 120});
  H.Settle();
  EXPECT_EQ(L->Points.back(), (TMyPoint{X + 10, 120}));
  EXPECT_EQ(Rest->Points.front(), (TMyPoint{X + 10, 120}));
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
}

}  // namespace
}  // namespace cad
