// The editor's output: PNG, SVG and PDF files and printing, each with a cancellable progress
// dialog. The surface writes every file through a temporary one, so a cancel leaves nothing.
#include <QPrintDialog>
#include <QPrinter>

#include "EditorWindow.h"
#include "platform/QtPrinting.h"

using namespace cad;

namespace {

// Sends the drawing to files or a printer by giving WithProgress a function that calls the
// surface. The surface gets the report function and learns from its result when to stop. An
// exception is turned into a message through ShowError, while a cancel ends quietly; the file
// exports return false in both cases.
QString Problem(const std::exception& E) { return QString::fromStdString(E.what()); }

}  // namespace

bool EditorWindow::ExportPng(const QString& Path, const TPngExport& Options) {
  try {
    return WithProgress(QStringLiteral("Exporting PNG"), [&](const auto& Report) {
      return FCad->ExportPng(Path.toStdString(), Options, Report);
    });
  } catch (const std::exception& E) {
    ShowError(QStringLiteral("Cannot export \"%1\":\n%2").arg(Path, Problem(E)));
    return false;
  }
}

bool EditorWindow::ExportSvg(const QString& Path) {
  try {
    return WithProgress(QStringLiteral("Exporting SVG"), [&](const auto& Report) {
      return FCad->ExportSvg(Path.toStdString(), true, Report);
    });
  } catch (const std::exception& E) {
    ShowError(QStringLiteral("Cannot export \"%1\":\n%2").arg(Path, Problem(E)));
    return false;
  }
}

bool EditorWindow::ExportPdf(const QString& Path) {
  try {
    return WithProgress(QStringLiteral("Exporting PDF"), [&](const auto& Report) {
      return FCad->PrintToPdf(Path.toStdString(), false, Report);
    });
  } catch (const std::exception& E) {
    ShowError(QStringLiteral("Cannot export \"%1\":\n%2").arg(Path, Problem(E)));
    return false;
  }
}

// The paper is set to the surface's page size in millimetres before the dialog opens, and nothing
// is started if the dialog is not accepted. Once BeginDocOn has run, the document must be closed
// on each way out: EndDoc when PrintPage finished, Abort after a cancel or an exception, so that
// the printer is not left with an open job.
void EditorWindow::Print() {
  QPrinter Device(QPrinter::HighResolution);
  Device.setFullPage(true);
  Device.setPageSize(
      QPageSize(QSizeF(FCad->PageWidth(), FCad->PageHeight()), QPageSize::Millimeter));
  QPrintDialog Dialog(&Device, this);
  if (Dialog.exec() != QDialog::Accepted) return;
  platform::TPrinter& P = platform::Printer();
  try {
    platform::BeginDocOn(P, Device, Device.colorMode() == QPrinter::GrayScale);
    const bool Done = WithProgress(QStringLiteral("Printing"),
                                   [&](const auto& Report) { return FCad->PrintPage(Report); });
    if (Done) {
      P.EndDoc();
    } else {
      P.Abort();
    }
  } catch (const std::exception& E) {
    P.Abort();
    ShowError(QStringLiteral("Printing failed:\n%1").arg(Problem(E)));
  }
}
