// Geometric pens: the canvas strokes common figures itself (1-pixel pens with the line walker,
// wide pens from rectangles and corner wedges); the result is compared here with the outline
// of Qt's general stroker, filled by the pixel-centre rule, and with the 1-pixel line walker.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::Ascii;
using testing::FillNoise;
using testing::Pixels;

constexpr int W = 120, H = 90;

struct FigureRow {
  std::string Label;
  std::vector<TPoint> Points;
  bool Closed;
};

// An ellipse as the shapes draw it: 73 rounded points, every 5 degrees, the last on the first.
std::vector<TPoint> EllipsePoints(double CX, double CY, double RX, double RY, double TurnDeg) {
  std::vector<TPoint> P;
  const double T = TurnDeg * M_PI / 180;
  for (int k = 0; k <= 72; ++k) {
    const double A = k * 5 * M_PI / 180, X = RX * std::cos(A), Y = RY * std::sin(A);
    P.push_back({Round(CX + X * std::cos(T) - Y * std::sin(T)),
                 Round(CY + X * std::sin(T) + Y * std::cos(T))});
  }
  return P;
}

std::vector<FigureRow> Figures() {
  return {
      {"rectangle", {{10, 10}, {70, 10}, {70, 60}, {10, 60}, {10, 10}}, true},
      {"small square", {{30, 30}, {33, 30}, {33, 33}, {30, 33}, {30, 30}}, true},
      {"turned rectangle", {{20, 40}, {60, 10}, {90, 50}, {50, 80}, {20, 40}}, true},
      {"ellipse 60x40", EllipsePoints(60, 45, 30, 20, 0), true},
      {"ellipse 10x10", EllipsePoints(20, 20, 5, 5, 0), true},
      {"flat ellipse turned", EllipsePoints(60, 45, 45, 8, 30), true},
      {"closed L shape", {{10, 10}, {40, 10}, {40, 50}, {90, 50}, {90, 75}, {10, 75}}, true},
      {"open right angles", {{10, 80}, {10, 20}, {60, 20}, {60, 70}}, false},
      {"open obtuse and acute", {{5, 60}, {40, 20}, {80, 60}, {110, 15}}, false},
      {"single diagonal", {{15, 70}, {100, 12}}, false},
      {"hairpin", {{10, 30}, {100, 40}, {12, 50}}, false},  // too sharp for the wedges
  };
}

// The stroke outline of Qt's stroker.
QList<QPolygonF> Outline(const FigureRow& F, int Width, Qt::PenCapStyle Cap,
                         Qt::PenJoinStyle Join) {
  QPainterPath Path;
  Path.moveTo(F.Points[0].X + 0.5, F.Points[0].Y + 0.5);
  for (std::size_t i = 1; i < F.Points.size(); ++i)
    Path.lineTo(F.Points[i].X + 0.5, F.Points[i].Y + 0.5);
  if (F.Closed) Path.closeSubpath();
  QPainterPathStroker Stroker;
  Stroker.setWidth(Width);
  Stroker.setCapStyle(Cap);
  Stroker.setJoinStyle(Join);
  Stroker.setMiterLimit(10);
  return Stroker.createStroke(Path).toSubpathPolygons();
}

// Pixels of the outline by their centres and the non-zero rule; edges count from their upper
// end and a crossing at x reaches the pixels whose centre is at x or right of it.
std::vector<bool> Inside(const QList<QPolygonF>& Polys) {
  std::vector<bool> In(std::size_t(W * H));
  for (int Y = 0; Y < H; ++Y) {
    const double YC = Y + 0.5;
    std::vector<std::pair<int, int>> Cross;
    for (const QPolygonF& Poly : Polys) {
      for (qsizetype i = 0; i < Poly.size(); ++i) {
        const QPointF A = Poly[i], B = Poly[(i + 1) % Poly.size()];
        const bool Down = A.y() < B.y();
        const QPointF& Lo = Down ? A : B;
        const QPointF& Hi = Down ? B : A;
        if (!(Lo.y() <= YC && YC < Hi.y())) continue;
        const double X = Lo.x() + (YC - Lo.y()) * (Hi.x() - Lo.x()) / (Hi.y() - Lo.y());
        Cross.emplace_back(int(std::ceil(X - 0.5)), Down ? 1 : -1);
      }
    }
    for (int X = 0; X < W; ++X) {
      int Wind = 0;
      for (const auto& [Start, Dir] : Cross) Wind += Start <= X ? Dir : 0;
      In[std::size_t(Y * W + X)] = Wind != 0;
    }
  }
  return In;
}

