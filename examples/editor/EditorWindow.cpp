// The editor's main window: menus, tool bars, the page view and the status bar.
#include "EditorWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "EditCommands.h"
#include "Panels.h"
#include "platform/QtControlHost.h"

using namespace cad;

namespace {

struct ToolEntry {
  // The tool is also the key under which BuildMenus files the action in FToolActions.
  TDrawTool Tool;
  const char* Caption;
};

// Every tool, in the order of the tool bar.
constexpr ToolEntry ToolEntries[] = {
    {TDrawTool::SpSelecting, "Select"},
    {TDrawTool::SpRotateSelecting, "Rotate"},
    {TDrawTool::SpBrowse, "Browse"},
    {TDrawTool::SpDragWhole, "Move all"},
    {TDrawTool::SpRectangle, "Rectangle"},
    {TDrawTool::SpEllipse, "Ellipse"},
    {TDrawTool::SpLine, "Line"},
    {TDrawTool::SpPolyLine, "Polyline"},
    {TDrawTool::SpPolygon, "Polygon"},
    {TDrawTool::SpPolyBezier, "Bezier"},
    {TDrawTool::SpElliArc, "Arc"},
    {TDrawTool::SpRuleLine, "Rule"},
    {TDrawTool::SpText, "Text"},
    {TDrawTool::SpImage, "Image"},
    {TDrawTool::SpLinkPoint, "Link point"},
    {TDrawTool::SpLineLinkLine, "Line link point"},
    {TDrawTool::SpLinkLine, "Connector"},
    {TDrawTool::SpPolylinePolygonPointAdding, "Add node"},
    {TDrawTool::SpPolylinePolygonPointRemoving, "Remove node"},
    {TDrawTool::SpClose, "Off"},
};

// Lists the tools that make no shape; everything else falls to the default and counts as a
// creation tool. A new tool that only selects or edits must be added here, or BuildMenus will try
// to create a shape for it and disable it when none comes back.
bool IsCreationTool(TDrawTool T) {
  switch (T) {
    case TDrawTool::SpSelecting:
    case TDrawTool::SpRotateSelecting:
    case TDrawTool::SpClose:
    case TDrawTool::SpPolylinePolygonPointRemoving:
    case TDrawTool::SpPolylinePolygonPointAdding:
    case TDrawTool::SpDragWhole:
    case TDrawTool::SpBrowse:
      return false;
    default:
      return true;
  }
}

// Connectors and link points have anchors of their own kind.
bool TakesSideAnchors(const TMyShape& S) {
  // A match with any one of the three kinds is enough to rule the shape out.
  return ShapeCast<TMyLinkLine>(&S) == nullptr && ShapeCast<TMyLineLinkLine>(&S) == nullptr &&
         ShapeCast<TMyLinkPoint>(&S) == nullptr;
}

// The measurement read-out comes in two lines; the status bar shows one.
QString OneLine(const String& Text) {
  // Breaks and runs of blanks end up as single spaces: "W 10\rH 5" becomes "W 10 H 5".
  QString S = QString::fromStdString(Text);
  S.replace('\r', QStringLiteral("   "));
  return S.simplified();
}

// AddRecentFile drops entries from the end of the list, so opening a ninth file pushes out the one
// used longest ago.
constexpr int MaxRecent = 8;

}  // namespace

// Replaces the shape's anchors with the midpoints of the four sides of its bounds. Null, a shape
// without points and the connector kinds are left untouched. Corners 0 and 2 are taken as
// opposite: (0, 0) and (100, 60) give the centre (50, 30) and the anchors (50, 0), (100, 30), (50,
// 60) and (0, 30), in that order. The anchors are fixed coordinates, so they have to be computed
// again after the bounds change.
void AddEditorSideAnchors(TMyShape* Shape) {
  if (Shape == nullptr || !TakesSideAnchors(*Shape) || Shape->Points.empty()) return;
  const TMyPoint A = Shape->BoundsCorner(0), B = Shape->BoundsCorner(2);
  const Single CX = (A.X + B.X) / 2, CY = (A.Y + B.Y) / 2;
  Shape->Anchors = {TMyPoint{CX, A.Y}, TMyPoint{B.X, CY}, TMyPoint{CX, B.Y}, TMyPoint{A.X, CY}};
}

