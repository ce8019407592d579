// A seeded stream of presses, moves, releases, keys and tool changes over a surface with groups
// and locked shapes: after every gesture the shape relations hold and the picture equals a fresh
// full repaint (no XOR trail, no lost outline).
#include <cmath>
#include <random>

#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

// Every relation the mouse code could break, named when it does.
::testing::AssertionResult RelationsHold(TZiVAD& Cad) {
  const int N = Cad.ShapeCount();
  auto Stored = [&](const TMyShape* S) {
    for (const auto& T : Cad.Shapes)
      if (T.get() == S) return true;
    return false;
  };
  for (int I = 0; I < N; ++I) {
    const TMyShape* S = Cad.Shapes[size_t(I)].get();
    if (S->ShapeIndex != I) return ::testing::AssertionFailure() << "index of " << S->Name();
    if (S->ParentIndex >= 0) {
      const TMyShape* P = Cad.ShapeByIndex(S->ParentIndex);
      if (!P || std::count(P->Children.begin(), P->Children.end(), std::uint32_t(I)) != 1)
        return ::testing::AssertionFailure() << "parent of " << S->Name();
    }
    for (std::uint32_t K : S->Children) {
      const TMyShape* M = Cad.ShapeByIndex(int(K));
      if (!M || M->ParentIndex != I)
        return ::testing::AssertionFailure() << "member of " << S->Name();
    }
    for (const TMyPoint& P : S->Points)
      if (!std::isfinite(P.X) || !std::isfinite(P.Y))
        return ::testing::AssertionFailure() << "point of " << S->Name();
  }
  for (size_t I = 0; I < Cad.Selection.size(); ++I) {
    const TMyShape* S = Cad.Selection[I];
    if (!Stored(S) || S->IsGrouped() ||
        std::count(Cad.Selection.begin(), Cad.Selection.end(), S) != 1)
      return ::testing::AssertionFailure() << "selection entry " << I;
  }
  if (Cad.ActiveShape && !Stored(Cad.ActiveShape) && Cad.ActiveShape != Cad.DrawingShape())
    return ::testing::AssertionFailure() << "active shape";
  if (Cad.HotShape && !Stored(Cad.HotShape)) return ::testing::AssertionFailure() << "hot shape";
  if (Cad.SelectedChild && !Stored(Cad.SelectedChild))
    return ::testing::AssertionFailure() << "selected child";
  if (Cad.MouseIsDown) return ::testing::AssertionFailure() << "mouse still down";
  return ::testing::AssertionSuccess();
}

TEST(RandomGestures, RelationsHoldAndThePictureStaysClean) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 200, 150);
  Cad.SetRotateConstraintDegree(15);
  // Snapping stays on; the grid is not drawn, which keeps the many repaints cheap.
  Cad.GridOperation().SetGridShow(false);
  test::MessageCapture Quiet;
  auto Reset = [&] {
    while (Cad.ShapeCount() > 0) Cad.RemoveShapeAt(Cad.ShapeCount() - 1);
    test::AddBox(Cad, "A", 20, 20, 60, 50);
    Cad.AddShape(&Cad, TDrawTool::SpEllipse, "E", test::Box(80, 30, 130, 70), 0.3, "");
    TMyShape* M1 = test::AddBox(Cad, "M1", 30, 90, 60, 120);
    TMyShape* M2 = test::AddBox(Cad, "M2", 70, 95, 100, 130);
    TMyShape* G = test::Store<TMyGroup>(Cad, test::Box(30, 90, 100, 130));
    test::MakeGroup(G, {M1, M2});
    TMyShape* L = test::AddBox(Cad, "Locked", 140, 90, 180, 130);
    L->SetLocked(true);
    Cad.AddShape(&Cad, TDrawTool::SpPolyLine, "PL", {{120, 20}, {190, 20}, {190, 70}}, 0, "");
    Cad.ClearSelection();
    Cad.Repaint();
  };
  Reset();

  std::mt19937 Rng(20261215);
  auto Pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  const TDrawTool Tools[] = {TDrawTool::SpSelecting,
                             TDrawTool::SpSelecting,
                             TDrawTool::SpRotateSelecting,
                             TDrawTool::SpRectangle,
                             TDrawTool::SpEllipse,
                             TDrawTool::SpDragWhole,
                             TDrawTool::SpBrowse,
                             TDrawTool::SpPolylinePolygonPointAdding,
                             TDrawTool::SpPolylinePolygonPointRemoving};
  // A point near something worth hitting: a corner or handle of a shape, or anywhere.
  auto Target = [&]() -> TPoint {
    if (Cad.ShapeCount() > 0 && Pick(0, 2) > 0) {
      const TMyShape* S = Cad.ShapeByIndex(Pick(0, Cad.ShapeCount() - 1));
      if (S->PointCount() > 0) {
        const TPoint P = RoundPoint(S->ZoomedPoint(Pick(0, S->PointCount() - 1)));
        return {P.X + Pick(-3, 3), P.Y + Pick(-3, 3)};
      }
    }
    return {Pick(-5, 205), Pick(-5, 155)};
  };
  auto Mods = [&] {
    return Pick(0, 3) == 0 ? TShiftState{TShiftStateItem::ssShift} : TShiftState{};
  };

  constexpr int Gestures = 2000;
  for (int G = 0; G < Gestures; ++G) {
    SCOPED_TRACE("gesture " + std::to_string(G));
    if (Pick(0, 9) == 0) Cad.SetShapeTool(Tools[Pick(0, int(std::size(Tools)) - 1)]);
    if (Pick(0, 199) == 0 || Cad.ShapeCount() > 40) Reset();
    const int Key = Pick(0, 29);
    if (Key == 0) Cad.KeyDown(VK_DELETE, {});
    if (Key == 1) Cad.KeyDown(VK_LEFT, Mods());
    if (Key == 2) Cad.KeyDown(VK_DOWN, Mods());

    const TMouseButton Button = Pick(0, 19) == 0 ? TMouseButton::mbRight : TMouseButton::mbLeft;
    TPoint P = Target();
    Cad.MouseDown(Button, Mods(), P.X, P.Y);
    const int Moves = Pick(0, 4);
    for (int M = 0; M < Moves; ++M) {
      P = Pick(0, 1) ? Target() : TPoint{P.X + Pick(-20, 20), P.Y + Pick(-20, 20)};
      Cad.MouseMove(Mods(), P.X, P.Y);
      if (Pick(0, 29) == 0) {
        Cad.Update();  // what a host paints between two mouse messages
        ASSERT_TRUE(test::PictureIsFresh(Cad));
      }
    }
    if (Pick(0, 39) == 0) Cad.KeyDown(VK_ESCAPE, {});
    Cad.MouseUp(Button, Mods(), P.X, P.Y);
    // A multi-click shape may still be half drawn: its band stays until the next click.
    Cad.Update();
    ASSERT_TRUE(test::PictureIsFresh(Cad));
    ASSERT_TRUE(RelationsHold(Cad));
  }
}

}  // namespace
}  // namespace cad
