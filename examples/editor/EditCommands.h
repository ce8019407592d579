// The editor's Edit commands on a surface: undo, redo, group, combine, ungroup and the four
// z-order moves, each enabled only while it applies.
#pragma once

#include <QObject>

#include "cad/cad.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

class EditCommands : public QObject {
  Q_OBJECT

 public:
  // Adds the commands to Menu and Bar. Host is the widget that shows Cad: the commands look at
  // the selection again after each mouse or key event there. Set the surface's own
  // OnUndoRedoChange handler, if any, before this: it is kept and called first.
  EditCommands(cad::TZiVAD& Cad, QWidget& Host, QMenu& Menu, QToolBar& Bar, QObject* Parent);

  // Enables each command when it applies to the surface as it is now.
  void Refresh();

  QAction* Undo = nullptr;
  QAction* Redo = nullptr;
  QAction* Group = nullptr;
  QAction* Combine = nullptr;
  QAction* Ungroup = nullptr;
  QAction* BringToFront = nullptr;
  QAction* BringForward = nullptr;
  QAction* SendBackward = nullptr;
  QAction* SendToBack = nullptr;

 signals:
  // A command changed the drawing (shapes may have been replaced or freed): panels that show
  // shapes look again.
  void Applied();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QAction* Add(QMenu& Menu, QToolBar* Bar, const char* Caption, const char* Name,
               bool (*Run)(cad::TZiVAD&));

  cad::TZiVAD& FCad;
};
