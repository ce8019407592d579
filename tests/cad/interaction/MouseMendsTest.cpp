// Faults of the mouse handling that must stay mended: still clicks on handles, the Shift square of
// a box entered bottom-up, where a click-through returns to, Shift on a group's member, tool
// changes during a drawing, pointers to shapes that went, node zero of a polygon, flat groups,
// and XOR outlines that always erase what they drew.
#include <cmath>

#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::PictureIsFresh;
using test::TInteractionHarness;
using Strings = std::vector<std::string>;

TEST(MouseMends, AStillClickOnAHandleChangesNothing) {
  struct Row {
    const char* Label;
    TDrawTool Tool;
    bool Locked;
  };
  const Row Rows[] = {{"resize handle", TDrawTool::SpSelecting, false},
                      {"rotate handle", TDrawTool::SpRotateSelecting, false},
                      {"locked shape", TDrawTool::SpSelecting, true}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TInteractionHarness H;
    TMyShape* S = test::AddBox(H.Cad, "R", 100, 100, 200, 160);
    S->SetLocked(R.Locked);
    H.Cad.SetShapeTool(R.Tool);
    H.WatchEvents();
    const TArrMyPoint Before = S->Points;
    // The baseline is taken after the setup, because adding a shape writes a journal entry of its
    // own (four boxes leave four entries elsewhere in these tests).
    const size_t Entries = H.Cad.Journal.size();
    // Two pixels off the corner: the press takes the corner's exact place as its reference.
    H.Click(202, 158);
    // Corner 2 is at (200,160) and the click at (202,158). If the press offset counted as a drag,
    // the corner would end up two pixels away, so the points are compared exactly.
    EXPECT_EQ(S->Points, Before);
    EXPECT_EQ(H.Cad.Journal.size(), Entries);
    EXPECT_TRUE(H.Log.empty());
    EXPECT_EQ(H.Cad.Operation, R.Tool == TDrawTool::SpSelecting
                                   ? TMouseOperation::moSelecting
                                   : TMouseOperation::moRotateSelecting);
  }
}

TEST(MouseMends, ShiftSquaresABoxEnteredFromTheLowerLeftCorner) {
  TInteractionHarness H;
  // With snapping off the corner follows the mouse itself, so the expected corner can be worked
  // out from the mouse position alone.
  H.Cad.SetSnap(false);
  // Corner 0 is the lower left one, corner 2 the upper right one.
  const int Id = H.Cad.AddShape(&H.Cad, TDrawTool::SpRectangle, "R",
                                {{100, 160}, {200, 160}, {200, 100}, {100, 100}}, 0, "");
  // AddShape returns an id, not an index, so the shape is looked up in two steps.
  TMyShape* R = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(Id));
  H.Press(200, 100);
  // If the press missed the handle, the moves below would be some other gesture, so the test stops
  // here.
  ASSERT_EQ(R->HotIndex, 2);
  H.Move(240, 90, Qt::ShiftModifier);
  H.Release(240, 90, Qt::ShiftModifier);
  // Corner 0 at (100,160) stays fixed. The mouse at (240,90) asks for 140 by 70, the shorter side
  // wins, and corner 2 becomes (100 + 70, 160 - 70) = (170,90).
  EXPECT_EQ(R->Points[2], (TMyPoint{170, 90}));
  EXPECT_FLOAT_EQ(R->UnrotatedWidth(), 70);
  EXPECT_FLOAT_EQ(R->UnrotatedHeight(), 70);
}