// Wires the surface first, then builds the widgets around it. The handlers set early refer to
// FProperties and FToolActions, which are filled further down; they are only needed once the user
// works with the window.
EditorWindow::EditorWindow(QWidget* Parent)
    : QMainWindow(Parent), FCad(std::make_unique<TZiVAD>()) {
  setObjectName(QStringLiteral("editor"));
  TZiVAD& Cad = *FCad;
  Cad.SetPageStyle(TPageStyle::A4);
  // The surface writes its read-outs into these two label objects; their OnChange handlers below
  // carry the text to the status bar.
  Cad.SetLabelXY(&FLabelXY);
  Cad.SetLabelValue(&FLabelValue);
  // Texts get their lines from a plain dialog.
  Cad.StringsEditor = [this](TStrings& Lines) {
    bool Ok = false;
    const QString Text = QInputDialog::getMultiLineText(this, QStringLiteral("Text"),
                                                        QStringLiteral("Lines:"), QString(), &Ok);
    // Cancel leaves Lines as it was. Accepting an empty text is different: the split yields one
    // empty string, so Lines ends up with a single empty line.
    if (!Ok) return false;
    Lines.Clear();
    for (const QString& L : Text.split('\n')) Lines.Add(L.toStdString());
    return true;
  };
  // File questions, the save question and error boxes go through these three members instead of
  // direct dialog calls, so they can be replaced without touching the code that asks. An empty
  // path from AskFile means the user cancelled.
  AskFile = [this](const QString& Caption, const QString& Filter, bool ForSaving) {
    return ForSaving ? QFileDialog::getSaveFileName(this, Caption, QString(), Filter)
                     : QFileDialog::getOpenFileName(this, Caption, QString(), Filter);
  };
  AskSave = [this](const QString& Text) {
    return QMessageBox::question(this, QStringLiteral("zv_editor"), Text,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  };
  ShowError = [this](const QString& Text) {
    QMessageBox::warning(this, QStringLiteral("zv_editor"), Text);
  };

  FScroll = new QScrollArea(this);
  FScroll->setBackgroundRole(QPalette::Dark);
  FHost = new platform::QtControlHost(Cad);
  FHost->setObjectName(QStringLiteral("surface"));
  // The scroll area takes ownership of the host here, which is why the host is created without a
  // parent and goes when FScroll is deleted.
  FScroll->setWidget(FHost);
  FScroll->setAlignment(Qt::AlignCenter);
  setCentralWidget(FScroll);

  FXY = new QLabel(this);
  FXY->setObjectName(QStringLiteral("status_xy"));
  FValue = new QLabel(this);
  FValue->setObjectName(QStringLiteral("status_value"));
  FZoomText = new QLabel(this);
  FXY->setMinimumWidth(150);
  statusBar()->addWidget(FXY);
  statusBar()->addWidget(FValue, 1);
  statusBar()->addPermanentWidget(FZoomText);
  FLabelXY.OnChange = [this](TObject*) {
    // The surface writes device pixels; the read-out is in the surface's unit.
    QString Text = QString::fromStdString(FLabelXY.Caption());
    // Strips the first and last character, the brackets, and splits at the comma. At zoom 2,
    // "(200,100)" gives 200 / 2 = 100 and 100 / 2 = 50, which LengthText then turns into text. A
    // caption without exactly two parts is shown unchanged.
    const QStringList Parts = Text.mid(1, Text.size() - 2).split(',');
    if (Parts.size() == 2) {
      const double Z = FCad->Zoom();
      const QString X = QString::fromStdString(FCad->LengthText(Parts[0].toDouble() / Z)).trimmed();
      const QString Y = QString::fromStdString(FCad->LengthText(Parts[1].toDouble() / Z)).trimmed();
      Text = QStringLiteral("X %1   Y %2").arg(X, Y);
    }
    FXY->setText(Text);
  };
  FLabelValue.OnChange = [this](TObject*) { FValue->setText(OneLine(FLabelValue.Caption())); };

  // Every change the mouse makes marks the drawing; new shapes get side anchors.
  Cad.OnShapeAdded = [this](TMyShape*& S, int) {
    // An image shape gets the picture chosen in ChooseTool; until one has been picked it is left
    // as it came.
    if (auto* Image = ShapeCast<TMyImage>(S); Image != nullptr && FImagePicture)
      Image->SetBitmap(FImagePicture.get());
    AddEditorSideAnchors(S);
    MarkDirty();
  };
  Cad.OnShapeDeleted = [this](TMyShape*) { MarkDirty(); };
  // Modified serves as a signal from the surface that the mouse changed something; it is cleared
  // here so that the next release starts fresh.
  Cad.OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
    if (FCad->Modified) {
      FCad->Modified = false;
      for (TMyShape* S : FCad->Selection) {
        // A moved or resized shape needs its side anchors at the new place. Only shapes with
        // exactly four anchors are recomputed, so any other set of anchors survives.
        if (S != nullptr && S->Anchors.size() == 4) AddEditorSideAnchors(S);
      }
      MarkDirty();
    }
    // Runs even when nothing was modified, because a plain click may have changed the selection.
    FProperties->ShowSelection();
  };

  // The order matters: BuildToolBars looks up the actions that BuildMenus named, and EditCommands
  // below needs both the Edit menu and the Edit bar to exist under their object names.
  BuildMenus();
  BuildToolBars();
  BuildPanels();
  // Undo, redo, grouping and z-order join the end of the Edit menu and tool bar.
  auto* Commands = new EditCommands(Cad, *FHost, *findChild<QMenu*>(QStringLiteral("menu_edit")),
                                    *findChild<QToolBar*>(QStringLiteral("bar_edit")), this);
  // Undo and redo may replace the shapes the panels show.
  connect(Commands, &EditCommands::Applied, this, [this] {
    MarkDirty();
    FLayers->Refresh();
    FProperties->ShowSelection();
  });
  // The surface goes back to selecting by itself after a shape is drawn.
  Cad.OnActionToolToSelecting = [this] { FToolActions[TDrawTool::SpSelecting]->setChecked(true); };
  // Needs FRecentMenu, which BuildMenus has created by now.
  FRecent = QSettings(QStringLiteral("ZiVAD"), QStringLiteral("zv_editor"))
                .value(QStringLiteral("recent"))
                .toStringList();
  UpdateRecentMenu();
  // Also gives the host its first size and fills the zoom read-out.
  SetZoom(1.0);
  UpdateTitle();
  resize(1280, 900);
  FHost->setFocus();
}

