// The graphic control: painting areas, invalidation, mouse, and the Qt widget that hosts it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "Pictures.h"
#include "platform/Controls.h"
#include "platform/QtControlHost.h"

namespace platform {
namespace {

using testing::CountInk;

// Paints its whole client in its colour; counts the paints.
class Swatch : public TGraphicControl {
 public:
  // A plain field: changing it draws nothing until the next paint, so the tests choose the moment
  // themselves.
  TColor Color = clRed;
  int Paints = 0;
  TRect LastClip;

 protected:
  void Paint() override {
    ++Paints;
    // Read before Paint drops the clip, so that the tests can see which area the control was asked
    // to repaint.
    LastClip = Canvas().ClipRect();
    // Removing a clip of its own must not let Paint draw outside the repainted area.
    Canvas().SelectClipRgn(nullptr);
    Canvas().Brush().SetColor(Color);
    Canvas().FillRect(ClientRect());
  }
};

TEST(GraphicControl, PaintRectDrawsOnlyTheAskedArea) {
  Swatch S;
  S.SetBounds(0, 0, 30, 20);
  EXPECT_EQ(S.Canvas().Width(), 30);
  S.PaintRect(Rect(5, 5, 10, 8));
  EXPECT_EQ(S.LastClip, Rect(5, 5, 10, 8));
  // Paint fills the whole 30 x 20 client, yet only the 5 x 3 pixels of the asked area may change.
  EXPECT_EQ(CountInk(S.Canvas(), S.ClientRect(), clRed), 15);
  EXPECT_EQ(S.Canvas().ClipRect(), S.ClientRect());  // the clip is gone after painting
  S.Color = clBlue;
  S.Repaint();
  EXPECT_EQ(CountInk(S.Canvas(), S.ClientRect(), clBlue), 600);
}

TEST(GraphicControl, InvalidationWithoutAHostIsRecordedAndPaintedByUpdate) {
  Swatch S;
  S.SetBounds(0, 0, 30, 20);
  S.Repaint();
  // Setting the bounds and the first Repaint may already have painted, so later counts are
  // compared with this value and not with zero.
  const int Before = S.Paints;
  S.InvalidateRect(Rect(2, 2, 4, 4));
  S.InvalidateRect(Rect(10, 1, 12, 3));
  S.InvalidateRect(Rect(50, 50, 60, 60));  // outside: ignored
  EXPECT_EQ(S.Paints, Before);
  ASSERT_TRUE(S.PendingInvalidation().has_value());
  // The pending area is the smallest box around both requests: left 2, top 1, right 12, bottom 4.
  // The request at 50..60 lies beyond the 30 x 20 client and must not stretch it.
  EXPECT_EQ(*S.PendingInvalidation(), Rect(2, 1, 12, 4));
  S.Update();
  // Several requests are settled by a single paint of their common box.
  EXPECT_EQ(S.Paints, Before + 1);
  EXPECT_EQ(S.LastClip, Rect(2, 1, 12, 4));
  EXPECT_FALSE(S.PendingInvalidation().has_value());
}

TEST(GraphicControl, MouseEventsClicksAndDoubleClicks) {
  Swatch S;
  S.SetBounds(0, 0, 30, 20);
  std::vector<std::string> Log;
  S.OnMouseDown = [&](TObject*, TMouseButton, TShiftState Sh, int X, int Y) {
    Log.push_back("down " + std::to_string(X) + "," + std::to_string(Y) +
                  (Sh.Contains(TShiftStateItem::ssDouble) ? " double" : ""));
  };
  S.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back("up"); };
  S.OnClick = [&](TObject*) { Log.push_back("click"); };
  S.OnDblClick = [&](TObject*) { Log.push_back("dblclick"); };
  S.MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft}, 3, 4);
  S.MouseUp(TMouseButton::mbLeft, {}, 3, 4);
  // ssDouble marks the second press of a double click. The log below fixes the order: OnDblClick
  // comes before the OnMouseDown of that press, and OnClick comes before OnMouseUp.
  S.MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssLeft, TShiftStateItem::ssDouble}, 3, 4);
  S.MouseUp(TMouseButton::mbLeft, {}, 40, 4);  // released outside: no click
  EXPECT_EQ(Log, (std::vector<std::string>{"down 3,4", "click", "up", "dblclick", "down 3,4 double",
                                           "up"}));
  // Without a host the cursor position is the last mouse position, on the screen.
  S.SetLeft(100);
  // The last event was the release at client (40, 4). With the control's left edge now at 100,
  // that is 140 on the screen.
  EXPECT_EQ(S.CursorPos(), Point(140, 4));
  EXPECT_EQ(S.ScreenToClient(S.ClientToScreen({7, 8})), Point(7, 8));
}

