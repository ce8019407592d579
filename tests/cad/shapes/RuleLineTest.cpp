// The measuring rule line: its angle for each direction, the ticks across its ends, the length
// text in the surface's unit written upright on the right side of the line, and repainting.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/CadTestSupport.h"
#include "cad/cad.h"

namespace cad {
namespace {

using test::ExpectPartialEqualsFull;

constexpr double Pi = std::numbers::pi;

class RuleLine : public ::testing::Test {
 protected:
  void SetUp() override {
    Cad.SetBounds(0, 0, 300, 300);
    Cad.GridOperation().SetGridShow(false);
    Cad.SetTheUNIT(TUnits::mm);
    Cad.SetRatio(1);
    Paper.SetSize(300, 300);
    Clear();
  }
  // Paints the paper white (shapes leave their own brush on the canvas).
  void Clear(TColor C = clWhite) {
    Paper.Canvas().Brush().SetStyle(TBrushStyle::bsSolid);
    Paper.Canvas().Brush().SetColor(C);
    Paper.Canvas().FillRect(Rect(0, 0, 300, 300));
  }
  TMyRuleLine* Rule(TMyPoint A, TMyPoint B) {
    TMyRuleLine* R = test::Store<TMyRuleLine>(Cad, {A, B});
    R->Pen().SetColor(clBlack);
    R->Font().SetColor(clBlue);
    return R;
  }
  [[nodiscard]] TColor At(int X, int Y) { return Paper.Canvas().Pixel(X, Y); }
  // Pixels of R in colour C.
  [[nodiscard]] int Count(const TRect& R, TColor C) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += At(X, Y) == C;
    return N;
  }
  // Pixels of R that are neither white nor the pen's black: the text's, antialiased.
  [[nodiscard]] int TextInk(const TRect& R) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += At(X, Y) != clWhite && At(X, Y) != clBlack;
    return N;
  }
  TZiVAD Cad;
  TBitmap Paper;
};

// The text sits on the side of the line that is up when the text is read upright: for a line
// drawn downwards that is its right, for one drawn upwards its left.
struct TDirectionCase {
  const char* Label;
  TMyPoint A, B;
  double Angle;
  TRect TextSide, OtherSide;
};

TEST_F(RuleLine, AngleAndTextSideForEachDirection) {
  const TDirectionCase Cases[] = {
      {"right", {100, 100}, {196, 100}, 0, Rect(110, 80, 186, 97), Rect(110, 104, 186, 120)},
      // Drawn the other way the text is turned by a whole turn: still upright, still above.
      {"left", {196, 100}, {100, 100}, Pi, Rect(110, 80, 186, 97), Rect(110, 104, 186, 120)},
      {"down", {150, 50}, {150, 200}, Pi / 2, Rect(153, 70, 170, 180), Rect(130, 70, 147, 180)},
      {"up", {150, 200}, {150, 50}, 3 * Pi / 2, Rect(130, 70, 147, 180), Rect(153, 70, 170, 180)},
      // Down and to the left (3 pi / 4): turned half a turn to read upright, the text is on the
      // upper-left side of the line x + y = 300.
      {"down-left",
       {200, 100},
       {100, 200},
       3 * Pi / 4,
       Rect(133, 133, 150, 150),
       Rect(155, 155, 172, 172)},
  };
  for (const TDirectionCase& C : Cases) {
    SCOPED_TRACE(C.Label);
    Clear();
    TMyRuleLine* R = Rule(C.A, C.B);
    R->Draw(Paper.Canvas());
    EXPECT_NEAR(R->Angle(), C.Angle, 1e-5);
    EXPECT_GT(TextInk(C.TextSide), 20);
    EXPECT_EQ(TextInk(C.OtherSide), 0);
  }
}

