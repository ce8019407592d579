/*
 * Wraps surface operations as menu and tool bar actions, each bound to a function that returns
 * whether it changed the drawing. The constructor creates the actions, then hooks up three
 * triggers that lead to Refresh: the surface's undo/redo notice, mouse and key events on the host
 * widget, and the menu about to open. A triggered action runs its function, repaints if something
 * changed, refreshes the enabled states and emits Applied last, so listeners find the actions
 * already up to date.
 */
#include "EditCommands.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QWidget>

using namespace cad;

EditCommands::EditCommands(TZiVAD& Cad, QWidget& Host, QMenu& Menu, QToolBar& Bar, QObject* Parent)
    : QObject(Parent), FCad(Cad) {
  Undo = Add(Menu, &Bar, "Undo", "edit_undo", [](TZiVAD& C) { return C.Undo(); });
  Undo->setShortcut(QKeySequence::Undo);
  Redo = Add(Menu, &Bar, "Redo", "edit_redo", [](TZiVAD& C) { return C.Redo(); });
  Redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  Menu.addSeparator();
  Bar.addSeparator();
  Group = Add(Menu, &Bar, "Group", "edit_group",
              [](TZiVAD& C) { return C.GroupSelected() != nullptr; });
  Group->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  // The null bar keeps this command in the menu only.
  Combine = Add(Menu, nullptr, "Combine", "edit_combine",
                [](TZiVAD& C) { return C.CombineSelected() != nullptr; });
  Ungroup =
      Add(Menu, &Bar, "Ungroup", "edit_ungroup", [](TZiVAD& C) { return C.UngroupSelected(); });
  Ungroup->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
  Menu.addSeparator();
  Bar.addSeparator();
  BringToFront = Add(Menu, &Bar, "Bring to Front", "edit_bring_to_front",
                     [](TZiVAD& C) { return C.BringToFront(); });
  BringForward = Add(Menu, &Bar, "Bring Forward", "edit_bring_forward",
                     [](TZiVAD& C) { return C.BringForward(); });
  SendBackward = Add(Menu, &Bar, "Send Backward", "edit_send_backward",
                     [](TZiVAD& C) { return C.SendBackward(); });
  SendToBack = Add(Menu, &Bar, "Send to Back", "edit_send_to_back",
                   [](TZiVAD& C) { return C.SendToBack(); });

  auto Previous = Cad.OnUndoRedoChange;
  // Previous is captured by value because the handler outlives the constructor; an empty one is
  // skipped.
  Cad.OnUndoRedoChange = [this, Previous](TObject* Sender) {
    if (Previous) Previous(Sender);
    Refresh();
  };
  Host.installEventFilter(this);
  connect(&Menu, &QMenu::aboutToShow, this, &EditCommands::Refresh);
  Refresh();
}

// Run is a plain function pointer, so the lambdas passed in cannot capture anything; the surface
// reaches them as the argument FCad.
QAction* EditCommands::Add(QMenu& Menu, QToolBar* Bar, const char* Caption, const char* Name,
                           bool (*Run)(TZiVAD&)) {
  auto* A = new QAction(QString::fromUtf8(Caption), this);
  A->setObjectName(QString::fromUtf8(Name));
  // The shortcuts work wherever the window has the focus, the surface included.
  A->setShortcutContext(Qt::WindowShortcut);
  Menu.addAction(A);
  if (Bar) Bar->addAction(A);
  connect(A, &QAction::triggered, this, [this, Run] {
    const bool Changed = Run(FCad);
    if (Changed) FCad.Invalidate();
    Refresh();
    if (Changed) emit Applied();
  });
  return A;
}

void EditCommands::Refresh() {
  Undo->setEnabled(FCad.CanUndo());
  Redo->setEnabled(FCad.CanRedo());
  Group->setEnabled(FCad.CanGroup());
  // Combine shares Group's condition: both work on the same kind of selection.
  Combine->setEnabled(FCad.CanGroup());
  Ungroup->setEnabled(FCad.CanUngroup());
  const bool Reorder = FCad.CanReorder();
  for (QAction* A : {BringToFront, BringForward, SendBackward, SendToBack}) A->setEnabled(Reorder);
}

// A filter sees an event before the watched widget does, so a direct Refresh would read the old
// selection. The queued call runs later from the event loop, and the base result lets the event
// continue to the surface.
bool EditCommands::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonPress:
    case QEvent::KeyRelease:
      // After the surface has handled the event.
      QMetaObject::invokeMethod(this, &EditCommands::Refresh, Qt::QueuedConnection);
      break;
    default:
      break;
  }
  return QObject::eventFilter(Watched, Event);
}