void Stroke(TCanvas& C, const FigureRow& F, const TGeometricPen& G) {
  const auto Old = C.SelectGeometricPen(G);
  C.BeginPath();
  C.MoveTo(F.Points[0].X, F.Points[0].Y);
  for (std::size_t i = 1; i < F.Points.size(); ++i) C.LineTo(F.Points[i].X, F.Points[i].Y);
  if (F.Closed) C.CloseFigure();
  C.EndPath();
  C.StrokePath();
  C.RestoreGeometricPen(Old);
}

struct PenRow {
  int Width;
  TPenEndCap Cap;
  TPenJoin Join;
};

std::string Describe(const PenRow& P) {
  return "width " + std::to_string(P.Width) + (P.Cap == TPenEndCap::Square ? " square" : " flat") +
         (P.Join == TPenJoin::Mitre ? " mitre" : " bevel");
}

std::vector<PenRow> Pens() {
  std::vector<PenRow> Rows;
  for (int Width = 1; Width <= 5; ++Width) {
    Rows.push_back({Width, TPenEndCap::Square, TPenJoin::Mitre});
    Rows.push_back({Width, TPenEndCap::Flat, TPenJoin::Bevel});
  }
  return Rows;
}

// Whether the pixel's centre lies on an edge of the outline, where rounding decides.
bool OnOutline(const QList<QPolygonF>& Polys, int X, int Y) {
  const QPointF C(X + 0.5, Y + 0.5);
  for (const QPolygonF& Poly : Polys) {
    for (qsizetype i = 0; i < Poly.size(); ++i) {
      const QPointF A = Poly[i], D = Poly[(i + 1) % Poly.size()] - A;
      const double L2 = QPointF::dotProduct(D, D);
      if (L2 == 0) continue;
      const double T = std::clamp(QPointF::dotProduct(C - A, D) / L2, 0.0, 1.0);
      const QPointF Foot = A + T * D;
      if (std::hypot(C.x() - Foot.x(), C.y() - Foot.y()) < 1e-9) return true;
    }
  }
  return false;
}

// How far the pixel's centre is from the nearest corner of the figure (ends excluded).
double DistanceToCorner(const FigureRow& F, int X, int Y) {
  double Best = 1e9;
  const std::size_t N = F.Points.size();
  for (std::size_t i = F.Closed ? 0 : 1; i < (F.Closed ? N : N - 1); ++i) {
    Best = std::min(Best, std::hypot(F.Points[i].X - X, F.Points[i].Y - Y));
  }
  return Best;
}

TEST(GeometricStroke, MatchesTheStrokedOutlineAndTheLineWalker) {
  for (const FigureRow& F : Figures()) {
    for (const PenRow& P : Pens()) {
      SCOPED_TRACE(F.Label + ", " + Describe(P));
      TGeometricPen G;
      G.Width = P.Width;
      G.Color = clBlack;
      G.EndCap = P.Cap;
      G.Join = P.Join;
      TBitmap Bm;
      Bm.SetSize(W, H);
      TCanvas& C = Bm.Canvas();
      Stroke(C, F, G);

      if (P.Width == 1) {
        // One pixel: exactly the line walker's pixels, the last point of an open figure included.
        TBitmap Ref;
        Ref.SetSize(W, H);
        TCanvas& R = Ref.Canvas();
        R.Brush().SetStyle(TBrushStyle::bsClear);
        if (F.Closed) {
          R.Polygon(F.Points);
        } else {
          R.Polyline(F.Points);
          R.SetPixel(F.Points.back().X, F.Points.back().Y, clBlack);
        }
        ASSERT_EQ(Pixels(Bm), Pixels(Ref)) << "ours:\n"
                                           << Ascii(C, Rect(0, 0, W, H), clBlack) << "walker:\n"
                                           << Ascii(R, Rect(0, 0, W, H), clBlack);
        continue;
      }

      const Qt::PenCapStyle Cap = P.Cap == TPenEndCap::Square ? Qt::SquareCap : Qt::FlatCap;
      const Qt::PenJoinStyle Join = P.Join == TPenJoin::Mitre ? Qt::MiterJoin : Qt::BevelJoin;
      const QList<QPolygonF> Polys = Outline(F, P.Width, Cap, Join);
      const std::vector<bool> Ref = Inside(Polys);
      int Ink = 0, Differ = 0;
      for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
          const bool Ours = C.Pixel(X, Y) == clBlack, Theirs = Ref[std::size_t(Y * W + X)];
          Ink += Theirs;
          // A centre exactly on the outline goes either way by the last bit of the arithmetic.
          if (Ours == Theirs || OnOutline(Polys, X, Y)) continue;
          ++Differ;
          // Otherwise a different pixel may only sit at a corner, within the pen's reach of it.
          EXPECT_LE(DistanceToCorner(F, X, Y), P.Width)
              << "pixel " << X << "," << Y << " ours " << Ours;
        }
      }
      EXPECT_GT(Ink, 0);
      // A few pixels of all the corners together: under one pixel in a hundred of the stroke.
      EXPECT_LE(Differ, Ink / 100 + 2) << Ascii(C, Rect(0, 0, W, H), clBlack);
    }
  }
}

