// Whole mouse gestures on the surface shown in its host widget: drawing, rubber-band selection,
// dragging with snapping, resizing a turned rectangle, rotating in steps, node editing, the whole
// drag, hover and the keys. Each checks the shapes, the events a host sees, the journal and that
// no XOR trail is left on the picture.
#include <cmath>

#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::PictureIsFresh;
using test::TInteractionHarness;
using Strings = std::vector<std::string>;

constexpr double Pi = 3.14159265358979323846;

// Mouse events are sent in whole pixels, so computed positions are rounded before they are used.
TPoint Rounded(TMyPoint P) { return RoundPoint(P); }

void ExpectPoints(const TMyShape* S, const std::vector<TMyPoint>& Want, double Tol = 1e-3) {
  // The counts must agree before the loop indexes both lists. A failed ASSERT leaves only this
  // helper, and the calling test carries on.
  ASSERT_EQ(S->PointCount(), int(Want.size()));
  for (size_t I = 0; I < Want.size(); ++I) {
    SCOPED_TRACE("point " + std::to_string(I));
    EXPECT_NEAR(S->Points[I].X, Want[I].X, Tol);
    EXPECT_NEAR(S->Points[I].Y, Want[I].Y, Tol);
  }
}

TEST(MouseScenario, ShiftDrawsASquareAndReturnsToSelecting) {
  TInteractionHarness H;
  H.WatchEvents();
  H.Cad.SetShapeTool(TDrawTool::SpRectangle);
  // First click fixes a corner; the band then follows the mouse with no button held.
  H.Click(40, 40);
  H.Move(60, 50);
  H.Move(100, 70);
  EXPECT_TRUE(H.Cad.PreviewShown());
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  // The second click, with Shift, makes a square on the shorter side: 100,70 becomes 70,70.
  H.Press(100, 70, Qt::ShiftModifier);
  H.Release(100, 70, Qt::ShiftModifier);
  ASSERT_EQ(H.Cad.ShapeCount(), 1);
  TMyShape* S = H.Cad.ShapeByIndex(0);
  ExpectPoints(S, test::Box(40, 40, 70, 70));
  EXPECT_EQ(S->Name(), "Shape0");
  // The whole log is compared: the new shape ends up selected, yet no "selected" event is fired
  // for it, and the return to selecting comes after the shape was added.
  EXPECT_EQ(H.Log, (Strings{"added Shape0 1", "to selecting"}));
  EXPECT_EQ(H.Cad.ShapeTool(), TDrawTool::SpSelecting);
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moSelecting);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{S}));
  EXPECT_EQ(H.Cad.ActiveShape, nullptr);
  EXPECT_EQ(H.JournalKinds(), (Strings{"ACT_ADD"}));
  EXPECT_FALSE(H.Cad.PreviewShown());
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

TEST(MouseScenario, WithoutReturnToSelectingTheToolDrawsAgain) {
  TInteractionHarness H;
  H.Cad.SetReturnToSelecting(false);
  H.Cad.SetShapeTool(TDrawTool::SpEllipse);
  for (int K = 0; K < 2; ++K) {
    // Each shape takes two clicks. The second round starts at (140,40) without setting the tool
    // again, so it draws only if the tool stayed active.
    H.Click(40 + 100 * K, 40);
    H.Move(80 + 100 * K, 100);
    H.Click(80 + 100 * K, 100);
  }
  ASSERT_EQ(H.Cad.ShapeCount(), 2);
  EXPECT_EQ(H.Cad.ShapeByIndex(1)->Name(), "Shape1");
  EXPECT_EQ(H.Cad.ShapeTool(), TDrawTool::SpEllipse);
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moCreating);
  // A right click neither adds a point nor completes a shape.
  H.Press(40, 200, Qt::NoModifier, Qt::RightButton);
  H.Release(40, 200, Qt::NoModifier, Qt::RightButton);
  // The ellipse tool is still active here, so a left click would have started a third shape.
  EXPECT_EQ(H.Cad.DrawingShape(), nullptr);
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

