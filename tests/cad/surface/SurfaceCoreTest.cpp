// The surface core: defaults, layers, AddShape and the store, creation by tool and class name,
// look-ups, bounds, the selection list, TUserData, the setters and destruction.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"

namespace cad {
namespace {

using test::AddBox;
using test::Box;
using test::MessageCapture;

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, NewSurfaceHasOneCurrentLayerAndItsDefaults) {
  // Nothing is set, sized or stored on it first, so the values read below come from construction
  // alone.
  TZiVAD Cad;
  ASSERT_EQ(Cad.LayerCount(), 1);
  EXPECT_EQ(Cad.Layers[0].Name, "Layer0");
  EXPECT_EQ(Cad.Layers[0].Id, 0);
  EXPECT_TRUE(Cad.Layers[0].Visible);
  EXPECT_EQ(Cad.CurrentLayerId, 0);
  // Layer0 has already used id 0, so the counter stands at 1 and the first AddLayer on a fresh
  // surface returns 1, as later tests expect.
  EXPECT_EQ(Cad.NextLayerId, 1);
  EXPECT_EQ(Cad.NextShapeId, 0);
  EXPECT_EQ(Cad.ShapeCount(), 0);
  EXPECT_EQ(Cad.SelectedCount(), 0);
  EXPECT_TRUE(Cad.Journal.empty());
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  EXPECT_EQ(Cad.Version(), "XP.h.3");
  EXPECT_EQ(Cad.FormatVersion, "XP.h");

  // The control paints all of itself and handles every click itself.
  EXPECT_EQ(Cad.ControlStyle(),
            (TControlStyle{TControlStyleItem::csOpaque, TControlStyleItem::csReplicatable}));
  EXPECT_EQ(Cad.Cursor(), crCross);
  // Selecting mode.
  EXPECT_EQ(Cad.ShapeTool(), TDrawTool::SpSelecting);
  EXPECT_EQ(Cad.Operation, TMouseOperation::moSelecting);
  // A4 is chosen without sizing the control from it.
  EXPECT_EQ(Cad.PageStyle(), TPageStyle::A4);
  // The page size is in place although Width and Height are still 0, which tells a chosen page
  // style apart from a resized control.
  EXPECT_EQ(Cad.PageWidth(), 210u);
  EXPECT_EQ(Cad.PageHeight(), 297u);
  EXPECT_EQ(Cad.Width(), 0);
  EXPECT_EQ(Cad.Height(), 0);

  // The setter table further down leans on these numbers: a refused ArrowAngle must still read 10,
  // a refused ArrowLength 30 and a refused SnapPixels 4.
  EXPECT_EQ(Cad.ArrowAngle(), 10);
  EXPECT_EQ(Cad.ArrowLength(), 30);
  EXPECT_EQ(Cad.UndoRedoSize(), 10);
  EXPECT_EQ(Cad.SnapPixels(), 4);
  EXPECT_EQ(Cad.HotSize(), 4);
  EXPECT_EQ(Cad.ColorOfHot(), clGray);
  EXPECT_TRUE(Cad.OperateAllLayer());
  EXPECT_TRUE(Cad.ReturnToSelecting());
  ASSERT_NE(Cad.UserData(), nullptr);
  EXPECT_EQ(Cad.UserData()->ItemCount(), 0);
}

// The surface lives in an inner block so that its destructor runs before the checks. What the
// handlers record is declared outside the block and therefore outlives it.
TEST(SurfaceCore, DestructionFreesShapesQuietlyThenRemovesEachLayerWithItsEvent) {
  // A snapshot taken inside the event, because once the block ends there is no surface left to
  // ask.
  struct Seen {
    int Id;
    String Name;
    bool Visible;
    int ShapeCount;
    size_t JournalSize;
    int UndoRedoSize;
  };
  std::vector<Seen> Events;
  int Deleted = 0;
  {
    TZiVAD Cad;
    AddBox(Cad, "A", 0, 0, 10, 10);
    Cad.AddLayer("Second", false);
    AddBox(Cad, "B", 20, 20, 30, 30);
    // Two adds give two journal entries, so a journal size of 0 seen in the events means
    // destruction emptied it first.
    ASSERT_EQ(Cad.Journal.size(), 2u);
    TZiVAD* P = &Cad;
    Cad.OnShapeDeleted = [&](TMyShape*) { ++Deleted; };
    Cad.OnDeleteLayer = [&](int Id, const String& Name, bool Visible) {
      Events.push_back({Id, Name, Visible, P->ShapeCount(), P->Journal.size(), P->UndoRedoSize()});
    };
  }
  // Both shapes are gone by the first layer event, where ShapeCount reads 0, yet OnShapeDeleted
  // was not raised for them.
  EXPECT_EQ(Deleted, 0);
  ASSERT_EQ(Events.size(), 2u);
  // The events come in layer order, and each still carries the id, name and visibility of the
  // layer being removed.
  EXPECT_EQ(Events[0].Id, 0);
  EXPECT_EQ(Events[0].Name, "Layer0");
  EXPECT_TRUE(Events[0].Visible);
  EXPECT_EQ(Events[1].Id, 1);
  EXPECT_EQ(Events[1].Name, "Second");
  EXPECT_FALSE(Events[1].Visible);
  for (const Seen& E : Events) {
    EXPECT_EQ(E.ShapeCount, 0);
    EXPECT_EQ(E.JournalSize, 0u);
    // The size starts at 10 on a new surface, so reading 0 here shows it was lowered before the
    // first layer went.
    EXPECT_EQ(E.UndoRedoSize, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, AddLayerRefusesAnExistingNameAndMakesANewLayerCurrent) {
  TZiVAD Cad;
  std::vector<std::string> Log;
  Cad.OnNewLayer = [&](int Id, const String& Name, bool Visible) {
    // Raised after the record is appended and made current, before the counter moves on.
    Log.push_back(std::to_string(Id) + Name + (Visible ? "+" : "-") +
                  " count=" + std::to_string(Cad.LayerCount()) + " current=" +
                  std::to_string(Cad.CurrentLayerId) + " next=" + std::to_string(Cad.NextLayerId));
  };
  // A refusal returns -1 and raises no event. That is why Log, checked after both calls, holds
  // just the entry for the second one.
  EXPECT_EQ(Cad.AddLayer("Layer0", true), -1);
  EXPECT_EQ(Cad.LayerCount(), 1);
  EXPECT_EQ(Cad.AddLayer("layer0", false), 1);  // names compare case-sensitively
  EXPECT_EQ(Log, (std::vector<std::string>{"1layer0- count=2 current=1 next=1"}));
  EXPECT_EQ(Cad.CurrentLayerId, 1);
  EXPECT_EQ(Cad.NextLayerId, 2);
  EXPECT_EQ(Cad.IndexOfLayer(1), 1);
  EXPECT_EQ(Cad.IndexOfLayer(7), -1);
  EXPECT_FALSE(Cad.IsLayerVisible(1));
  EXPECT_TRUE(Cad.IsLayerVisible(0));
  EXPECT_FALSE(Cad.IsLayerVisible(7));

  // The new layer was added as hidden, and the shape is stored on it all the same: storing goes by
  // CurrentLayerId and does not look at visibility.
  TMyShape* S = AddBox(Cad, "OnNewLayer", 0, 0, 10, 10);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->LayerId, 1);
}

TEST(SurfaceCore, ALayerAddedFromOnNewLayerGetsAnIdOfItsOwn) {
  TZiVAD Cad;
  // Starts at -2 so that a handler that did not run can be told from an AddLayer that was refused
  // with -1.
  int Inner = -2;
  Cad.OnNewLayer = [&](int, const String& Name, bool) {
    // The name test ends the recursion. The inner AddLayer raises this same event with "Inner",
    // which does not match, so no further layer is added.
    if (Name == "Outer") Inner = Cad.AddLayer("Inner", true);
  };
  const int Outer = Cad.AddLayer("Outer", true);
  EXPECT_EQ(Outer, 1);
  EXPECT_EQ(Inner, 2);
  std::vector<int> Ids;
  // The outer record is appended before its event is raised, so the inner one lands behind it and
  // the ids stay in order.
  for (const LayerRec& L : Cad.Layers) Ids.push_back(L.Id);
  EXPECT_EQ(Ids, (std::vector<int>{0, 1, 2}));
  // The counter does not go back below the inner layer.
  EXPECT_EQ(Cad.NextLayerId, 3);
  // The outer call takes 1 and the inner call takes 2 while the outer is still running. If the
  // outer then simply set the counter to its own id plus one, this layer would get 2 a second
  // time.
  EXPECT_EQ(Cad.AddLayer("After", true), 3);
}

TEST(SurfaceCore, LayerCountNeverWrapsPast255) {
  TZiVAD Cad;
  // Layer0 counts as well, so the 254 adds with ids 1 to 254 bring the count to 255. The assertion
  // stops the loop at the first id that is off.
  for (int I = 1; I < 255; ++I) ASSERT_EQ(Cad.AddLayer("L" + std::to_string(I), true), I);
  EXPECT_EQ(Cad.LayerCount(), 255);
  // A 256th layer would make the byte count read 0, i.e. "no layer" for the store.
  EXPECT_EQ(Cad.AddLayer("OneTooMany", true), -1);
  EXPECT_EQ(Cad.LayerCount(), 255);
  // A full layer list must not disturb storing, which needs only that the layer count is not 0.
  EXPECT_NE(AddBox(Cad, "Stored", 0, 0, 5, 5), nullptr);
}

// ---------------------------------------------------------------------------------------------
// AddShape
// ---------------------------------------------------------------------------------------------

struct AddShapeRow {
  // Becomes part of the test's name through the generator at the end of the table, so it must be
  // unique and made of letters, digits or underscores.
  const char* Label;
  TDrawTool Tool;
  std::vector<TMyPoint> Points;
  const char* ClassName;  // nullptr: refused
  // The logical points expected after storing, that is, the given points divided by Zoom. Refused
  // rows leave it empty because it is not read for them.
  std::vector<TMyPoint> Stored;
  // Held wider than Single so that a row can pass 1e39, which is finite here but beyond the Single
  // range of about 3.4e38. Rows that omit it, and Zoom, get no turn at zoom 1.
  Extended Angle = 0;
  Double Zoom = 1;
};

class AddShapeTable : public ::testing::TestWithParam<AddShapeRow> {};

// Refused and accepted rows share this body. ClassName decides which half runs, and the refused
// half returns early because there is no stored shape to inspect.
TEST_P(AddShapeTable, MakesTheToolsClassOnlyForAFittingPointCount) {
  const AddShapeRow& Row = GetParam();
  MessageCapture Messages;
  TZiVAD Cad;
  int Added = 0;
  Cad.OnShapeAdded = [&](TMyShape*&, int) { ++Added; };
  // Must come before AddShape, which divides the points by the zoom in force at the time of the
  // call.
  Cad.SetZoom(Row.Zoom);
  const int Id = Cad.AddShape(&Cad, Row.Tool, "", Row.Points, Row.Angle, "text");
  if (!Row.ClassName) {
    // A refusal must leave no trace: no id used up, no event, no journal entry, and no half-made
    // shape left as the active one.
    EXPECT_EQ(Id, -1);
    EXPECT_EQ(Cad.ShapeCount(), 0);
    EXPECT_EQ(Cad.NextShapeId, 0);
    EXPECT_EQ(Added, 0);
    EXPECT_TRUE(Cad.Journal.empty());
    EXPECT_EQ(Cad.ActiveShape, nullptr);
    return;
  }
  // On a fresh surface the first shape gets id 0 and also sits at index 0, which is why
  // ShapeByIndex(0) finds it below.
  ASSERT_EQ(Id, 0);
  ASSERT_EQ(Cad.ShapeCount(), 1);
  TMyShape* S = Cad.ShapeByIndex(0);
  EXPECT_STREQ(S->ClassName(), Row.ClassName);
  EXPECT_EQ(S->Points, Row.Stored);
  EXPECT_EQ(S->Surface, &Cad);
  EXPECT_EQ(Added, 1);
  if (Row.Tool == TDrawTool::SpText) {
    // The last argument of AddShape ends up as the Info of a text shape. For the other tools this
    // test makes no statement about it.
    EXPECT_EQ(S->Info(), "text");
  }
}

// P0, P1 and P2 go up by 5 and down by 5, the equal steps of the degenerate arc row. The regular
// arc row uses steps of 7 and 23 instead.
const TMyPoint P0{0, 0}, P1{5, 5}, P2{10, 0}, P3{20, 30};

// A nullptr class marks a refusal. Bezier curves take 1 or 4 points but not 5, since a cubic
// segment adds three points to the one before it. At zoom 0.5 the point (20, 30) is stored as (40,
// 60), while 3e38 would become 6e38, more than a Single can hold. The same 3e38 is accepted at
// zoom 1, so it is the quotient that is refused, not the input.
INSTANTIATE_TEST_SUITE_P(
    SurfaceCore, AddShapeTable,
    ::testing::Values(
        AddShapeRow{"Rectangle", TDrawTool::SpRectangle, Box(1, 2, 11, 12), "TMyRectangle",
                    Box(1, 2, 11, 12)},
        AddShapeRow{"RectangleOfThree", TDrawTool::SpRectangle, {P0, P1, P2}, nullptr, {}},
        AddShapeRow{"Ellipse", TDrawTool::SpEllipse, Box(1, 2, 11, 12), "TMyEllipse",
                    Box(1, 2, 11, 12)},
        AddShapeRow{"Text", TDrawTool::SpText, Box(1, 2, 11, 12), "TMyText", Box(1, 2, 11, 12)},
        AddShapeRow{"Line", TDrawTool::SpLine, {P0, P3}, "TMyLine", {P0, P3}},
        AddShapeRow{"LineOfThree", TDrawTool::SpLine, {P0, P1, P3}, nullptr, {}},
        AddShapeRow{"RuleLine", TDrawTool::SpRuleLine, {P0, P3}, "TMyRuleLine", {P0, P3}},
        AddShapeRow{"PolyLineOfOne", TDrawTool::SpPolyLine, {P0}, nullptr, {}},
        AddShapeRow{"PolyLine", TDrawTool::SpPolyLine, {P0, P1, P3}, "TMyPolyLine", {P0, P1, P3}},
        // A polygon of N points stores N + 1, closed on the first.
        AddShapeRow{"Polygon", TDrawTool::SpPolygon, {P0, P2, P3}, "TMyPolygon", {P0, P2, P3, P0}},
        AddShapeRow{"PolyBezierOfOne", TDrawTool::SpPolyBezier, {P1}, "TMyPolyBezier", {P1}},
        AddShapeRow{"PolyBezierOfFour",
                    TDrawTool::SpPolyBezier,
                    {P0, P1, P2, P3},
                    "TMyPolyBezier",
                    {P0, P1, P2, P3}},
        AddShapeRow{"PolyBezierOfFive", TDrawTool::SpPolyBezier, {P0, P1, P2, P3, P0}, nullptr, {}},
        AddShapeRow{"ElliArc",
                    TDrawTool::SpElliArc,
                    {P0, TMyPoint{4, 7}, P3},
                    "TMyElliArc",
                    {P0, TMyPoint{4, 7}, P3}},
        // Equal vertical steps: the middle point goes and a straight line is made.
        AddShapeRow{"ElliArcDegenerate", TDrawTool::SpElliArc, {P0, P1, P2}, "TMyLine", {P0, P2}},
        AddShapeRow{"ElliArcOfTwo", TDrawTool::SpElliArc, {P0, P1}, nullptr, {}},
        AddShapeRow{"LinkPoint", TDrawTool::SpLinkPoint, Box(1, 2, 11, 12), nullptr, {}},
        AddShapeRow{"LinkLine", TDrawTool::SpLinkLine, {P0, P3}, nullptr, {}},
        AddShapeRow{"Image", TDrawTool::SpImage, Box(1, 2, 11, 12), nullptr, {}},
        AddShapeRow{"Selecting", TDrawTool::SpSelecting, {P0, P3}, nullptr, {}},
        AddShapeRow{"Empty", TDrawTool::SpPolyLine, {}, nullptr, {}},
        // Numbers that would poison every bound and paint are refused where they enter.
        AddShapeRow{"NaNPoint", TDrawTool::SpLine, {P0, TMyPoint{NAN, 1}}, nullptr, {}},
        AddShapeRow{"InfinitePoint", TDrawTool::SpLine, {P0, TMyPoint{1, INFINITY}}, nullptr, {}},
        // Finite as given, but not once kept as Single or divided by the zoom.
        AddShapeRow{"AngleTooLargeForSingle", TDrawTool::SpLine, {P0, P3}, nullptr, {}, 1e39L},
        AddShapeRow{"PointOverflowsAtHalfZoom",
                    TDrawTool::SpLine,
                    {P0, TMyPoint{3e38f, 1}},
                    nullptr,
                    {},
                    0,
                    0.5},
        AddShapeRow{"LargePointAtZoomOne",
                    TDrawTool::SpLine,
                    {P0, TMyPoint{3e38f, 1}},
                    "TMyLine",
                    {P0, TMyPoint{3e38f, 1}}},
        AddShapeRow{
            "HalfZoom", TDrawTool::SpLine, {P0, P3}, "TMyLine", {P0, TMyPoint{40, 60}}, 0, 0.5}),
    [](const ::testing::TestParamInfo<AddShapeRow>& I) { return std::string(I.param.Label); });

TEST(SurfaceCore, AddShapeNumbersSelectsJournalsAndFindsShapesByName) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 200, 100);  // an empty control has nothing to invalidate
  // Painting uses up the invalidation left by the resize. Without it the check for a pending one
  // after the adds would pass whatever AddShape did.
  Cad.Repaint();
  ASSERT_FALSE(Cad.PendingInvalidation().has_value());
  std::vector<std::string> Log;
  // The shape pointer comes by reference, so a handler can also replace it; this one only reads.
  Cad.OnShapeAdded = [&](TMyShape*& AShape, int Count) {
    // After the store, before the journal entry and the selection.
    EXPECT_EQ(AShape, Cad.ActiveShape);
    Log.push_back(AShape->Name() + " count=" + std::to_string(Count) +
                  " journal=" + std::to_string(Cad.Journal.size()) +
                  " selected=" + std::to_string(Cad.SelectedCount()));
  };
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "First", Box(0, 0, 10, 10), 0, ""), 0);
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Second", Box(20, 20, 30, 40), 0, ""), 1);
  // The second line reads journal=1 selected=1 because the first shape's entry and selection were
  // completed by then, while the second shape's own are still to come.
  EXPECT_EQ(Log, (std::vector<std::string>{"First count=1 journal=0 selected=0",
                                           "Second count=2 journal=1 selected=1"}));

  TMyShape* First = Cad.ShapeByName("First");
  TMyShape* Second = Cad.ShapeByName("Second");
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(First->ShapeIndex, 0);
  EXPECT_EQ(Second->ShapeIndex, 1);
  EXPECT_EQ(Second->ShapeId, 1);
  EXPECT_EQ(Cad.ShapeByName("first"), nullptr);
  // An index one past the end and a negative one both give null. Passing on the -1 of a failed
  // IndexOfShapeId is therefore harmless.
  EXPECT_EQ(Cad.ShapeByIndex(2), nullptr);
  EXPECT_EQ(Cad.ShapeByIndex(-1), nullptr);
  EXPECT_EQ(Cad.IndexOfShapeId(1), 1);
  EXPECT_EQ(Cad.IndexOfShapeId(5), -1);
  // An empty Caption takes the name.
  EXPECT_EQ(Second->Caption(), "Second");

  // Adding a shape replaces the selection instead of extending it: First was selected after its
  // own add and is no longer in the list.
  EXPECT_EQ(Cad.Selection, TArrMyShape{Second});
  EXPECT_EQ(Cad.ActiveShape, Second);
  ASSERT_EQ(Cad.Journal.size(), 2u);
  // Action ids count from 0, so the second add carries 1.
  EXPECT_EQ(Cad.Journal[1].ActionId, 1);
  EXPECT_EQ(Cad.Journal[1].ActionKind, "ACT_ADD");
  EXPECT_EQ(Cad.Journal[1].ShapeName, "Second");
  EXPECT_TRUE(Cad.PendingInvalidation().has_value());

  // Centre is the middle of the points' box, the info text 10 units below it.
  EXPECT_EQ(Second->Centre, (TMyPoint{25, 30}));
  // The box runs from y 20 to y 40. The 10 units are counted from its bottom edge, 40 + 10 = 50,
  // and not from the centre at 30.
  EXPECT_EQ(Second->InfoPos, (TMyPoint{25, 50}));
}

