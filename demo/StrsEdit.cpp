#include "StrsEdit.h"

#include <cstdio>
#include <vector>

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "FormFont.h"

namespace demo {

using platform::String;

// ---------------------------------------------------------------------------------------------
// TMemoLines: the memo's text seen as a string list
// ---------------------------------------------------------------------------------------------

// A trailing line break ends the last line; it does not start an empty one, as in every memo of
// the platform. Lines hold UTF-8, the encoding the platform layer uses for its strings.
class TMemoLines : public platform::TStrings {
 public:
  explicit TMemoLines(QPlainTextEdit& Memo) : FMemo(Memo) {
    QObject::connect(&FMemo, &QPlainTextEdit::textChanged, [this] { FStale = true; });
  }

  [[nodiscard]] int Count() const override { return int(Lines().size()); }
  [[nodiscard]] const String& Get(int Index) const override {
    CheckIndex(Index, Count() - 1);
    return Lines()[std::size_t(Index)];
  }
  void Put(int Index, const String& S) override {
    CheckIndex(Index, Count() - 1);
    auto L = Lines();
    L[std::size_t(Index)] = S;
    Store(std::move(L));
  }
  void Insert(int Index, const String& S) override {
    CheckIndex(Index, Count());
    auto L = Lines();
    L.insert(L.begin() + Index, S);
    Store(std::move(L));
  }
  void Delete(int Index) override {
    CheckIndex(Index, Count() - 1);
    auto L = Lines();
    L.erase(L.begin() + Index);
    Store(std::move(L));
  }
  void Clear() override { Store({}); }

 private:
  // The cache is rebuilt only after the memo changed, so references handed out by Get stay
  // valid while nobody edits.
  const std::vector<String>& Lines() const {
    if (FStale) {
      FCache.clear();
      const QStringList Parts = FMemo.toPlainText().split(QLatin1Char('\n'));
      for (const QString& P : Parts) FCache.push_back(P.toStdString());
      if (!FCache.empty() && FCache.back().empty()) FCache.pop_back();
      FStale = false;
    }
    return FCache;
  }

  void Store(std::vector<String> L) {
    QStringList Parts;
    for (const String& S : L) Parts << QString::fromStdString(S);
    QString Text = Parts.join(QLatin1Char('\n'));
    // An empty last line needs its own line break, or reading back would drop it.
    if (!L.empty() && L.back().empty()) Text += QLatin1Char('\n');
    FMemo.setPlainText(Text);
    Changed();
  }

  static void CheckIndex(int Index, int Max) {
    if (Index < 0 || Index > Max)
      throw platform::EListError("List index out of bounds (" + std::to_string(Index) + ")");
  }

  QPlainTextEdit& FMemo;
  mutable std::vector<String> FCache;
  mutable bool FStale = true;
};

// ---------------------------------------------------------------------------------------------
// TfrmStrings
// ---------------------------------------------------------------------------------------------

namespace {

QPushButton* MakeButton(QWidget* Parent, const char* Caption, int X, int Y) {
  auto* B = new QPushButton(QString::fromLatin1(Caption), Parent);
  B->setGeometry(X, Y, 77, 25);
  B->setAutoDefault(false);
  return B;
}

}  // namespace

TfrmStrings::TfrmStrings(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmStrings"));
  setWindowTitle(QStringLiteral("String List Editor"));
  setFont(FormFont("MS Sans Serif", 11));
  setFixedSize(413, 261);

  lblCount = new QLabel(QStringLiteral("0 lines"), this);
  lblCount->setObjectName(QStringLiteral("lblCount"));
  lblCount->setGeometry(8, 4, 30, 13);
  // The caption grows with the count ("12 lines"); the stored width is only where it starts.
  lblCount->setMinimumWidth(30);
  lblCount->adjustSize();

  redStrings = new QPlainTextEdit(this);
  redStrings->setObjectName(QStringLiteral("redStrings"));
  redStrings->setGeometry(8, 24, 393, 193);
  // Tab moves to the next control; Enter stays a line break inside the memo.
  redStrings->setTabChangesFocus(true);
  redStrings->setLineWrapMode(QPlainTextEdit::NoWrap);

  btnClear = MakeButton(this, "&Clear", 160, 228);
  btnClear->setObjectName(QStringLiteral("btnClear"));
  btnOK = MakeButton(this, "OK", 244, 228);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = MakeButton(this, "Cancel", 328, 228);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  // Tab order 0..3: Clear, OK, Cancel, memo; the first one has the focus when the dialog opens.
  setTabOrder(btnClear, btnOK);
  setTabOrder(btnOK, btnCancel);
  setTabOrder(btnCancel, redStrings);
  btnClear->setFocus();

  FLines = std::make_unique<TMemoLines>(*redStrings);

  connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Keep the count label in step with the memo (left unconnected it would always read "0 lines").
  connect(redStrings, &QPlainTextEdit::textChanged, this, [this] { redStringsChange(); });
}

TfrmStrings::~TfrmStrings() = default;

void TfrmStrings::btnClearClick() { FLines->Clear(); }

platform::TStrings& TfrmStrings::GetStrings() { return *FLines; }

void TfrmStrings::redStringsChange() {
  const int N = FLines->Count();
  char Text[32];
  std::snprintf(Text, sizeof Text, "%d line", N);
  QString Caption = QString::fromLatin1(Text);
  if (N != 1) Caption += QLatin1Char('s');
  lblCount->setText(Caption);
  lblCount->adjustSize();
}

platform::TModalResult TfrmStrings::ShowModal() {
  exec();
  return ModalResult();
}

platform::TModalResult TfrmStrings::ModalResult() const {
  return result() == QDialog::Accepted ? platform::TModalResult::mrOk
                                       : platform::TModalResult::mrCancel;
}

void TfrmStrings::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (parentWidget() != nullptr) return;
  if (QScreen* S = QGuiApplication::primaryScreen()) {
    QRect Frame = frameGeometry();
    Frame.moveCenter(S->availableGeometry().center());
    move(Frame.topLeft());
  }
}

bool EditStringsInDialog(platform::TStrings& Lines) {
  auto Dialog = std::make_unique<TfrmStrings>(nullptr);
  if (Dialog->ShowModal() != platform::TModalResult::mrOk) return false;
  Lines.Assign(Dialog->GetStrings());
  return true;
}

}  // namespace demo
