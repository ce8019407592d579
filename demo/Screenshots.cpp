/*
 * Puts the live form and a string dialog through a series of states and grabs each into a numbered
 * PNG. Save sets Error when a write fails, and WriteScreenshots then returns an empty list, though
 * pictures already written stay in the folder. The mouse drag comes last because it changes what
 * the form shows.
 */
#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabWidget>

#include "StrsEdit.h"
#include "Unit1.h"
#include "platform/QtControlHost.h"

namespace demo {

namespace {

// "Shape as Lamp" -> "shape-as-lamp"
QString FileStem(const QString& Caption) {
  QString Stem;
  // Runs of other characters are not merged: "A & B" gives "a---b".
  for (QChar C : Caption.toLower()) Stem += C.isLetterOrNumber() ? C : QLatin1Char('-');
  return Stem;
}

bool Save(QWidget& W, const QString& Path, QString& Error) {
  // Lets events pending from a page switch or a show run before the grab.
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
  // The result is held so that the dialog closes on failure too.
  const bool Ok = Save(Dialog, Path, Error);
  Dialog.close();
  if (!Ok) return {};
  Written << Path;

  // The cuvette once more, after the level arrow was dragged down by the mouse.
  Form.PageControl1->setCurrentIndex(1);
  QWidget* Host = Form.ZiVAD2Host;
  const auto Send = [Host](QEvent::Type Type, int Y, Qt::MouseButton Button,
                           Qt::MouseButtons Held) {
    const QPointF P(126, Y);
    QMouseEvent E(Type, P, Host->mapToGlobal(P), Button, Held, Qt::NoModifier);
    // Delivery is synchronous, so the event can live on the stack.
    QApplication::sendEvent(Host, &E);
  };
  Send(QEvent::MouseButtonPress, 150, Qt::LeftButton, Qt::LeftButton);
  // The moves go to 160, 170, 180 and 190 with the button held, ending where the release follows.
  for (int Y = 160; Y <= 190; Y += 10) Send(QEvent::MouseMove, Y, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, 190, Qt::LeftButton, Qt::NoButton);
  const QString Dragged =
      QDir(Dir).filePath(QStringLiteral("%1-cool-cuvette-after-drag.png").arg(Pages + 2));
  const bool DragOk = Save(Form, Dragged, Error);
  // Comes before the check, so the form returns to its first page either way.
  Form.PageControl1->setCurrentIndex(0);
  if (!DragOk) return {};
  Written << Dragged;
  return Written;
}

}  // namespace demo