// Child widgets are normally deleted by the QWidget base destructor, which runs after the members,
// FCad among them, are gone. Deleting them by hand here reverses that. The handlers are cleared
// first so that the surface no longer calls into panels and labels that are being taken down.
EditorWindow::~EditorWindow() {
  // The host widget and the panels go before the surface they show.
  FCad->OnShapeAdded = nullptr;
  FCad->OnShapeDeleted = nullptr;
  FCad->OnMouseUp = nullptr;
  FCad->SetLabelXY(nullptr);
  FCad->SetLabelValue(nullptr);
  delete FScroll;
  FScroll = nullptr;
  delete FLayers;
  FLayers = nullptr;
  delete FProperties;
  FProperties = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Menus and tool bars
// ---------------------------------------------------------------------------------------------

void EditorWindow::BuildMenus() {
  // Creates a menu action whose object name is the handle BuildToolBars uses to find it again, so
  // renaming one here means renaming it there. An empty key leaves the action without a shortcut.
  auto Add = [this](QMenu* M, const QString& Name, const QString& Text, QKeySequence Key,
                    auto&& Fn) {
    QAction* A = M->addAction(Text);
    A->setObjectName(Name);
    if (!Key.isEmpty()) A->setShortcut(Key);
    connect(A, &QAction::triggered, this, Fn);
    return A;
  };

  QMenu* File = menuBar()->addMenu(QStringLiteral("&File"));
  Add(File, "file_new", "&New", QKeySequence::New, [this] { NewDrawing(); });
  Add(File, "file_open", "&Open...", QKeySequence::Open, [this] {
    // Asks about unsaved work before the file dialog; refusing there ends the command with the
    // drawing intact.
    if (!MayDiscard()) return;
    const QString P = AskFile(QStringLiteral("Open drawing"),
                              QStringLiteral("Drawings (*.zvd);;All files (*)"), false);
    if (!P.isEmpty()) OpenFile(P);
  });
  FRecentMenu = File->addMenu(QStringLiteral("Open &recent"));
  Add(File, "file_save", "&Save", QKeySequence::Save, [this] { Save(); });
  Add(File, "file_save_as", "Save &as...", QKeySequence::SaveAs, [this] { SaveAs(); });
  File->addSeparator();
  Add(File, "file_export_png", "Export &PNG...", {}, [this] {
    const QString P = AskFile(QStringLiteral("Export PNG"), QStringLiteral("PNG (*.png)"), true);
    if (P.isEmpty()) return;
    TPngExport O;
    // With something selected only the selection is exported, otherwise the whole drawing.
    O.SelectionOnly = !FCad->Selection.empty();
    ExportPng(P, O);
  });
  Add(File, "file_export_svg", "Export S&VG...", {}, [this] {
    const QString P = AskFile(QStringLiteral("Export SVG"), QStringLiteral("SVG (*.svg)"), true);
    if (!P.isEmpty()) ExportSvg(P);
  });
  Add(File, "file_export_pdf", "Export P&DF...", {}, [this] {
    const QString P = AskFile(QStringLiteral("Export PDF"), QStringLiteral("PDF (*.pdf)"), true);
    if (!P.isEmpty()) ExportPdf(P);
  });
  Add(File, "file_print", "&Print...", QKeySequence::Print, [this] { Print(); });
  File->addSeparator();
  // Goes through closeEvent, so quitting asks about unsaved work just like closing the window
  // does.
  Add(File, "file_quit", "&Quit", QKeySequence::Quit, [this] { close(); });

  QMenu* Edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  Edit->setObjectName(QStringLiteral("menu_edit"));
  Edit->addSeparator();
  Add(Edit, "edit_cut", "Cu&t", QKeySequence::Cut, [this] {
    // Nothing is marked as changed when the cut, or the paste below, reports that it did nothing.
    if (FCad->CutSelection()) SurfaceChanged();
  });
  Add(Edit, "edit_copy", "&Copy", QKeySequence::Copy, [this] { FCad->CopySelection(); });
  Add(Edit, "edit_paste", "&Paste", QKeySequence::Paste, [this] {
    if (FCad->PasteFromClipboard()) SurfaceChanged();
  });
  Add(Edit, "edit_delete", "&Delete", QKeySequence::Delete, [this] {
    FCad->KeyDown(platform::VK_DELETE, {});  // the surface's own Delete: journalled
    SurfaceChanged();
  });
  Add(Edit, "edit_select_all", "Select &all", QKeySequence::SelectAll, [this] {
    // Starts from an empty selection, then adds the shapes without a parent (ParentIndex -1) on
    // visible layers. Children of other shapes, hidden layers and empty slots are passed over.
    FCad->ClearSelection();
    for (const auto& S : FCad->Shapes) {
      if (S && S->ParentIndex == -1 && FCad->IsLayerVisible(S->LayerId)) FCad->SelectShape(S.get());
    }
    FCad->Invalidate();
    FProperties->ShowSelection();
  });

  QMenu* View = menuBar()->addMenu(QStringLiteral("&View"));
  // Zooming in and out are inverse steps, 1.0 to 1.25 and back, except at the limits of SetZoom:
  // from 7.0 the step to 8.75 is cut to 8.0, and zooming out then gives 6.4.
  Add(View, "view_zoom_in", "Zoom &in", QKeySequence::ZoomIn,
      [this] { SetZoom(FCad->Zoom() * 1.25); });
  Add(View, "view_zoom_out", "Zoom &out", QKeySequence::ZoomOut,
      [this] { SetZoom(FCad->Zoom() / 1.25); });
  Add(View, "view_zoom_100", "Zoom &100%", QKeySequence(Qt::CTRL | Qt::Key_0),
      [this] { SetZoom(1.0); });
  Add(View, "view_fit", "&Fit page", {}, [this] { ZoomToFit(); });
  View->addSeparator();
  // The click handler is empty because the work hangs on toggled, which also fires when code
  // changes the check mark. The initial state is read from the surface before that connection is
  // made, so setting it does not write back. The snap actions follow the same pattern.
  QAction* Grid = Add(View, "view_grid", "&Grid", {}, [] {});
  Grid->setCheckable(true);
  Grid->setChecked(FCad->GridOperation().GridShow());
  connect(Grid, &QAction::toggled, this, [this](bool On) {
    FCad->GridOperation().SetGridShow(On);
    FCad->Invalidate();
  });
  QAction* Snap = Add(View, "view_snap", "&Snap to grid", {}, [] {});
  Snap->setCheckable(true);
  Snap->setChecked(FCad->Snap());
  connect(Snap, &QAction::toggled, this, [this](bool On) { FCad->SetSnap(On); });
  QAction* Edges = Add(View, "view_snap_shapes", "Snap to s&hapes", {}, [] {});
  Edges->setCheckable(true);
  Edges->setChecked(FCad->SnapShape());
  connect(Edges, &QAction::toggled, this, [this](bool On) { FCad->SetSnapShape(On); });
  QAction* Steps = Add(View, "view_steps", "Rotate in 15° steps", {}, [] {});
  Steps->setCheckable(true);
  connect(Steps, &QAction::toggled, this,
          [this](bool On) { FCad->SetRotateConstraintDegree(On ? 15 : 0); });

  // Connectors go around every closed shape here; the surface's own default keeps the probing
  // router, so that drawings made elsewhere keep their routes.
  QAction* Around = Add(View, "view_route_around", "&Route connectors around shapes", {}, [] {});
  Around->setCheckable(true);
  // Set directly, since the setChecked below happens before toggled is connected and would not
  // reach the surface.
  FCad->SetLinkRouter(TLinkRouter::lrAvoidObstacles);
  Around->setChecked(true);
  connect(Around, &QAction::toggled, this, [this](bool On) {
    FCad->SetLinkRouter(On ? TLinkRouter::lrAvoidObstacles : TLinkRouter::lrProbing);
    FCad->Invalidate();
  });

  QMenu* ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
  FTools = new QActionGroup(this);
  // Checking one tool unchecks the previous one, so the code elsewhere only ever sets the new
  // tool.
  FTools->setExclusive(true);
  for (const ToolEntry& E : ToolEntries) {
    QAction* A = ToolsMenu->addAction(QString::fromUtf8(E.Caption));
    A->setCheckable(true);
    A->setActionGroup(FTools);
    A->setObjectName(QStringLiteral("tool_") + QString::fromUtf8(E.Caption));
    // A creation tool is offered only when its kind can be made.
    A->setEnabled(!IsCreationTool(E.Tool) || FCad->CreateShapeForTool(E.Tool) != nullptr);
    const TDrawTool T = E.Tool;
    // Connected to triggered rather than toggled: ChooseTool itself calls setChecked, and so does
    // the surface's return to selecting, and neither must start ChooseTool again.
    connect(A, &QAction::triggered, this, [this, T] { ChooseTool(T); });
    FToolActions[E.Tool] = A;
  }
  FToolActions[TDrawTool::SpSelecting]->setChecked(true);
}

void EditorWindow::BuildToolBars() {
  QToolBar* FileBar = addToolBar(QStringLiteral("File"));
  FileBar->setObjectName(QStringLiteral("bar_file"));
  FileBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The names must match those given in BuildMenus; findChild returns null for an unknown one.
  for (const char* Name : {"file_new", "file_open", "file_save", "file_export_pdf", "file_print"})
    FileBar->addAction(findChild<QAction*>(QString::fromUtf8(Name)));
  QToolBar* EditBar = addToolBar(QStringLiteral("Edit"));
  EditBar->setObjectName(QStringLiteral("bar_edit"));
  EditBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* Name : {"edit_cut", "edit_copy", "edit_paste", "edit_delete"})
    EditBar->addAction(findChild<QAction*>(QString::fromUtf8(Name)));
  QToolBar* ViewBar = addToolBar(QStringLiteral("View"));
  ViewBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* Name :
       {"view_zoom_in", "view_zoom_out", "view_zoom_100", "view_fit", "view_grid", "view_snap"})
    ViewBar->addAction(findChild<QAction*>(QString::fromUtf8(Name)));

  addToolBarBreak();
  QToolBar* Tools = addToolBar(QStringLiteral("Tools"));
  Tools->setObjectName(QStringLiteral("bar_tools"));
  Tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The bar shares the menu's action objects, so check marks and enabled states agree in both
  // places.
  for (const ToolEntry& E : ToolEntries) Tools->addAction(FToolActions[E.Tool]);
}

