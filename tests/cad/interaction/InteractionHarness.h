// A surface shown in the real host widget, fed with Qt's test mouse and key events, with a log
// of the events a host sees and a check that the picture equals a fresh full repaint.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/CadTestSupport.h"
#include "platform/QtControlHost.h"

namespace cad::test {

// True when two bitmaps of one size hold the same pixels; Where names the first difference.
inline bool SamePixels(TBitmap& A, TBitmap& B, std::string* Where = nullptr) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) {
    if (Where) *Where = "sizes differ";
    return false;
  }
  for (int Y = 0; Y < A.Height(); ++Y) {
    if (std::memcmp(A.ScanLine(Y), B.ScanLine(Y), size_t(A.Width()) * 3) == 0) continue;
    for (int X = 0; X < A.Width(); ++X)
      if (A.Canvas().Pixel(X, Y) != B.Canvas().Pixel(X, Y)) {
        if (Where) {
          int Count = 0;
          for (int V = 0; V < A.Height(); ++V)
            for (int U = 0; U < A.Width(); ++U)
              Count += A.Canvas().Pixel(U, V) != B.Canvas().Pixel(U, V);
          *Where = "first difference at " + std::to_string(X) + "," + std::to_string(Y) + " of " +
                   std::to_string(Count) + " pixels (" + std::to_string(A.Canvas().Pixel(X, Y)) +
                   " instead of " + std::to_string(B.Canvas().Pixel(X, Y)) + ")";
        }
        return false;
      }
  }
  return true;
}

// The picture on the control equals what a full repaint makes of it now (a preview under way
// included, as the repaint draws it again).
inline ::testing::AssertionResult PictureIsFresh(TZiVAD& Cad) {
  TBitmap Shown;
  Shown.Assign(Cad.FrontImage());
  Cad.Repaint();
  std::string Where;
  if (SamePixels(Shown, Cad.FrontImage(), &Where)) return ::testing::AssertionSuccess();
  if (const char* Dir = std::getenv("ZV_PICTURE_DIR")) {
    Shown.SaveToFile(std::string(Dir) + "/shown.bmp");
    Cad.FrontImage().SaveToFile(std::string(Dir) + "/fresh.bmp");
  }
  return ::testing::AssertionFailure() << "the picture differs from a fresh repaint: " << Where;
}

class TInteractionHarness {
 public:
  explicit TInteractionHarness(int W = 400, int H = 300) {
    Cad.SetBounds(0, 0, W, H);
    Host = std::make_unique<QtControlHost>(Cad);
    Host->show();
    (void)QTest::qWaitForWindowExposed(Host.get());
    Settle();
    Log.clear();
  }
  ~TInteractionHarness() { Host.reset(); }

  // Lets the host run its pending paints.
  void Settle() { QApplication::processEvents(); }

  void Press(int X, int Y, Qt::KeyboardModifiers M = Qt::NoModifier,
             Qt::MouseButton B = Qt::LeftButton) {
    QTest::mousePress(Host.get(), B, M, QPoint(X, Y));
    Held = B;
  }
  void Move(int X, int Y, Qt::KeyboardModifiers M = Qt::NoModifier) {
    // QTest's move carries no modifiers: the event is built here with the held button.
    QMouseEvent E(QEvent::MouseMove, QPointF(X, Y), Host->mapToGlobal(QPointF(X, Y)), Qt::NoButton,
                  Held, M);
    QApplication::sendEvent(Host.get(), &E);
  }
  void Release(int X, int Y, Qt::KeyboardModifiers M = Qt::NoModifier,
               Qt::MouseButton B = Qt::LeftButton) {
    QTest::mouseRelease(Host.get(), B, M, QPoint(X, Y));
    Held = Qt::NoButton;
  }
  void Click(int X, int Y, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Press(X, Y, M);
    Release(X, Y, M);
  }
  // Press, a few moves along the way, release.
  void Drag(TPoint From, TPoint To, Qt::KeyboardModifiers M = Qt::NoModifier, int Steps = 4) {
    Press(From.X, From.Y, M);
    for (int I = 1; I <= Steps; ++I)
      Move(From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps, M);
    Release(To.X, To.Y, M);
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QTest::keyClick(Host.get(), K, M);
  }

  // Records the host events in a readable form.
  void WatchEvents() {
    auto Name = [](TMyShape* S) { return S ? S->Name() : String("nil"); };
    Cad.OnShapeAdded = [=, this](TMyShape*& S, int N) {
      Log.push_back("added " + Name(S) + " " + std::to_string(N));
    };
    Cad.OnActionToolToSelecting = [this] { Log.push_back("to selecting"); };
    Cad.OnShapeSelected = [=, this](TMyShape* L, TMyShape* S) {
      Log.push_back("selected " + Name(L) + " " + Name(S));
    };
    auto Point = [](TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); };
    auto Watch = [=, this](const char* What) {
      return [=, this](TMyShape* S, TPoint From, TPoint& To) {
        Log.push_back(std::string(What) + " " + Name(S) + " " + Point(From) + " " + Point(To));
      };
    };
    Cad.OnShapeMouseDragging = Watch("dragging");
    Cad.OnShapeMouseDragged = Watch("dragged");
    Cad.OnShapeMouseResizing = Watch("resizing");
    Cad.OnShapeMouseResized = Watch("resized");
    Cad.OnShapeMouseResizeFinished = Watch("resize finished");
    Cad.OnShapeMouseRotating = Watch("rotating");
    Cad.OnShapeMouseRotated = Watch("rotated");
    Cad.OnNodeDeleted = [=, this](TMyShape*& S, int I) {
      Log.push_back("node deleted " + Name(S) + " " + std::to_string(I));
    };
    Cad.OnNodeAdded = [=, this](TMyShape*& S, int I) {
      Log.push_back("node added " + Name(S) + " " + std::to_string(I));
    };
    Cad.OnWholeDragged = [this] { Log.push_back("whole dragged"); };
    Cad.OnMouseEnterShape = [=, this](TMyShape* S) { Log.push_back("enter " + Name(S)); };
    Cad.OnMouseLeaveShape = [=, this](TMyShape* S) { Log.push_back("leave " + Name(S)); };
  }
  // The log entries that start with Prefix.
  [[nodiscard]] std::vector<std::string> Only(const std::string& Prefix) const {
    std::vector<std::string> Out;
    for (const std::string& E : Log)
      if (E.rfind(Prefix, 0) == 0) Out.push_back(E);
    return Out;
  }

  // The journal's action kinds, oldest first.
  [[nodiscard]] std::vector<std::string> JournalKinds() const {
    std::vector<std::string> Out;
    for (const TSavedShape& S : Cad.Journal) Out.push_back(S.ActionKind);
    return Out;
  }

  TZiVAD Cad;
  std::unique_ptr<QtControlHost> Host;
  std::vector<std::string> Log;
  Qt::MouseButtons Held = Qt::NoButton;
};

}  // namespace cad::test
