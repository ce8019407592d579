// The spatial index behind the repaint cull and the hit test: after a change of geometry made
// through the surface, through a shape's methods with an invalidation, or by a host writing
// Points and calling ShapesChanged, a partial repaint equals the full one and the hit test finds
// what a scan of every shape from the top finds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "cad/CadTestSupport.h"
#include "cad/interaction/InteractionHarness.h"

namespace cad {
namespace {

using test::Box;
using test::Store;

// The hit test as a scan of every shape from the top of the z-order down.
TMyShape* ScanTopShapeAt(TZiVAD& Cad, TPoint P) {
  for (int I = Cad.ShapeCount() - 1; I >= 0; --I) {
    TMyShape* T = Cad.ShapeByIndex(I);
    if (!T->IsGrouped() && T->ContainsPoint(Cad.Canvas(), P)) return T;
  }
  return nullptr;
}

class ShapeBoxIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 400, 400);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetHotShow(false);
    // A mixed drawing in a band along the top, so that the index has every kind to hold; the
    // moving rectangle starts on the left and the area it moves to is empty.
    for (int i = 0; i < 12; ++i) {
      const Single X = Single(10 + 30 * i);
      switch (i % 4) {
        case 0:
          Store<TMyRectangle>(Cad, Box(X, 10, X + 25, 40));
          break;
        case 1:
          Store<TMyEllipse>(Cad, Box(X, 10, X + 25, 40));
          break;
        case 2:
          Store<TMyLine>(Cad, {TMyPoint{X, 10}, TMyPoint{X + 25, 40}});
          break;
        case 3:
          Store<TMyPolygon>(
              Cad, {TMyPoint{X, 40}, TMyPoint{X + 12, 10}, TMyPoint{X + 25, 40}, TMyPoint{X, 40}});
          break;
      }
    }
    Moving = Store<TMyRectangle>(Cad, Box(20, 100, 80, 160));
    Moving->Brush().SetColor(clRed);
    Cad.Repaint();  // builds the index
  }

  // Paints only the moving shape's device box (grown by a few pixels), then checks those pixels
  // against a full repaint, and the hit test against the scan on a grid over the control.
  void ExpectIndexFollows(const std::string& Label) {
    SCOPED_TRACE(Label);
    TRect A = RoundMyRect(Cad.ShapesDeviceBounds(TArrMyShape{Moving}));
    A = Rect(std::max(A.Left - 3, 0), std::max(A.Top - 3, 0), std::min(A.Right + 3, Cad.Width()),
             std::min(A.Bottom + 3, Cad.Height()));
    ASSERT_LT(A.Left, A.Right);
    Cad.PaintRect(A);
    std::vector<TColor> Partial;
    for (int Y = A.Top; Y < A.Bottom; ++Y)
      for (int X = A.Left; X < A.Right; ++X) Partial.push_back(Cad.Canvas().Pixel(X, Y));
    Cad.Repaint();
    std::size_t i = 0, Red = 0;
    for (int Y = A.Top; Y < A.Bottom; ++Y)
      for (int X = A.Left; X < A.Right; ++X, ++i) {
        ASSERT_EQ(Partial[i], Cad.Canvas().Pixel(X, Y)) << X << "," << Y;
        Red += Partial[i] == clRed;
      }
    EXPECT_GT(Red, 0u) << "the moved shape should be painted in its new place";

    const TMyPoint C = Moving->GetZoomedCentre();
    EXPECT_EQ(Cad.TopShapeAt(RoundPoint(C)), Moving);
    for (int Y = 0; Y < Cad.Height(); Y += 7)
      for (int X = 0; X < Cad.Width(); X += 7)
        ASSERT_EQ(Cad.TopShapeAt({X, Y}), ScanTopShapeAt(Cad, {X, Y})) << X << "," << Y;
  }

  TZiVAD Cad;
  TMyRectangle* Moving = nullptr;
};

TEST_F(ShapeBoxIndex, PartialRepaintAndHitTestFollowEveryKindOfChange) {
  struct Case {
    const char* Label;
    std::function<void(TZiVAD&, TMyShape&)> Change;
  };
  const std::vector<Case> Cases{
      {"host writes Points and calls ShapesChanged",
       [](TZiVAD& Surface, TMyShape& S) {
         for (TMyPoint& P : S.Points) P = TMyPoint{P.X + 200, P.Y + 150};
         S.Centre = TMyPoint{S.Centre.X + 200, S.Centre.Y + 150};
         Surface.ShapesChanged();
       }},
      {"shape moved by its own method, then the surface invalidated",
       [](TZiVAD& Surface, TMyShape& S) {
         S.MoveBy(150, 200);
         Surface.Invalidate();
       }},
      {"shape resized, then only its old box invalidated",
       [](TZiVAD& Surface, TMyShape& S) {
         const TMyRect Old = Surface.ShapesDeviceBounds(TArrMyShape{&S});
         S.ScaleAbout(S.Points[0], S.Centre, 3, 2.5);
         Surface.InvalidateRect(RoundMyRect(Old));
       }},
      {"zoom changed", [](TZiVAD& Surface, TMyShape&) { Surface.SetZoom(2.5); }},
      {"shape above it deleted",
       [](TZiVAD& Surface, TMyShape& S) {
         TMyShape* Cover = Store<TMyRectangle>(Surface, Box(10, 90, 100, 170));
         Surface.Repaint();
         ASSERT_EQ(Surface.TopShapeAt(RoundPoint(S.GetZoomedCentre())), Cover);
         const int Id = Cover->ShapeId;
         ASSERT_TRUE(Surface.DeleteShape(Id, true));
       }},
  };
  for (const Case& C : Cases) {
    Cad.SetZoom(1);
    Moving->Points = Box(20, 100, 80, 160);
    Moving->Centre = Moving->BoundsCorner(4);
    Cad.ShapesChanged();
    Cad.Repaint();
    C.Change(Cad, *Moving);
    ExpectIndexFollows(C.Label);
  }
}

