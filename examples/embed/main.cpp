// The smallest host: a window with the surface, two shapes joined by a connector, and a click
// on a shape that changes its colour.
#include <QApplication>
#include <QMainWindow>

#include "cad/cad.h"
#include "platform/QtControlHost.h"

using namespace cad;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  TZiVAD Cad;  // outlives the window below, which shows it
  Cad.SetBounds(0, 0, 480, 240);

  // Two shapes, each with an anchor where the connector meets it (device points at zoom 1).
  const auto Add = [&Cad](TDrawTool Tool, const char* Name, Single L, Single R, TMyPoint Anchor) {
    const std::vector<TMyPoint> Box{{L, 80}, {R, 80}, {R, 160}, {L, 160}};
    TMyShape* S = Cad.ShapeByIndex(Cad.IndexOfShapeId(Cad.AddShape(&Cad, Tool, Name, Box, 0, "")));
    S->Anchors.push_back(Anchor);
    S->Brush().SetColor(clWhite);
    return S;
  };
  TMyShape* From = Add(TDrawTool::SpRectangle, "From", 40, 160, {160, 120});
  TMyShape* To = Add(TDrawTool::SpEllipse, "To", 320, 440, {320, 120});

  // The connector: its ends name the shapes and anchors; both shapes list it in LinkLines.
  std::unique_ptr<TMyShape> Owned = std::make_unique<TMyLinkLine>(&Cad);
  TMyLinkLine& Link = *ShapeCast<TMyLinkLine>(Owned.get());
  Link.Points = {From->Anchors[0], To->Anchors[0]};
  Link.ShapeId = Cad.NextShapeId;
  Link.StartShapeIndex = From->ShapeIndex;
  Link.StartAnchor = 0;
  Link.EndShapeIndex = To->ShapeIndex;
  Link.EndAnchor = 0;
  if (Cad.StoreShape(Owned)) {
    From->AddLinkLine(std::uint32_t(Link.ShapeIndex));
    To->AddLinkLine(std::uint32_t(Link.ShapeIndex));
    Cad.UpdateLinkLines(From);  // the ends go to the anchors
  }

  // A click on a shape selects it; the host answers by turning its fill from white to yellow.
  Cad.OnShapeSelected = [&Cad](TMyShape*, TMyShape* Clicked) {
    if (Clicked == nullptr || Clicked->IsLinkLine()) return;
    Clicked->Brush().SetColor(Clicked->Brush().Color() == clWhite ? clYellow : clWhite);
    Cad.Invalidate();
  };

  QMainWindow Window;
  Window.setWindowTitle(QStringLiteral("ZiVAD %1").arg(LibraryVersion()));
  Window.setCentralWidget(new platform::QtControlHost(Cad));
  Window.show();
  return QApplication::exec();
}
