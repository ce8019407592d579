// The string list editor: its lines, its count label, and how it closes.
#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "StrsEdit.h"
#include "Unit1.h"

namespace demo {
namespace {

using platform::TStringList;

// Drives the string list dialog in two ways: as a plain object whose widgets are set and read
// directly, and modally through the calls that open it. In a modal case RunModal queues the action
// before the edit call blocks, the action reaches the visible dialog through OpenDialog and ends
// it, and the returned flag and the caller's list are then compared with the expected outcome.
// Widgets and timers need a QApplication, so one must exist before these tests run.
void Key(QWidget* W, int K) {
  QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier);
  QApplication::sendEvent(W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, K, Qt::NoModifier);
  QApplication::sendEvent(W, &Release);
}

TfrmStrings* OpenDialog() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* D = qobject_cast<TfrmStrings*>(W); D != nullptr && D->isVisible()) return D;
  return nullptr;
}

// Runs Edit (which opens the dialog modally) while Act works the open dialog. A dialog that
// Act leaves open is cancelled after a while, so a fault fails the test instead of hanging it.
bool RunModal(const std::function<bool()>& Edit, const std::function<void(TfrmStrings&)>& Act,
              bool& LeftOpen) {
  LeftOpen = false;
  // The zero timer cannot fire before an event loop runs, and that happens inside Edit once the
  // dialog is modal. Capturing by reference relies on Edit running that loop before it returns.
  QTimer::singleShot(0, [&] {
    TfrmStrings* D = OpenDialog();
    // A fatal assertion leaves only this lambda: Act is skipped, but Edit keeps running.
    ASSERT_NE(D, nullptr) << "no string list editor open";
    EXPECT_TRUE(D->isModal());
    Act(*D);
  });
  // Being local, the timer is destroyed when RunModal returns, so a pending timeout cannot hit the
  // dialog of a later row.
  QTimer Guard;
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, [&] {
    if (TfrmStrings* D = OpenDialog()) {
      LeftOpen = true;
      D->reject();
    }
  });
  Guard.start(3000);
  return Edit();
}

TEST(StringListEditor, CountLabelFollowsTheLines) {
  TfrmStrings D;
  EXPECT_EQ(D.lblCount->text(), "0 lines");
  struct Row {
    const char* Text;
    const char* Caption;
  };
  // The count is the number of line breaks, plus one if text follows the last break: "one\ntwo"
  // gives 1 + 1 = 2, "\n\n" gives 2 + 0 = 2.
  const Row Rows[] = {
      {"", "0 lines"},
      {"one", "1 line"},
      {"one\n", "1 line"},  // a trailing line break starts no new line
      {"one\ntwo", "2 lines"},
      {"\n\n", "2 lines"},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12", "12 lines"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Text);
    D.redStrings->setPlainText(QString::fromLatin1(R.Text));  // the label follows the text
    EXPECT_EQ(D.lblCount->text(), R.Caption);
  }
}

TEST(StringListEditor, GetStringsIsTheMemosLines) {
  TfrmStrings D;
  // The reference is taken once and must stay a live view: later changes to the memo show in L,
  // and changes through L show in the memo.
  platform::TStrings& L = D.GetStrings();
  EXPECT_EQ(L.Count(), 0);
  D.redStrings->setPlainText(QString::fromUtf8("first\nGr\u00fc\u00dfe\n"));
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L[0], "first");
  // The literal is split because a hex escape swallows every hex digit after it, so the e would
  // otherwise join \x9F.
  EXPECT_EQ(L[1],
            "Gr\xC3\xBC\xC3\x9F"
            "e")
      << "UTF-8 like every platform string";

  // Insert at 1 moves the later lines up by one, so "third" goes from index 2 to 3, where
  // Delete(3) finds it.
  L.Add("third");
  L.Put(0, "one");
  L.Insert(1, "");
  EXPECT_EQ(D.redStrings->toPlainText(), QString::fromUtf8("one\n\nGr\u00fc\u00dfe\nthird"));
  L.Delete(3);
  L.Add("");  // an empty last line survives the round trip through the memo
  EXPECT_EQ(L.ToVector(), (std::vector<std::string>{"one", "",
                                                    "Gr\xC3\xBC\xC3\x9F"
                                                    "e",
                                                    ""}));
  EXPECT_THROW((void)L.Get(4), platform::EListError);
  EXPECT_THROW(L.Delete(-1), platform::EListError);

  D.btnClear->click();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_TRUE(D.redStrings->toPlainText().isEmpty());
}