// Every tile of a partial repaint equals the same pixels of the full one, for wide pens whose
// mitres reach out and with the anchors' marks shown: the cull must keep every shape that paints
// into a tile, and a shape drawn through the tile's origin must cover the pixels it covers in
// the full repaint (single pixels went missing where a wide stroke or a curve met a pixel
// centre).
TEST(ShapeBoxIndexCull, EveryTileOfAPartialRepaintEqualsTheFullOne) {
  TZiVAD Cad;
  Cad.SetBounds(0, 0, 240, 200);
  Cad.GridOperation().SetGridShow(false);
  Cad.SetHotShow(true);
  Cad.SetShowHotLink(true);
  const int Widths[] = {1, 2, 3, 6};
  for (int i = 0; i < 12; ++i) {
    const Single X = Single(12 + 55 * (i % 4)), Y = Single(12 + 60 * (i / 4));
    TMyShape* S =
        i % 3 == 0   ? static_cast<TMyShape*>(Store<TMyRectangle>(Cad, Box(X, Y, X + 30, Y + 25)))
        : i % 3 == 1 ? static_cast<TMyShape*>(Store<TMyEllipse>(Cad, Box(X, Y, X + 30, Y + 25)))
                     : static_cast<TMyShape*>(
                           Store<TMyPolygon>(Cad, {TMyPoint{X, Y + 40}, TMyPoint{X + 4, Y},
                                                   TMyPoint{X + 8, Y + 40}, TMyPoint{X, Y + 40}}));
    S->Pen().SetWidth(Widths[i % 4]);
    // Anchors on the box's corners: their marks reach past the points.
    if (i % 2 == 0) S->Anchors = {TMyPoint{X, Y}, TMyPoint{X + 30, Y + 25}};
  }
  // A wide curve: it is flattened and stroked through the tile's origin as well.
  TMyShape* Curve = Store<TMyPolyBezier>(
      Cad, {TMyPoint{91, 131}, TMyPoint{163, 32}, TMyPoint{174, 67}, TMyPoint{153, 129},
            TMyPoint{111, 153}, TMyPoint{136, 130}, TMyPoint{182, 96}});
  Curve->Pen().SetWidth(10);
  Curve->Brush().SetStyle(TBrushStyle::bsClear);
  Cad.ShapesChanged();
  Cad.Repaint();
  std::vector<TColor> Full;
  for (int Y = 0; Y < Cad.Height(); ++Y)
    for (int X = 0; X < Cad.Width(); ++X) Full.push_back(Cad.Canvas().Pixel(X, Y));
  // Small tiles at odd steps: most of them cut through a shape's pen, mitre or mark.
  for (int TY = 0; TY < Cad.Height(); TY += 7) {
    for (int TX = 0; TX < Cad.Width(); TX += 9) {
      const TRect T = Rect(TX, TY, std::min(TX + 9, Cad.Width()), std::min(TY + 7, Cad.Height()));
      Cad.PaintRect(T);
      for (int Y = T.Top; Y < T.Bottom; ++Y)
        for (int X = T.Left; X < T.Right; ++X)
          ASSERT_EQ(Cad.Canvas().Pixel(X, Y), Full[std::size_t(Y * Cad.Width() + X)])
              << "tile " << TX << "," << TY << " pixel " << X << "," << Y;
    }
  }
}

// A shape dragged with the mouse on the real widget is found at its new place by hovering, not at
// its old one, and the picture the host shows afterwards is that of a full repaint.
TEST(ShapeBoxIndexMouse, AfterADragHoverFindsTheShapeAtItsNewPlace) {
  test::TInteractionHarness H;
  H.Cad.GridOperation().SetGridShow(false);
  for (int i = 0; i < 8; ++i)
    test::AddBox(H.Cad, "band" + std::to_string(i), Single(10 + 45 * i), 10, Single(45 + 45 * i),
                 40);
  test::AddBox(H.Cad, "moving", 20, 100, 80, 160);
  H.Cad.ClearSelection();
  H.Settle();
  H.WatchEvents();
  H.Click(50, 130);  // selects it
  H.Drag({50, 130}, {250, 230}, Qt::NoModifier, 10);
  H.Settle();
  EXPECT_TRUE(test::PictureIsFresh(H.Cad));
  H.Cad.ClearSelection();
  H.Log.clear();
  H.Move(50, 130);
  H.Move(250, 230);
  EXPECT_EQ(H.Only("enter"), std::vector<std::string>{"enter moving"});
}

}  // namespace
}  // namespace cad