TEST(SurfaceCore, AddShapeReadsPointsInTheCornerSystemAndDividesByZoom) {
  struct Row {
    TXYMode Mode;
    // The mode picks the corner that coordinates are measured from, while device y runs downwards.
    // For (10, 5) on a 400 by 305 control, Mode0 gives (10, 5), Mode1 (10, 300), Mode2 (390, 300)
    // and Mode3 (390, 5). Zoom is left out, so this holds at zoom 1 only.
    TMyPoint Expected(int W, int H) const {
      switch (Mode) {
        case TXYMode::Mode0:
          return {10, 5};
        case TXYMode::Mode1:
          return {10, Single(H - 5)};
        case TXYMode::Mode2:
          return {Single(W - 10), Single(H - 5)};
        case TXYMode::Mode3:
          return {Single(W - 10), 5};
      }
      return {};
    }
  };
  for (Row R :
       {Row{TXYMode::Mode0}, Row{TXYMode::Mode1}, Row{TXYMode::Mode2}, Row{TXYMode::Mode3}}) {
    SCOPED_TRACE(int(R.Mode));
    TZiVAD Cad;
    // The size has to be known before the shape is added, because three of the four modes measure
    // from the right or bottom edge.
    Cad.SetBounds(0, 0, 400, 305);
    Cad.SetXYMode(R.Mode);
    // Read back from the control so that the expected points follow the size it really has.
    const int W = Cad.Width(), H = Cad.Height();
    ASSERT_GT(H, 0);
    const int Id =
        Cad.AddShape(&Cad, TDrawTool::SpLine, "", {TMyPoint{10, 5}, TMyPoint{10, 5}}, 0, "");
    // AddShape returns an id, not an index, hence the two look-ups. A refused add would end in
    // null here and be caught by the assertion.
    TMyShape* S = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->Points[0], R.Expected(W, H));
  }

  // Mode1, a control 305 pixels high: (10, 5) is device (10, 300).
  {
    TZiVAD Cad;
    Cad.SetBounds(0, 0, 400, 305);
    ASSERT_EQ(Cad.Height(), 305);
    Cad.SetXYMode(TXYMode::Mode1);
    Cad.AddShape(&Cad, TDrawTool::SpLine, "", {TMyPoint{10, 5}, TMyPoint{10, 5}}, 0, "");
    EXPECT_EQ(Cad.ShapeByIndex(0)->Points[0], (TMyPoint{10, 300}));
  }
  // The same at zoom 2 is logical (5, 150).
  TZiVAD Cad;
  Cad.SetZoom(2);
  Cad.SetBounds(0, 0, 400, 305);
  // Zoom must not scale the control itself, as the mirroring below counts on a height of 305.
  ASSERT_EQ(Cad.Height(), 305);
  Cad.SetXYMode(TXYMode::Mode1);
  const int Id =
      Cad.AddShape(&Cad, TDrawTool::SpLine, "", {TMyPoint{10, 5}, TMyPoint{30, 5}}, 0, "");
  TMyShape* S = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
  // The corner is resolved in device pixels first and the result divided by the zoom: 305 - 5 =
  // 300, then 300 / 2 = 150. Dividing first would give 305 - 2.5 = 302.5.
  EXPECT_EQ(S->Points[0], (TMyPoint{5, 150}));
  EXPECT_EQ(S->Points[1], (TMyPoint{15, 150}));
}

