// The control host on a screen with a device pixel ratio of 2. These tests run in their own ctest
// entry with QT_SCALE_FACTOR=2 (the ratio is fixed when the application starts); at ratio 1
// they have nothing to show and skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/Controls.h"
#include "platform/QtControlHost.h"

namespace platform {
namespace {

// White with a black one-pixel cross at (CrossX, CrossY); records where the mouse went down.
class Crosshair : public TGraphicControl {
 public:
  int CrossX = 11, CrossY = 7;
  TPoint Down{-1, -1};
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    Down = {X, Y};
    TGraphicControl::MouseDown(B, S, X, Y);
  }

 protected:
  void Paint() override {
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect(ClientRect());
    Canvas().Pen().SetColor(clBlack);
    Canvas().MoveTo(CrossX, 0);
    Canvas().LineTo(CrossX, Height());
    Canvas().MoveTo(0, CrossY);
    Canvas().LineTo(Width(), CrossY);
  }
};

TColor At(const QImage& Img, int X, int Y) {
  const QRgb P = Img.pixel(X, Y);
  return RGB(Byte(qRed(P)), Byte(qGreen(P)), Byte(qBlue(P)));
}

class HighDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    Control.SetBounds(0, 0, 60, 40);
    Host = std::make_unique<QtControlHost>(Control);
    if (Host->devicePixelRatioF() != 2) {
      // Under its own ctest entry the ratio must be 2; anywhere else there is nothing to test.
      if (qgetenv("QT_SCALE_FACTOR") == "2") FAIL() << "QT_SCALE_FACTOR=2 gave no ratio of 2";
      GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2 (ctest entry platform.HighDpiAtRatio2)";
    }
    Host->show();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  }

  // The widget's pixels as the screen gets them: device pixels.
  QImage Screen() {
    const QImage Img = Host->grab().toImage();
    EXPECT_EQ(Img.devicePixelRatio(), 2.0);
    return Img;
  }

  Crosshair Control;
  std::unique_ptr<QtControlHost> Host;
};

TEST_F(HighDpi, TheControlIsPaintedAtTheDevicePixelsUnblurred) {
  // A 60 x 40 control takes 60 x 40 widget pixels, drawn with 120 x 80 device pixels.
  EXPECT_EQ(Host->size(), QSize(60, 40));
  EXPECT_EQ(Control.DeviceScale(), 2);
  EXPECT_EQ(Control.Width(), 60);
  EXPECT_EQ(Control.Canvas().Width(), 60);
  const QImage Img = Screen();
  ASSERT_EQ(Img.size(), QSize(120, 80));
  // The screen shows the front image exactly: no pixel scaled, no edge smoothed.
  TBitmap& Front = Control.FrontImage();
  ASSERT_EQ(Front.Width(), 120);
  for (int Y = 0; Y < 80; ++Y) {
    const Byte* Row = Front.ScanLine(Y);
    for (int X = 0; X < 120; ++X)
      ASSERT_EQ(At(Img, X, Y), RGB(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X])) << X << "," << Y;
  }
  // The one-pixel lines at control column 11 and row 7 are two device pixels wide, pure black,
  // with pure white on both sides.
  for (const int Y : {2, 20, 70}) {
    SCOPED_TRACE(Y);
    EXPECT_EQ(At(Img, 21, Y), clWhite);
    EXPECT_EQ(At(Img, 22, Y), clBlack);
    EXPECT_EQ(At(Img, 23, Y), clBlack);
    EXPECT_EQ(At(Img, 24, Y), clWhite);
  }
  EXPECT_EQ(At(Img, 60, 13), clWhite);
  EXPECT_EQ(At(Img, 60, 14), clBlack);
  EXPECT_EQ(At(Img, 60, 15), clBlack);
  EXPECT_EQ(At(Img, 60, 16), clWhite);
  // The control's own pixel reading stays in control pixels.
  EXPECT_EQ(Control.Canvas().Pixel(11, 20), clBlack);
  EXPECT_EQ(Control.Canvas().Pixel(12, 20), clWhite);
}

TEST_F(HighDpi, MousePositionsAreMappedToControlPixels) {
  const struct {
    QPointF Logical;
    TPoint Control;
  } Cases[] = {
      {{0, 0}, {0, 0}}, {{10, 6}, {10, 6}}, {{10.5, 6.5}, {10, 6}}, {{59.5, 39.5}, {59, 39}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Logical.x() << "," << C.Logical.y());
    QMouseEvent E(QEvent::MouseButtonPress, C.Logical, Host->mapToGlobal(C.Logical), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Host.get(), &E);
    QMouseEvent Up(QEvent::MouseButtonRelease, C.Logical, Host->mapToGlobal(C.Logical),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Host.get(), &Up);
    EXPECT_EQ(Control.Down, C.Control);
  }
}

TEST_F(HighDpi, ResizingAndPreviewsBetweenPaintsKeepTheDevicePixels) {
  // A widget resized in its own pixels gives the control the same size.
  Host->resize(40, 25);
  EXPECT_EQ(Control.Width(), 40);
  EXPECT_EQ(Control.Height(), 25);
  Control.Repaint();
  // A preview drawn between paints reaches the screen, at device resolution.
  Control.Canvas().Pen().SetMode(TPenMode::pmXor);
  Control.Canvas().Pen().SetColor(clWhite);
  Control.Canvas().MoveTo(13, 0);
  Control.Canvas().LineTo(13, 25);
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  const QImage Img = Screen();
  ASSERT_EQ(Img.size(), QSize(80, 50));
  EXPECT_EQ(At(Img, 26, 30), clBlack);  // white XOR white
  EXPECT_EQ(At(Img, 27, 30), clBlack);
  EXPECT_EQ(At(Img, 26, 14), clWhite);  // black XOR white, where the cross is
  EXPECT_EQ(At(Img, 25, 30), clWhite);
  EXPECT_EQ(At(Img, 28, 30), clWhite);
}

}  // namespace
}  // namespace platform
