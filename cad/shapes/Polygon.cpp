// TMyPolyLine and TMyPolygon: chains entered click by click. The polygon keeps its outline closed
// by storing its first point again as its last, fills itself, and measures its area by the pixels
// it covers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cad/ShapeKinds.h"
#include "cad/Surface.h"
#include "surface/SurfacePriv.h"

namespace cad {

// =============================================================================================
// TMyPolyLine
// =============================================================================================

TMyPolyLine::TMyPolyLine(TZiVAD* ACAD) : TMyLine(ACAD) { FArrowStyle = TArrowStyle::ANone; }

bool TMyPolyLine::CreateComplete(TMouseButton, TPoint) {
  const int N = PointCount();
  if (N < 3) return false;
  const TMyPoint A = ZoomedPoint(N - 1), B = ZoomedPoint(N - 2);
  if (A.X != B.X || A.Y != B.Y) return false;
  DeleteMyPoint(N - 1, Points);
  return true;
}

void TMyPolyLine::MakeInfo(String&) {}

// =============================================================================================
// TMyPolygon - construction, creation and nodes
// =============================================================================================

TMyPolygon::TMyPolygon(TZiVAD* ACAD) : TMyPolyLine(ACAD) {}

TMyPoint TMyPolygon::GradientOrigin(const TMyRect& Own) const {
  const TMyPoint Lo{Own.Left, Own.Top}, Hi{Own.Right, Own.Bottom};
  const TMyPoint Corners[4] = {Lo, {Hi.X, Lo.Y}, Hi, {Lo.X, Hi.Y}};
  TMyPoint TopLeft{1e30f, 1e30f};
  for (const TMyPoint& K : Corners) {
    const TMyPoint B = RotatePoint(K, Centre, FAngle);
    TopLeft = {std::min(TopLeft.X, B.X), std::min(TopLeft.Y, B.Y)};
  }
  return TopLeft;
}

bool TMyPolygon::CreateComplete(TMouseButton, TPoint P) {
  const int N = PointCount();
  if (N < 3) return false;
  const Single H = Surface != nullptr ? Surface->HotSize() : 0;
  const auto Near = [&](TMyPoint Z) {
    return std::fabs(Double(Z.X) - P.X) < H && std::fabs(Double(Z.Y) - P.Y) < H;
  };
  // Near the first point, or near the previous click (a double click).
  if (!Near(ZoomedPoint(0)) && !Near(ZoomedPoint(N - 2))) return false;
  Points[std::size_t(N - 1)] = Points[0];
  return true;
}

int TMyPolygon::NodeRemovalCode(int Index) const {
  if (!IsPointIndex(Index, Points)) return -9;
  // Three distinct vertices and the closing copy are the least a polygon keeps.
  if (PointCount() <= 4) return -8;
  return Index == PointCount() - 1 ? -7 : Index;
}

bool TMyPolygon::RemoveNode(int Index) {
  if (NodeRemovalCode(Index) != Index) return false;
  DeleteMyPoint(Index, Points);
  if (Index == 0) Points.back() = Points.front();  // the outline stays closed
  return true;
}

// =============================================================================================
// TMyPolygon - handles and dragging
// =============================================================================================

void TMyPolygon::DrawHotPoints(TCanvas& Canvas) {
  if (Surface == nullptr || !Surface->HotShow()) return;
  for (int i = 0; i + 1 < PointCount(); ++i) DrawHotMark(Canvas, ZoomedPoint(i));
  DrawInfoMark(Canvas, ToZoomed(InfoPos));
}

void TMyPolygon::MoveHotPoint(TMyPoint FromPoint, TMyPoint ToPoint) {
  const int K = HotIndex, N = PointCount();
  if (K < 0 || K >= N) return;
  const Extended DX = Extended(ToPoint.X) - FromPoint.X, DY = Extended(ToPoint.Y) - FromPoint.Y;
  MovePoint(K, DX, DY);
  // The closing copy moves with the first vertex, whichever of the two was grabbed.
  if (N > 1 && K == 0) MovePoint(N - 1, DX, DY);
  if (N > 1 && K == N - 1) MovePoint(0, DX, DY);
}

void TMyPolygon::DrawHotPointMoving(TCanvas& Canvas, TPoint FromPoint, TPoint ToPoint) {
  const int K = HotIndex, N = PointCount();
  if (K < 0 || K >= N) return;
  const auto Moved = [&](int I) {
    const TMyPoint Z = ZoomedPoint(I);
    return RoundPoint({Single(Double(Z.X) + ToPoint.X - FromPoint.X),
                       Single(Double(Z.Y) + ToPoint.Y - FromPoint.Y)});
  };
  const auto Segment = [&](TPoint A, int Fixed) {
    const TPoint B = RoundPoint(ZoomedPoint(Fixed));
    Canvas.MoveTo(A.X, A.Y);
    Canvas.LineTo(B.X, B.Y);
  };
  if (K >= 1) {
    Segment(Moved(K), K - 1);
    if (K == N - 1) Segment(Moved(0), 1);  // the first edge, from the closing copy's twin
  }
  if (K + 1 < N) {
    Segment(Moved(K), K + 1);
    if (K == 0) Segment(Moved(N - 1), N - 2);  // the closing edge
  }
}

// =============================================================================================
// TMyPolygon - drawing and hit test
// =============================================================================================

void TMyPolygon::Draw(TCanvas& Canvas) {
  if (!Points.empty()) {
    PrepareCanvas(Canvas);
    // The surface's buffer is reused between calls: the painter calls this for every polygon.
    TArrPoint Local;
    TArrPoint& Pts = Surface ? detail::ScratchOf(*Surface).Outline : Local;
    Pts.resize(Points.size());
    for (int i = 0; i < PointCount(); ++i) Pts[std::size_t(i)] = RoundPoint(ZoomedPoint(i));
    FillAndStrokePolygon(Canvas, Pts, true, int(Pts.size()));
  }
  DrawInfoText(Canvas);
}

bool TMyPolygon::ContainsPoint(TCanvas&, TPoint P) {
  if (PointCount() < 3) return false;
  TArrPoint Q(Points.size());
  int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  for (int i = 0; i < PointCount(); ++i) {
    const TPoint R = RoundPoint(ZoomedPoint(i));
    Q[std::size_t(i)] = R;
    MinX = i == 0 ? R.X : std::min(MinX, R.X);
    MaxX = i == 0 ? R.X : std::max(MaxX, R.X);
    MinY = i == 0 ? R.Y : std::min(MinY, R.Y);
    MaxY = i == 0 ? R.Y : std::max(MaxY, R.Y);
  }
  // A region holds only pixels within [min, max) of its corners on each axis.
  if (P.X < MinX || P.X >= MaxX || P.Y < MinY || P.Y >= MaxY) return false;
  return TRegion::Polygon(Q, TPolyFillMode::ALTERNATE).Contains(P);
}

// =============================================================================================
// TMyPolygon - area
// =============================================================================================

namespace {

// Whether the segment A-B comes into the box [L, R] x [T, B] (all inclusive).
bool SegmentMeetsBox(TPoint A, TPoint Bp, double L, double T, double R, double B) {
  if (std::max(A.X, Bp.X) < L || std::min(A.X, Bp.X) > R || std::max(A.Y, Bp.Y) < T ||
      std::min(A.Y, Bp.Y) > B)
    return false;
  // Separated when every corner lies strictly on one side of the line.
  const double DX = double(Bp.X) - A.X, DY = double(Bp.Y) - A.Y;
  int Pos = 0, Neg = 0;
  for (const double X : {L, R})
    for (const double Y : {T, B}) {
      const double C = DX * (Y - A.Y) - DY * (X - A.X);
      Pos += C > 0;
      Neg += C < 0;
    }
  return !(Pos == 4 || Neg == 4);
}

// Whether the centre of pixel P lies inside the closed outline Q by alternate fill (an odd number
// of edge crossings to its right). Used away from the edges only, where no rounding rule matters.
bool CentreInside(const TArrPoint& Q, TPoint P) {
  const double X = P.X + 0.5, Y = P.Y + 0.5;
  bool In = false;
  for (std::size_t i = 0; i < Q.size(); ++i) {
    const TPoint A = Q[i], B = Q[(i + 1) % Q.size()];
    if ((A.Y > Y) == (B.Y > Y)) continue;
    const double XCross = A.X + (Y - A.Y) * (double(B.X) - A.X) / (double(B.Y) - A.Y);
    if (XCross > X) In = !In;
  }
  return In;
}

}  // namespace

long long TMyPolygon::CoveredPixels() const {
  if (Points.empty()) return 0;
  // The polygon as drawn at zoom 1 with its box's corner at the origin. The shape itself is not
  // moved: shifting it there and back would not give its points back bit for bit.
  const TMyPoint Min = BoundsCorner(0);
  TArrPoint Q(Points.size());
  for (std::size_t i = 0; i < Points.size(); ++i)
    Q[i] =
        RoundPoint({Single(Extended(Points[i].X) - Min.X), Single(Extended(Points[i].Y) - Min.Y)});
  const int W = Round(BoundsWidth()), H = Round(BoundsHeight());
  if (W <= 0 || H <= 0) return 0;

  // The W x H raster is counted in pieces, so a polygon 100 000 pixels wide costs a tile's memory:
  // a box that no edge comes near is inside or outside as a whole; a box that one does is split
  // in halves down to a tile, which is drawn and counted. The time then grows with the outline's
  // length, not with the area.
  constexpr int Tile = 256;
  TBitmap B;
  B.SetPixelFormat(TPixelFormat::pf24bit);
  B.SetSize(std::min(W, Tile), std::min(H, Tile));
  TCanvas& C = B.Canvas();
  const auto DrawnPixels = [&](int X0, int Y0, int BW, int BH) {
    C.SetOrigin({0, 0});
    C.Brush().SetStyle(TBrushStyle::bsSolid);
    C.Brush().SetColor(clWhite);
    C.FillRect(Rect(0, 0, B.Width(), B.Height()));
    C.SetOrigin({X0, Y0});
    C.Pen().SetColor(clBlack);
    C.Pen().SetStyle(TPenStyle::psSolid);
    C.Pen().SetWidth(1);
    C.Pen().SetMode(TPenMode::pmCopy);
    C.Brush().SetColor(clBlack);
    C.Polygon(Q);
    long long N = 0;
    for (int y = 0; y < BH; ++y) {
      const auto* Row = reinterpret_cast<const TRGBTriple*>(B.ScanLine(y));
      for (int x = 0; x < BW; ++x) N += Row[x].R != 255 || Row[x].G != 255 || Row[x].B != 255;
    }
    return N;
  };
  // Edges is the list of edges (by start index) that come near the box; the polygon call closes
  // the outline whether or not the last point repeats the first.
  const auto CountBox = [&](auto& Self, int X0, int Y0, int BW, int BH,
                            const std::vector<std::size_t>& Edges) -> long long {
    std::vector<std::size_t> Near;
    for (const std::size_t i : Edges)
      if (SegmentMeetsBox(Q[i], Q[(i + 1) % Q.size()], X0 - 2.0, Y0 - 2.0, X0 + BW + 1.0,
                          Y0 + BH + 1.0))
        Near.push_back(i);
    if (Near.empty())
      return CentreInside(Q, {X0 + BW / 2, Y0 + BH / 2}) ? static_cast<long long>(BW) * BH : 0;
    if (BW <= Tile && BH <= Tile) return DrawnPixels(X0, Y0, BW, BH);
    if (BW >= BH) {
      const int Half = BW / 2;
      return Self(Self, X0, Y0, Half, BH, Near) + Self(Self, X0 + Half, Y0, BW - Half, BH, Near);
    }
    const int Half = BH / 2;
    return Self(Self, X0, Y0, BW, Half, Near) + Self(Self, X0, Y0 + Half, BW, BH - Half, Near);
  };
  std::vector<std::size_t> All(Q.size());
  for (std::size_t i = 0; i < All.size(); ++i) All[i] = i;
  return CountBox(CountBox, 0, 0, W, H, All);
}

void TMyPolygon::MakeInfo(String& Text) {
  if (Points.empty() || Surface == nullptr) return;
  Text = Surface->AreaText(Extended(CoveredPixels()));
  SetInfo(Text);
}

}  // namespace cad
