// The demonstration program. With "--screenshots DIR" it writes a picture of every tab page
// into DIR and ends, for machines without a screen.
#include <cstdio>

#include <QApplication>
#include <QStringList>

#include "Screenshots.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);

  QString ShotDir;
  const QStringList Args = QApplication::arguments();
  for (qsizetype I = 1; I < Args.size(); ++I) {
    if (Args[I] == QLatin1String("--screenshots")) {
      if (I + 1 >= Args.size()) {
        std::fprintf(stderr, "usage: %s [--screenshots DIR]\n", qPrintable(Args[0]));
        return 2;
      }
      ShotDir = Args[++I];
    } else {
      std::fprintf(stderr, "unknown argument: %s\nusage: %s [--screenshots DIR]\n",
                   qPrintable(Args[I]), qPrintable(Args[0]));
      return 2;
    }
  }

  demo::TForm1 Form1;
  Form1.show();
  if (ShotDir.isEmpty()) return QApplication::exec();

  QString Error;
  const QStringList Files = demo::WriteScreenshots(Form1, ShotDir, Error);
  if (Files.isEmpty()) {
    std::fprintf(stderr, "screenshots failed: %s\n", qPrintable(Error));
    return 1;
  }
  return 0;
}