void EditorWindow::BuildPanels() {
  // Both panels get the window itself, and the docks then take them over as their content.
  FLayers = new LayersPanel(*this);
  FProperties = new PropertiesPanel(*this);
  auto* LayersDock = new QDockWidget(QStringLiteral("Layers"), this);
  LayersDock->setObjectName(QStringLiteral("dock_layers"));
  LayersDock->setWidget(FLayers);
  addDockWidget(Qt::RightDockWidgetArea, LayersDock);
  auto* PropsDock = new QDockWidget(QStringLiteral("Properties"), this);
  PropsDock->setObjectName(QStringLiteral("dock_properties"));
  PropsDock->setWidget(FProperties);
  addDockWidget(Qt::RightDockWidgetArea, PropsDock);
}

// ---------------------------------------------------------------------------------------------
// State shown around the page
// ---------------------------------------------------------------------------------------------

void EditorWindow::MarkDirty() {
  // The title only needs rewriting on the step from clean to changed, so later calls during a long
  // edit cost nothing.
  if (FDirty) return;
  FDirty = true;
  UpdateTitle();
}

// For changes made by commands rather than the mouse: besides marking the drawing, it repaints and
// has both panels read the surface again, as shapes they show may be gone.
void EditorWindow::SurfaceChanged() {
  MarkDirty();
  FCad->Invalidate();
  FLayers->Refresh();
  FProperties->ShowSelection();
}

