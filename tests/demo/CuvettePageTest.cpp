// The cuvette page driven offscreen through its real widget: the arrow dragged in steps moves the
// liquid surface and the level text, within the vessel; nothing else on the page moves.
#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "Unit1.h"
#include "platform/QtControlHost.h"

namespace demo {
namespace {

using namespace cad;

class CuvettePage : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>();
    Form->show();
    Form->PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
  }

  TZiVAD& Cad() const { return *Form->ZiVAD2; }
  QWidget* Host() const { return Form->ZiVAD2Host; }
  TMyShape* Shape(const char* Name) const { return Cad().ShapeByName(Name); }
  String Level() const { return Shape("TextShape")->Info(); }
  Single LiquidTop() const { return Shape("cuvetteShape2")->Points[0].Y; }

  void Press(int X, int Y) { QTest::mousePress(Host(), Qt::LeftButton, {}, QPoint(X, Y)); }
  void Move(int X, int Y) {
    QMouseEvent E(QEvent::MouseMove, QPointF(X, Y), Host()->mapToGlobal(QPointF(X, Y)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Host(), &E);
  }
  void Release(int X, int Y) { QTest::mouseRelease(Host(), Qt::LeftButton, {}, QPoint(X, Y)); }

  std::unique_ptr<TForm1> Form;
};

TEST_F(CuvettePage, StartsWithTheVesselsAndTheLevelOfTheLiquid) {
  for (const char* Name : {"cuvetteShape1", "cuvetteShape2", "arrowShape2", "TextShape"})
    EXPECT_NE(Shape(Name), nullptr) << Name;
  EXPECT_EQ(Cad().ShapeCount(), 4);
  EXPECT_EQ(Level(), "64%");  // 70 / 109
  EXPECT_EQ(Shape("cuvetteShape2")->GradientStyle(), TGradientStyle::gsLinearH);
  EXPECT_TRUE(Shape("TextShape")->Font().Style().Contains(TFontStyle::fsBold));
  // A second show adds nothing.
  Form->FormShow();
  EXPECT_EQ(Cad().ShapeCount(), 4);
}

TEST_F(CuvettePage, DraggingTheArrowMovesTheLiquidAndTheLevelWithinTheVessel) {
  // The arrow's tip is at (120,150); (126,150) is inside the triangle.
  Press(126, 150);
  EXPECT_EQ(Cad().DragMode(), TDragMode::dgVert);
  struct Step {
    int Y;
    Single Top;  // the liquid surface the step leaves
    const char* Level;
  };
  const Step Steps[] = {
      {160, 160, "55%"},
      {180, 180, "37%"},
      {200, 200, "18%"},
      // Past the vessel's bottom the arrow's tip stops at it: the liquid is gone, not negative.
      {260, 220, "0%"},
      // Past the top the level stops at 100, written as a plain percentage.
      {60, 111, "100%"},
      {180, 180, "37%"},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE("to y " + std::to_string(S.Y));
    Move(126, S.Y);
    EXPECT_EQ(LiquidTop(), S.Top);
    EXPECT_EQ(Shape("cuvetteShape2")->Points[1].Y, S.Top);
    EXPECT_EQ(Level(), S.Level);
  }
  Release(126, 180);
  // The arrow has come down by 30 with the mouse; its tip sits at the liquid surface.
  EXPECT_EQ(Shape("arrowShape2")->Points[0].Y, 180);
  EXPECT_EQ(Shape("arrowShape2")->Points[0].X, 120);
  // The level text moved with the surface (by 180 - 150).
  EXPECT_EQ(Shape("TextShape")->Points[0].Y, 180);
  // The final repaint shows the red-to-black liquid below the new surface, white above it.
  QApplication::processEvents();
  Cad().Repaint();
  EXPECT_EQ(Cad().Canvas().Pixel(105, 130), clWhite);
  EXPECT_NE(Cad().Canvas().Pixel(93, 210), clWhite);
}

TEST_F(CuvettePage, TheArrowIsDroppedInsideTheVessel) {
  // The control is 280 high: the mouse stays on it, 50 pixels below the vessel.
  Press(126, 150);
  Move(126, 240);
  Move(126, 270);
  Release(126, 270);
  EXPECT_EQ(Shape("arrowShape2")->Points[0].Y, 220);  // the vessel's bottom
  EXPECT_EQ(LiquidTop(), 220);
  EXPECT_EQ(Level(), "0%");
}

TEST_F(CuvettePage, NothingButTheArrowMoves) {
  const TArrMyPoint Vessel = Shape("cuvetteShape1")->Points;
  const TArrMyPoint Liquid = Shape("cuvetteShape2")->Points;
  // A drag on the vessel's wall, above the liquid.
  Press(90, 130);
  EXPECT_EQ(Cad().DragMode(), TDragMode::dgBoth);
  Move(60, 100);
  Move(40, 80);
  Release(40, 80);
  EXPECT_EQ(Shape("cuvetteShape1")->Points, Vessel);
  EXPECT_EQ(Shape("cuvetteShape2")->Points, Liquid);
  EXPECT_EQ(Level(), "64%");
}

TEST_F(CuvettePage, HandlersDoNothingWhenTheirShapesAreGone) {
  TMyShape* Arrow = Shape("arrowShape2");
  ASSERT_TRUE(Cad().DeleteShape(Shape("cuvetteShape2")->ShapeId, false));
  TPoint To{126, 190};
  Form->ZiVAD2ShapeMouseDragging(Arrow, TPoint{126, 150}, To);
  EXPECT_EQ(To, (TPoint{126, 150}));  // the arrow stays
  EXPECT_EQ(Form->LevelText(), "");
}

}  // namespace
}  // namespace demo