TEST(SurfaceCore, AddShapeTurnsANewShapeByItsAngle) {
  TZiVAD Cad;
  const int Id = Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Turned", Box(0, 0, 20, 10), 0.5L, "");
  TMyShape* S = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
  ASSERT_NE(S, nullptr);
  EXPECT_FLOAT_EQ(S->Angle(), 0.5f);
  // A rectangle turns about the middle of its box.
  const std::vector<TMyPoint> Corners = Box(0, 0, 20, 10);
  for (size_t I = 0; I < 4; ++I) {
    const TMyPoint Want = RotatePoint(Corners[I], TMyPoint{10, 5}, 0.5f);
    // The turned corners are rounded Single values, so they are compared within a small tolerance
    // and not exactly.
    EXPECT_NEAR(S->Points[I].X, Want.X, 1e-4);
    EXPECT_NEAR(S->Points[I].Y, Want.Y, 1e-4);
  }
}

TEST(SurfaceCore, AddShapeWithAnInvalidNameRaisesAndKeepsNothing) {
  TZiVAD Cad;
  int Added = 0;
  Cad.OnShapeAdded = [&](TMyShape*&, int) { ++Added; };
  // The name starts with a digit and contains spaces, so it is no valid component name. The error
  // reaches the caller instead of being turned into a -1 result.
  EXPECT_THROW(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "1 not a name", Box(0, 0, 5, 5), 0, ""),
               platform::EComponentError);
  EXPECT_EQ(Cad.ShapeCount(), 0);
  // The id must not be used up by the failed call, otherwise the add at the end would return 1
  // instead of 0.
  EXPECT_EQ(Cad.NextShapeId, 0);
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  EXPECT_TRUE(Cad.Journal.empty());
  EXPECT_EQ(Added, 0);
  // The surface goes on normally (and the sanitiser build proves the half-built shape was freed).
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Fine", Box(0, 0, 5, 5), 0, ""), 0);
}

