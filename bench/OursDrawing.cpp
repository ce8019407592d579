#include "OursDrawing.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Workloads.h"
#include "cad/cad.h"

namespace bench {

namespace {

platform::TColor ToColor(Rgb C) { return platform::RGB(C.R, C.G, C.B); }

}  // namespace

OursDrawing::OursDrawing() : FSurface(std::make_unique<cad::TZiVAD>()) {
  FSurface->SetBounds(0, 0, PageWidth, PageHeight);
  if (FSurface->Width() != PageWidth || FSurface->Height() != PageHeight) {
    throw std::runtime_error(
        "the surface did not take the page size: " + std::to_string(FSurface->Width()) + " x " +
        std::to_string(FSurface->Height()));
  }
  // The peer draws no grid; the comparison is about the shapes.
  FSurface->GridOperation().SetGridShow(false);
}

OursDrawing::~OursDrawing() = default;

void OursDrawing::Add(const std::vector<BenchItem>& Items) {
  cad::TZiVAD& S = *FSurface;
  FIds.reserve(FIds.size() + Items.size());
  std::vector<cad::TMyPoint> Corners(4);
  for (const BenchItem& It : Items) {
    S.Pen().SetColor(ToColor(It.Pen));
    S.Pen().SetWidth(It.PenWidth);
    if (It.Filled) {
      S.Brush().SetStyle(platform::TBrushStyle::bsSolid);
      S.Brush().SetColor(ToColor(It.Brush));
    } else {
      S.Brush().SetStyle(platform::TBrushStyle::bsClear);
    }
    // The box's right and bottom edges lie outside, as the canvas draws boxes.
    const auto X1 = cad::Single(It.X), Y1 = cad::Single(It.Y);
    const auto X2 = cad::Single(It.X + It.W), Y2 = cad::Single(It.Y + It.H);
    cad::TDrawTool Tool = cad::TDrawTool::SpRectangle;
    switch (It.Kind) {
      case ItemKind::Rectangle:
      case ItemKind::Ellipse:
        Corners = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
        if (It.Kind == ItemKind::Ellipse) Tool = cad::TDrawTool::SpEllipse;
        break;
      case ItemKind::Line:
        Corners = {{X1, Y1}, {X2, Y2}};
        Tool = cad::TDrawTool::SpLine;
        break;
      case ItemKind::Polygon:
        Corners = {{X1, Y2}, {(X1 + X2) / 2, Y1}, {X2, Y2}};  // AddShape closes it
        Tool = cad::TDrawTool::SpPolygon;
        break;
      case ItemKind::Text:
        Corners = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}};
        Tool = cad::TDrawTool::SpText;
        break;
    }
    const int Id = S.AddShape(&S, Tool, "", Corners, 0, It.Kind == ItemKind::Text ? ItemText : "");
    if (Id < 0) throw std::runtime_error("AddShape refused a shape");
    FIds.push_back(Id);
  }
  // AddShape leaves the last shape selected; the peer shows no selection.
  S.ClearSelection();
}

void OursDrawing::DeleteAll() {
  for (int Id : FIds) {
    if (!FSurface->DeleteShape(Id, true)) throw std::runtime_error("DeleteShape refused a shape");
  }
  FIds.clear();
}

void OursDrawing::DeleteAllAtOnce() {
  if (FSurface->DeleteShapes(FIds, true) != int(FIds.size()))
    throw std::runtime_error("DeleteShapes refused a shape");
  FIds.clear();
}

// The surface takes the page's size at its zoom (a host scrolls it): at another zoom than 1 the
// full repaint is the page-sized view at the top-left corner, as the peer renders it.
void OursDrawing::RepaintAll() {
  if (FSurface->Zoom() == 1)
    FSurface->Repaint();
  else
    FSurface->PaintRect(platform::Rect(0, 0, PageWidth, PageHeight));
}

void OursDrawing::RepaintPart() {
  FSurface->PaintRect(platform::Rect(PartLeft, PartTop, PartLeft + PartSize, PartTop + PartSize));
}

std::size_t OursDrawing::MemoBytes() const {
  return FSurface->BackBitmap ? FSurface->BackBitmap->Canvas().FigureMemoBytes() : 0;
}

double OursDrawing::Ink(int Left, int Top, int Right, int Bottom) const {
  const platform::TBitmap& Front = FSurface->FrontImage();
  // At zoom 0.5 the surface is smaller than the page: what lies outside it counts as white.
  const int Width = Right - Left, Height = Bottom - Top;
  Right = std::min(Right, Front.Width());
  Bottom = std::min(Bottom, Front.Height());
  long Inked = 0;
  for (int Y = Top; Y < Bottom; ++Y) {
    const auto* Row = reinterpret_cast<const platform::TRGBTriple*>(Front.ScanLine(Y));
    for (int X = Left; X < Right; ++X) Inked += (Row[X].R & Row[X].G & Row[X].B) != 0xFF ? 1 : 0;
  }
  return double(Inked) / (double(Width) * double(Height));
}

double OursDrawing::Digest(int Left, int Top, int Right, int Bottom) const {
  const platform::TBitmap& Front = FSurface->FrontImage();
  return PixelDigest(Left, Top, std::min(Right, Front.Width()), std::min(Bottom, Front.Height()),
                     [&](int X, int Y) {
                       const auto& P =
                           reinterpret_cast<const platform::TRGBTriple*>(Front.ScanLine(Y))[X];
                       return std::uint32_t(P.R) << 16 | std::uint32_t(P.G) << 8 | P.B;
                     });
}

// The hit test of hovering: the first shape from the top of the z-order down that is not a
// group member and contains the point.
bool OursDrawing::TopmostAt(BenchPoint P) { return FSurface->TopShapeAt({P.X, P.Y}) != nullptr; }

void OursDrawing::SetZoom(double Factor) { FSurface->SetZoom(Factor); }

void OursDrawing::Drag(std::size_t Item, int Moves, int Step) {
  cad::TZiVAD& S = *FSurface;
  cad::TMyShape* Shape = S.ShapeByIndex(int(Item));
  S.ClearSelection();
  S.SelectShape(Shape);
  const cad::TMyPoint C = Shape->GetZoomedCentre();
  const int X = int(C.X), Y = int(C.Y);
  const platform::TShiftState Down{platform::TShiftStateItem::ssLeft};
  S.MouseDown(platform::TMouseButton::mbLeft, Down, X, Y);
  for (int K = 1; K <= Moves; ++K) S.MouseMove(Down, X + K * Step, Y);
  S.MouseUp(platform::TMouseButton::mbLeft, {}, X + Moves * Step, Y);
  S.Update();
}

std::size_t OursDrawing::Count() const { return std::size_t(FSurface->ShapeCount()); }

int OursMemoryChild(int N) { return MemoryChild<OursDrawing>(N); }

void RegisterOurs() { RegisterSide<OursDrawing>("ours"); }

}  // namespace bench
