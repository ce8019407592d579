// TMyImage: construction, picture settings and copying of the image shape.
#include <cstring>

#include "cad/ShapeKinds.h"

namespace cad {

TMyImage::TMyImage(TZiVAD* ACAD) : TMyRectangle(ACAD), FBitmap(std::make_unique<TBitmap>()) {
  FTransparent = false;
  FBorder = false;
  FGrayScale = false;
  FBrightness = 0;
  FContrast = 0;
}

void TMyImage::SetBitmap(TBitmap* Value) {
  if (!Value) {
    FBitmap->SetSize(0, 0);
    return;
  }
  Value->SetPixelFormat(TPixelFormat::pf24bit);
  FBitmap->Assign(*Value);
  if (PointCount() != 4) return;
  // The box shows the picture at its pixel size, axis-parallel from point 0.
  const Double Z = Zoom();
  const TMyPoint P0 = Points[0];
  const auto W = Single(FBitmap->Width() / Z);
  const auto H = Single(FBitmap->Height() / Z);
  Points[1] = TMyPoint{P0.X + W, P0.Y};
  Points[2] = TMyPoint{P0.X + W, P0.Y + H};
  Points[3] = TMyPoint{P0.X, P0.Y + H};
}

void TMyImage::SetBrightness(int V) {
  if (V >= -255 && V <= 255) FBrightness = V;
}

void TMyImage::SetContrast(int V) {
  if (V >= -255 && V <= 255) FContrast = V;
}

void TMyImage::SetTransparent(bool V) {
  FTransparent = V;
  FBitmap->SetTransparent(V);
  if (V) FBitmap->SetTransparentMode(TTransparentMode::tmAuto);
}

void TMyImage::AssignShape(const TMyShape& Source) {
  TMyRectangle::AssignShape(Source);
  if (&Source == this || std::strcmp(Source.ClassName(), "TMyImage") != 0) return;
  const auto& I = static_cast<const TMyImage&>(Source);
  FBitmap->Assign(*I.FBitmap);
  FTransparent = I.FTransparent;
  FBorder = I.FBorder;
  FBrightness = I.FBrightness;
  FContrast = I.FContrast;
  FGrayScale = I.FGrayScale;
}

}  // namespace cad
