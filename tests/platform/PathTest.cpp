// Paths: recorded figures, flattened curves, strokes with geometric pens.
#include <gtest/gtest.h>

#include <QPointF>

#include <algorithm>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Pictures.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

using testing::Ascii;
using testing::CountInk;

QPointF Cubic(const std::vector<TPoint>& P, double T) {
  const double U = 1 - T;
  const double X =
      U * U * U * P[0].X + 3 * U * U * T * P[1].X + 3 * U * T * T * P[2].X + T * T * T * P[3].X;
  const double Y =
      U * U * U * P[0].Y + 3 * U * U * T * P[1].Y + 3 * U * T * T * P[2].Y + T * T * T * P[3].Y;
  return {X, Y};
}

double DistanceToCurve(const std::vector<TPoint>& Ctl, QPointF P) {
  double Best = 1e9;
  for (int i = 0; i <= 20000; ++i) {
    const QPointF Q = Cubic(Ctl, i / 20000.0);
    Best = std::min(Best, std::hypot(Q.x() - P.x(), Q.y() - P.y()));
  }
  return Best;
}

TEST(Paths, FlattenedBezierVerticesLieOnTheCurve) {
  const std::vector<std::vector<TPoint>> Curves = {
      {{10, 10}, {200, 10}, {10, 150}, {200, 150}},  // an S
      {{0, 0}, {300, 0}, {300, 0}, {300, 300}},      // a sharp bend
      {{50, 50}, {51, 49}, {52, 51}, {53, 50}},      // tiny
  };
  for (const auto& Ctl : Curves) {
    SCOPED_TRACE(Ctl[1].X);
    TBitmap Bm;
    TCanvas& C = Bm.Canvas();
    C.BeginPath();
    C.PolyBezier(Ctl);
    C.EndPath();
    const auto Raw = C.GetPath();
    ASSERT_EQ(Raw.size(), 4u);
    EXPECT_EQ(Raw[0].Type, TPathPointType::MoveTo);
    EXPECT_EQ(Raw[3].Type, TPathPointType::BezierTo);
    C.FlattenPath();
    const auto Flat = C.GetPath();
    ASSERT_GE(Flat.size(), 2u);
    EXPECT_EQ(Flat.front().P, Ctl.front());
    EXPECT_EQ(Flat.back().P, Ctl.back());
    for (std::size_t i = 0; i < Flat.size(); ++i) {
      EXPECT_TRUE(Flat[i].Type == (i == 0 ? TPathPointType::MoveTo : TPathPointType::LineTo));
      // Vertices are whole pixels: within half a diagonal of the exact curve.
      EXPECT_LE(DistanceToCurve(Ctl, QPointF(Flat[i].P.X, Flat[i].P.Y)), 0.71) << "vertex " << i;
      if (i > 0) {
        // The chords follow the curve too.
        const QPointF Mid((Flat[i - 1].P.X + Flat[i].P.X) / 2.0,
                          (Flat[i - 1].P.Y + Flat[i].P.Y) / 2.0);
        EXPECT_LE(DistanceToCurve(Ctl, Mid), 1.0) << "chord " << i;
      }
    }
  }
}

TEST(Paths, RecordsFiguresWithTheirTypesAndDrawsNothingWhileRecording) {
  TBitmap Bm;
  Bm.SetSize(50, 50);
  TCanvas& C = Bm.Canvas();
  C.BeginPath();
  C.MoveTo(5, 5);
  C.LineTo(40, 5);
  C.LineTo(40, 40);
  C.CloseFigure();
  C.Polygon({{10, 20}, {20, 20}, {15, 30}});
  C.LineTo(1, 1);  // starts a figure at the current position
  C.EndPath();
  EXPECT_EQ(CountInk(C, Rect(0, 0, 50, 50), clBlack), 0);
  const auto P = C.GetPath();
  using T = TPathPointType;
  const std::vector<T> Types = {T::MoveTo, T::LineTo, T::LineTo,      T::CloseFigure, T::MoveTo,
                                T::LineTo, T::LineTo, T::CloseFigure, T::MoveTo,      T::LineTo};
  ASSERT_EQ(P.size(), Types.size());
  for (std::size_t i = 0; i < P.size(); ++i) EXPECT_EQ(P[i].Type, Types[i]) << i;
  EXPECT_EQ(P[3].P, Point(5, 5));  // a close goes back to the figure's start
  C.Brush().SetColor(clBlack);
  C.FillPath();
  EXPECT_TRUE(C.GetPath().empty());  // a drawn path is used up
  EXPECT_EQ(C.Pixel(35, 10), clBlack);
  EXPECT_EQ(C.Pixel(15, 24), clBlack);
  EXPECT_EQ(C.Pixel(10, 35), clWhite);
}

