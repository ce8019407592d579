// The form's copy, cut and paste keys act on the shapes selected on the page on show.
#include <QApplication>
#include <QShortcut>

#include <gtest/gtest.h>

#include "Unit1.h"

namespace demo {
namespace {

using namespace cad;

// Presses the form's shortcut for Key as the shortcut map would.
void Press(TForm1& Form, QKeySequence::StandardKey Key) {
  for (QShortcut* S : Form.findChildren<QShortcut*>()) {
    if (S->key() == QKeySequence(Key)) {
      emit S->activated();
      return;
    }
  }
  ADD_FAILURE() << "no shortcut for " << QKeySequence(Key).toString().toStdString();
}

TEST(ClipboardShortcuts, CopyPasteAndCutTheSelectedLamp) {
  TForm1 Form;
  Form.show();
  QApplication::processEvents();
  TZiVAD& Cad = *Form.ZiVAD1;
  TMyShape* Lamp = Cad.ShapeByName("RectangleShape");
  ASSERT_NE(Lamp, nullptr);
  Cad.ClearSelection();
  Cad.SelectShape(Lamp);

  Press(Form, QKeySequence::Copy);
  Press(Form, QKeySequence::Paste);
  ASSERT_EQ(Cad.ShapeCount(), 2);
  TMyShape* Pasted = Cad.Shapes[1].get();
  EXPECT_NE(Pasted->Name(), Lamp->Name());
  EXPECT_EQ(Pasted->Points[0].X, Lamp->Points[0].X + 10);
  ASSERT_EQ(Cad.SelectedCount(), 1);
  EXPECT_EQ(Cad.Selection[0], Pasted);

  Press(Form, QKeySequence::Cut);
  EXPECT_EQ(Cad.ShapeCount(), 1);
  EXPECT_EQ(Cad.Shapes[0].get(), Lamp);
}

}  // namespace
}  // namespace demo
