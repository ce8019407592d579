// The main form driven offscreen: the lamp rectangle, its buttons and the blink timer.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "Unit1.h"
#include "platform/QtControlHost.h"

namespace demo {
namespace {

using namespace cad;

// Exercises the lamp through the form's buttons and timer, checking three things that must agree:
// LampState, the brush of the shape named RectangleShape, and the pixels drawn on the ZiVAD1
// canvas. On and Off set the state and stop Timer1, Blink starts it, and Timer1Timer inverts the
// state. LampState lives outside the form, so a new form must bring it back to 0 for the tests not
// to depend on their order. The last test checks the stored settings of both drawing surfaces.
class LampPage : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>();
    Form->show();
    QApplication::processEvents();
  }

  // Looked up by name on each call, so after DeleteShape it gives nullptr rather than a stale
  // pointer.
  TMyShape* Lamp() const { return Form->ZiVAD1->ShapeByName("RectangleShape"); }
  // The lamp spans (90,111)-(280,220): (185,165) is inside, (90,165) and (185,111) on its
  // left and top edges, (40,60) outside.
  TColor Px(int X, int Y) const { return Form->ZiVAD1->Canvas().Pixel(X, Y); }
  TColor Inside() const { return Px(185, 165); }
  // Holds in both lamp states: the fill may neither paint over the black outline nor spill outside
  // it.
  void ExpectOutline() const {
    EXPECT_EQ(Px(90, 165), clBlack);
    EXPECT_EQ(Px(185, 111), clBlack);
    EXPECT_EQ(Px(40, 60), clWhite);
  }

  std::unique_ptr<TForm1> Form;
};

TEST_F(LampPage, StartsWithOneRectangleInTheDefaultLook) {
  ASSERT_NE(Lamp(), nullptr);
  EXPECT_EQ(Form->ZiVAD1->ShapeCount(), 1);
  EXPECT_STREQ(Lamp()->ClassName(), "TMyRectangle");
  EXPECT_EQ(Lamp()->Brush().Style(), TBrushStyle::bsSolid);
  EXPECT_EQ(Lamp()->Brush().Color(), TBrush().Color());
  EXPECT_EQ(LampState, 0);
  EXPECT_FALSE(Form->Timer1->isActive());
  // The brush is solid but its default colour draws white, so the new lamp looks the same as one
  // switched off, whose brush is clear.
  EXPECT_EQ(Inside(), clWhite);
  ExpectOutline();
}

TEST_F(LampPage, OnFillsTheLampRedAndOffLeavesTheOutline) {
  Form->OnBtn->click();
  EXPECT_EQ(LampState, 1);
  EXPECT_EQ(Inside(), clRed);
  ExpectOutline();

  Form->Offbtn->click();
  EXPECT_EQ(LampState, 0);
  EXPECT_EQ(Lamp()->Brush().Style(), TBrushStyle::bsClear);
  EXPECT_EQ(Lamp()->Brush().Color(), clRed) << "the colour stays in the clear brush";
  EXPECT_EQ(Inside(), clWhite) << "the background shows through";
  ExpectOutline();

  // Off left the colour red and changed the style, so On has to make the brush solid again;
  // setting the colour alone would show nothing.
  Form->OnBtn->click();
  EXPECT_EQ(Inside(), clRed);
}

// Blink starts from whatever state the lamp is in: the first tick inverts it, the next
// restores it; On and Off stop the blinking.
TEST_F(LampPage, BlinkInvertsTheLampOnEveryTick) {
  struct Row {
    const char* Label;
    // Pointer to a button member of TForm1, applied to the current form with ->* to put the lamp
    // in the row's starting state.
    QPushButton* TForm1::*Before;
    TColor AfterFirstTick;
    TColor AfterSecondTick;
  };
  // After On the state goes 1, 0, 1 over the two ticks, so the inside turns white and then red;
  // after Off it goes 0, 1, 0 with the colours reversed.
  const Row Rows[] = {
      {"after On", &TForm1::OnBtn, clWhite, clRed},
      {"after Off", &TForm1::Offbtn, clRed, clWhite},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    (Form.get()->*R.Before)->click();
    const int Before = LampState;
    Form->BlinkBtn->click();
    EXPECT_TRUE(Form->Timer1->isActive());
    EXPECT_EQ(Form->Timer1->interval(), 1000);
    EXPECT_EQ(LampState, Before) << "Blink alone changes nothing";

    // Calls the tick handler directly, so the test need not wait out the 1000 ms interval.
    Form->Timer1Timer();
    EXPECT_EQ(LampState, 1 - Before);
    EXPECT_EQ(Inside(), R.AfterFirstTick);
    Form->Timer1Timer();
    EXPECT_EQ(LampState, Before);
    EXPECT_EQ(Inside(), R.AfterSecondTick);
    ExpectOutline();
  }
  // The last row left the timer running, so this shows that On stops it. Blink then starts it
  // again to test Off in the same way.
  Form->OnBtn->click();
  EXPECT_FALSE(Form->Timer1->isActive());
  Form->BlinkBtn->click();
  Form->Offbtn->click();
  EXPECT_FALSE(Form->Timer1->isActive());
}