TEST(GeometricStroke, XorTouchesEachPixelOnceAndTheClipCutsEarly) {
  for (const FigureRow& F : Figures()) {
    for (const PenRow& P : Pens()) {
      SCOPED_TRACE(F.Label + ", " + Describe(P));
      TGeometricPen G;
      G.Width = P.Width;
      G.Color = RGB(0x35, 0xC0, 0x7A);
      G.EndCap = P.Cap;
      G.Join = P.Join;

      // Twice in XOR mode restores the picture: no pixel of the stroke is changed twice.
      TBitmap Bm;
      Bm.SetSize(W, H);
      FillNoise(Bm, 7);
      const std::vector<TColor> Before = Pixels(Bm);
      Bm.Canvas().Pen().SetMode(TPenMode::pmXor);
      Stroke(Bm.Canvas(), F, G);
      EXPECT_NE(Pixels(Bm), Before);
      Stroke(Bm.Canvas(), F, G);
      EXPECT_EQ(Pixels(Bm), Before);

      // Clipped to a small area: that area as in the full drawing, nothing outside it.
      TBitmap Full, Part;
      Full.SetSize(W, H);
      Part.SetSize(W, H);
      Stroke(Full.Canvas(), F, G);
      const TRect Area = Rect(25, 15, 58, 41);
      const TRegion Clip = TRegion::Rectangle(Area);
      Part.Canvas().SelectClipRgn(&Clip);
      Stroke(Part.Canvas(), F, G);
      for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
          const TColor Want = PtInRect(Area, {X, Y}) ? Full.Canvas().Pixel(X, Y) : clWhite;
          ASSERT_EQ(Part.Canvas().Pixel(X, Y), Want) << X << "," << Y;
        }
      }
    }
  }
}

TEST(GeometricStroke, OnePixelDashesFollowTheStrokedPattern) {
  // Along a horizontal line the outline's dashes, square caps included, cover whole pixels.
  for (const TPenStyle Style :
       {TPenStyle::psDash, TPenStyle::psDot, TPenStyle::psDashDot, TPenStyle::psDashDotDot}) {
    SCOPED_TRACE(int(Style));
    TBitmap Bm;
    Bm.SetSize(W, 3);
    TGeometricPen G;
    G.Style = Style;
    G.Width = 1;
    const FigureRow F{"line", {{2, 1}, {100, 1}}, false};
    Stroke(Bm.Canvas(), F, G);
    QPainterPath Path;
    Path.moveTo(2.5, 1.5);
    Path.lineTo(100.5, 1.5);
    QPainterPathStroker Stroker;
    Stroker.setWidth(1);
    Stroker.setCapStyle(Qt::SquareCap);
    Stroker.setDashPattern(Style == TPenStyle::psDash      ? Qt::DashLine
                           : Style == TPenStyle::psDot     ? Qt::DotLine
                           : Style == TPenStyle::psDashDot ? Qt::DashDotLine
                                                           : Qt::DashDotDotLine);
    const QPainterPath Outline = Stroker.createStroke(Path);
    std::string Ours, Theirs;
    for (int X = 0; X < W; ++X) {
      Ours += Bm.Canvas().Pixel(X, 1) == clBlack ? '#' : '.';
      // Centres sit between dash ends, never on them, so a point test decides.
      Theirs += Outline.contains(QPointF(X + 0.5, 1.5)) ? '#' : '.';
    }
    EXPECT_EQ(Ours, Theirs);
  }
}

}  // namespace
}  // namespace platform