TEST(SurfaceCore, StoringWithoutALayerReportsAndRefusesButKeepsTheProgramRunning) {
  MessageCapture Messages;
  TZiVAD Cad;
  // Deleting the last layer is allowed, and it is the way to reach the state without any layer.
  ASSERT_TRUE(Cad.DeleteLayer(0));
  ASSERT_EQ(Cad.LayerCount(), 0);
  int Added = 0;
  Cad.OnShapeAdded = [&](TMyShape*&, int) { ++Added; };

  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Lost", Box(0, 0, 5, 5), 0, ""), -1);
  // Comparing the whole list checks the wording and also that the refusal was reported exactly
  // once.
  EXPECT_EQ(Messages.Texts, (std::vector<String>{"Error!There is no Layer!"}));
  EXPECT_FALSE(platform::Application().Terminated());
  EXPECT_EQ(Cad.ShapeCount(), 0);
  EXPECT_EQ(Cad.NextShapeId, 0);
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  EXPECT_TRUE(Cad.Journal.empty());
  EXPECT_EQ(Added, 0);

  // StoreShape leaves the shape with its caller when it refuses.
  auto S = Cad.CreateShapeForTool(TDrawTool::SpLine);
  // Both ways of storing are tried, by raw pointer and by owning pointer. S has to keep its shape
  // after each, or the shape would be lost or end up with two owners.
  EXPECT_FALSE(Cad.StoreShape(S.get()));
  EXPECT_FALSE(Cad.StoreShape(S));
  EXPECT_NE(S, nullptr);
  // One message came from AddShape and one from each of the two StoreShape calls.
  EXPECT_EQ(Messages.Texts.size(), 3u);
  // Null is refused without a message, so the count stays at 3.
  EXPECT_FALSE(Cad.StoreShape(nullptr));
  EXPECT_EQ(Messages.Texts.size(), 3u);

  // With a layer again, storing works.
  EXPECT_EQ(Cad.AddLayer("Again", true), 1);  // ids are not reused
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Kept", Box(0, 0, 5, 5), 0, ""), 0);
}