// Three boxes in a band, one outside it.
struct ThreeBoxes : ::testing::Test {
  TInteractionHarness H;
  TMyShape *A, *B, *C, *Out;
  // The selection is cleared and the log attached last, so each test starts with nothing selected
  // and an empty log, but with four journal entries from the four boxes.
  ThreeBoxes() {
    A = test::AddBox(H.Cad, "A", 40, 40, 80, 80);
    B = test::AddBox(H.Cad, "B", 100, 40, 140, 80);
    C = test::AddBox(H.Cad, "C", 40, 100, 80, 140);
    Out = test::AddBox(H.Cad, "Out", 320, 220, 360, 260);
    H.Cad.ClearSelection();
    H.Cad.Repaint();
    H.WatchEvents();
  }
};

TEST_F(ThreeBoxes, RubberBandSelectsThenTheDragSnapsTheSelectionBoxToTheGrid) {
  // The band runs from (5,5) to (300,200). It encloses A, B and C, which end at 140, and stays
  // clear of Out, which starts at (320,220).
  H.Press(5, 5);
  H.Move(150, 100);
  H.Move(300, 200);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  H.Release(300, 200);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{A, B, C}));
  EXPECT_TRUE(H.Log.empty()) << "the band fires no event";

  // The box (40,40)-(140,140) moved by (22,1) has corners 2 and 1 pixels off the grid: the
  // smallest correction per axis makes the offset (20,0).
  H.Press(60, 60);
  H.Move(70, 61);
  H.Move(82, 61);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  H.Release(82, 61);
  ExpectPoints(A, test::Box(60, 40, 100, 80));
  ExpectPoints(B, test::Box(120, 40, 160, 80));
  ExpectPoints(C, test::Box(60, 100, 100, 140));
  ExpectPoints(Out, test::Box(320, 220, 360, 260));
  // Pressing on a shape that is already selected names it as both the old and the new one, and the
  // other selected shapes stay selected.
  EXPECT_EQ(H.Log.front(), "selected A A");
  EXPECT_EQ(H.Only("dragging").size(), 6u) << "once per selected shape and move";
  // The handler sees the snapped target: the press point (60,60) plus the corrected offset (20,0),
  // not the mouse at (82,61).
  EXPECT_EQ(H.Only("dragging A").back(), "dragging A 60,60 80,60");
  EXPECT_EQ(H.Log.back(), "dragged A 60,60 80,60");
  const Strings Kinds = H.JournalKinds();
  // The next lines step back three entries from the end, so there must be at least three.
  ASSERT_GE(Kinds.size(), 3u);
  EXPECT_EQ(Strings(Kinds.end() - 3, Kinds.end()),
            (Strings{"ACT_CHANGE", "ACT_CHANGE", "ACT_CHANGE"}));
  const int Id = H.Cad.Journal.back().ActionId;
  // The three change records, one per moved shape, carry the same ActionId, which marks them as
  // one action.
  EXPECT_EQ(H.Cad.Journal[H.Cad.Journal.size() - 3].ActionId, Id) << "one entry for the drag";
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moSelecting);
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

TEST_F(ThreeBoxes, ClicksSelectReplaceAndShiftToggle) {
  H.Click(60, 60);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{A}));
  H.Click(120, 60);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{B}));
  H.Click(60, 120, Qt::ShiftModifier);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{B, C}));
  H.Click(120, 60, Qt::ShiftModifier);
  EXPECT_EQ(H.Cad.Selection, (TArrMyShape{C}));
  H.Click(200, 200);
  EXPECT_TRUE(H.Cad.Selection.empty());
  // Shift on a selected shape only unselects it, with no event.
  EXPECT_EQ(H.Log, (Strings{"selected nil A", "selected A nil", "selected A B", "selected B nil",
                            "selected nil C", "selected C nil"}));
  EXPECT_EQ(H.Cad.Journal.size(), 4u) << "clicks journal nothing";
}

TEST_F(ThreeBoxes, HoverEntersTheNewShapeBeforeLeavingTheOldOne) {
  H.Move(60, 60);
  // Still inside A, so this move must add no second "enter A".
  H.Move(62, 62);
  H.Move(120, 60);
  H.Move(200, 200);
  // Going straight from A to B logs "enter B" before "leave A", so a host that tracks one current
  // shape must not clear it on every leave event.
  EXPECT_EQ(H.Log, (Strings{"enter A", "enter B", "leave A", "leave B"}));
}

