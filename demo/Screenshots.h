// Pictures of the main form's pages, for looking at the program where there is no screen.
#pragma once

#include <QString>
#include <QStringList>

namespace demo {

class TForm1;

// Shows each tab page of Form in turn and saves the form as Dir/<n>-<page name>.png, then the
// string list editor as the last picture. Returns the files written; on failure Error says
// which file could not be written and the list is empty.
QStringList WriteScreenshots(TForm1& Form, const QString& Dir, QString& Error);

}  // namespace demo
