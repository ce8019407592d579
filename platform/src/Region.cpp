// Regions: sets of device pixels. A polygon region keeps its edges and answers point tests
// with the rasteriser's own arithmetic, so it agrees with the pixels a fill paints.
#include <algorithm>

#include "Internal.h"

namespace platform {

QRegion RegionFromSpans(const raster::Spans& S) {
  // Rows with the same spans as the row above extend its band, which keeps the region small
  // (a rectangle is one rectangle) and in the banded order QRegion expects.
  std::vector<QRect> Rects;
  std::size_t BandStart = 0;  // first rect of the current band
  int BandTop = 0, BandBottom = 0;
  std::size_t i = 0;
  while (i < S.size()) {
    const int Y = S[i].Y;
    std::size_t j = i;
    while (j < S.size() && S[j].Y == Y) ++j;
    bool Same = !Rects.empty() && BandBottom == Y && (Rects.size() - BandStart) == (j - i);
    for (std::size_t k = 0; Same && k < j - i; ++k) {
      const QRect& R = Rects[BandStart + k];
      Same = R.left() == S[i + k].X0 && R.right() + 1 == S[i + k].X1;
    }
    if (Same) {
      ++BandBottom;
      for (std::size_t k = BandStart; k < Rects.size(); ++k) Rects[k].setBottom(BandBottom - 1);
    } else {
      BandStart = Rects.size();
      BandTop = Y;
      BandBottom = Y + 1;
      for (std::size_t k = i; k < j; ++k)
        Rects.emplace_back(S[k].X0, BandTop, S[k].X1 - S[k].X0, 1);
    }
    i = j;
  }
  QRegion R;
  if (!Rects.empty()) R.setRects(Rects.data(), int(Rects.size()));
  return R;
}

const QRegion& TRegion::Impl::Region() const {
  if (!Built) {
    raster::Spans S;
    raster::Rasterize(Edges, Mode, -raster::CoordLimit, raster::CoordLimit, S);
    Pixels = RegionFromSpans(S);
    Built = true;
  }
  return Pixels;
}

TRegion::TRegion() : FImpl(std::make_unique<Impl>()) {}
TRegion::~TRegion() = default;
TRegion::TRegion(const TRegion& O) : FImpl(std::make_unique<Impl>(*O.FImpl)) {}
TRegion& TRegion::operator=(const TRegion& O) {
  if (this != &O) *FImpl = *O.FImpl;
  return *this;
}
TRegion::TRegion(TRegion&& O) noexcept : FImpl(std::make_unique<Impl>()) { FImpl.swap(O.FImpl); }
TRegion& TRegion::operator=(TRegion&& O) noexcept {
  FImpl.swap(O.FImpl);
  return *this;
}

TRegion TRegion::Polygon(const TPoint* Points, int Count, TPolyFillMode Mode) {
  TRegion R;
  if (Points == nullptr || Count < 3) return R;
  R.FImpl->IsPolygon = true;
  R.FImpl->Mode = Mode;
  R.FImpl->Built = false;
  Impl& I = *R.FImpl;
  I.Edges.reserve(std::size_t(Count));
  raster::AddPolygon(I.Edges, Points, Count);
  I.Outline.assign(Points, Points + Count);
  if (!I.Edges.empty()) {
    I.MinX = I.MaxX = I.Edges[0].X0;
    I.MinY = I.Edges[0].Y0;
    I.MaxY = I.Edges[0].Y1;
    for (const raster::Edge& E : I.Edges) {
      // The ends of an edge: X0 at YRef, and DxDy per row from there.
      const double XA = E.X0 + E.DxDy * (E.Y0 - E.YRef), XB = E.X0 + E.DxDy * (E.Y1 - E.YRef);
      I.MinX = std::min({I.MinX, XA, XB});
      I.MaxX = std::max({I.MaxX, XA, XB});
      I.MinY = std::min(I.MinY, E.Y0);
      I.MaxY = std::max(I.MaxY, E.Y1);
    }
  }
  return R;
}

TRegion TRegion::Polygon(const std::vector<TPoint>& Points, TPolyFillMode Mode) {
  return Polygon(Points.data(), int(Points.size()), Mode);
}

TRegion TRegion::Rectangle(const TRect& Rc) {
  TRegion R;
  const TRect N = NormalizeRect(Rc);
  const int L = std::max(N.Left, -raster::CoordLimit), T = std::max(N.Top, -raster::CoordLimit);
  const int Ri = std::min(N.Right, raster::CoordLimit), B = std::min(N.Bottom, raster::CoordLimit);
  if (L < Ri && T < B) R.FImpl->Pixels = QRegion(L, T, Ri - L, B - T);
  return R;
}

TRegion TRegion::Ellipse(const TRect& Rc) {
  TRegion R;
  raster::Spans S;
  raster::EllipseSpans(NormalizeRect(Rc), -raster::CoordLimit, raster::CoordLimit, &S, &S);
  raster::Normalize(S);
  R.FImpl->Pixels = RegionFromSpans(S);
  return R;
}

bool TRegion::Contains(TPoint P) const {
  if (FImpl->IsPolygon) {
    const Impl& I = *FImpl;
    // Outside the edges' box (a pixel beyond, against rounding) no crossing can enclose the centre.
    const double CX = P.X + 0.5, CY = P.Y + 0.5;
    if (I.Edges.empty() || CY < I.MinY || CY >= I.MaxY || CX < I.MinX - 1 || CX > I.MaxX + 1)
      return false;
    return raster::Contains(I.Edges, I.Mode, P.X, P.Y);
  }
  return FImpl->Pixels.contains(QPoint(P.X, P.Y));
}

bool TRegion::IsEmpty() const { return FImpl->Region().isEmpty(); }

TRect TRegion::BoundingRect() const {
  const QRect B = FImpl->Region().boundingRect();
  if (B.isEmpty()) return {};
  return {B.left(), B.top(), B.left() + B.width(), B.top() + B.height()};
}

TRegion TRegion::Intersected(const TRegion& Other) const {
  TRegion R;
  R.FImpl->Pixels = FImpl->Region().intersected(Other.FImpl->Region());
  return R;
}

TRegion TRegion::United(const TRegion& Other) const {
  TRegion R;
  R.FImpl->Pixels = FImpl->Region().united(Other.FImpl->Region());
  return R;
}

void TRegion::Offset(int DX, int DY) {
  if (FImpl->IsPolygon) {
    for (raster::Edge& E : FImpl->Edges) {
      E.X0 += DX;
      E.Y0 += DY;
      E.Y1 += DY;
      E.YRef += DY;
    }
    FImpl->MinX += DX;
    FImpl->MaxX += DX;
    FImpl->MinY += DY;
    FImpl->MaxY += DY;
    for (TPoint& P : FImpl->Outline) P = {P.X + DX, P.Y + DY};
    FImpl->Built = false;  // rebuilt from the moved edges
    return;
  }
  FImpl->Pixels.translate(DX, DY);
}

}  // namespace platform