// A changed drawing stored as plan.zvd reads "plan.zvd * - zv_editor"; one without a file name
// reads "Untitled - zv_editor" while unchanged.
void EditorWindow::UpdateTitle() {
  const QString Name =
      FFileName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(FFileName).fileName();
  setWindowTitle(QStringLiteral("%1%2 - zv_editor").arg(Name, FDirty ? QStringLiteral(" *") : ""));
}

// Makes Tool current on the surface and in the menu and bar. The image tool first needs a picture;
// if none is chosen or it cannot be loaded, the previous tool stays in force.
void EditorWindow::ChooseTool(TDrawTool Tool) {
  if (Tool == TDrawTool::SpImage) {
    // The image tool draws the picture the user picks.
    const QString P = AskFile(QStringLiteral("Picture for the image tool"),
                              QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)"), false);
    if (P.isEmpty()) {
      // The click has already checked the image action. The surface still holds the former tool,
      // as SetShapeTool has not been reached, so its action is checked again.
      FToolActions[FCad->ShapeTool()]->setChecked(true);
      return;
    }
    try {
      // Loaded into a separate bitmap first: when LoadFromFile throws, FImagePicture keeps the
      // earlier picture.
      auto Picture = std::make_unique<TBitmap>();
      Picture->LoadFromFile(P.toStdString());
      FImagePicture = std::move(Picture);
    } catch (const platform::Exception& E) {
      ShowError(
          QStringLiteral("Cannot use this picture:\n%1").arg(QString::fromStdString(E.what())));
      FToolActions[FCad->ShapeTool()]->setChecked(true);
      return;
    }
  }
  FCad->SetShapeTool(Tool);
  FToolActions[Tool]->setChecked(true);
  // Clicking a bar or menu can take the focus away; the surface needs it back to receive keys.
  FHost->setFocus();
}