TEST(SurfaceCore, StoreShapeAppendsOnTheCurrentLayerAndNeverTwice) {
  TZiVAD Cad;
  Cad.AddLayer("Top", true);
  // Creating by class name does not store the shape or number it, so the test sets the id itself
  // before handing the shape over.
  auto Owned = Cad.CreateShapeByClassName("TMyGroup", nullptr);
  TMyShape* G = Owned.get();
  G->ShapeId = Cad.NextShapeId;
  ASSERT_TRUE(Cad.StoreShape(Owned));
  EXPECT_EQ(Owned, nullptr);  // moved in
  EXPECT_EQ(Cad.ShapeByIndex(0), G);
  EXPECT_EQ(G->ShapeIndex, 0);
  EXPECT_EQ(G->LayerId, 1);
  // Storing is what moves the id counter on, here from 0 to 1; creating the shape left it alone.
  EXPECT_EQ(Cad.NextShapeId, 1);
  // A second store of the same shape would give it two owners, even when its index was changed.
  EXPECT_TRUE(Cad.StoreShape(G));
  // With an index past the end, a check that merely compares the shape at ShapeIndex would miss
  // the duplicate and append it again.
  G->ShapeIndex = 7;
  EXPECT_TRUE(Cad.StoreShape(G));
  // Puts the right index back, so that the surface's own bookkeeping agrees again for the rest of
  // its life.
  G->ShapeIndex = 0;
  EXPECT_EQ(Cad.ShapeCount(), 1);
  EXPECT_EQ(Cad.NextShapeId, 1);
}

// Look-ups by id answer the first shape in Shapes with that id, also after ids were changed on
// stored shapes, shared, or their holders removed.
TEST(SurfaceCore, IndexOfShapeIdFollowsChangedAndSharedIds) {
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 0, 0, 5, 5);
  TMyShape* B = AddBox(Cad, "B", 10, 0, 15, 5);
  TMyShape* C = AddBox(Cad, "C", 20, 0, 25, 5);
  ASSERT_TRUE(A && B && C);
  EXPECT_EQ(Cad.IndexOfShapeId(2), 2);

  // The id is written straight into the field, with no call to the surface. The look-up has to
  // notice this by itself, and the old id 1 must stop answering.
  B->ShapeId = 7;
  EXPECT_EQ(Cad.IndexOfShapeId(7), 1);
  EXPECT_EQ(Cad.IndexOfShapeId(1), -1);
  C->ShapeId = 7;  // now shared: the first one answers
  EXPECT_EQ(Cad.IndexOfShapeId(7), 1);
  EXPECT_EQ(Cad.IndexOfShapeId(2), -1);
  // Removes B, the first holder of 7. C moves from index 2 to 1 and takes over the id.
  EXPECT_TRUE(Cad.DeleteShape(7, false));
  EXPECT_EQ(Cad.ShapeByIndex(1), C);
  EXPECT_EQ(Cad.IndexOfShapeId(7), 1);

  // A shape stored with an id already held stays behind the holder until the holder goes.
  TMyShape* D = test::StoreByClass(Cad, "TMyRectangle", Box(30, 0, 35, 5));
  ASSERT_NE(D, nullptr);
  // From here on A at index 0 and this shape at index 2 share id 0, with C between them at index
  // 1.
  D->ShapeId = A->ShapeId;
  // The shape is deleted further down, so the pointer is dropped now to keep it from being used
  // afterwards.
  D = nullptr;
  auto E = Cad.CreateShapeByClassName("TMyEllipse", &Cad);
  E->ShapeId = 0;
  TMyShape* ERaw = E.get();
  // The id set by hand survives storing. The list is now A, C, the shape made as D, and E, with
  // ids 0, 7, 0 and 0.
  ASSERT_TRUE(Cad.StoreShape(E));
  EXPECT_EQ(Cad.IndexOfShapeId(0), 0);
  EXPECT_TRUE(Cad.DeleteShape(0, false));  // A
  EXPECT_EQ(Cad.IndexOfShapeId(0), 1);     // the shape made D, now at 1; E is at 2
  EXPECT_TRUE(Cad.DeleteShape(0, false));
  // After the second deletion only C and E remain, so E has moved down to index 1 and its own
  // ShapeIndex must have followed.
  EXPECT_EQ(Cad.IndexOfShapeId(0), ERaw->ShapeIndex);
  EXPECT_EQ(Cad.ShapeByIndex(Cad.IndexOfShapeId(0)), ERaw);
  EXPECT_TRUE(Cad.DeleteShape(0, false));
  EXPECT_EQ(Cad.IndexOfShapeId(0), -1);
  EXPECT_EQ(Cad.ShapeCount(), 1);
  // C is the last shape left and has moved to index 0, still answering to 7.
  EXPECT_EQ(Cad.IndexOfShapeId(7), 0);
}

TEST(SurfaceCore, OnShapeAddedMayReplaceOrDeleteTheNewShape) {
  TZiVAD Cad;
  TMyShape* Other = AddBox(Cad, "Other", 0, 0, 5, 5);
  // Writing through the reference changes which shape AddShape goes on with after the event.
  Cad.OnShapeAdded = [&](TMyShape*& AShape, int) { AShape = Other; };
  const size_t JournalBefore = Cad.Journal.size();
  // The replacement is what is journalled, returned and selected; the new shape stays stored.
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "New", Box(10, 10, 15, 15), 0, ""),
            Other->ShapeId);
  EXPECT_EQ(Cad.ShapeCount(), 2);
  EXPECT_EQ(Cad.Selection, TArrMyShape{Other});
  EXPECT_EQ(Cad.ActiveShape, Other);
  ASSERT_EQ(Cad.Journal.size(), JournalBefore + 1);
  EXPECT_EQ(Cad.Journal.back().ShapeName, "Other");

  // The new shape is freed while AddShape is still running, so AddShape must not touch it once the
  // event returns.
  Cad.OnShapeAdded = [&](TMyShape*& AShape, int) { Cad.DeleteShape(AShape->ShapeId, false); };
  // Ids 0 and 1 went to Other and New, so 2 is the id the deleted shape had. It is returned even
  // though nothing holds it any more.
  EXPECT_EQ(Cad.AddShape(&Cad, TDrawTool::SpRectangle, "Gone", Box(10, 10, 15, 15), 0, ""), 2);
  EXPECT_EQ(Cad.ShapeCount(), 2);
  EXPECT_EQ(Cad.ShapeByName("Gone"), nullptr);
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  // The earlier selection of Other is gone as well: adding clears the list first, and the deleted
  // shape is not put into it.
  EXPECT_TRUE(Cad.Selection.empty());
}

