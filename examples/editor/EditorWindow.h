// The editor's main window: the surface on its page in a scroll area, the tool bar and the
// status bar with the coordinate and measurement read-outs.
#pragma once

#include <QMainWindow>
#include <map>
#include <memory>

#include "cad/cad.h"

class QAction;
class QActionGroup;
class QLabel;
class QScrollArea;

namespace platform {
class QtControlHost;
}

class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit EditorWindow(QWidget* Parent = nullptr);
  ~EditorWindow() override;

  [[nodiscard]] cad::TZiVAD& Surface() { return *FCad; }

 private:
  void BuildToolBar();
  void ChooseTool(cad::TDrawTool Tool);
  void SetZoom(double Z);
  void ZoomToFit();

  std::unique_ptr<cad::TZiVAD> FCad;
  platform::TLabel FLabelXY;
  platform::TLabel FLabelValue;
  QScrollArea* FScroll = nullptr;
  platform::QtControlHost* FHost = nullptr;
  QActionGroup* FTools = nullptr;
  std::map<cad::TDrawTool, QAction*> FToolActions;
  QLabel* FXY = nullptr;
  QLabel* FValue = nullptr;
  QLabel* FZoomText = nullptr;
};