TEST_F(RuleLine, TicksAcrossBothEndsAndTheLengthInTheSurfaceUnit) {
  TMyRuleLine* R = Rule({100, 100}, {196, 100});
  R->Draw(Paper.Canvas());
  // 96 pixels at 96 pixels per inch: one inch, right-aligned in nine characters.
  EXPECT_EQ(R->Info(), "    25.40 mm");
  // Ticks from y 90 to 110 at both ends (the square caps of the pen keep the last pixel).
  for (const int X : {100, 196}) {
    SCOPED_TRACE(X);
    EXPECT_EQ(At(X, 90), clBlack);
    EXPECT_EQ(At(X, 93), clBlack);
    EXPECT_EQ(At(X, 108), clBlack);
    EXPECT_EQ(At(X, 110), clBlack);
    EXPECT_EQ(At(X, 89), clWhite);
    EXPECT_EQ(At(X, 111), clWhite);
  }
  // Arrowheads at both ends: filled triangles 20 long, 10 degrees to each side.
  EXPECT_EQ(At(183, 101), clBlack);
  EXPECT_EQ(At(117, 101), clBlack);
  EXPECT_EQ(At(150, 101), clWhite);
  // The text's lower edge is 3 pixels above the line: nothing of it in the two rows above.
  EXPECT_EQ(TextInk(Rect(110, 97, 186, 100)), 0);
  EXPECT_GT(TextInk(Rect(110, 80, 186, 97)), 20);

  Cad.SetTheUNIT(TUnits::inch);
  R->Draw(Paper.Canvas());
  EXPECT_EQ(R->Info(), "     1.00 in");
}

TEST_F(RuleLine, TicksStayTwentyPixelsAtAnyZoom) {
  Cad.SetZoom(2);
  TMyRuleLine* R = Rule({100, 100}, {196, 100});  // (200, 200) to (392, 200) on the device
  R->Draw(Paper.Canvas());
  EXPECT_EQ(R->Info(), "    25.40 mm");  // the logical length
  EXPECT_EQ(At(200, 190), clBlack);
  EXPECT_EQ(At(200, 210), clBlack);
  EXPECT_EQ(At(200, 189), clWhite);
  EXPECT_EQ(At(200, 211), clWhite);
}

TEST_F(RuleLine, UserTextAndNoTicks) {
  TMyRuleLine* R = Rule({100, 100}, {196, 100});
  R->SetInfo("kept");
  R->SetUserInfo("WWWWWW");
  R->SetShowUserInfo(true);
  R->SetTickStyle(TTickStyle::tsNone);
  R->Draw(Paper.Canvas());
  EXPECT_EQ(R->Info(), "kept");
  EXPECT_GT(TextInk(Rect(110, 80, 186, 97)), 20);
  EXPECT_EQ(At(100, 92), clWhite);  // no tick
  EXPECT_EQ(At(196, 108), clWhite);
  EXPECT_EQ(At(183, 101), clBlack);  // the arrowheads stay
  EXPECT_EQ(At(117, 101), clBlack);
}

TEST_F(RuleLine, SurfaceWithoutArrowsStillGivesRuleLinesBothHeads) {
  Cad.SetArrowStyle(TArrowStyle::ANone);
  TMyRuleLine* R = Rule({100, 100}, {196, 100});
  EXPECT_EQ(R->ArrowStyle(), TArrowStyle::ADouble);
  R->Draw(Paper.Canvas());
  EXPECT_EQ(At(183, 101), clBlack);
  EXPECT_EQ(At(117, 101), clBlack);
}

TEST_F(RuleLine, PartialRepaintsEqualTheFullOne) {
  const int Id = Cad.AddShape(&Cad, TDrawTool::SpRuleLine, "", {{60, 150}, {240, 90}}, 0, "");
  TMyShape* R = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
  ASSERT_NE(ShapeCast<TMyRuleLine>(R), nullptr);
  ExpectPartialEqualsFull(Cad, R, Rect(120, 95, 170, 125));  // the text above the line's middle
  ExpectPartialEqualsFull(Cad, R, Rect(55, 138, 75, 162));   // a tick and an arrowhead
}

}  // namespace
}  // namespace cad