TEST(MouseMends, ClickThroughReturnsToTheOperationItCameFrom) {
  struct Row {
    const char* Label;
    TDrawTool Tool;
    TMouseOperation Want;
  };
  const Row Rows[] = {
      {"selecting", TDrawTool::SpSelecting, TMouseOperation::moSelecting},
      {"rotate-selecting", TDrawTool::SpRotateSelecting, TMouseOperation::moRotateSelecting},
      {"browsing", TDrawTool::SpBrowse, TMouseOperation::moBrowsing},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TInteractionHarness H;
    H.Cad.SetOperateAllLayer(false);
    TMyShape* Big = test::AddBox(H.Cad, "Big", 50, 50, 250, 250);
    TMyShape* Small = test::AddBox(H.Cad, "Small", 100, 100, 150, 150);
    H.Cad.ClearSelection();
    // Only Big is selected at the start. Small lies wholly inside it, so the click at (125,125)
    // hits both and has to pass through the selected shape to reach Small.
    H.Cad.SelectShape(Big);
    H.Cad.SetShapeTool(R.Tool);
    H.WatchEvents();
    H.Click(125, 125);
    EXPECT_EQ(H.Cad.Selection, (TArrMyShape{Small}));
    EXPECT_EQ(H.Cad.Operation, R.Want);
    // The entry names the shape that was selected before and then the new one. Only the last entry
    // is compared, so earlier events of the click do not matter here.
    EXPECT_EQ(H.Log.back(), "selected Big Small");
  }
}

TEST(MouseMends, ShiftClickOnAMemberUnselectsTheGroup) {
  TInteractionHarness H;
  TMyShape* M1 = test::AddBox(H.Cad, "M1", 50, 50, 100, 100);
  TMyShape* M2 = test::AddBox(H.Cad, "M2", 120, 50, 170, 100);
  TMyShape* G = test::Store<TMyGroup>(H.Cad, test::Box(50, 50, 170, 100));
  test::MakeGroup(G, {M1, M2});
  H.Cad.ClearSelection();
  H.Cad.SelectShape(G);
  // (75,75) lies in M1 and in the group's own box. With Shift the click has to act on G as a whole
  // and must not leave M1 behind as the selected child.
  H.Click(75, 75, Qt::ShiftModifier);
  EXPECT_TRUE(H.Cad.Selection.empty());
  EXPECT_EQ(H.Cad.SelectedChild, nullptr);
  // A plain click on the member picks it on its own (its group stays the selected shape).
  H.Click(75, 75);
  H.Click(75, 75);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{G}));
  EXPECT_EQ(H.Cad.SelectedChild, M1);
}

TEST(MouseMends, AnyToolChangeGivesUpAHalfDrawnShape) {
  // The list ends with another drawing tool, so a half-drawn link line must also go when the next
  // tool draws too.
  const TDrawTool Tools[] = {TDrawTool::SpSelecting, TDrawTool::SpBrowse, TDrawTool::SpClose,
                             TDrawTool::SpDragWhole, TDrawTool::SpEllipse};
  for (TDrawTool Next : Tools) {
    SCOPED_TRACE(int(Next));
    TInteractionHarness H;
    TMyShape* Target = test::AddBox(H.Cad, "T", 200, 200, 260, 260);
    H.Cad.SetShapeTool(TDrawTool::SpLinkLine);
    H.Click(40, 40);
    auto* L = ShapeCast<TMyLinkLine>(H.Cad.DrawingShape());
    ASSERT_NE(L, nullptr);
    // As a connector that starts on a shape: its future index is entered there.
    L->StartShapeIndex = Target->ShapeIndex;
    // Target now refers to a shape that is not stored yet. Giving up the drawing must take this
    // entry out again, or it would name an index that no link line has.
    Target->AddLinkLine(std::uint32_t(L->ShapeIndex));
    H.Move(100, 100);
    H.Cad.SetShapeTool(Next);
    EXPECT_EQ(H.Cad.DrawingShape(), nullptr);
    EXPECT_EQ(H.Cad.ActiveShape, nullptr);
    EXPECT_TRUE(Target->LinkLines.empty());
    // The one shape left is Target: the half-drawn line was never counted or stored.
    EXPECT_EQ(H.Cad.ShapeCount(), 1);
    EXPECT_FALSE(H.Cad.PreviewShown());
  }
}