TEST(Paths, TextInAPathRecordsClosedGlyphOutlinesAtItsCell) {
  TBitmap Bm;
  Bm.SetSize(120, 60);
  TCanvas& C = Bm.Canvas();
  C.Font().SetSize(24);
  const TPoint Cell = C.TextExtent("HO");
  C.BeginPath();
  C.TextOut(10, 5, "HO");
  C.EndPath();
  EXPECT_EQ(C.PenPos(), Point(10 + Cell.X, 5));
  EXPECT_EQ(CountInk(C, Rect(0, 0, 120, 60), clBlack), 0);  // nothing drawn while recording
  const auto P = C.GetPath();
  ASSERT_FALSE(P.empty());
  int Figures = 0;
  for (const TPathPoint& Q : P) {
    Figures += Q.Type == TPathPointType::CloseFigure;
    // Within the text cell (a pixel of rounding either way).
    EXPECT_GE(Q.P.X, 9);
    EXPECT_LE(Q.P.X, 11 + Cell.X);
    EXPECT_GE(Q.P.Y, 4);
    EXPECT_LE(Q.P.Y, 6 + Cell.Y);
  }
  EXPECT_GE(Figures, 3);  // H, and the outer and inner rings of O
  EXPECT_EQ(P.back().Type, TPathPointType::CloseFigure);
  C.Pen().SetColor(clRed);
  C.StrokePath();
  EXPECT_GT(CountInk(C, Rect(0, 0, 120, 60), clRed), 20);
}

TEST(Paths, FillPathFollowsTheFillMode) {
  TBitmap Bm;
  Bm.SetSize(60, 60);
  TCanvas& C = Bm.Canvas();
  C.Brush().SetColor(clBlack);
  auto Square = [&](int L, int T, int R, int B, bool Clockwise) {
    C.MoveTo(L, T);
    if (Clockwise) {
      C.LineTo(R, T);
      C.LineTo(R, B);
      C.LineTo(L, B);
    } else {
      C.LineTo(L, B);
      C.LineTo(R, B);
      C.LineTo(R, T);
    }
    C.CloseFigure();
  };
  for (const TPolyFillMode M : {TPolyFillMode::ALTERNATE, TPolyFillMode::WINDING}) {
    C.Brush().SetColor(clWhite);
    C.FillRect(Rect(0, 0, 60, 60));
    C.Brush().SetColor(clBlack);
    C.SetPolyFillMode(M);
    C.BeginPath();
    Square(5, 5, 55, 55, true);
    Square(20, 20, 40, 40, true);  // same direction: a hole only by the alternate rule
    C.EndPath();
    C.FillPath();
    EXPECT_EQ(C.Pixel(10, 10), clBlack);
    EXPECT_EQ(C.Pixel(30, 30), M == TPolyFillMode::WINDING ? clBlack : clWhite);
  }
}