TEST_F(ThreeBoxes, WholeDragMovesEveryShapeAndAStillClickFiresNothing) {
  H.Cad.SetShapeTool(TDrawTool::SpDragWhole);
  H.Click(10, 10);
  EXPECT_TRUE(H.Only("whole").empty());
  H.Press(10, 10);
  H.Move(25, 15);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  H.Move(40, 20);
  H.Release(40, 20);
  // The press at (10,10) and the release at (40,20) move everything by (30,10). The offset counts
  // from the press, so the move on the way at (25,15) is not added on top.
  ExpectPoints(A, test::Box(70, 50, 110, 90));
  ExpectPoints(Out, test::Box(350, 230, 390, 270));
  EXPECT_EQ(H.Only("whole"), (Strings{"whole dragged"}));
  EXPECT_EQ(H.Cad.Journal.size(), 4u) << "no journal entry";
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

TEST_F(ThreeBoxes, KeysNudgeDeleteAndEscapeADrag) {
  H.Click(60, 60);
  H.Key(Qt::Key_Right);
  H.Key(Qt::Key_Down, Qt::ShiftModifier);
  // The plain arrow moves by 1 pixel, 40 to 41, and with Shift by 20, 40 to 60.
  ExpectPoints(A, test::Box(41, 60, 81, 100));
  EXPECT_EQ(H.JournalKinds().back(), "ACT_CHANGE");

  // Escape in the middle of a drag puts everything back; the release then does nothing.
  const size_t Entries = H.Cad.Journal.size();
  // (60,70) is inside A's new place, (41,60) to (81,100), and away from its corners and side
  // middles, so the press starts a drag and not a resize.
  H.Press(60, 70);
  H.Move(100, 130);
  H.Key(Qt::Key_Escape);
  EXPECT_FALSE(H.Cad.PreviewShown());
  // The gesture is already over for the surface while the button is still held, so the release
  // that follows must find nothing to finish.
  EXPECT_FALSE(H.Cad.MouseIsDown);
  H.Release(100, 130);
  ExpectPoints(A, test::Box(41, 60, 81, 100));
  EXPECT_EQ(H.Cad.Journal.size(), Entries);
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moSelecting);
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));

  // Delete acts on the selection, so this also shows that Escape cancelled the drag but left A
  // selected.
  H.Key(Qt::Key_Delete);
  EXPECT_EQ(H.Cad.ShapeCount(), 3);
  // The shape is looked up by name, and the pointer A is not used again after the deletion.
  EXPECT_EQ(H.Cad.ShapeByName("A"), nullptr);
  EXPECT_EQ(H.JournalKinds().back(), "ACT_DELETE");
  EXPECT_TRUE(H.Cad.Selection.empty());
}

TEST(MouseScenario, EscapeGivesUpAHalfDrawnShape) {
  TInteractionHarness H;
  H.Cad.SetShapeTool(TDrawTool::SpRectangle);
  H.Click(40, 40);
  H.Move(100, 90);
  ASSERT_NE(H.Cad.DrawingShape(), nullptr);
  H.Key(Qt::Key_Escape);
  EXPECT_EQ(H.Cad.DrawingShape(), nullptr);
  EXPECT_EQ(H.Cad.ActiveShape, nullptr);
  EXPECT_FALSE(H.Cad.PreviewShown());
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  // The tool stays: the next clicks draw a new shape.
  H.Click(40, 40);
  H.Click(100, 100);
  EXPECT_EQ(H.Cad.ShapeCount(), 1);
}

