// The form's copy, cut and paste keys act on the shapes selected on the page on show.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "Unit1.h"

namespace demo {
namespace {

using namespace cad;

TEST(ClipboardShortcuts, CopyPasteAndCutTheSelectedLamp) {
  TForm1 Form;
  Form.show();
  QApplication::setActiveWindow(&Form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  TZiVAD& Cad = *Form.ZiVAD1;
  TMyShape* Lamp = Cad.ShapeByName("RectangleShape");
  ASSERT_NE(Lamp, nullptr);
  Cad.ClearSelection();
  Cad.SelectShape(Lamp);

  QTest::keyClick(&Form, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&Form, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Cad.ShapeCount(), 2);
  TMyShape* Pasted = Cad.Shapes[1].get();
  EXPECT_NE(Pasted->Name(), Lamp->Name());
  EXPECT_EQ(Pasted->Points[0].X, Lamp->Points[0].X + 10);
  ASSERT_EQ(Cad.SelectedCount(), 1);
  EXPECT_EQ(Cad.Selection[0], Pasted);

  QTest::keyClick(&Form, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Cad.ShapeCount(), 1);
  EXPECT_EQ(Cad.Shapes[0].get(), Lamp);
}

}  // namespace
}  // namespace demo