// The single place where the zoom changes. The value is limited to 0.1 to 8.0, the host is resized
// so that the scroll area gets its new extent, and the read-out shows the zoom the surface reports
// rather than the one asked for.
void EditorWindow::SetZoom(double Z) {
  FCad->SetZoom(std::clamp(Z, 0.1, 8.0));
  FHost->adjustSize();
  FZoomText->setText(QStringLiteral("Zoom %1%").arg(qRound(FCad->Zoom() * 100)));
}

// Divides the surface's current size by its zoom to get the size at 100%, then takes the smaller
// of the two ratios so that both directions fit. With a viewport of 800 x 600 and a page of 800 x
// 1000, the room is 796 x 596, the ratios are 0.995 and 0.596, and the zoom becomes 0.596, shown
// as 60%.
void EditorWindow::ZoomToFit() {
  const QSize Room = FScroll->viewport()->size() - QSize(4, 4);
  const double Z = FCad->Zoom();
  const double W = FCad->Width() / Z, H = FCad->Height() / Z;
  // Also keeps the divisions below from dividing by zero.
  if (W <= 0 || H <= 0) return;
  SetZoom(std::min(Room.width() / W, Room.height() / H));
}

// Puts Path at the top of the list and stores the list at once. Removing the absolute path before
// prepending it means that a file opened again moves up instead of appearing twice, even if it was
// given as a relative path.
void EditorWindow::AddRecentFile(const QString& Path) {
  const QString Abs = QFileInfo(Path).absoluteFilePath();
  FRecent.removeAll(Abs);
  FRecent.prepend(Abs);
  while (FRecent.size() > MaxRecent) FRecent.removeLast();
  QSettings(QStringLiteral("ZiVAD"), QStringLiteral("zv_editor"))
      .setValue(QStringLiteral("recent"), FRecent);
  UpdateRecentMenu();
}

