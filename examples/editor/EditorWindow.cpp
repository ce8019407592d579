// The editor's main window.
#include "EditorWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "EditCommands.h"
#include "platform/QtControlHost.h"

using namespace cad;

namespace {

struct ToolEntry {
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

// The measurement read-out comes in two lines; the status bar shows one.
QString OneLine(const String& Text) {
  QString S = QString::fromStdString(Text);
  S.replace('\r', QStringLiteral("   "));
  return S.simplified();
}

}  // namespace

EditorWindow::EditorWindow(QWidget* Parent)
    : QMainWindow(Parent), FCad(std::make_unique<TZiVAD>()) {
  setWindowTitle(QStringLiteral("zv_editor"));
  TZiVAD& Cad = *FCad;
  Cad.SetPageStyle(TPageStyle::A4);
  Cad.SetLabelXY(&FLabelXY);
  Cad.SetLabelValue(&FLabelValue);
  // Texts get their lines from a plain dialog.
  Cad.StringsEditor = [this](TStrings& Lines) {
    bool Ok = false;
    const QString Text = QInputDialog::getMultiLineText(this, QStringLiteral("Text"),
                                                        QStringLiteral("Lines:"), QString(), &Ok);
    if (!Ok) return false;
    Lines.Clear();
    for (const QString& L : Text.split('\n')) Lines.Add(L.toStdString());
    return true;
  };

  FScroll = new QScrollArea(this);
  FScroll->setBackgroundRole(QPalette::Dark);
  FHost = new platform::QtControlHost(Cad);
  FScroll->setWidget(FHost);
  FScroll->setAlignment(Qt::AlignCenter);
  setCentralWidget(FScroll);

  FXY = new QLabel(this);
  FValue = new QLabel(this);
  FZoomText = new QLabel(this);
  FXY->setMinimumWidth(110);
  statusBar()->addWidget(FXY);
  statusBar()->addWidget(FValue, 1);
  statusBar()->addPermanentWidget(FZoomText);
  FLabelXY.OnChange = [this](TObject*) {
    FXY->setText(QString::fromStdString(FLabelXY.Caption()));
  };
  FLabelValue.OnChange = [this](TObject*) { FValue->setText(OneLine(FLabelValue.Caption())); };

  BuildToolBar();
  new EditCommands(Cad, *FHost, *menuBar()->addMenu(QStringLiteral("&Edit")),
                   *addToolBar(QStringLiteral("Edit")), this);
  // The surface goes back to selecting by itself after a shape is drawn.
  Cad.OnActionToolToSelecting = [this] { FToolActions[TDrawTool::SpSelecting]->setChecked(true); };
  SetZoom(1.0);
  resize(1240, 860);
  FHost->setFocus();
}

EditorWindow::~EditorWindow() {
  // The host widget goes before the surface it shows.
  FCad->SetLabelXY(nullptr);
  FCad->SetLabelValue(nullptr);
  delete FScroll;
  FScroll = nullptr;
}

void EditorWindow::BuildToolBar() {
  QToolBar* Tools = addToolBar(QStringLiteral("Tools"));
  Tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FTools = new QActionGroup(this);
  FTools->setExclusive(true);
  for (const ToolEntry& E : ToolEntries) {
    QAction* A = Tools->addAction(QString::fromUtf8(E.Caption));
    A->setCheckable(true);
    A->setActionGroup(FTools);
    A->setObjectName(QStringLiteral("tool_") + QString::fromUtf8(E.Caption));
    // A creation tool is offered only when its kind can be made.
    A->setEnabled(!IsCreationTool(E.Tool) || FCad->CreateShapeForTool(E.Tool) != nullptr);
    const TDrawTool T = E.Tool;
    connect(A, &QAction::triggered, this, [this, T] { ChooseTool(T); });
    FToolActions[E.Tool] = A;
  }
  FToolActions[TDrawTool::SpSelecting]->setChecked(true);

  addToolBarBreak();
  QToolBar* View = addToolBar(QStringLiteral("View"));
  View->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(View->addAction(QStringLiteral("Zoom +")), &QAction::triggered, this,
          [this] { SetZoom(FCad->Zoom() * 1.25); });
  connect(View->addAction(QStringLiteral("Zoom -")), &QAction::triggered, this,
          [this] { SetZoom(FCad->Zoom() / 1.25); });
  connect(View->addAction(QStringLiteral("Fit")), &QAction::triggered, this,
          [this] { ZoomToFit(); });
  QAction* Grid = View->addAction(QStringLiteral("Grid"));
  Grid->setCheckable(true);
  Grid->setChecked(FCad->GridOperation().GridShow());
  connect(Grid, &QAction::toggled, this, [this](bool On) {
    FCad->GridOperation().SetGridShow(On);
    FCad->Invalidate();
  });
  QAction* Snap = View->addAction(QStringLiteral("Snap"));
  Snap->setCheckable(true);
  Snap->setChecked(FCad->Snap());
  connect(Snap, &QAction::toggled, this, [this](bool On) { FCad->SetSnap(On); });
  QAction* Edges = View->addAction(QStringLiteral("Snap to shapes"));
  Edges->setCheckable(true);
  Edges->setChecked(FCad->SnapShape());
  connect(Edges, &QAction::toggled, this, [this](bool On) { FCad->SetSnapShape(On); });
  QAction* Steps = View->addAction(QStringLiteral("15° steps"));
  Steps->setCheckable(true);
  connect(Steps, &QAction::toggled, this,
          [this](bool On) { FCad->SetRotateConstraintDegree(On ? 15 : 0); });
}

void EditorWindow::ChooseTool(TDrawTool Tool) {
  FCad->SetShapeTool(Tool);
  FHost->setFocus();
}

void EditorWindow::SetZoom(double Z) {
  FCad->SetZoom(std::clamp(Z, 0.1, 8.0));
  FHost->adjustSize();
  FZoomText->setText(QStringLiteral("Zoom %1%").arg(qRound(FCad->Zoom() * 100)));
}

void EditorWindow::ZoomToFit() {
  const QSize Room = FScroll->viewport()->size() - QSize(4, 4);
  const double Z = FCad->Zoom();
  const double W = FCad->Width() / Z, H = FCad->Height() / Z;
  if (W <= 0 || H <= 0) return;
  SetZoom(std::min(Room.width() / W, Room.height() / H));
}