// ---------------------------------------------------------------------------------------------
// Creation by tool and by class name
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, CreateShapeForToolMakesEachDrawingToolsClassUnstored) {
  // A null class marks tools that draw nothing. Link points, link lines and images are made here
  // although AddShape refuses those tools.
  const std::vector<std::pair<TDrawTool, const char*>> Rows = {
      {TDrawTool::SpLinkLine, "TMyLinkLine"},
      {TDrawTool::SpSelecting, nullptr},
      {TDrawTool::SpRotateSelecting, nullptr},
      {TDrawTool::SpLine, "TMyLine"},
      {TDrawTool::SpRuleLine, "TMyRuleLine"},
      {TDrawTool::SpPolyLine, "TMyPolyLine"},
      {TDrawTool::SpRectangle, "TMyRectangle"},
      {TDrawTool::SpLinkPoint, "TMyLinkPoint"},
      {TDrawTool::SpLineLinkLine, "TMyLineLinkLine"},
      {TDrawTool::SpEllipse, "TMyEllipse"},
      {TDrawTool::SpText, "TMyText"},
      {TDrawTool::SpImage, "TMyImage"},
      {TDrawTool::SpPolygon, "TMyPolygon"},
      {TDrawTool::SpPolyBezier, "TMyPolyBezier"},
      {TDrawTool::SpElliArc, "TMyElliArc"},
      {TDrawTool::SpClose, nullptr},
      {TDrawTool::SpPolylinePolygonPointRemoving, nullptr},
      {TDrawTool::SpPolylinePolygonPointAdding, nullptr},
      {TDrawTool::SpDragWhole, nullptr},
      {TDrawTool::SpBrowse, nullptr}};
  TZiVAD Cad;
  // Set before the shapes are made, because a link line takes its draw style from the surface when
  // it is created.
  Cad.SetLinkLineDrawStyle(TLinkLineDrawStyle::lldsFree);
  for (const auto& [Tool, Class] : Rows) {
    SCOPED_TRACE(int(Tool));
    auto S = Cad.CreateShapeForTool(Tool);
    if (!Class) {
      EXPECT_EQ(S, nullptr);
      continue;
    }
    ASSERT_NE(S, nullptr);
    EXPECT_STREQ(S->ClassName(), Class);
    EXPECT_EQ(S->Surface, &Cad);
    if (auto* L = dynamic_cast<TMyLinkLine*>(S.get())) {
      EXPECT_EQ(L->LinkLineDrawStyle(), TLinkLineDrawStyle::lldsFree);
    }
  }
  // Shapes made this way belong to the caller and use up neither an index nor an id until they are
  // stored.
  EXPECT_EQ(Cad.ShapeCount(), 0);
  EXPECT_EQ(Cad.NextShapeId, 0);
}