TEST(StringListEditor, ControlsTabOrderAndKeys) {
  TfrmStrings D;
  EXPECT_EQ(D.windowTitle(), "String List Editor");
  EXPECT_EQ(D.size(), QSize(413, 261));
  EXPECT_EQ(D.btnClear->text(), "&Clear");
  EXPECT_TRUE(D.btnOK->isDefault());
  EXPECT_EQ(D.redStrings->geometry(), QRect(8, 24, 393, 193));

  std::vector<QWidget*> Order;
  // The focus chain is circular and also holds widgets that Tab skips, so those are filtered out.
  // With fewer than four Tab stops the walk would come round and repeat one, failing the
  // comparison.
  QWidget* W = D.btnClear;
  while (Order.size() < 4) {
    if (W->focusPolicy() & Qt::TabFocus) Order.push_back(W);
    W = W->nextInFocusChain();
  }
  EXPECT_EQ(Order, (std::vector<QWidget*>{D.btnClear, D.btnOK, D.btnCancel, D.redStrings}));
  EXPECT_TRUE(D.redStrings->tabChangesFocus());
}

// Every way of leaving the dialog, on a list that already holds a line.
TEST(StringListEditor, OkReplacesTheLinesEverythingElseKeepsThem) {
  struct Row {
    const char* Label;
    std::function<void(TfrmStrings&)> Act;
    bool Confirmed;
    std::vector<std::string> Lines;
  };
  const auto Type = [](TfrmStrings& D, const char* Text) {
    D.redStrings->setPlainText(QString::fromLatin1(Text));
  };
  const Row Rows[] = {
      {"OK",
       [&](TfrmStrings& D) {
         Type(D, "x\ny");
         D.btnOK->click();
       },
       true,
       {"x", "y"}},
      {"Cancel",
       [&](TfrmStrings& D) {
         Type(D, "x");
         D.btnCancel->click();
       },
       false,
       {"kept"}},
      {"Escape",
       [&](TfrmStrings& D) {
         Type(D, "x");
         // The key is sent to the memo, so it must pass from there up to the dialog to cancel it.
         Key(D.redStrings, Qt::Key_Escape);
       },
       false,
       {"kept"}},
      {"window closed",
       [&](TfrmStrings& D) {
         Type(D, "x");
         D.close();
       },
       false,
       {"kept"}},
      {"Clear then OK",
       [&](TfrmStrings& D) {
         Type(D, "x");
         D.btnClear->click();
         D.btnOK->click();
       },
       true,
       {}},
      {"Enter on a button",
       [&](TfrmStrings& D) {
         Type(D, "z");
         // Return on Cancel is expected to confirm: the button must leave the key to the dialog,
         // which clicks its default button, OK. An auto-default Cancel button would click itself
         // instead.
         Key(D.btnCancel, Qt::Key_Return);
       },
       true,
       {"z"}},
      {"Enter in the memo, then OK",
       [&](TfrmStrings& D) {
         D.redStrings->setPlainText("a");
         // Setting the text leaves the cursor at the start; without this move the result would be
         // an empty line and "ba".
         D.redStrings->moveCursor(QTextCursor::End);
         Key(D.redStrings, Qt::Key_Return);
         EXPECT_TRUE(D.isVisible()) << "Enter in the memo must not close the dialog";
         D.redStrings->insertPlainText("b");
         D.btnOK->click();
       },
       true,
       {"a", "b"}},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Label);
    TStringList Lines;
    Lines.Add("kept");
    bool LeftOpen = false;
    const bool Confirmed = RunModal([&] { return EditStringsInDialog(Lines); }, R.Act, LeftOpen);
    EXPECT_FALSE(LeftOpen);
    EXPECT_EQ(Confirmed, R.Confirmed);
    EXPECT_EQ(Lines.ToVector(), R.Lines);
  }
}

TEST(StringListEditor, StartsEmptyAndIsTheSurfacesTextEditor) {
  TForm1 Form;
  TStringList Lines;
  bool LeftOpen = false;
  const bool Confirmed = RunModal([&] { return Form.ZiVAD1->StringsEditor(Lines); },
                                  [](TfrmStrings& D) {
                                    EXPECT_TRUE(D.redStrings->toPlainText().isEmpty());
                                    EXPECT_EQ(D.parentWidget(), nullptr)
                                        << "created without an owner";
                                    D.redStrings->setPlainText("from the dialog");
                                    D.btnOK->click();
                                  },
                                  LeftOpen);
  EXPECT_FALSE(LeftOpen);
  EXPECT_TRUE(Confirmed);
  EXPECT_EQ(Lines.ToVector(), std::vector<std::string>{"from the dialog"});
}

}  // namespace
}  // namespace demo
