// The editor's Edit commands on a surface in its host widget: enabled only when they apply,
// and doing what they say through the menu actions and the keys.
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "EditCommands.h"
#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::TInteractionHarness;

struct EditorCommands : ::testing::Test {
  TInteractionHarness H;
  QMenu Menu;
  QToolBar Bar;
  EditCommands* Commands = nullptr;
  TMyShape* A = nullptr;
  TMyShape* B = nullptr;

  void SetUp() override {
    H.Cad.SetSnap(false);
    A = test::AddBox(H.Cad, "A", 40, 40, 90, 90);
    B = test::AddBox(H.Cad, "B", 120, 60, 180, 120);
    H.Cad.ClearJournal();
    H.Cad.ClearSelection();
    Commands = new EditCommands(H.Cad, *H.Host, Menu, Bar, &Menu);
    // The shortcuts act in the window that holds the surface.
    for (QAction* Act : Menu.actions()) H.Host->addAction(Act);
    H.Host->activateWindow();
    (void)QTest::qWaitForWindowActive(H.Host.get());
    H.Host->setFocus();
  }

  std::vector<bool> Enabled() {
    H.Settle();
    std::vector<bool> R;
    for (QAction* Act : {Commands->Undo, Commands->Redo, Commands->Group, Commands->Combine,
                         Commands->Ungroup, Commands->BringToFront, Commands->BringForward,
                         Commands->SendBackward, Commands->SendToBack})
      R.push_back(Act->isEnabled());
    return R;
  }
};

TEST_F(EditorCommands, EachCommandIsEnabledOnlyWhenItApplies) {
  EXPECT_EQ(Menu.actions().size(), 11);  // nine commands, two separators
  EXPECT_EQ(Enabled(), std::vector<bool>(9, false));

  // A rubber band round both boxes selects them: grouping applies, the z-order does not (no
  // shape is left to move past).
  H.Drag({20, 20}, {200, 140});
  ASSERT_EQ(H.Cad.SelectedCount(), 2);
  EXPECT_EQ(Enabled(),
            (std::vector<bool>{false, false, true, true, false, false, false, false, false}));

  Commands->Group->trigger();
  ASSERT_EQ(H.Cad.ShapeCount(), 3);
  TMyShape* G = H.Cad.ShapeByIndex(2);
  EXPECT_STREQ(G->ClassName(), "TMyGroup");
  EXPECT_EQ(A->ParentIndex, 2);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false, true, false, false, false,
                                          false}));  // one shape: nothing to reorder against

  // Ctrl+Z takes the group away, Ctrl+Y and Ctrl+Shift+Z bring it back.
  QTest::keyClick(H.Host.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(H.Cad.ShapeCount(), 2);
  EXPECT_EQ(A->ParentIndex, -1);
  EXPECT_EQ(Enabled()[1], true);
  QTest::keyClick(H.Host.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(H.Cad.ShapeCount(), 3);
  QTest::keyClick(H.Host.get(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(H.Host.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(H.Cad.ShapeCount(), 3);
  EXPECT_EQ(A->ParentIndex, 2);

  // Ungrouped, then A alone goes to the front.
  H.Cad.ClearSelection();
  H.Cad.SelectShape(H.Cad.ShapeByIndex(2));
  Commands->Refresh();  // a host that selects in code tells the commands
  Commands->Ungroup->trigger();
  EXPECT_EQ(H.Cad.ShapeCount(), 2);
  H.Cad.ClearSelection();
  H.Click(60, 60);
  ASSERT_EQ(H.Cad.Selection, TArrMyShape{A});
  EXPECT_EQ(Enabled(),
            (std::vector<bool>{true, false, false, false, false, true, true, true, true}));
  Commands->BringToFront->trigger();
  EXPECT_EQ(A->ShapeIndex, 1);
  Commands->SendBackward->trigger();
  EXPECT_EQ(A->ShapeIndex, 0);
  EXPECT_EQ(H.Cad.Journal.back().ActionKind, "ACT_SENDTOBACKBYSTEP");
  Commands->Undo->trigger();
  EXPECT_EQ(A->ShapeIndex, 1);
}

}  // namespace
}  // namespace cad
