// The editor's main window: the surface on its page in a scroll area, the menus and tool bars,
// the layers and properties panels, and the status bar with the coordinate and measurement
// read-outs. File work is in FileOperations.cpp, output in Export.cpp, panels in Panels.cpp.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <map>
#include <memory>

#include "cad/cad.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;
class LayersPanel;
class PropertiesPanel;

namespace platform {
class QtControlHost;
}

class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit EditorWindow(QWidget* Parent = nullptr);
  ~EditorWindow() override;

  [[nodiscard]] cad::TZiVAD& Surface() { return *FCad; }
  [[nodiscard]] platform::QtControlHost* Host() const { return FHost; }
  [[nodiscard]] LayersPanel* Layers() const { return FLayers; }
  [[nodiscard]] PropertiesPanel* Properties() const { return FProperties; }
  [[nodiscard]] const QString& FileName() const { return FFileName; }
  [[nodiscard]] bool IsDirty() const { return FDirty; }

  // ----- file work (FileOperations.cpp); each returns false when cancelled or failed -----
  bool NewDrawing();
  bool OpenFile(const QString& Path);
  bool SaveTo(const QString& Path);
  bool Save();
  bool SaveAs();
  // Asks to save unsaved changes; false when the user cancels.
  bool MayDiscard();

  // ----- output (Export.cpp) -----
  bool ExportPng(const QString& Path, const cad::TPngExport& Options);
  bool ExportSvg(const QString& Path);
  bool ExportPdf(const QString& Path);
  void Print();

  // The drawing changed: the title shows the mark, the panels show the state.
  void MarkDirty();
  void SurfaceChanged();
  void ChooseTool(cad::TDrawTool Tool);
  void SetZoom(double Z);

  // Answers to the questions the window asks (save changes?, which file?); tests replace them.
  std::function<QString(const QString& Caption, const QString& Filter, bool ForSaving)> AskFile;
  std::function<int(const QString& Text)> AskSave;  // QMessageBox::Save, Discard or Cancel
  std::function<void(const QString& Text)> ShowError;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void BuildMenus();
  void BuildToolBars();
  void BuildPanels();
  void ZoomToFit();
  void UpdateTitle();
  void AddRecentFile(const QString& Path);
  void UpdateRecentMenu();
  // Long work with a cancellable progress dialog; Work gets the report function.
  bool WithProgress(const QString& Caption,
                    const std::function<bool(const std::function<bool(int, int)>&)>& Work);

  std::unique_ptr<cad::TZiVAD> FCad;
  platform::TLabel FLabelXY;
  platform::TLabel FLabelValue;
  QScrollArea* FScroll = nullptr;
  platform::QtControlHost* FHost = nullptr;
  LayersPanel* FLayers = nullptr;
  PropertiesPanel* FProperties = nullptr;
  QActionGroup* FTools = nullptr;
  std::map<cad::TDrawTool, QAction*> FToolActions;
  QMenu* FRecentMenu = nullptr;
  QStringList FRecent;
  QLabel* FXY = nullptr;
  QLabel* FValue = nullptr;
  QLabel* FZoomText = nullptr;
  QString FFileName;
  bool FDirty = false;
  std::unique_ptr<platform::TBitmap> FImagePicture;  // what the image tool draws
};

// Side anchors on a shape drawn in the editor, so that connectors can join it: the four
// midpoints of its box. To be replaced by the surface's own AddSideAnchors.
void AddEditorSideAnchors(cad::TMyShape* Shape);
