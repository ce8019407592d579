// The string list editor: a small modal dialog that edits the lines of a text shape.
#pragma once

#include <memory>

#include <QDialog>

#include "platform/Classes.h"
#include "platform/Forms.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace demo {

class TMemoLines;

class TfrmStrings : public QDialog {
  Q_OBJECT

 public:
  // AOwner may be nullptr: the dialog then belongs to no window and is centred on the screen.
  explicit TfrmStrings(QWidget* AOwner = nullptr);
  ~TfrmStrings() override;

  QLabel* lblCount = nullptr;
  QPlainTextEdit* redStrings = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // Removes every line from the memo.
  void btnClearClick();
  // The memo's lines, live: reading follows what the user typed, writing changes the memo.
  [[nodiscard]] platform::TStrings& GetStrings();
  // Shows the memo's line count in lblCount ("0 lines", "1 line", "2 lines").
  void redStringsChange();

  // Runs the dialog modally: mrOk when closed with OK (or Enter outside the memo), mrCancel
  // when closed with Cancel, Escape or the window's close button.
  platform::TModalResult ShowModal();
  [[nodiscard]] platform::TModalResult ModalResult() const;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  std::unique_ptr<TMemoLines> FLines;
};

// Edits Lines in a new string list editor that starts empty; when the user confirms with OK the
// dialog's lines replace Lines and the result is true, otherwise Lines stay as they were.
// This is the editor the demo installs on its surfaces for the text tool.
bool EditStringsInDialog(platform::TStrings& Lines);

}  // namespace demo