TEST(SurfaceCore, CreateShapeByClassNameKnowsExactlyTheFifteenClasses) {
  TZiVAD Cad, Other;
  for (const char* Name :
       {"TMyRectangle", "TMyLinkPoint", "TMyLineLinkLine", "TMyEllipse", "TMyLine", "TMyRuleLine",
        "TMyPolyLine", "TMyPolygon", "TMyPolyBezier", "TMyText", "TMyImage", "TMyElliArc",
        "TMyLinkLine", "TMyCombine", "TMyGroup"}) {
    SCOPED_TRACE(Name);
    // With no owner given, the shape belongs to the surface that made it. The call with &Other
    // shows that a given owner wins.
    auto S = Cad.CreateShapeByClassName(Name, nullptr);
    ASSERT_NE(S, nullptr);
    EXPECT_STREQ(S->ClassName(), Name);
    EXPECT_EQ(S->Surface, &Cad);
    EXPECT_EQ(Cad.CreateShapeByClassName(Name, &Other)->Surface, &Other);
  }
  // The match is exact: wrong case, a trailing blank, an empty name and the base class are all
  // turned down with null.
  for (const char* Name : {"TMyShape", "tmyrectangle", "TMyRectangle ", "", "TZiVAD"})
    EXPECT_EQ(Cad.CreateShapeByClassName(Name, nullptr), nullptr) << Name;
  EXPECT_EQ(Cad.ShapeCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Bounds, tree look-ups and locking
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, ShapesBoundsCoversEveryPointOfEveryShape) {
  TZiVAD Cad;
  EXPECT_EQ(Cad.ShapesBounds({}), (TMyRect{0, 0, 0, 0}));
  TMyShape* A = AddBox(Cad, "A", 5, 7, 15, 9);
  // The points run from lower left to upper right, so neither one holds both minimums. Left -3 and
  // top 2 have to be gathered from different points.
  TMyShape* B = Cad.ShapeByIndex(Cad.IndexOfShapeId(
      Cad.AddShape(&Cad, TDrawTool::SpLine, "B", {TMyPoint{-3, 20}, TMyPoint{8, 2}}, 0, "")));
  EXPECT_EQ(Cad.ShapesBounds({A}), (TMyRect{5, 7, 15, 9}));
  EXPECT_EQ(Cad.ShapesBounds({A, B}), (TMyRect{-3, 2, 15, 20}));
  // A shape without points adds nothing (and does not crash the scan).
  auto Empty = Cad.CreateShapeForTool(TDrawTool::SpLine);
  // The empty shape stands first on purpose: a scan that took its starting values from the first
  // shape's first point would fail here.
  EXPECT_EQ(Cad.ShapesBounds({Empty.get(), A}), (TMyRect{5, 7, 15, 9}));
  // Set after the shapes were added, since AddShape would otherwise halve their points. The
  // logical bounds (-3, 2, 15, 20) are simply doubled for the device.
  Cad.SetZoom(2);
  EXPECT_EQ(Cad.ShapesDeviceBounds({A, B}), (TMyRect{-6, 4, 30, 40}));
}

TEST(SurfaceCore, TopLevelShapeAndLockShapeTreeFollowTheGroupTree) {
  TZiVAD Cad;
  TMyShape* Leaf = AddBox(Cad, "Leaf", 0, 0, 5, 5);
  TMyShape* Inner = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  TMyShape* Outer = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  TMyShape* Alone = AddBox(Cad, "Alone", 0, 0, 5, 5);
  test::MakeGroup(Inner, {Leaf});
  // Gives the chain Outer, Inner, Leaf, two levels deep, so that a walk of a single step up or
  // down would be noticed.
  test::MakeGroup(Outer, {Inner});
  EXPECT_EQ(Cad.TopLevelShape(Leaf), Outer);
  EXPECT_EQ(Cad.TopLevelShape(Outer), Outer);
  EXPECT_EQ(Cad.TopLevelShape(nullptr), nullptr);

  Cad.LockShapeTree(Outer, true);
  EXPECT_TRUE(Outer->Locked());
  EXPECT_TRUE(Inner->Locked());
  EXPECT_TRUE(Leaf->Locked());
  EXPECT_FALSE(Alone->Locked());
  // Unlocking goes down from the given shape and not up, so Outer keeps its lock.
  Cad.LockShapeTree(Inner, false);
  EXPECT_TRUE(Outer->Locked());
  EXPECT_FALSE(Inner->Locked());
  EXPECT_FALSE(Leaf->Locked());

  // Through the shape's property: the whole tree follows.
  Outer->SetLocked(false);
  Outer->SetLocked(true);
  EXPECT_TRUE(Leaf->Locked());

  // Relations that loop back end the walks instead of hanging them.
  Leaf->Children.push_back(std::uint32_t(Outer->ShapeIndex));
  Outer->ParentIndex = Leaf->ShapeIndex;
  const TMyShape* Top = Cad.TopLevelShape(Leaf);
  // A ring has no top, so any of its three shapes will do as the answer. What counts is that the
  // walk ends.
  EXPECT_TRUE(Top == Leaf || Top == Inner || Top == Outer);
  EXPECT_EQ(Cad.TopLevelShape(Alone), Alone);
  Cad.LockShapeTree(Outer, false);
  EXPECT_FALSE(Leaf->Locked());
  EXPECT_FALSE(Outer->Locked());
}

// ---------------------------------------------------------------------------------------------
// Selection list
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, SelectionHoldsTopLevelShapesOnceInSelectionOrder) {
  TZiVAD Cad;
  TMyShape* A = AddBox(Cad, "A", 0, 0, 5, 5);
  TMyShape* Member = AddBox(Cad, "Member", 0, 0, 5, 5);
  TMyShape* Group = test::StoreByClass(Cad, "TMyGroup", Box(0, 0, 5, 5));
  test::MakeGroup(Group, {Member});
  // Adding a shape selects it, so the list is emptied to start from a known state.
  Cad.ClearSelection();

  Cad.SelectShape(Member);  // the group is selected for its member
  Cad.SelectShape(A);
  Cad.SelectShape(Group);  // already there
  Cad.SelectShape(nullptr);
  EXPECT_EQ(Cad.Selection, (TArrMyShape{Group, A}));
  EXPECT_EQ(Cad.IndexOfSelected(A), 1);
  EXPECT_EQ(Cad.IndexOfSelected(Member), -1);

  Cad.ActiveShape = Group;
  Cad.SelectedChild = Group;
  // Taking a listed shape out also clears ActiveShape and SelectedChild when they refer to it, so
  // neither keeps pointing at a shape that is no longer selected.
  Cad.UnselectShape(Group);
  EXPECT_EQ(Cad.Selection, TArrMyShape{A});
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  EXPECT_EQ(Cad.SelectedChild, nullptr);
  // Unselecting a shape that is not selected leaves the references alone.
  Cad.ActiveShape = Member;
  Cad.UnselectShape(Member);
  EXPECT_EQ(Cad.ActiveShape, Member);
  Cad.ClearSelection();
  EXPECT_EQ(Cad.SelectedCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// TUserData
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, UserDataKeepsUniqueKeysInOrderAndCopiesExactly) {
  TUserData D;
  EXPECT_TRUE(D.AddItem("b", "1"));
  EXPECT_TRUE(D.AddItem("a", "2"));
  // The first value wins: a repeated key is refused and "b" keeps "1", as the check of Items[0]
  // shows.
  EXPECT_FALSE(D.AddItem("b", "changed"));
  EXPECT_TRUE(D.AddItem("B", "3"));  // keys compare case-sensitively
  EXPECT_EQ(D.ItemCount(), 3);
  EXPECT_EQ(D.Items[0], (TUserDataRecord{"b", "1"}));

  TUserData Copy;
  // Must be gone after the copy, because CopyFrom replaces the contents and does not merge them.
  Copy.AddItem("stale", "x");
  Copy.CopyFrom(D);
  EXPECT_EQ(Copy.Items, D.Items);
  // Copying onto itself must not clear the items before reading them.
  Copy.CopyFrom(Copy);
  EXPECT_EQ(Copy.Items, D.Items);

  TZiVAD Cad;
  // The surface owns what it is given and frees what it held (the sanitiser build checks).
  auto Given = std::make_unique<TUserData>();
  Given->AddItem("k", "v");
  // Kept to check that the surface holds this very object and not a copy; ownership has passed on
  // after the move.
  TUserData* Held = Given.get();
  Cad.SetUserData(std::move(Given));
  ASSERT_EQ(Cad.UserData(), Held);
  EXPECT_EQ(Cad.UserData()->Items, (std::vector<TUserDataRecord>{{"k", "v"}}));
}

// ---------------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, SettersIgnoreValuesOutsideTheirRange) {
  // Each row starts from a fresh surface, so no row depends on what an earlier one set.
  struct Row {
    const char* Label;
    std::function<void(TZiVAD&)> Set;
    // Returns double so that whole-number and floating-point properties fit into one table. The
    // expected values are exact in a double, so plain equality works.
    std::function<double(TZiVAD&)> Get;
    double Expected;
  };
  const auto ArrowLength = [](TZiVAD& C) { return double(C.ArrowLength()); };
  const auto ArrowAngle = [](TZiVAD& C) { return double(C.ArrowAngle()); };
  const auto Snap = [](TZiVAD& C) { return double(C.SnapPixels()); };
  const auto Ratio = [](TZiVAD& C) { return C.Ratio(); };
  // Packs both page sides into one number, 210 * 1000 + 297 = 210297, so a refused width or height
  // is also checked for leaving the other side alone.
  const auto Page = [](TZiVAD& C) { return double(C.PageWidth() * 1000 + C.PageHeight()); };
  const double Inf = std::numeric_limits<double>::infinity();
  const std::vector<Row> Rows = {
      {"ArrowLength 9", [](TZiVAD& C) { C.SetArrowLength(9); }, ArrowLength, 30},
      {"ArrowLength 81", [](TZiVAD& C) { C.SetArrowLength(81); }, ArrowLength, 30},
      {"ArrowLength 10", [](TZiVAD& C) { C.SetArrowLength(10); }, ArrowLength, 10},
      {"ArrowLength 80", [](TZiVAD& C) { C.SetArrowLength(80); }, ArrowLength, 80},
      {"ArrowAngle 360", [](TZiVAD& C) { C.SetArrowAngle(360); }, ArrowAngle, 10},
      {"ArrowAngle -1", [](TZiVAD& C) { C.SetArrowAngle(-1); }, ArrowAngle, 10},
      {"ArrowAngle 0", [](TZiVAD& C) { C.SetArrowAngle(0); }, ArrowAngle, 0},
      {"ArrowAngle 359", [](TZiVAD& C) { C.SetArrowAngle(359); }, ArrowAngle, 359},
      {"RotateConstraintDegree -1", [](TZiVAD& C) { C.SetRotateConstraintDegree(-1); },
       [](TZiVAD& C) { return double(C.RotateConstraintDegree()); }, 0},
      {"RotateConstraintDegree 15", [](TZiVAD& C) { C.SetRotateConstraintDegree(15); },
       [](TZiVAD& C) { return double(C.RotateConstraintDegree()); }, 15},
      // The grid is 20 x 20: the snap distance must stay below both sides.
      {"SnapPixels 20", [](TZiVAD& C) { C.SetSnapPixels(20); }, Snap, 4},
      {"SnapPixels 19", [](TZiVAD& C) { C.SetSnapPixels(19); }, Snap, 19},
      {"SnapPixels 10 on a 20 x 10 grid",
       [](TZiVAD& C) {
         // The grid has to shrink before the snap distance is set, because the limit is taken from
         // the grid at that moment. With sides 20 and 10 the smaller one decides: 10 is refused
         // and 9 accepted.
         C.GridOperation().SetGridHeight(10);
         C.SetSnapPixels(10);
       },
       Snap, 4},
      {"SnapPixels 9 on a 20 x 10 grid",
       [](TZiVAD& C) {
         C.GridOperation().SetGridHeight(10);
         C.SetSnapPixels(9);
       },
       Snap, 9},
      {"Ratio 0", [](TZiVAD& C) { C.SetRatio(0); }, Ratio, 1},
      {"Ratio -2", [](TZiVAD& C) { C.SetRatio(-2); }, Ratio, 1},
      {"Ratio NaN", [](TZiVAD& C) { C.SetRatio(std::nan("")); }, Ratio, 1},
      {"Ratio infinity", [Inf](TZiVAD& C) { C.SetRatio(Inf); }, Ratio, 1},
      {"Ratio 0.25", [](TZiVAD& C) { C.SetRatio(0.25); }, Ratio, 0.25},
      {"Zoom NaN", [](TZiVAD& C) { C.SetZoom(std::nan("")); }, [](TZiVAD& C) { return C.Zoom(); },
       1},
      {"PageWidth 0", [](TZiVAD& C) { C.SetPageWidth(0); }, Page, 210297},
      {"PageHeight 0", [](TZiVAD& C) { C.SetPageHeight(0); }, Page, 210297},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TZiVAD Cad;
    R.Set(Cad);
    EXPECT_EQ(R.Get(Cad), R.Expected);
  }
}