TEST(MouseScenario, SideHandleResizesATurnedRectangleInItsOwnFrame) {
  TInteractionHarness H;
  H.Cad.SetSnap(false);
  const int Id = H.Cad.AddShape(&H.Cad, TDrawTool::SpRectangle, "R", test::Box(100, 100, 200, 160),
                                Pi / 6, "");
  TMyShape* R = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(Id));
  ASSERT_NE(R, nullptr);
  H.Cad.Repaint();
  H.WatchEvents();
  // Copies from before the drag: the side 0-3 lies opposite the handle and is compared with them
  // exactly, without a tolerance.
  const TMyPoint P0 = R->Points[0], P3 = R->Points[3];
  const Single Angle = R->Angle();
  // Handle 5 sits on the middle of side 1-2; the drag goes 30 pixels along the turned X axis.
  const TMyPoint Mid{(R->Points[1].X + R->Points[2].X) / 2, (R->Points[1].Y + R->Points[2].Y) / 2};
  // The unit vector along the turned X axis, about (0.866, 0.5), so 30 pixels along it are about
  // 26 right and 15 down.
  const TMyPoint U{Single(std::cos(Pi / 6)), Single(std::sin(Pi / 6))};
  const TPoint From = Rounded(Mid);
  const TPoint To = Rounded({Mid.X + 30 * U.X, Mid.Y + 30 * U.Y});
  H.Press(From.X, From.Y);
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moResizing);
  EXPECT_EQ(R->HotIndex, 5);
  H.Move(From.X + 5, From.Y + 2);
  EXPECT_TRUE(PictureIsFresh(H.Cad)) << "the first move erases nothing it did not draw";
  H.Move(To.X, To.Y);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  H.Release(To.X, To.Y);
  // Width grows from 100 to 130. The mouse positions are rounded to whole pixels, hence the
  // tolerance of one pixel; the height does not depend on the drag and is held much tighter.
  EXPECT_NEAR(R->UnrotatedWidth(), 130, 1.0);
  EXPECT_NEAR(R->UnrotatedHeight(), 60, 0.01);
  EXPECT_FLOAT_EQ(R->Angle(), Angle);
  // The opposite side stays where it was.
  EXPECT_EQ(R->Points[0], P0);
  EXPECT_EQ(R->Points[3], P3);
  EXPECT_EQ(H.Only("resizing").size(), 2u);
  // The last two entries are compared by their start only, as the coordinates after the name come
  // from rounded positions.
  const Strings Tail(H.Log.end() - 2, H.Log.end());
  EXPECT_EQ(Tail[0].rfind("resized R", 0), 0u);
  EXPECT_EQ(Tail[1].rfind("resize finished R", 0), 0u);
  EXPECT_EQ(H.JournalKinds().back(), "ACT_CHANGE");
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moSelecting);
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

TEST(MouseScenario, RotationFollowsTheMouseInFifteenDegreeSteps) {
  TInteractionHarness H;
  TMyShape* R = test::AddBox(H.Cad, "R", 100, 100, 200, 160);
  H.Cad.SetRotateConstraintDegree(15);
  H.Cad.SetShapeTool(TDrawTool::SpRotateSelecting);
  H.Cad.Repaint();
  H.WatchEvents();
  const TMyPoint C{150, 130};
  // Corner 2 lies (50,30) from the centre, about 31 degrees round and 58.3 pixels out. At adds the
  // wanted turn to that angle, so At(0) is the press point (200,160).
  const double R0 = std::atan2(30.0, 50.0), Radius = std::hypot(50.0, 30.0);
  auto At = [&](double Deg) {
    return Rounded({Single(C.X + Radius * std::cos(R0 + Deg * Pi / 180)),
                    Single(C.Y + Radius * std::sin(R0 + Deg * Pi / 180))});
  };
  H.Press(200, 160);
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moRotating);
  for (double Deg : {10.0, 25.0, 37.0}) {
    const TPoint P = At(Deg);
    H.Move(P.X, P.Y);
    EXPECT_TRUE(PictureIsFresh(H.Cad)) << Deg;
  }
  const TPoint End = At(37);
  H.Release(End.X, End.Y);
  // 37 degrees snap to two steps of 15.
  EXPECT_NEAR(R->Angle(), 30 * Pi / 180, 1e-5);
  EXPECT_NEAR(R->GetCentre().X, 150, 1e-3);
  EXPECT_NEAR(R->GetCentre().Y, 130, 1e-3);
  // The expected corner is the original one turned by the stepped 30 degrees, not by the 37
  // degrees the mouse reached.
  const TMyPoint Corner2 = RotatePoint({200, 160}, C, Single(30 * Pi / 180));
  EXPECT_NEAR(R->Points[2].X, Corner2.X, 1e-3);
  EXPECT_NEAR(R->Points[2].Y, Corner2.Y, 1e-3);
  // One event for each of the three moves; the release adds none of this kind.
  EXPECT_EQ(H.Only("rotating").size(), 3u);
  EXPECT_EQ(H.Log.back().rfind("rotated R 200,160", 0), 0u);
  EXPECT_EQ(H.JournalKinds().back(), "ACT_CHANGE");
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moRotateSelecting);
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