TEST(MouseMends, AHandlerThatEndsTheDrawingLeavesTheReleaseNothingToStore) {
  struct Row {
    const char* Label;
    std::function<void(TZiVAD&)> Act;
  };
  const Row Rows[] = {
      {"tool change", [](TZiVAD& Cad) { Cad.SetShapeTool(TDrawTool::SpEllipse); }},
      {"drawing given up", [](TZiVAD& Cad) { Cad.AbandonDrawing(); }},
      {"active shape cleared", [](TZiVAD& Cad) { Cad.ActiveShape = nullptr; }},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TInteractionHarness H;
    H.Cad.SetShapeTool(TDrawTool::SpRectangle);
    // This click fixes the first corner, so the press and release further down would normally
    // complete the rectangle.
    H.Click(40, 40);
    H.Cad.OnMouseMove = [&](TObject*, TShiftState, int, int) {
      // Acting only while the button is down places the interruption between the press and the
      // release, where the release still expects a drawing to finish.
      if (H.Cad.MouseIsDown) R.Act(H.Cad);
    };
    H.Press(100, 100);
    H.Move(101, 101);
    H.Release(101, 101);
    EXPECT_EQ(H.Cad.ShapeCount(), 0);
    EXPECT_TRUE(H.Cad.Journal.empty());
    EXPECT_FALSE(H.Cad.MouseIsDown);
    H.Cad.OnMouseMove = nullptr;
    H.Cad.SetShapeTool(TDrawTool::SpSelecting);
    // After a change to a tool that draws nothing, no drawing may remain in any row, including the
    // one that cleared only ActiveShape.
    EXPECT_EQ(H.Cad.DrawingShape(), nullptr);
  }
}

TEST(MouseMends, ADeletedHotShapeIsForgotten) {
  TInteractionHarness H;
  H.WatchEvents();
  TMyShape* A = test::AddBox(H.Cad, "A", 50, 50, 100, 100);
  H.Move(70, 70);
  ASSERT_EQ(H.Cad.HotShape, A);
  ASSERT_TRUE(H.Cad.DeleteShape(A->ShapeId, true));
  // HotShape is a plain pointer, so deleting the shape has to reset it. Otherwise the next move
  // off that place would report leaving a shape that is no longer on the surface.
  EXPECT_EQ(H.Cad.HotShape, nullptr);
  H.Move(200, 200);
  EXPECT_TRUE(H.Only("leave").empty());
}

TEST(MouseMends, NodeEventsGetACopyOfTheShape) {
  TInteractionHarness H;
  const int Id =
      H.Cad.AddShape(&H.Cad, TDrawTool::SpPolyLine, "L", {{50, 50}, {150, 50}, {150, 150}}, 0, "");
  TMyShape* L = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(Id));
  // The handlers receive a reference to a pointer and can overwrite it. Setting it to null here
  // shows whether the surface passed its own pointer: the selection must still hold L afterwards.
  H.Cad.OnNodeAdded = [](TMyShape*& S, int) { S = nullptr; };
  H.Cad.OnNodeDeleted = [](TMyShape*& S, int) { S = nullptr; };
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointAdding);
  H.Click(100, 51);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{L}));
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointRemoving);
  H.Click(100, 51);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{L}));
  // The first click raised the count from 3 to 4 with a node at (100,51), and the second click at
  // the same place removed that node again.
  EXPECT_EQ(L->PointCount(), 3);
}

TEST(MouseMends, AClosingPointApartFromTheFirstCornerReportsMinusSeven) {
  TInteractionHarness H;
  const int Id = H.Cad.AddShape(&H.Cad, TDrawTool::SpPolygon, "P",
                                {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, 0, "");
  TMyShape* P = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(Id));
  // The polygon is stored with its first corner repeated as the last point. Moving the last point
  // away makes an outline whose closing point no longer matches point 0.
  P->Points.back() = {150, 250};
  std::vector<int> Codes;
  H.Cad.OnNodeDeleted = [&](TMyShape*&, int I) { Codes.push_back(I); };
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointRemoving);
  H.Click(150, 250);
  // The event fires although nothing is removed: the negative number takes the place of a node
  // index, and all five points stay.
  EXPECT_EQ(Codes, (std::vector<int>{-7}));
  EXPECT_EQ(P->PointCount(), 5);
}

