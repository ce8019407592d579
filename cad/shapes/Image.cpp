// TMyImage: a picture shown in a rectangle's box. Every paint passes a copy of the picture through
// grey scale, contrast, brightness and mirroring, stretches it to the box and turns it with the
// shape; the stored picture never changes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "shapes/ShapesPriv.h"

namespace cad {

namespace {

Byte Clamp(int V) { return Byte(std::clamp(V, 0, 255)); }

// Applies F to every channel byte of a 24-bit bitmap.
template <class F>
void ForEachChannel(TBitmap& B, F Channel) {
  if (B.Empty() || B.PixelFormat() != TPixelFormat::pf24bit) return;
  const std::size_t Bytes = std::size_t(B.Width()) * 3;
  for (int y = 0; y < B.Height(); ++y) {
    Byte* Row = B.ScanLine(y);
    for (std::size_t i = 0; i < Bytes; ++i) Row[i] = Channel(Row[i]);
  }
}

}  // namespace

TMyImage::TMyImage(TZiVAD* ACAD) : TMyRectangle(ACAD), FBitmap(std::make_unique<TBitmap>()) {
  FTransparent = false;
  FBorder = false;
  FGrayScale = false;
  FBrightness = 0;
  FContrast = 0;
}

// ---------------------------------------------------------------------------------------------
// TMyImage - settings
// ---------------------------------------------------------------------------------------------

void TMyImage::SetBitmap(const TBitmap* Value) {
  if (!Value) {
    FBitmap->SetSize(0, 0);
    return;
  }
  // The copy is converted, never the caller's picture.
  FBitmap->Assign(*Value);
  FBitmap->SetPixelFormat(TPixelFormat::pf24bit);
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

// ---------------------------------------------------------------------------------------------
// TMyImage - pixel effects
// ---------------------------------------------------------------------------------------------

void TMyImage::GrayScaleBitmap(TBitmap& B, bool Enabled) {
  if (!Enabled || B.Empty() || B.PixelFormat() != TPixelFormat::pf24bit) return;
  for (int y = 0; y < B.Height(); ++y) {
    auto* Row = reinterpret_cast<TRGBTriple*>(B.ScanLine(y));
    for (int x = 0; x < B.Width(); ++x) {
      TRGBTriple& P = Row[x];
      const auto G = Byte((P.R + P.G + P.B) / 3);
      P = {G, G, G};
    }
  }
}

void TMyImage::ContrastBitmap(TBitmap& B, int Amount) {
  if (Amount == 0) return;
  // Channels move away from 127 (toward it for a negative amount), by their distance from it.
  ForEachChannel(B, [Amount](Byte C) {
    const int D = std::abs(127 - int(C)) * Amount / 255;
    return C > 127 ? Clamp(C + D) : Clamp(C - D);
  });
}

void TMyImage::BrightnessBitmap(TBitmap& B, int Amount) {
  if (Amount == 0) return;
  ForEachChannel(B, [Amount](Byte C) { return Clamp(C + Amount); });
}

// ---------------------------------------------------------------------------------------------
// TMyImage - drawing
// ---------------------------------------------------------------------------------------------

void TMyImage::Draw(TCanvas& Canvas) {
  if (PointCount() >= 4) {
    TPoint Q[4];
    for (int i = 0; i < 4; ++i) Q[i] = RoundPoint(ZoomedPoint(i));
    PrepareCanvas(Canvas);
    std::unique_ptr<TBitmap> Turned;
    if (!FBitmap->Empty()) {
      const Double Z = Zoom();
      TBitmap Work;
      Work.Assign(*FBitmap);
      Work.SetPixelFormat(TPixelFormat::pf24bit);
      GrayScaleBitmap(Work, FGrayScale);
      ContrastBitmap(Work, FContrast);
      BrightnessBitmap(Work, FBrightness);
      MirrorBitmap(Work, FIsFlipHorz, FIsFlipVert);
      // Stretched to the box in its own frame and turned with the shape; nullptr when that
      // picture would be too large to make.
      Turned = StretchRotateBitmap(Work, Round(Z * UnrotatedWidth()), Round(Z * UnrotatedHeight()),
                                   -FAngle);
      if (Turned) {
        const TRegion Clip = TRegion::Polygon(Q, 4, TPolyFillMode::WINDING);
        Canvas.SelectClipRgn(&Clip);
        const TMyPoint TopLeft = BoundsCorner(0);
        Canvas.Draw(Round(Z * TopLeft.X), Round(Z * TopLeft.Y), *Turned);
        Canvas.SelectClipRgn(nullptr);
      }
    }
    if (!Turned) {
      // No picture to show: a grey frame with its diagonals.
      Canvas.Pen().SetColor(clGray);
      Canvas.Pen().SetWidth(1);
      DrawQuadOutline(Canvas, Q);
      Canvas.MoveTo(Q[0].X, Q[0].Y);
      Canvas.LineTo(Q[2].X, Q[2].Y);
      Canvas.MoveTo(Q[1].X, Q[1].Y);
      Canvas.LineTo(Q[3].X, Q[3].Y);
    } else if (FBorder) {
      TMyRectangle::Draw(Canvas);
    }
  }
  DrawInfoText(Canvas);
}

}  // namespace cad
