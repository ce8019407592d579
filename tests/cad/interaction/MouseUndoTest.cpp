// Mouse edits on the surface in its host widget, undone and redone exactly, with the picture
// repainted to match.
#include <string>
#include <vector>

#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::CanonicalDump;
using test::PictureIsFresh;
using test::TInteractionHarness;

TEST(MouseUndo, DrawingDraggingResizingAndRotatingAreUndoneAndRedone) {
  TInteractionHarness H;
  H.Cad.SetSnap(false);
  TMyShape* Other = test::AddBox(H.Cad, "Other", 250, 150, 300, 200);
  H.Cad.ClearJournal();
  std::vector<std::string> States{CanonicalDump(H.Cad)};

  H.Cad.SetShapeTool(TDrawTool::SpRectangle);
  H.Click(40, 40);
  H.Click(120, 100);
  ASSERT_EQ(H.Cad.ShapeCount(), 2);
  TMyShape* S = H.Cad.ShapeByIndex(1);
  States.push_back(CanonicalDump(H.Cad));

  H.Drag({80, 70}, {130, 90});  // the selected rectangle moves by (50, 20)
  EXPECT_EQ(S->Points[0].X, 90);
  States.push_back(CanonicalDump(H.Cad));

  const TPoint Corner = RoundPoint(S->ZoomedPoint(2));
  H.Drag(Corner, {Corner.X + 30, Corner.Y + 20});
  EXPECT_EQ(S->Points[2].X, 200);
  States.push_back(CanonicalDump(H.Cad));

  H.Cad.SetShapeTool(TDrawTool::SpRotateSelecting);
  const TPoint Turn = RoundPoint(S->ZoomedPoint(1));
  H.Drag(Turn, {Turn.X + 10, Turn.Y + 40});
  EXPECT_NE(S->Angle(), 0);
  States.push_back(CanonicalDump(H.Cad));
  H.Cad.SetShapeTool(TDrawTool::SpSelecting);
  ASSERT_EQ(H.Cad.Journal.back().ActionId, 3);

  for (int K = 3; K >= 0; --K) {
    ASSERT_TRUE(H.Cad.Undo()) << K;
    EXPECT_TRUE(test::SameDrawing(H.Cad, States[size_t(K)])) << K;
    H.Settle();
    EXPECT_TRUE(PictureIsFresh(H.Cad));
  }
  EXPECT_EQ(H.Cad.ShapeCount(), 1);
  EXPECT_EQ(H.Cad.ShapeByIndex(0), Other);
  for (int K = 1; K <= 4; ++K) {
    ASSERT_TRUE(H.Cad.Redo()) << K;
    EXPECT_TRUE(test::SameDrawing(H.Cad, States[size_t(K)])) << K;
  }
  // The redone rectangle is a shape of the surface again: the mouse takes it as before.
  TMyShape* Back = H.Cad.ShapeByIndex(1);
  const TMyPoint Centre = Back->GetZoomedCentre();
  H.Cad.ClearSelection();
  H.Click(int(Centre.X), int(Centre.Y));
  EXPECT_EQ(H.Cad.Selection, TArrMyShape{Back});
  H.Settle();
  EXPECT_TRUE(PictureIsFresh(H.Cad));
}

}  // namespace
}  // namespace cad
