// Process-wide services: the screen, the application object and the printer.
#include "platform/Forms.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QToolTip>

#include "Internal.h"

namespace platform {

// One screen, one application object and one printer serve the whole process, each a
// function-local static built on its first request. Message boxes and hints pass a display check
// first, so without a usable display a question gets a fixed answer and a hint is only recorded.
// The printer keeps a single page: callers size it, draw through its canvas and then save, which
// puts the finished page into a PDF as one image.
TScreen& Screen() {
  static TScreen S;
  return S;
}

// ---------------------------------------------------------------------------------------------
// TApplication
// ---------------------------------------------------------------------------------------------

namespace {

// A widget application on a real display can show dialogs; on the offscreen platform nobody
// could press a button, so a dialog would wait forever.
bool CanShowDialogs() {
  // The cast also fails when there is no application object at all, so the platform name is asked
  // for only once a widget application exists.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  const QString P = QGuiApplication::platformName();
  return P != QLatin1String("offscreen") && P != QLatin1String("minimal");
}

// OK/Cancel questions count as accepted too: everything but Yes/No yields mrOk.
TModalResult DefaultAnswer(TMsgButtons Buttons) {
  return Buttons == TMsgButtons::MB_YESNO ? TModalResult::mrYes : TModalResult::mrOk;
}

}  // namespace

TModalResult TApplication::MessageBox(const String& Text, const String& Caption,
                                      TMsgButtons Buttons) {
  // An installed presenter wins even where dialogs are impossible, and its answer is returned
  // unchanged.
  if (FPresenter) return FPresenter(Text, Caption, Buttons);
  if (!CanShowDialogs()) return DefaultAnswer(Buttons);
  QMessageBox::StandardButtons B = QMessageBox::Ok;
  if (Buttons == TMsgButtons::MB_OKCANCEL) B = QMessageBox::Ok | QMessageBox::Cancel;
  if (Buttons == TMsgButtons::MB_YESNO) B = QMessageBox::Yes | QMessageBox::No;
  QMessageBox Box(QMessageBox::NoIcon, ToQString(Caption), ToQString(Text), B,
                  QApplication::activeWindow());
  // exec() runs a nested event loop, so other events may be handled before this call returns.
  switch (Box.exec()) {
    case QMessageBox::Ok:
      return TModalResult::mrOk;
    case QMessageBox::Cancel:
      return TModalResult::mrCancel;
    case QMessageBox::Yes:
      return TModalResult::mrYes;
    case QMessageBox::No:
      return TModalResult::mrNo;
    default:
      return TModalResult::mrCancel;  // closed without a button
  }
}

void TApplication::Terminate() {
  // The flag is set first, so a handler that reads it already sees the request.
  FTerminated = true;
  if (OnTerminateRequest) OnTerminateRequest();
}

void TApplication::ActivateHint(TPoint ScreenPos, const String& Text) {
  if (Text.empty()) {
    CancelHint();
    return;
  }
  // Recorded before the display check, so the hint text is the same with or without a display.
  FHint = Text;
  if (CanShowDialogs()) QToolTip::showText(QPoint(ScreenPos.X, ScreenPos.Y), ToQString(Text));
}

void TApplication::CancelHint() {
  FHint.clear();
  if (CanShowDialogs()) QToolTip::hideText();
}

TApplication& Application() {
  static TApplication A;
  return A;
}

// ---------------------------------------------------------------------------------------------
// TPrinter
// ---------------------------------------------------------------------------------------------

TCanvas& TPrinter::Canvas() { return FPage->Canvas(); }
int TPrinter::ColorCount() const { return FPage->Canvas().ColorCount(); }
void TPrinter::SetColorCount(int V) { FPage->Canvas().SetColorCount(V); }
int TPrinter::PageWidth() const { return FPage->Canvas().Width(); }
int TPrinter::PageHeight() const { return FPage->Canvas().Height(); }
void TPrinter::SetPageSize(int W, int H) {
  // Checked before the page is touched, so a refused size leaves it as it was.
  if (W <= 0 || H <= 0) {
    throw EInvalidOperation("Invalid page size " + std::to_string(W) + " x " + std::to_string(H));
  }
  FPage->SetSize(W, H);
}

void TPrinter::SaveToPdf(const String& FileName) {
  QPdfWriter Writer(ToQString(FileName));
  // At 96 units per inch one page pixel is one device unit: a 960 x 480 page becomes 10 x 5 inches
  // and the image fills it. Size and margins must be set before begin() opens the first page.
  Writer.setResolution(96);
  Writer.setPageSize(
      QPageSize(QSizeF(FPage->Width() / 96.0, FPage->Height() / 96.0), QPageSize::Inch));
  Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter P;
  if (!P.begin(&Writer)) throw EWriteError("Cannot write the PDF file \"" + FileName + "\"");
  P.drawImage(QRect(0, 0, FPage->Width(), FPage->Height()), ToQImage(*FPage));
  // Ended explicitly, because the destructor could not report a failure.
  if (!P.end()) throw EWriteError("Cannot write the PDF file \"" + FileName + "\"");
}

TPrinter& Printer() {
  static TPrinter P;
  return P;
}

}  // namespace platform