TEST(Paths, GeometricPenHasSquareCapsAndMitreJoins) {
  TBitmap Bm;
  Bm.SetSize(60, 60);
  TCanvas& C = Bm.Canvas();
  TGeometricPen G;
  G.Width = 6;
  G.Color = clBlue;
  G.EndCap = TPenEndCap::Square;
  G.Join = TPenJoin::Mitre;
  const auto Old = C.SelectGeometricPen(G);
  EXPECT_FALSE(Old.has_value());
  C.BeginPath();
  C.MoveTo(10, 40);
  C.LineTo(40, 40);
  C.LineTo(40, 10);
  C.EndPath();
  C.StrokePath();
  C.RestoreGeometricPen(Old);
  // Square cap: the stroke goes half the width past the start point (x 10 - 3).
  EXPECT_EQ(Ascii(C, Rect(5, 40, 12, 41), clBlue), "..#####\n");
  // Mitre join: the outer corner is square, filled up to the pixel (40 + 2, 40 + 2).
  EXPECT_EQ(C.Pixel(42, 42), clBlue);
  EXPECT_EQ(C.Pixel(43, 43), clWhite);
  // Width 6 across the horizontal leg: rows 37..42 at x = 25.
  EXPECT_EQ(Ascii(C, Rect(25, 35, 26, 45), clBlue), ".\n.\n#\n#\n#\n#\n#\n#\n.\n.\n");
  // With a bevel join the corner is cut.
  C.Brush().SetColor(clWhite);
  C.FillRect(Rect(0, 0, 60, 60));
  G.Join = TPenJoin::Bevel;
  C.SelectGeometricPen(G);
  C.BeginPath();
  C.MoveTo(10, 40);
  C.LineTo(40, 40);
  C.LineTo(40, 10);
  C.EndPath();
  C.StrokePath();
  EXPECT_EQ(C.Pixel(42, 42), clWhite);
  EXPECT_EQ(C.Pixel(41, 41), clBlue);
  C.RestoreGeometricPen(std::nullopt);
}

