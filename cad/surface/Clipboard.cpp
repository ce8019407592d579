// TZiVAD - copy, cut and paste through the desktop clipboard.
#include <algorithm>
#include <cmath>

#include "cad/Surface.h"
#include "platform/Clipboard.h"
#include "surface/SurfacePriv.h"

namespace cad {

namespace {

// The largest picture offered to other programs; a larger selection goes without one.
constexpr int MaxPictureSide = 4096;

}  // namespace

bool TZiVAD::CopySelection() {
  if (Selection.empty()) return false;
  TMemoryStream Bytes;
  SaveShapesToStream(Selection, Bytes);
  const std::vector<std::uint8_t> Data(Bytes.Memory(), Bytes.Memory() + Bytes.Size());

  // The picture: the selected shapes and their members drawn on white, in z-order.
  std::unique_ptr<TBitmap> Picture;
  const TMyRect R = ShapesDeviceBounds(Selection);
  const double Margin = double(FHotSize) + 8;
  const double W = std::ceil(R.Right - R.Left + 2 * Margin);
  const double H = std::ceil(R.Bottom - R.Top + 2 * Margin);
  if (std::isfinite(W) && std::isfinite(H) && W >= 1 && H >= 1 && W <= MaxPictureSide &&
      H <= MaxPictureSide) {
    Picture = std::make_unique<TBitmap>();
    Picture->SetPixelFormat(TPixelFormat::pf24bit);
    Picture->SetSize(int(W), int(H));
    TCanvas& C = Picture->Canvas();
    C.Brush().SetColor(clWhite);
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.FillRect(TRect{0, 0, int(W), int(H)});
    C.SetOrigin(TPoint{int(std::floor(R.Left - Margin)), int(std::floor(R.Top - Margin))});
    std::vector<bool> Chosen(Shapes.size(), false);
    for (TMyShape* S : Selection)
      detail::WalkShapeTree(
          *this, S, [&](TMyShape& M) { Chosen[std::size_t(M.ShapeIndex)] = true; },
          detail::TNoVisit{});
    for (std::size_t i = 0; i < Shapes.size(); ++i)
      if (Chosen[i]) Shapes[i]->Draw(C);
  }
  platform::Clipboard().SetData(ClipboardFormat, Data, Picture.get());
  return true;
}

bool TZiVAD::CutSelection() {
  if (!CopySelection()) return false;
  // Deleting changes the selection: take the ids first.
  std::vector<int> Ids;
  for (TMyShape* S : Selection) Ids.push_back(S->ShapeId);
  for (int Id : Ids) DeleteShape(Id, true);
  Invalidate();
  return true;
}

bool TZiVAD::PasteFromClipboard() {
  if (!platform::Clipboard().HasFormat(ClipboardFormat)) return false;
  const std::vector<std::uint8_t> Data = platform::Clipboard().GetData(ClipboardFormat);
  TMemoryStream Bytes;
  Bytes.WriteBuffer(Data.data(), Data.size());
  Bytes.SetPosition(0);
  return PasteFromStream(Bytes) > 0;
}

}  // namespace cad
