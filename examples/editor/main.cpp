// zv_editor: a small drawing program on the surface. A file named on the command line is opened.
#include <QApplication>

#include "EditorWindow.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  EditorWindow Window;
  Window.show();
  if (argc > 1) Window.OpenFile(QString::fromLocal8Bit(argv[1]));
  return QApplication::exec();
}