// A closed figure's stroke is the union of its segment rectangles and corner wedges; drawn as
// an open figure that runs once more over its first segment, with flat caps, the same pieces
// are stroked one by one. The two agree pixel for pixel, except for the holes the pieces can
// leave where their seams cross a pixel centre, which the closed figure's stroke fills.
TEST(Paths, ClosedWideStrokesEqualTheirPiecesDrawnOpen) {
  struct Case {
    std::string Name;
    std::vector<TPoint> Points;
  };
  auto Ellipse = [](int CX, int CY, double A, double B, double Turn) {
    std::vector<TPoint> P;
    for (int i = 0; i < 72; ++i) {
      const double T = 2 * M_PI * i / 72;
      const double X = A * std::cos(T), Y = B * std::sin(T);
      P.push_back({int(std::lround(CX + X * std::cos(Turn) - Y * std::sin(Turn))),
                   int(std::lround(CY + X * std::sin(Turn) + Y * std::cos(Turn)))});
    }
    return P;
  };
  std::vector<Case> Cases = {
      {"box", {{10, 10}, {70, 10}, {70, 50}, {10, 50}}},
      {"box drawn the other way", {{10, 10}, {10, 50}, {70, 50}, {70, 10}}},
      {"turned box", {{40, 5}, {75, 30}, {50, 65}, {15, 40}}},
      {"hexagon", {{20, 10}, {60, 10}, {75, 35}, {60, 60}, {20, 60}, {5, 35}}},
      {"flat box", {{10, 30}, {70, 30}, {70, 32}, {10, 32}}},
      {"concave", {{10, 10}, {70, 10}, {40, 30}, {70, 60}, {10, 60}}},
      {"ellipse", Ellipse(40, 35, 30, 22, 0)},
      {"small ellipse", Ellipse(40, 35, 6, 4, 0)},
      {"tiny ellipse", Ellipse(40, 35, 2, 2, 0)},
      {"flat ellipse", Ellipse(40, 35, 35, 1.5, 0)},
      {"turned ellipse", Ellipse(40, 35, 33, 12, 0.4)},
  };
  for (int i = 0; i < 24; ++i) {
    // Ellipses and turned boxes of the sizes a drawing has, at every sort of angle.
    const double A = 5 + (i * 7) % 31, B = 5 + (i * 11) % 29, Turn = i * 0.37;
    Cases.push_back({"ellipse " + std::to_string(i), Ellipse(40, 35, A, B, Turn)});
  }
  std::mt19937 Rng(20270102);
  for (int i = 0; i < 24; ++i) {
    // Star-like figures that turn in and out at their corners.
    std::vector<TPoint> P;
    const int N = 6 + i % 10;
    for (int k = 0; k < N; ++k) {
      const double T = 2 * M_PI * k / N, R = 18 + double(Rng() % 14);
      P.push_back({int(std::lround(40 + R * std::cos(T))), int(std::lround(35 + R * std::sin(T)))});
    }
    Cases.push_back({"star " + std::to_string(i), P});
  }
  for (const Case& K : Cases) {
    for (int Width : {2, 3, 4, 7}) {
      for (TPenJoin Join : {TPenJoin::Mitre, TPenJoin::Bevel}) {
        SCOPED_TRACE(K.Name + ", width " + std::to_string(Width) +
                     (Join == TPenJoin::Mitre ? ", mitre" : ", bevel"));
        TGeometricPen G;
        G.Width = Width;
        G.EndCap = TPenEndCap::Flat;
        G.Join = Join;
        // A band of the closed stroke alone, as a partial repaint draws it.
        const TRect Band = Rect(12, 27, 61, 41);
        const TRegion BandRgn = TRegion::Rectangle(Band);
        TBitmap Closed, Open, Banded;
        for (TBitmap* Bm : {&Closed, &Open, &Banded}) {
          Bm->SetSize(80, 70);
          TCanvas& C = Bm->Canvas();
          if (Bm == &Banded) C.SelectClipRgn(&BandRgn);
          C.SelectGeometricPen(G);
          C.BeginPath();
          if (Bm != &Open) {
            C.Polygon(K.Points);
          } else {
            // Repeated points stroke nothing: the run over the first segment must reach a
            // point of its own.
            std::vector<TPoint> Q;
            for (const TPoint& Pt : K.Points) {
              if (Q.empty() || !(Q.back() == Pt)) Q.push_back(Pt);
            }
            while (Q.size() > 1 && Q.back() == Q.front()) Q.pop_back();
            C.MoveTo(Q[0].X, Q[0].Y);
            for (std::size_t i = 1; i < Q.size(); ++i) C.LineTo(Q[i].X, Q[i].Y);
            C.LineTo(Q[0].X, Q[0].Y);
            C.LineTo(Q[1].X, Q[1].Y);
          }
          C.EndPath();
          C.StrokePath();
        }
        auto Ink = [](TBitmap& Bm, int X, int Y) { return Bm.Canvas().Pixel(X, Y) != clWhite; };
        int Other = 0, Inked = 0, BandDiffers = 0;
        for (int Y = 1; Y < 69; ++Y) {
          for (int X = 1; X < 79; ++X) {
            Inked += Ink(Closed, X, Y);
            BandDiffers += Ink(Banded, X, Y) != (PtInRect(Band, {X, Y}) && Ink(Closed, X, Y));
            if (Ink(Closed, X, Y) == Ink(Open, X, Y)) continue;
            // Where the pieces' seams cross a pixel centre exactly (at a corner, or inside a
            // wide stroke) they can leave that pixel out: a hole the closed stroke fills.
            const bool Corner =
                std::find(K.Points.begin(), K.Points.end(), TPoint{X, Y}) != K.Points.end();
            const bool Enclosed = Ink(Open, X - 1, Y) && Ink(Open, X + 1, Y) &&
                                  Ink(Open, X, Y - 1) && Ink(Open, X, Y + 1);
            Other += !(Ink(Closed, X, Y) && (Corner || Enclosed));
          }
        }
        EXPECT_EQ(Other, 0);
        EXPECT_GT(Inked, 0);
        EXPECT_EQ(BandDiffers, 0);
      }
    }
  }
}