TEST(QtHost, ForwardsMouseWithButtonsShiftAndDoubleClicks) {
  Swatch S;
  S.SetBounds(0, 0, 60, 40);
  QtControlHost Host(S);
  EXPECT_EQ(Host.size(), QSize(60, 40));
  struct Seen {
    std::string What;
    TMouseButton Button;
    TShiftState Shift;
    int X, Y;
  };
  std::vector<Seen> Log;
  S.OnMouseDown = [&](TObject*, TMouseButton B, TShiftState Sh, int X, int Y) {
    Log.push_back({"down", B, Sh, X, Y});
  };
  S.OnMouseMove = [&](TObject*, TShiftState Sh, int X, int Y) {
    // A move has no button of its own; mbLeft only fills the field and is not checked.
    Log.push_back({"move", TMouseButton::mbLeft, Sh, X, Y});
  };
  S.OnMouseUp = [&](TObject*, TMouseButton B, TShiftState Sh, int X, int Y) {
    Log.push_back({"up", B, Sh, X, Y});
  };
  // B is the button that caused the event and Bs are those held down during it. The widget
  // receives both, and sendEvent delivers at once, so the log is complete when Send returns.
  auto Send = [&](QEvent::Type T, QPointF P, Qt::MouseButton B, Qt::MouseButtons Bs,
                  Qt::KeyboardModifiers M) {
    QMouseEvent E(T, P, Host.mapToGlobal(P), B, Bs, M);
    QApplication::sendEvent(&Host, &E);
  };
  Send(QEvent::MouseButtonPress, {10, 12}, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
  Send(QEvent::MouseMove, {11, 13}, Qt::NoButton, Qt::RightButton, Qt::ControlModifier);
  Send(QEvent::MouseButtonRelease, {12, 14}, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  Send(QEvent::MouseButtonDblClick, {5, 6}, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
  // An ASSERT, because the lines below index the log and must not run past its end.
  ASSERT_EQ(Log.size(), 4u);
  EXPECT_EQ(Log[0].What, "down");
  EXPECT_EQ(Log[0].Button, TMouseButton::mbRight);
  EXPECT_EQ(Log[0].Shift, (TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssRight}));
  EXPECT_EQ(Log[0].X, 10);
  EXPECT_EQ(Log[0].Y, 12);
  EXPECT_EQ(Log[1].Shift, (TShiftState{TShiftStateItem::ssCtrl, TShiftStateItem::ssRight}));
  EXPECT_EQ(Log[2].What, "up");
  // On a release the button is no longer among those held, so the shift state is empty although
  // Button still names it.
  EXPECT_TRUE(Log[2].Shift.Empty());
  // The toolkit's double-click event arrives as an ordinary press with ssDouble added to the shift
  // state.
  EXPECT_EQ(Log[3].What, "down");
  EXPECT_EQ(Log[3].Shift, (TShiftState{TShiftStateItem::ssAlt, TShiftStateItem::ssLeft,
                                       TShiftStateItem::ssDouble}));
}

TEST(QtHost, ResizesCursorHintAndShowsTheFrontImage) {
  Swatch S;
  S.SetBounds(0, 0, 50, 30);
  QtControlHost Host(S);
  Host.show();
  Host.resize(80, 45);
  EXPECT_EQ(S.Width(), 80);
  EXPECT_EQ(S.Height(), 45);
  // Size travels both ways: resizing the host changed the control above, and here the control's
  // new width must reach the host.
  S.SetWidth(70);
  EXPECT_EQ(Host.width(), 70);
  S.SetCursor(crSizeWE);
  EXPECT_EQ(Host.cursor().shape(), Qt::SizeHorCursor);
  S.SetCursor(crHandPoint);
  EXPECT_EQ(Host.cursor().shape(), Qt::PointingHandCursor);
  S.SetHint("Drag me");
  EXPECT_TRUE(Host.toolTip().isEmpty());  // no hint until ShowHint
  S.SetShowHint(true);
  EXPECT_EQ(Host.toolTip(), "Drag me");
  // The paint event paints the pending area, then copies the front image.
  S.Color = clTeal;
  S.Invalidate();
  const QImage Shot = Host.grab().toImage();
  EXPECT_FALSE(S.PendingInvalidation().has_value());
  EXPECT_EQ(QColor(Shot.pixel(10, 10)), QColor(0, 0x80, 0x80));
  // An XOR preview drawn between paints shows without a repaint.
  const int Paints = S.Paints;
  S.Canvas().Pen().SetMode(TPenMode::pmXor);
  S.Canvas().Pen().SetColor(clWhite);
  S.Canvas().MoveTo(0, 5);
  S.Canvas().LineTo(70, 5);
  const QImage Shot2 = Host.grab().toImage();
  EXPECT_EQ(S.Paints, Paints);
  // Teal is (0, 0x80, 0x80). XOR with white flips every bit, which gives (0xFF, 0x7F, 0x7F).
  EXPECT_EQ(QColor(Shot2.pixel(10, 5)), QColor(0xFF, 0x7F, 0x7F));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int Count = 0;
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Count;
    // The base class returns false, so the event goes on to the widget; counting it does not stop
    // the paint.
    return QObject::eventFilter(Watched, Event);
  }
};

// Widget updates are posted and not run at once, and handling one event can post another, so the
// queue is worked through several times.
void Settle() {
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
}

TEST(QtHost, OneScreenPaintPerInvalidationAndCanvasDrawingStillShows) {
  Swatch S;
  S.SetBounds(0, 0, 50, 30);
  QtControlHost Host(S);
  Host.show();
  // Lets the paints caused by show() finish before the counter is installed; otherwise they would
  // be counted as well.
  Settle();
  PaintCounter Counter;
  Host.installEventFilter(&Counter);
  const int PaintsBefore = S.Paints;
  // The paint event paints the invalid area and copies it: no second paint to copy it again.
  S.Color = clTeal;
  S.InvalidateRect(Rect(5, 5, 20, 15));
  Settle();
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(S.Paints, PaintsBefore + 1);
  EXPECT_FALSE(S.PendingInvalidation().has_value());
  // Drawing on the canvas between paints asks the widget for a paint of its own.
  Counter.Count = 0;
  S.Canvas().Brush().SetColor(clBlue);
  S.Canvas().FillRect(Rect(30, 2, 40, 8));
  Settle();
  EXPECT_EQ(Counter.Count, 1);
  // The blue box came from the canvas's image alone: the widget was painted once more, but the
  // control's Paint did not run.
  EXPECT_EQ(S.Paints, PaintsBefore + 1);
  // So does a repaint asked for outside a paint event.
  Counter.Count = 0;
  S.Repaint();
  Settle();
  // Checked before grab() below, which sends the widget a paint event of its own.
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(QColor(Host.grab().toImage().pixel(10, 10)), QColor(0, 0x80, 0x80));
  Host.removeEventFilter(&Counter);
}

TEST(QtHost, ConfinesTheCursor) {
  Swatch S;
  S.SetBounds(0, 0, 50, 30);
  QtControlHost Host(S);
  Host.move(0, 0);
  Host.show();
  const TRect Box = Rect(100, 100, 120, 110);
  S.ClipCursor(&Box);
  S.SetCursorPos({500, 5});
  // The point is pulled to the nearest one inside the box, whose right and bottom are exclusive:
  // 500 becomes 119 and 5 becomes 100.
  EXPECT_EQ(S.CursorPos(), Point(119, 100));
  S.ClipCursor(nullptr);
  S.SetCursorPos({300, 200});
  EXPECT_EQ(S.CursorPos(), Point(300, 200));
}

TEST(QtHost, OutlivingItsControlIsHarmless) {
  auto S = std::make_unique<Swatch>();
  S->SetBounds(0, 0, 20, 20);
  QtControlHost Host(*S);
  // The control is destroyed while the host that was given a reference to it lives on.
  S.reset();
  const QImage Shot = Host.grab().toImage();  // paints without the control
  EXPECT_FALSE(Shot.isNull());
}

TEST(Label, CaptionChangesAreAnnounced) {
  TLabel L;
  std::vector<std::string> Seen;
  L.OnChange = [&](TObject*) { Seen.push_back(L.Caption()); };
  L.SetCaption("X: 10");
  // Setting the same text again must not raise OnChange, so Seen holds two entries after three
  // calls.
  L.SetCaption("X: 10");
  L.SetCaption("X: 11");
  EXPECT_EQ(Seen, (std::vector<std::string>{"X: 10", "X: 11"}));
}

}  // namespace
}  // namespace platform
