#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include "StrsEdit.h"
#include "Unit1.h"

namespace demo {

namespace {

// "Shape as Lamp" -> "shape-as-lamp"
QString FileStem(const QString& Caption) {
  QString Stem;
  for (QChar C : Caption.toLower()) Stem += C.isLetterOrNumber() ? C : QLatin1Char('-');
  return Stem;
}

bool Save(QWidget& W, const QString& Path, QString& Error) {
  QApplication::processEvents();
  if (W.grab().save(Path, "PNG")) return true;
  Error = QStringLiteral("cannot write %1").arg(Path);
  return false;
}

}  // namespace

QStringList WriteScreenshots(TForm1& Form, const QString& Dir, QString& Error) {
  QStringList Written;
  if (!QDir().mkpath(Dir)) {
    Error = QStringLiteral("cannot create the folder %1").arg(Dir);
    return {};
  }
  if (!Form.isVisible()) Form.show();
  const int Pages = Form.PageControl1->count();
  for (int I = 0; I < Pages; ++I) {
    Form.PageControl1->setCurrentIndex(I);
    const QString Path = QDir(Dir).filePath(
        QStringLiteral("%1-%2.png").arg(I + 1).arg(FileStem(Form.PageControl1->tabText(I))));
    if (!Save(Form, Path, Error)) return {};
    Written << Path;
  }
  Form.PageControl1->setCurrentIndex(0);

  TfrmStrings Dialog(&Form);
  Dialog.GetStrings().SetText("First line\nSecond line\n");
  Dialog.show();
  const QString Path =
      QDir(Dir).filePath(QStringLiteral("%1-string-list-editor.png").arg(Pages + 1));
  const bool Ok = Save(Dialog, Path, Error);
  Dialog.close();
  if (!Ok) return {};
  Written << Path;
  return Written;
}

}  // namespace demo
