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

namespace {

// Device-pixel extent of what a shape tree paints, for the test against the repaint area.
struct TPaintExtent {
  double MinX = std::numeric_limits<double>::infinity();
  double MinY = std::numeric_limits<double>::infinity();
  double MaxX = -std::numeric_limits<double>::infinity();
  double MaxY = -std::numeric_limits<double>::infinity();
  int PenWidth = 1;
  // Device pixels painted beyond the points (arrowheads, connector hops, outlines laid out from
  // a rounded size), and whether some member paints unbounded by its points.
  double Reach = 0;
  bool Unbounded = false;

  void Add(TMyPoint P) {
    MinX = std::min(MinX, double(P.X));
    MinY = std::min(MinY, double(P.Y));
    MaxX = std::max(MaxX, double(P.X));
    MaxY = std::max(MaxY, double(P.Y));
  }
};

bool BoxMeetsRect(double L, double T, double R, double B, const TRect& Area) {
  return L < Area.Right && R >= Area.Left && T < Area.Bottom && B >= Area.Top;
}

// A generous box around InfoPos for the Info or MultiInfo text, from the character counts and the
// font height (no font work: the test runs for every shape of every paint).
bool InfoTextMeets(const TMyShape& S, double Z, const TRect& Area) {
  if (!S.CaptionShow()) return false;
  std::size_t Chars = S.Info().size();
  int Lines = 1;
  if (Chars == 0) {
    Lines = S.MultiInfo().Count();
    if (Lines == 0) return false;
    for (int i = 0; i < Lines; ++i) Chars = std::max(Chars, S.MultiInfo().Get(i).size());
  }
  double Em = std::abs(double(S.Font().Height())) * Z;
  if (S.LogUse())
    Em =
        std::max({Em, std::abs(double(S.LogHeight())) * Z, 2 * std::abs(double(S.LogWidth())) * Z});
  Em = std::max(Em, 1.0);
  const double HalfW = (double(Chars) * Em * 1.5 + 8) / 2;
  const double HalfH = (double(Lines) * Em * 1.6 + 8) / 2;
  const double CX = double(S.InfoPos.X) * Z, CY = double(S.InfoPos.Y) * Z;
  return BoxMeetsRect(CX - HalfW, CY - HalfH, CX + HalfW, CY + HalfH, Area);
}

}  // namespace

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
    Canvas().CopyRect(R, BackBitmap->Canvas(),
                      Rect(0, 0, BackBitmap->Width(), BackBitmap->Height()));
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
  BackBitmap->SetSize(W, H);
  if (W == 0 || H == 0) return;
  TCanvas& C = BackBitmap->Canvas();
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
      const int TW = UseBitmapSize ? Target.Width() : Width();
      const int TH = UseBitmapSize ? Target.Height() : Height();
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
  const int TW = Target.Width(), TH = Target.Height();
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
  const double Z = FZoom;
  const int N = int(Shapes.size());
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
  // without a point inside it is painted too.
  const double Marks = double(FHotSize) + 4;
  int LastLayer = std::numeric_limits<int>::min();
  bool LastVisible = false;
  {
    detail::TShapeTreeWalk Walk(*this);
    for (int i = 0; i < N; ++i) {
      // The loop is bound by memory latency (every shape and its points live apart on the heap):
      // fetch the shapes a few steps ahead, and the points of those already fetched.
      if (i + 32 < N) __builtin_prefetch(Shapes[i + 32].get());
      if (i + 16 < N && Shapes[i + 16]) __builtin_prefetch(Shapes[i + 16]->Points.data());
      TMyShape* S = Shapes[i].get();
      if (S == nullptr || S->ParentIndex != -1) continue;
      if (S->LayerId != LastLayer) {
        LastLayer = S->LayerId;
        LastVisible = IsLayerVisible(S->LayerId);
      }
      if (!LastVisible) continue;
      TPaintExtent E;
      bool TextMeets = false;
      Walk.Walk(
          std::size_t(i),
          [&](TMyShape& M) {
            for (const TMyPoint& P : M.Points) E.Add(P);
            for (const TMyPoint& P : M.Anchors) E.Add(P);
            E.PenWidth = std::max(E.PenWidth, M.Pen().Width());
            const TPaintReach Own = M.PaintReach(Z);
            E.Reach = std::max(E.Reach, Own.Pixels);
            E.Unbounded = E.Unbounded || Own.Unbounded;
            if (!TextMeets) TextMeets = InfoTextMeets(M, Z, R);
            return true;
          },
          [](TMyShape&) {});
      bool Meets = E.Unbounded || TextMeets;
      if (!Meets && E.MinX <= E.MaxX) {
        // Mitre joins reach up to five pen widths out.
        const double M = 5.0 * E.PenWidth + Marks + E.Reach;
        Meets = BoxMeetsRect(E.MinX * Z - M, E.MinY * Z - M, E.MaxX * Z + M, E.MaxY * Z + M, R);
      }
      if (Meets) PaintList.push_back(std::uint32_t(i));
    }
  }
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