// A closed wide stroke covers each of its segment rectangles: small figures whose sharp turns
// put a corner's inner crossing beyond what the rectangles cover once left pixels out inside
// them, and so did sides shorter than a corner's reach next to such turns.
TEST(Paths, AClosedWideStrokeCoversEverySegmentRectangle) {
  struct Case {
    std::vector<TPoint> Points;
    int Width;
    TPenJoin Join;
  };
  std::vector<Case> Cases = {
      {{{73, 76}, {72, 74}, {70, 73}, {75, 70}}, 13, TPenJoin::Bevel},
      {{{73, 76}, {72, 74}, {70, 73}, {75, 70}}, 13, TPenJoin::Mitre},
      {{{60, 60}, {63, 58}, {58, 57}, {66, 52}}, 11, TPenJoin::Bevel},
      {{{50, 50}, {70, 52}, {52, 55}, {71, 60}, {49, 62}}, 7, TPenJoin::Bevel},
      {{{64, 61}, {60, 64}, {65, 65}, {64, 64}, {66, 60}, {67, 61}}, 16, TPenJoin::Bevel},
      {{{67, 61}, {60, 63}, {62, 64}, {66, 70}, {67, 70}}, 13, TPenJoin::Bevel},
      // A side shorter than a gentle corner's reach, next to a right angle.
      {{{60, 61}, {61, 60}, {65, 63}, {67, 63}, {67, 64}, {63, 64}}, 12, TPenJoin::Bevel},
      {{{65, 65}, {64, 67}, {62, 66}, {65, 60}, {67, 61}, {67, 64}, {66, 64}}, 16, TPenJoin::Bevel},
      // A mitre tip exactly on a pixel centre at the top of the inside.
      {{{63, 60}, {70, 60}, {65, 68}, {65, 62}, {61, 65}}, 2, TPenJoin::Mitre},
  };
  // And random small figures with wide pens, where short sides and sharp turns are the rule.
  std::mt19937 Gen(99);
  for (int i = 0; i < 1500; ++i) {
    Case K;
    const int N = 3 + int(Gen() % 6), Spread = 3 + int(Gen() % 12);
    for (int k = 0; k < N; ++k)
      K.Points.push_back({58 + int(Gen() % Spread), 58 + int(Gen() % Spread)});
    K.Width = 3 + int(Gen() % 16);
    K.Join = Gen() % 2 ? TPenJoin::Mitre : TPenJoin::Bevel;
    Cases.push_back(K);
  }
  // How deep C lies inside the convex quadrilateral Q (negative outside).
  auto Depth = [](const QPointF* Q, QPointF C) {
    double Area = 0, D = 1e9;
    for (int i = 0; i < 4; ++i)
      Area += Q[i].x() * Q[(i + 1) % 4].y() - Q[i].y() * Q[(i + 1) % 4].x();
    for (int i = 0; i < 4; ++i) {
      const QPointF A = Q[i], E = Q[(i + 1) % 4] - A;
      const double S =
          (E.x() * (C.y() - A.y()) - E.y() * (C.x() - A.x())) / std::hypot(E.x(), E.y());
      D = std::min(D, Area > 0 ? S : -S);
    }
    return D;
  };
  TBitmap Bm;
  Bm.SetSize(130, 130);
  TCanvas& C = Bm.Canvas();
  for (const Case& K : Cases) {
    std::string Name = "width " + std::to_string(K.Width) +
                       (K.Join == TPenJoin::Bevel ? " bevel" : " mitre") + ":";
    for (const TPoint& P : K.Points) Name += " " + std::to_string(P.X) + "," + std::to_string(P.Y);
    SCOPED_TRACE(Name);
    C.Brush().SetColor(clWhite);
    C.FillRect(Rect(0, 0, 130, 130));
    TGeometricPen G;
    G.Width = K.Width;
    G.EndCap = TPenEndCap::Flat;
    G.Join = K.Join;
    const auto Old = C.SelectGeometricPen(G);
    C.BeginPath();
    C.Polygon(K.Points);
    C.EndPath();
    C.StrokePath();
    C.RestoreGeometricPen(Old);
    const std::size_t N = K.Points.size();
    for (std::size_t k = 0; k < N; ++k) {
      const QPointF A(K.Points[k].X + 0.5, K.Points[k].Y + 0.5);
      const QPointF B(K.Points[(k + 1) % N].X + 0.5, K.Points[(k + 1) % N].Y + 0.5);
      if (A == B) continue;
      const QPointF D = (B - A) / std::hypot(B.x() - A.x(), B.y() - A.y());
      const QPointF Nm(-D.y() * K.Width / 2.0, D.x() * K.Width / 2.0);
      const QPointF Quad[4] = {A + Nm, B + Nm, B - Nm, A - Nm};
      double X0 = 130, Y0 = 130, X1 = 0, Y1 = 0;
      for (const QPointF& Q : Quad) {
        X0 = std::min(X0, Q.x()), Y0 = std::min(Y0, Q.y());
        X1 = std::max(X1, Q.x()), Y1 = std::max(Y1, Q.y());
      }
      for (int Y = std::max(0, int(Y0)); Y <= std::min(129, int(Y1)); ++Y) {
        for (int X = std::max(0, int(X0)); X <= std::min(129, int(X1)); ++X) {
          if (Depth(Quad, QPointF(X + 0.5, Y + 0.5)) > 0.01) {
            ASSERT_EQ(C.Pixel(X, Y), clBlack) << "side " << k << " pixel " << X << "," << Y;
          }
        }
      }
    }
  }
}