TEST_F(LampPage, TheRealTimerSwitchesTheLamp) {
  Form->OnBtn->click();
  Form->BlinkBtn->click();
  QElapsedTimer Clock;
  Clock.start();
  // Ends at the first tick, before a second one could turn the lamp red again and spoil the check
  // below. The 5 s limit makes a dead timer fail the test instead of hanging it.
  while (LampState == 1 && Clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(LampState, 0) << "no tick within 5 s";
  EXPECT_EQ(Inside(), clWhite);
}

TEST_F(LampPage, ShowingTheFormAgainAddsNoSecondLamp) {
  Form->OnBtn->click();
  // Showing the form again must neither add a shape nor reset the existing one to its default
  // look, so the lamp is switched on beforehand to make a reset visible.
  Form->hide();
  Form->show();
  QApplication::processEvents();
  EXPECT_EQ(Form->ZiVAD1->ShapeCount(), 1);
  EXPECT_EQ(Inside(), clRed) << "the lamp that is there keeps its state";
}

TEST_F(LampPage, WithoutTheLampTheButtonsOnlyStopTheTimer) {
  // With the shape gone, the handlers must cope with a failed lookup and leave LampState at 0,
  // while On and Off must still stop the timer.
  ASSERT_TRUE(Form->ZiVAD1->DeleteShape(Lamp()->ShapeId, false));
  ASSERT_EQ(Lamp(), nullptr);
  Form->BlinkBtn->click();
  Form->Timer1Timer();
  EXPECT_EQ(LampState, 0);
  Form->OnBtn->click();
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_EQ(LampState, 0);
  Form->BlinkBtn->click();
  Form->Offbtn->click();
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_EQ(Inside(), clWhite);
}

// Both surfaces keep the pixel size they are stored with: their pages (79 x 81 and 74 x 74 mm)
// are no standard page, so applying them leaves the controls alone.
TEST_F(LampPage, SurfacesKeepTheirStoredSizeAndSettings) {
  struct Row {
    const char* Label;
    TZiVAD* Surface;
    platform::QtControlHost* Host;
    TRect Bounds;
    Cardinal PageWidth, PageHeight;
    bool ResizeRotate;
  };
  // Bounds takes left, top, width and height, so the first surface is 297 wide and its right edge
  // lies at 24 + 297 = 321.
  const Row Rows[] = {
      {"ZiVAD1", Form->ZiVAD1.get(), Form->ZiVAD1Host, Bounds(24, 8, 297, 305), 79, 81, true},
      {"ZiVAD2", Form->ZiVAD2.get(), Form->ZiVAD2Host, Bounds(56, 24, 280, 280), 74, 74, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TZiVAD& S = *R.Surface;
    EXPECT_EQ(S.Width(), R.Bounds.Width());
    EXPECT_EQ(S.Height(), R.Bounds.Height());
    // The surface and the widget that hosts it each have a size, and both must match the stored
    // bounds.
    EXPECT_EQ(R.Host->geometry(),
              QRect(R.Bounds.Left, R.Bounds.Top, R.Bounds.Width(), R.Bounds.Height()));
    EXPECT_EQ(S.PageStyle(), TPageStyle::CustomerPage);
    EXPECT_EQ(S.PageWidth(), R.PageWidth);
    EXPECT_EQ(S.PageHeight(), R.PageHeight);
    EXPECT_EQ(S.ResizeEnable(), R.ResizeRotate);
    EXPECT_EQ(S.RotateEnable(), R.ResizeRotate);
    EXPECT_FALSE(S.HotShow());
    EXPECT_FALSE(S.GridOperation().GridShow());
    EXPECT_EQ(S.ColorOfHot(), clGray);
    EXPECT_EQ(S.Cursor(), crCross);
    EXPECT_EQ(S.Font().Name(), "MS Sans Serif");
    // The sign matters: by the Windows font convention a negative height measures the characters
    // without their internal leading, a positive one the whole cell.
    EXPECT_EQ(S.Font().Height(), -11);
    EXPECT_TRUE(static_cast<bool>(S.StringsEditor)) << "the text tool's dialog is installed";
  }
}

}  // namespace
}  // namespace demo