// Rebuilds the menu from FRecent. Entries show only the file name, so two files of the same name
// in different folders look alike; the full path travels in the captured copy of P.
void EditorWindow::UpdateRecentMenu() {
  FRecentMenu->clear();
  for (const QString& P : FRecent) {
    connect(FRecentMenu->addAction(QFileInfo(P).fileName()), &QAction::triggered, this, [this, P] {
      if (MayDiscard()) OpenFile(P);
    });
  }
  FRecentMenu->setEnabled(!FRecent.isEmpty());
}

// Runs Work on the calling thread and hands it a function to report progress with. That function
// returns false once the user has pressed Cancel, and it is up to Work to stop then; the result of
// Work is passed back unchanged.
bool EditorWindow::WithProgress(
    const QString& Caption, const std::function<bool(const std::function<bool(int, int)>&)>& Work) {
  QProgressDialog Dialog(Caption, QStringLiteral("Cancel"), 0, 100, this);
  Dialog.setObjectName(QStringLiteral("progress"));
  Dialog.setWindowModality(Qt::WindowModal);
  // Short work finishes before the dialog would show.
  Dialog.setMinimumDuration(400);
  auto Report = [&Dialog](int Done, int Total) {
    // A maximum of 0 would turn the bar into a busy indicator, so the total is at least 1. Done is
    // capped as well: 12 of 10 is shown as 10.
    Dialog.setMaximum(std::max(Total, 1));
    Dialog.setValue(std::min(Done, std::max(Total, 1)));
    // Work holds up the event loop, so without this the dialog would neither repaint nor notice a
    // click on Cancel.
    QApplication::processEvents();
    return !Dialog.wasCanceled();
  };
  const bool Ok = Work(Report);
  Dialog.reset();
  return Ok;
}

void EditorWindow::closeEvent(QCloseEvent* Event) {
  // When MayDiscard says no, ignoring the event keeps the window open with the drawing as it was.
  if (MayDiscard()) {
    Event->accept();
  } else {
    Event->ignore();
  }
}
