// zv_editor: draw, select, move, resize and rotate shapes on an A4 page.
#include <QApplication>

#include "EditorWindow.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  EditorWindow Window;
  Window.show();
  return QApplication::exec();
}