TEST(MouseMends, GroupResizeKeepsProportionsAndRefusesAFlatGroup) {
  TZiVAD Cad;
  TMyShape* M1 = test::AddBox(Cad, "M1", 0, 0, 50, 50);
  TMyShape* M2 = test::AddBox(Cad, "M2", 50, 50, 100, 100);
  TMyShape* Locked = test::AddBox(Cad, "L", 0, 50, 50, 100);
  Locked->SetLocked(true);
  TMyShape* G = test::Store<TMyGroup>(Cad, test::Box(0, 0, 100, 100));
  test::MakeGroup(G, {M1, M2, Locked});
  // Corner 2 from (100,100) to (200,150): twice as wide, one and a half times as high.
  G->HotIndex = 2;
  Cad.ResizeShape(G, {100, 100}, {200, 150});
  // Members scale about the fixed corner (0,0) by 2 and 1.5: M2's corner (100,100) goes to
  // (200,150) and M1's corner (50,50) to (100,75).
  EXPECT_NEAR(M2->Points[2].X, 200, 1e-3);
  EXPECT_NEAR(M2->Points[2].Y, 150, 1e-3);
  EXPECT_NEAR(M1->Points[2].X, 100, 1e-3);
  EXPECT_NEAR(M1->Points[2].Y, 75, 1e-3);
  EXPECT_EQ(Locked->Points, test::Box(0, 50, 50, 100));

  // This group is 90 wide and 0 high. Growing it to a height of 50 would need a factor of 50 / 0,
  // so the resize has to leave every point as it was.
  TMyShape* Flat = test::Store<TMyGroup>(Cad, test::Box(10, 10, 100, 10));
  const TArrMyPoint Before = Flat->Points;
  Flat->HotIndex = 2;
  Cad.ResizeShape(Flat, {100, 10}, {150, 60});
  EXPECT_EQ(Flat->Points, Before);
  for (const TMyPoint& Q : Flat->Points) EXPECT_TRUE(std::isfinite(Q.X) && std::isfinite(Q.Y));
}

TEST(MouseMends, DragOutlinesAreErasedWhereTheyWereDrawn) {
  TInteractionHarness H;
  H.Cad.SetSnap(false);
  TMyShape* A = test::AddBox(H.Cad, "A", 40, 40, 80, 80);
  H.Cad.Repaint();
  // The host pins the drag to one row, as a level marker would be.
  H.Cad.OnShapeMouseDragging = [](TMyShape*, TPoint, TPoint& To) { To.Y = 60; };
  H.Press(60, 60);
  for (int K = 1; K <= 5; ++K) {
    H.Move(60 + 7 * K, 60 + 11 * K);
    ASSERT_TRUE(PictureIsFresh(H.Cad)) << K;
  }
  // A repaint in the middle (a timer in the host) leaves the outline to be erased as before.
  H.Cad.Repaint();
  H.Move(120, 70);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  // Only a part of the surface is painted anew this time, so the outline must stay consistent
  // across the border between old and new picture.
  H.Cad.InvalidateRect(TRect{0, 0, 90, 300});
  H.Settle();
  H.Move(130, 90);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  H.Release(130, 90);
  // The drop uses the mouse position: (130,90) less (60,60) is (70,30), which takes the corner
  // from (40,40) to (110,70). The row pinned during the dragging events does not apply to it.
  EXPECT_EQ(A->Points[0], (TMyPoint{110, 70}));
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

}  // namespace
}  // namespace cad
