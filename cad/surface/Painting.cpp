// TZiVAD - the painting pipeline: the clip area is rendered into the off-screen bitmap (background
// colour, background bitmap, grid, shapes), copied to the control in one go, then the selection
// marks are drawn and the host's OnPaint runs.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "cad/Surface.h"
#include "surface/FlagGuard.h"
#include "surface/SurfacePriv.h"

namespace cad {

// ---------------------------------------------------------------------------------------------
// TGridObject
// ---------------------------------------------------------------------------------------------

void TGridObject::Assign(const TPersistent& Source) {
  const auto* G = dynamic_cast<const TGridObject*>(&Source);
  if (G == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  SetGridColor(G->GridColor());
  SetGridHeight(G->GridHeight());
  SetGridWidth(G->GridWidth());
  SetGridPenSize(G->GridPenSize());
  SetGridShow(G->GridShow());
  SetGridType(G->GridType());
}

// ---------------------------------------------------------------------------------------------
// TZiVAD - background and grid settings
// ---------------------------------------------------------------------------------------------

void TZiVAD::SetColorOfBackGround(TColor V) {
  if (V == FColorOfBackGround) return;
  FColorOfBackGround = V;
  Invalidate();
}

void TZiVAD::SetBkBitmap(TBitmap* Value) {
  if (Value == nullptr) {
    FBkBitmap->SetSize(0, 0);
  } else {
    // The surface's own bitmap handed back is converted too; only copying it onto itself is
    // skipped.
    Value->SetPixelFormat(TPixelFormat::pf24bit);
    if (Value != FBkBitmap.get()) FBkBitmap->Assign(*Value);
  }
  Invalidate();
}

void TZiVAD::SetBkBitmapMode(TBkBitmapMode V) {
  FBkBitmapMode = V;
  Invalidate();
}

void TZiVAD::SetGridOperation(const TGridObject& V) {
  TGridObject& G = *FGridOperation;
  G.SetGridColor(V.GridColor());
  G.SetGridHeight(V.GridHeight());
  G.SetGridWidth(V.GridWidth());
  G.SetGridPenSize(V.GridPenSize());
  G.SetGridShow(V.GridShow());
  G.SetGridType(V.GridType());
}

void TZiVAD::SetColorOfHot(TColor V) {
  FColorOfHot = V;
  HotMarkColor = V;
}

// ---------------------------------------------------------------------------------------------
// TZiVAD - the pipeline
// ---------------------------------------------------------------------------------------------

void TZiVAD::Paint() {
  if (Busy) return;
  detail::TFlagGuard B(Busy);
  const TRect R = Canvas().ClipRect();
  Render(R);
  if (!BackBitmap->Empty()) {
    TCanvas& Back = BackBitmap->Canvas();
    Canvas().CopyRect(R, Back, Rect(0, 0, Back.Width(), Back.Height()));
  }
  DrawHotMarks();
  DrawPreviewAfterPaint();
  // The lit anchor stays lit over the repainted area (its square is switched off by drawing it
  // again).
  if (LitAnchorShape && LitAnchorIndex >= 0 && LitAnchorIndex < LitAnchorShape->AnchorCount())
    LitAnchorShape->DrawAnchorHighlight(Canvas(), LitAnchorShape->ZoomedAnchor(LitAnchorIndex));
  if (!ComponentState().Contains(TComponentStateItem::csDesigning) && OnPaint) OnPaint(this);
}

void TZiVAD::Render(const TRect& R) {
  const int W = std::max(0, R.Right - R.Left);
  const int H = std::max(0, R.Bottom - R.Top);
  // On a high-density screen the back bitmap has the control's device pixels, so that the
  // shapes are drawn at that resolution and copied one to one.
  const int Scale = Canvas().DeviceScale();
  BackBitmap->SetSize(W * Scale, H * Scale);
  if (W == 0 || H == 0) return;
  TCanvas& C = BackBitmap->Canvas();
  C.SetDeviceScale(Scale);
  C.SelectClipRgn(nullptr);
  C.Brush().SetColor(FColorOfBackGround);
  C.Brush().SetStyle(TBrushStyle::bsSolid);
  C.FillRect(Rect(0, 0, W, H));
  DrawBackgroundBitmap(*BackBitmap, -R.Left, -R.Top, false);
  DrawGrid(*BackBitmap, R);
  DrawShapes(C, R);
}

void TZiVAD::DrawBackgroundBitmap(TBitmap& Target, int X0, int Y0, bool UseBitmapSize) {
  const TBitmap& Bk = *FBkBitmap;
  const int w = Bk.Width(), h = Bk.Height();
  if (w <= 0 || h < 1) return;
  TCanvas& C = Target.Canvas();
  switch (FBkBitmapMode) {
    case TBkBitmapMode::LeftTop:
      C.Draw(X0, Y0, Bk);
      break;
    case TBkBitmapMode::Center:
      C.Draw(X0 + (Width() - w) / 2, Y0 + (Height() - h) / 2, Bk);
      break;
    case TBkBitmapMode::Stretch:
      C.StretchDraw(Rect(X0, Y0, X0 + Width(), Y0 + Height()), Bk);
      break;
    case TBkBitmapMode::Tiled: {
      const int TW = UseBitmapSize ? Target.Canvas().Width() : Width();
      const int TH = UseBitmapSize ? Target.Canvas().Height() : Height();
      for (int i = 0; i <= TW / w; ++i) {
        const int X = X0 + i * w;
        // Tiles beyond the target would be clipped anyway.
        if (X >= Target.Width() || X + w <= 0) continue;
        for (int j = 0; j <= TH / h; ++j) {
          const int Y = Y0 + j * h;
          if (Y >= Target.Height() || Y + h <= 0) continue;
          C.Draw(X, Y, Bk);
        }
      }
      break;
    }
  }
}

void TZiVAD::DrawGrid(TBitmap& Target, const TRect& R) {
  const TGridObject& G = *FGridOperation;
  const double gw = G.GridWidth(), gh = G.GridHeight();
  if (G.GridType() == TGridType::gNone || !G.GridShow()) return;
  // The setters take only finite positive spacings, so every step advances.
  assert(gw > 0 && gh > 0 && std::isfinite(gw) && std::isfinite(gh));
  // Grid positions stay on whole multiples of the spacing in control coordinates, whatever R is.
  const double OffX = R.Left - Round(R.Left / gw) * gw;
  const double OffY = R.Top - Round(R.Top / gh) * gh;
  const int TW = Target.Canvas().Width(), TH = Target.Canvas().Height();
  // Below one pixel of spacing every column (row) from the first on is hit; stepping by whole
  // pixels then gives the same picture without an unbounded number of steps.
  const double StepX = std::max(gw, 1.0), StepY = std::max(gh, 1.0);
  const double FirstX = -OffX, FirstY = -OffY;
  TCanvas& C = Target.Canvas();
  C.Pen().SetStyle(TPenStyle::psSolid);
  C.Pen().SetWidth(G.GridPenSize());
  C.Pen().SetColor(G.GridColor());
  C.Pen().SetMode(TPenMode::pmCopy);
  if (G.GridType() == TGridType::gPixel) {
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.Brush().SetColor(G.GridColor());
    const double P = G.GridPenSize();
    for (long i = 0;; ++i) {
      const double X = FirstX + double(i) * StepX;
      if (X > TW) break;
      for (long j = 0;; ++j) {
        const double Y = FirstY + double(j) * StepY;
        if (Y > TH) break;
        C.Rectangle(Round(X - P), Round(Y - P), Round(X + P), Round(Y + P));
      }
    }
    return;
  }
  for (long i = 0;; ++i) {
    const double X = FirstX + double(i) * StepX;
    if (X > TW) break;
    C.MoveTo(Round(X), 0);
    C.LineTo(Round(X), TH);
  }
  for (long j = 0;; ++j) {
    const double Y = FirstY + double(j) * StepY;
    if (Y > TH) break;
    C.MoveTo(0, Round(Y));
    C.LineTo(TW, Round(Y));
  }
}

void TZiVAD::DrawShapes(TCanvas& Canvas, const TRect& R) {
  PaintList.clear();
  // Connectors are tidied and their crossings gathered once for the whole pass.
  PrepareConnectorsForPaint();
  struct THopScope {
    detail::TSurfaceScratch& W;
    ~THopScope() {
      W.HopSegmentsReady = false;
      W.HopSegments.clear();
    }
  } Hops{detail::ScratchOf(*this)};

  // 1. The shapes that take part: top-level, on a visible layer, and painting into R. The test
  // is by overlap of what the shape paints (its points and anchors and those of its members,
  // grown by pen, marks and arrowheads, and its info text) with R, so that a shape crossing R
  // without a point inside it is painted too. The index keeps those boxes.
  detail::ScratchOf(*this).BoxIndex.PaintCandidates(*this, R, PaintList);
  int LastLayer = std::numeric_limits<int>::min();
  bool LastVisible = false;
  std::size_t Kept = 0;
  for (const std::uint32_t i : PaintList) {
    const int Layer = detail::ScratchOf(*this).BoxIndex.Box(i).LayerId;
    if (Layer != LastLayer) {
      LastLayer = Layer;
      LastVisible = IsLayerVisible(Layer);
    }
    if (LastVisible) PaintList[Kept++] = i;
  }
  PaintList.resize(Kept);
  if (PaintList.empty()) return;

  // 2. The bitmap's canvas takes control coordinates: its origin is the corner of R, so the shapes
  // are drawn and rounded exactly as in a full repaint. The origin is put back however this ends.
  struct TOriginScope {
    TCanvas& C;
    TPoint Old;
    ~TOriginScope() { C.SetOrigin(Old); }
  } Origin{Canvas, Canvas.Origin()};
  Canvas.SetOrigin({Origin.Old.X + R.Left, Origin.Old.Y + R.Top});

  // 3. Draw: an invisible shape hides its members; members are painted before their group.
  {
    detail::TShapeTreeWalk Walk(*this);
    for (const std::uint32_t i : PaintList) {
      Walk.Walk(
          i, [](TMyShape& S) { return S.Visible(); }, [&](TMyShape& S) { S.Draw(Canvas); });
    }
  }

  // 4. Anchor marks of the listed shapes, then of their members.
  if (FHotShow && FShowHotLink) {
    detail::TShapeTreeWalk Walk(*this);
    for (const std::uint32_t i : PaintList) {
      Walk.Walk(
          i,
          [&](TMyShape& S) {
            S.DrawAnchorMarks(Canvas);
            return true;
          },
          [](TMyShape&) {});
    }
  }
}

void TZiVAD::DrawHotMarks() {
  if (!FHotShow) return;
  TCanvas& C = Canvas();
  if (SelectedChild != nullptr) {
    if (SelectedChild->Visible()) SelectedChild->DrawHotPoints(C);
    return;
  }
  for (TMyShape* S : Selection) {
    if (S != nullptr && IsLayerVisible(S->LayerId) && S->Visible()) S->DrawHotPoints(C);
  }
}

}  // namespace cad