// A mitre is at most ten pen widths long (from the inner crossing of its lines to the tip); a
// sharper corner is bevelled, and a figure that turns straight back ends flat there. The
// stroke once ran a sharper corner's mitre out to twenty half widths and cut it off there, and
// a one-pixel nub of a small ellipse at zoom 0.5 grew a spike of ten pen widths.
TEST(Paths, AMitrePastTheLimitIsBevelledAndATurnStraightBackEndsFlat) {
  struct Row {
    const char* Name;
    std::vector<TPoint> Points;
    bool Closed;
    TPoint Probe;
    bool Inked;
  };
  // Hairpins at (100, 80) of 12.7 degrees (a mitre 9.1 widths long, its tip 18 pixels past the
  // corner with this pen) and of 6.4 degrees (18 widths: bevelled).
  const Row Rows[] = {
      {"open, within the limit", {{10, 70}, {100, 80}, {10, 90}}, false, {112, 80}, true},
      {"closed, within the limit", {{10, 70}, {100, 80}, {10, 90}}, true, {112, 80}, true},
      {"open, past the limit", {{10, 75}, {100, 80}, {10, 85}}, false, {103, 80}, false},
      {"closed, past the limit", {{10, 75}, {100, 80}, {10, 85}}, true, {103, 80}, false},
      {"open, straight back", {{10, 80}, {100, 80}, {60, 80}}, false, {103, 80}, false},
      {"closed, a nub straight back",
       {{20, 60}, {100, 60}, {110, 60}, {100, 60}, {100, 100}, {20, 100}},
       true,
       {113, 60},
       false},
      // Sides 18,000 pixels long, almost straight back: their directions' dot product came out
      // a hair below -1, and the inside of the corner ran out to the canvas's edge.
      {"closed, long sides almost straight back",
       {{-18231, 100}, {100, 101}, {-18232, 100}},
       true,
       {104, 101},
       false},
      {"closed, long diagonal sides almost straight back",
       {{-12366, -12370}, {100, 100}, {-12367, -12371}},
       true,
       {104, 104},
       false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    TBitmap Bm;
    Bm.SetSize(200, 160);
    TCanvas& C = Bm.Canvas();
    TGeometricPen G;
    G.Width = 4;
    G.EndCap = TPenEndCap::Flat;
    G.Join = TPenJoin::Mitre;
    const auto Old = C.SelectGeometricPen(G);
    C.BeginPath();
    if (R.Closed) {
      C.Polygon(R.Points);
    } else {
      C.MoveTo(R.Points[0].X, R.Points[0].Y);
      for (std::size_t i = 1; i < R.Points.size(); ++i) C.LineTo(R.Points[i].X, R.Points[i].Y);
    }
    C.EndPath();
    C.StrokePath();
    C.RestoreGeometricPen(Old);
    EXPECT_EQ(C.Pixel(R.Probe.X, R.Probe.Y) != clWhite, R.Inked);
    // Nothing beyond the limit's reach (five widths from the corner) in any case.
    int Far = 0;
    for (int Y = 0; Y < 160; ++Y)
      for (int X = 131; X < 200; ++X) Far += C.Pixel(X, Y) != clWhite;
    EXPECT_EQ(Far, 0);
  }
}

// A clipped stroke (a partial repaint) paints inside its clip what the whole stroke paints
// there: a sharp corner's mitre reaching in from a figure outside the clip, and a path where one
// figure far outside the clip decides how the others are stroked.
TEST(Paths, AClippedStrokeEqualsTheWholeOneInsideTheClip) {
  struct Case {
    const char* Name;
    std::vector<std::vector<TPoint>> Figures;  // closed when the first point is not repeated
    std::vector<bool> Closed;
    TGeometricPen Pen;
    TRect Clip;
  };
  const TGeometricPen Flat4{TPenStyle::psSolid, 4, clBlack, TPenEndCap::Flat, TPenJoin::Mitre};
  const TGeometricPen Square3{TPenStyle::psSolid, 3, clBlack, TPenEndCap::Square, TPenJoin::Mitre};
  const TGeometricPen Flat10{TPenStyle::psSolid, 10, clBlack, TPenEndCap::Flat, TPenJoin::Mitre};
  const Case Cases[] = {
      {"hairpin's mitre",
       {{{10, 70}, {100, 80}, {10, 90}}},
       {true},
       Flat4,
       Rect(104, 60, 160, 110)},
      {"sharp polygon",
       {{{87, 116}, {47, 110}, {64, 124}, {43, 25}, {43, 80}, {20, 88}, {50, 44}, {74, 114}}},
       {true},
       Square3,
       Rect(30, 0, 60, 22)},
      {"a ring's mitre at a 143-degree turn",
       {{{60, 10}, {90, 100}, {120, 10}}},
       {true},
       Flat10,
       Rect(70, 112, 110, 130)},
      {"back and forth",
       {{{112, 53}, {119, 53}, {121, 53}, {113, 53}}},
       {true},
       Flat10,
       Rect(100, 40, 118, 60)},
      {"a far figure decides",
       {{{26, 36}, {74, 36}, {74, 124}, {34, 124}, {34, 112}, {26, 112}},
        {{150, 150}, {159, 152}, {150, 154}}},
       {true, false},
       Flat10,
       Rect(0, 0, 60, 60)},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    const TRegion ClipRgn = TRegion::Rectangle(K.Clip);
    TBitmap Whole, Clipped;
    for (TBitmap* Bm : {&Whole, &Clipped}) {
      Bm->SetSize(160, 160);
      TCanvas& C = Bm->Canvas();
      if (Bm == &Clipped) C.SelectClipRgn(&ClipRgn);
      C.SelectGeometricPen(K.Pen);
      C.BeginPath();
      for (std::size_t f = 0; f < K.Figures.size(); ++f) {
        const std::vector<TPoint>& P = K.Figures[f];
        C.MoveTo(P[0].X, P[0].Y);
        for (std::size_t i = 1; i < P.size(); ++i) C.LineTo(P[i].X, P[i].Y);
        if (K.Closed[f]) C.CloseFigure();
      }
      C.EndPath();
      C.StrokePath();
    }
    int Differ = 0, Inked = 0;
    for (int Y = K.Clip.Top; Y < K.Clip.Bottom; ++Y) {
      for (int X = K.Clip.Left; X < K.Clip.Right; ++X) {
        Differ += Whole.Canvas().Pixel(X, Y) != Clipped.Canvas().Pixel(X, Y);
        Inked += Whole.Canvas().Pixel(X, Y) != clWhite;
      }
    }
    EXPECT_EQ(Differ, 0);
    EXPECT_GT(Inked, 0);
  }
}

TEST(Paths, StrokeAndFillWithTheCanvasPen) {
  TBitmap Bm;
  Bm.SetSize(40, 40);
  TCanvas& C = Bm.Canvas();
  C.Brush().SetColor(clRed);
  C.BeginPath();
  C.Rectangle(5, 5, 25, 25);
  C.EndPath();
  C.StrokeAndFillPath();
  EXPECT_EQ(C.Pixel(5, 5), clBlack);
  EXPECT_EQ(C.Pixel(24, 24), clBlack);
  EXPECT_EQ(C.Pixel(15, 15), clRed);
  EXPECT_EQ(C.Pixel(25, 25), clWhite);
}

}  // namespace
}  // namespace platform