TEST(MouseScenario, NodeToolsRemoveAndInsertPolygonNodes) {
  TInteractionHarness H;
  const int Id = H.Cad.AddShape(&H.Cad, TDrawTool::SpPolygon, "P",
                                {{100, 100}, {200, 100}, {200, 200}, {100, 200}}, 0, "");
  TMyShape* P = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(Id));
  // Four corners were given and five points are stored, the last one repeating the first to close
  // the outline.
  ASSERT_EQ(P->PointCount(), 5);
  ASSERT_EQ(H.Cad.Selection, (TArrMyShape{P}));
  H.WatchEvents();
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointAdding);
  H.Click(150, 103);  // near the middle of side 0-1
  // The new node takes the click position (150,103) itself; it is not put back on the side at y =
  // 100.
  ExpectPoints(P, {{100, 100}, {150, 103}, {200, 100}, {200, 200}, {100, 200}, {100, 100}});
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointRemoving);
  // The first corner is removable: the closing point follows the new first one.
  H.Click(101, 99);
  ExpectPoints(P, {{150, 103}, {200, 100}, {200, 200}, {100, 200}, {150, 103}});
  H.Click(200, 200);
  ExpectPoints(P, {{150, 103}, {200, 100}, {100, 200}, {150, 103}});
  // Three corners are the least.
  H.Click(200, 100);
  EXPECT_EQ(P->PointCount(), 4);
  H.Click(10, 10);  // no node: nothing, no event
  // Indexes refer to the list at the time of the event: (200,200) was node 2 once the first corner
  // had gone. The last entry is the refused removal, which still fires the event, with -8 in place
  // of an index.
  EXPECT_EQ(H.Log, (Strings{"node added P 1", "node deleted P 0", "node deleted P 2",
                            "node deleted P -8"}));
  // One insertion and two removals make three changes; the refused removal writes nothing to the
  // journal.
  EXPECT_EQ(H.JournalKinds(), (Strings{"ACT_ADD", "ACT_CHANGE", "ACT_CHANGE", "ACT_CHANGE"}));
}

TEST(MouseScenario, NodeRemovalWithTwoShapesSelectedDoesNothingWhileAddingServesEach) {
  TInteractionHarness H;
  const int A =
      H.Cad.AddShape(&H.Cad, TDrawTool::SpPolyLine, "L1", {{50, 50}, {150, 50}, {150, 90}}, 0, "");
  const int B =
      H.Cad.AddShape(&H.Cad, TDrawTool::SpPolyLine, "L2", {{50, 52}, {150, 52}, {150, 150}}, 0, "");
  TMyShape* L1 = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(A));
  TMyShape* L2 = H.Cad.ShapeByIndex(H.Cad.IndexOfShapeId(B));
  // AddShape left L2 selected, and this adds L1 to it, so the order is L2, L1. The "node added"
  // events below come in that same order.
  H.Cad.SelectShape(L1);
  H.WatchEvents();
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointRemoving);
  // The click is exactly on L1's middle node and two pixels from L2's, so the removal is not
  // refused for want of a node nearby.
  H.Click(150, 50);
  EXPECT_EQ(L1->PointCount(), 3);
  EXPECT_TRUE(H.Log.empty());
  H.Cad.SetShapeTool(TDrawTool::SpPolylinePolygonPointAdding);
  // One pixel from both lines, at y = 50 and y = 52, so one click puts a node into each.
  H.Click(100, 51);
  EXPECT_EQ(L1->PointCount(), 4);
  EXPECT_EQ(L2->PointCount(), 4);
  EXPECT_EQ(H.Log, (Strings{"node added L2 1", "node added L1 1"}));
}

TEST(MouseScenario, InfoTextFollowsTheMouseWithoutAJournalEntry) {
  TInteractionHarness H;
  TMyShape* R = test::AddBox(H.Cad, "R", 100, 100, 200, 160);
  R->SetInfo("label");
  // The text sits below the box, whose lower edge is at 160, so the press at (150,180) takes hold
  // of the text and not of the shape.
  R->InfoPos = {150, 180};
  H.Cad.Repaint();
  const size_t Entries = H.Cad.Journal.size();
  H.Press(150, 180);
  EXPECT_EQ(H.Cad.Operation, TMouseOperation::moInfoMoving);
  H.Move(170, 200);
  EXPECT_TRUE(PictureIsFresh(H.Cad));
  H.Move(190, 230);
  H.Release(190, 230);
  EXPECT_EQ(R->InfoPos, (TMyPoint{190, 230}));
  EXPECT_EQ(H.Cad.Journal.size(), Entries);
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

}  // namespace
}  // namespace cad