TEST(SurfaceCore, OperateAllLayerClearsTheSelectionAndRepaintsOnlyOnAChange) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 50, 40);
  AddBox(Cad, "A", 0, 0, 5, 5);
  int Paints = 0;
  Cad.OnPaint = [&](TObject*) { ++Paints; };
  // True is already the default, so this call must do nothing: the box selected by its add stays
  // selected and no paint happens.
  Cad.SetOperateAllLayer(true);
  EXPECT_EQ(Cad.SelectedCount(), 1);
  EXPECT_EQ(Paints, 0);
  Cad.SetOperateAllLayer(false);
  EXPECT_FALSE(Cad.OperateAllLayer());
  EXPECT_EQ(Cad.SelectedCount(), 0);
  // The count goes up before the setter returns, so the surface is painted at once and not merely
  // marked for painting.
  EXPECT_EQ(Paints, 1);
}

TEST(SurfaceCore, ShapeToolSwitchesTheMouseOperation) {
  const std::vector<std::pair<TDrawTool, TMouseOperation>> Rows = {
      {TDrawTool::SpLinkLine, TMouseOperation::moCreating},
      {TDrawTool::SpSelecting, TMouseOperation::moSelecting},
      {TDrawTool::SpRotateSelecting, TMouseOperation::moRotateSelecting},
      {TDrawTool::SpLine, TMouseOperation::moCreating},
      {TDrawTool::SpElliArc, TMouseOperation::moCreating},
      {TDrawTool::SpImage, TMouseOperation::moCreating},
      {TDrawTool::SpClose, TMouseOperation::moNone},
      {TDrawTool::SpPolylinePolygonPointRemoving, TMouseOperation::moNodeRemoving},
      {TDrawTool::SpPolylinePolygonPointAdding, TMouseOperation::moNodeAdding},
      {TDrawTool::SpDragWhole, TMouseOperation::moWholeDragging},
      {TDrawTool::SpBrowse, TMouseOperation::moBrowsing}};
  for (const auto& [Tool, Op] : Rows) {
    SCOPED_TRACE(int(Tool));
    // A fresh surface for each tool. The selecting row thus chooses the tool that is already
    // active, and an invalidation is expected even then.
    TZiVAD Cad;
    Cad.SetBounds(0, 0, 200, 100);
    Cad.Repaint();
    ASSERT_FALSE(Cad.PendingInvalidation().has_value());
    Cad.SetShapeTool(Tool);
    EXPECT_EQ(Cad.ShapeTool(), Tool);
    EXPECT_EQ(Cad.Operation, Op);
    EXPECT_TRUE(Cad.PendingInvalidation().has_value());
  }
}

TEST(SurfaceCore, ChoosingACreationToolGivesUpAHalfDrawnShape) {
  TZiVAD Cad;
  TMyShape* Target = AddBox(Cad, "Target", 0, 0, 10, 10);
  TMyShape* Stored = AddBox(Cad, "Stored", 20, 0, 30, 10);
  // A connector being drawn, started on Target: it is listed there under its future index.
  auto Line = Cad.CreateShapeForTool(TDrawTool::SpLinkLine);
  auto* L = static_cast<TMyLinkLine*>(Line.get());
  // The index the line would get if it were stored now, 2, as the two boxes hold 0 and 1.
  L->ShapeIndex = Cad.ShapeCount();
  test::Attach(L, 0, Target, 0);
  // Hands the line over to the surface, which from then on has to free it if the drawing is given
  // up.
  Cad.BeginDrawing(std::move(Line));
  Cad.LitAnchorShape = Target;
  Cad.LitAnchorIndex = 0;

  Cad.SetShapeTool(TDrawTool::SpRectangle);
  EXPECT_EQ(Cad.ActiveShape, nullptr);  // freed: the sanitiser build would report a leak
  // The entry names index 2, which the next stored shape will take. If it stayed, Target would
  // list an unrelated shape as its connector.
  EXPECT_TRUE(Target->LinkLines.empty());
  EXPECT_EQ(Cad.LitAnchorShape, nullptr);
  EXPECT_EQ(Cad.LitAnchorIndex, -1);

  // A stored shape in the field is only forgotten.
  Cad.ActiveShape = Stored;
  Cad.SetShapeTool(TDrawTool::SpLine);
  EXPECT_EQ(Cad.ActiveShape, nullptr);
  EXPECT_EQ(Cad.ShapeByName("Stored"), Stored);
}

// ---------------------------------------------------------------------------------------------
// Labels
// ---------------------------------------------------------------------------------------------

TEST(SurfaceCore, ALabelGoingAwayIsForgotten) {
  TZiVAD Cad;
  auto XY = std::make_unique<TLabel>();
  auto Value = std::make_unique<TLabel>();
  Cad.SetLabelXY(XY.get());
  Cad.SetLabelValue(Value.get());
  // Destroying the label is enough: the surface hears of it and drops its pointer, while the other
  // label stays set.
  XY.reset();
  EXPECT_EQ(Cad.LabelXY(), nullptr);
  EXPECT_EQ(Cad.LabelValue(), Value.get());
  // Only a removal may clear the reference; the same label reported as inserted leaves it alone.
  Cad.Notification(Value.get(), TOperation::opInsert);
  EXPECT_EQ(Cad.LabelValue(), Value.get());
  // The label still exists here, so this shows that the notice itself, and not the destruction,
  // makes the surface forget it.
  Cad.Notification(Value.get(), TOperation::opRemove);
  EXPECT_EQ(Cad.LabelValue(), nullptr);
}

TEST(SurfaceCore, ASurfaceGoingAwayBeforeItsLabelLeavesTheLabelUsable) {
  // Declared outside the block so that it outlives the surface, the reverse of the order in the
  // test above.
  auto XY = std::make_unique<TLabel>();
  {
    TZiVAD Cad;
    Cad.SetLabelXY(XY.get());
  }
  XY->SetCaption("still here");
  EXPECT_EQ(XY->Caption(), "still here");
  XY.reset();  // must not notify the surface that is gone (the sanitiser build checks)
}

}  // namespace
}  // namespace cad
