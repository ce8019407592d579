// zv_editor: a small drawing program on the surface. A file named on the command line is opened.
// With "--screenshots DIR" it draws a sample, writes two pictures of the window and the sample's
// PDF, SVG and PNG exports into DIR, and ends: for machines without a screen.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "EditorWindow.h"
#include "Panels.h"

using namespace cad;

namespace {

TMyShape* Add(TZiVAD& Cad, TDrawTool Tool, const std::vector<TMyPoint>& Points,
              const String& Text = {}) {
  const int Id = Cad.AddShape(&Cad, Tool, "", Points, 0, Text);
  TMyShape* S = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
  AddEditorSideAnchors(S);
  return S;
}

std::vector<TMyPoint> Box(Single L, Single T, Single R, Single B) {
  return {TMyPoint{L, T}, TMyPoint{R, T}, TMyPoint{R, B}, TMyPoint{L, B}};
}

void DrawSample(TZiVAD& Cad) {
  Cad.SetPageHead("zv_editor sample");
  Cad.SetPageFoot("page 1");
  TMyShape* Tank = Add(Cad, TDrawTool::SpRectangle, Box(80, 80, 300, 220));
  Tank->SetColorBegin(RGB(30, 90, 200));
  Tank->SetColorEnd(RGB(200, 230, 255));
  Tank->SetGradientStyle(TGradientStyle::gsLinearV);
  Tank->Brush().SetStyle(TBrushStyle::bsClear);
  Tank->Pen().SetWidth(3);
  Tank->SetInfo("Tank");
  TMyShape* Pump = Add(Cad, TDrawTool::SpEllipse, Box(420, 100, 560, 200));
  Pump->Brush().SetColor(RGB(255, 220, 120));
  Pump->Pen().SetWidth(2);
  Pump->SetInfo("Pump");
  auto* Pipe = ShapeCast<TMyLine>(Add(Cad, TDrawTool::SpLine, {{300, 150}, {420, 150}}));
  Pipe->SetArrowStyle(TArrowStyle::ALeft);
  Pipe->Pen().SetWidth(2);
  TMyShape* Tri = Add(Cad, TDrawTool::SpPolygon, {{120, 330}, {280, 300}, {220, 450}});
  Tri->Brush().SetColor(RGB(160, 220, 160));
  Tri->SetColorBegin(RGB(40, 160, 60));
  Tri->SetColorEnd(RGB(230, 255, 230));
  Tri->SetGradientStyle(TGradientStyle::gsRadialC);
  Tri->Brush().SetStyle(TBrushStyle::bsClear);
  // An open curve: a brush would fill it closed from its last point to its first.
  Add(Cad, TDrawTool::SpPolyBezier, {{340, 320}, {400, 260}, {460, 420}, {540, 330}})
      ->Brush()
      .SetStyle(TBrushStyle::bsClear);
  Add(Cad, TDrawTool::SpRuleLine, {{80, 520}, {560, 520}});
  Cad.AddLayer("Notes", true);
  Add(Cad, TDrawTool::SpText, Box(360, 420, 620, 470), "Flow: tank to pump");
  Cad.ClearSelection();
  Cad.SelectShape(Tank);
}

// Boxes joined by connectors that go around a shape in their way and hop where they cross.
void DrawConnectorSample(TZiVAD& Cad) {
  TMyShape* A = Add(Cad, TDrawTool::SpRectangle, Box(60, 140, 180, 220));
  TMyShape* B = Add(Cad, TDrawTool::SpRectangle, Box(520, 140, 640, 220));
  TMyShape* Wall = Add(Cad, TDrawTool::SpRectangle, Box(300, 60, 380, 300));
  TMyShape* C = Add(Cad, TDrawTool::SpEllipse, Box(280, 380, 400, 460));
  TMyShape* D = Add(Cad, TDrawTool::SpRectangle, Box(280, 520, 400, 580));
  TMyShape* E = Add(Cad, TDrawTool::SpRectangle, Box(20, 390, 100, 450));
  Wall->Brush().SetColor(RGB(230, 230, 230));
  for (TMyShape* S : {A, B, C, D, E}) S->Brush().SetColor(RGB(255, 236, 170));
  auto Join = [&](TMyShape* From, int FromAnchor, TMyShape* To, int ToAnchor) {
    if (TMyLinkLine* L = Cad.AddLinkLine(From, FromAnchor, To, ToAnchor)) L->Pen().SetWidth(2);
  };
  // Anchors run clockwise from the top: 0 top, 1 right, 2 bottom, 3 left.
  Join(A, 1, B, 3);  // around the wall
  Join(A, 2, D, 3);  // down and across
  Join(C, 1, B, 2);  // up to B
  Join(E, 1, C, 3);  // across the line from A to D: a hop
  Cad.RouteAllLinkLines();
  Cad.ClearSelection();
}

bool Shoot(EditorWindow& W, const QString& File) {
  QApplication::processEvents();
  return W.grab().save(File);
}

int WriteScreenshots(EditorWindow& W, const QString& Dir) {
  if (!QDir().mkpath(Dir)) return 1;
  TZiVAD& Cad = W.Surface();
  DrawSample(Cad);
  W.SurfaceChanged();
  if (!Shoot(W, Dir + "/editor-drawing.png")) return 1;

  // The pump selected at a larger zoom, its properties in the panel.
  W.SetZoom(1.25);
  Cad.ClearSelection();
  Cad.SelectShape(Cad.ShapeByIndex(1));
  W.Properties()->ShowSelection();
  Cad.Invalidate();
  if (!Shoot(W, Dir + "/editor-properties.png")) return 1;
  W.SetZoom(1.0);

  Cad.ClearSelection();
  W.AskFile = nullptr;
  bool Ok = W.ExportPdf(Dir + "/sample.pdf") && W.ExportSvg(Dir + "/sample.svg");
  TPngExport O;
  Ok = Ok && W.ExportPng(Dir + "/sample.png", O);
  Ok = Ok && W.SaveTo(Dir + "/sample.zvd");
  if (!Ok) return 1;

  // A second window: connectors around an obstacle, with hops at a crossing.
  EditorWindow Connectors;
  Connectors.resize(W.size());
  Connectors.show();
  DrawConnectorSample(Connectors.Surface());
  Connectors.SurfaceChanged();
  return Shoot(Connectors, Dir + "/editor-connectors.png") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  EditorWindow Window;
  const QStringList Args = QApplication::arguments();
  if (Args.size() == 3 && Args[1] == QLatin1String("--screenshots")) {
    Window.resize(1280, 900);
    Window.show();
    return WriteScreenshots(Window, Args[2]);
  }
  Window.show();
  if (Args.size() == 2) Window.OpenFile(Args[1]);
  return QApplication::exec();
}
