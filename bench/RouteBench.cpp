// The routing benchmark: scenes of rectangles and connectors loaded into the surface, laid out
// by the obstacle-avoiding router. Times the first layout of every connector and the re-route
// after the shape with the most connector ends moves by (10, 10); the route quality is reported
// as counters. Scene files are given by path before the benchmark flags; without any, seeded
// random scenes of the shared scenes' sizes are made.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RouteScenes.h"
#include "cad/cad.h"

namespace {

using namespace cad;

int AnchorOf(char Side) {
  switch (Side) {
    case 'L':
      return 0;
    case 'R':
      return 1;
    case 'T':
      return 2;
    default:
      return 3;
  }
}

// The scene on a fresh surface: rectangles with anchors at their side midpoints (L, R, T, B),
// connectors attached to them.
struct TLoaded {
  std::unique_ptr<TZiVAD> Cad = std::make_unique<TZiVAD>();
  std::vector<TMyShape*> Rects;
  std::vector<TMyLinkLine*> Lines;
  int Busiest = 0;  // the shape with the most connector ends
};

std::unique_ptr<TLoaded> Load(const bench::TScene& S) {
  auto L = std::make_unique<TLoaded>();
  TZiVAD& Cad = *L->Cad;
  for (const bench::TSceneRect& R : S.Rects) {
    const Single X0 = Single(R.X), Y0 = Single(R.Y), X1 = Single(R.X + R.W), Y1 = Single(R.Y + R.H);
    const int Id = Cad.AddShape(
        &Cad, TDrawTool::SpRectangle, "",
        {TMyPoint{X0, Y0}, TMyPoint{X1, Y0}, TMyPoint{X1, Y1}, TMyPoint{X0, Y1}}, 0, "");
    TMyShape* Sh = Cad.ShapeByIndex(Cad.IndexOfShapeId(Id));
    Sh->Anchors = {TMyPoint{X0, (Y0 + Y1) / 2}, TMyPoint{X1, (Y0 + Y1) / 2},
                   TMyPoint{(X0 + X1) / 2, Y0}, TMyPoint{(X0 + X1) / 2, Y1}};
    L->Rects.push_back(Sh);
  }
  std::vector<int> Ends(S.Rects.size(), 0);
  for (const bench::TSceneLink& C : S.Links) {
    TMyShape* A = L->Rects[size_t(C.A)];
    TMyShape* B = L->Rects[size_t(C.B)];
    const int AA = AnchorOf(C.SideA), AB = AnchorOf(C.SideB);
    std::unique_ptr<TMyShape> Line = std::make_unique<TMyLinkLine>(&Cad);
    Line->Points = {A->Anchors[size_t(AA)], B->Anchors[size_t(AB)]};
    Line->ShapeId = Cad.NextShapeId;
    Line->ShapeIndex = Cad.ShapeCount();
    auto* Raw = static_cast<TMyLinkLine*>(Line.get());
    if (!Cad.StoreShape(Line)) continue;
    Raw->StartShapeIndex = A->ShapeIndex;
    Raw->StartAnchor = AA;
    Raw->EndShapeIndex = B->ShapeIndex;
    Raw->EndAnchor = AB;
    A->AddLinkLine(std::uint32_t(Raw->ShapeIndex));
    B->AddLinkLine(std::uint32_t(Raw->ShapeIndex));
    L->Lines.push_back(Raw);
    ++Ends[size_t(C.A)];
    ++Ends[size_t(C.B)];
  }
  L->Busiest = int(std::max_element(Ends.begin(), Ends.end()) - Ends.begin());
  return L;
}

struct TQuality {
  double Length = 0;
  double Bends = 0;
  double ObstacleCrossings = 0;
  double ConnectorCrossings = 0;
  double Unroutable = 0;
};

// Measured on the connectors' points as the surface holds them, against the scene's boxes.
TQuality Measure(const bench::TScene& S, const TLoaded& L) {
  TQuality Q;
  struct TSeg {
    int Line;
    double At, Lo, Hi;
  };
  std::vector<TSeg> Hs, Vs;
  for (size_t K = 0; K < L.Lines.size(); ++K) {
    const TMyLinkLine& Ln = *L.Lines[K];
    if (Ln.Unroutable()) ++Q.Unroutable;
    const auto& P = Ln.Points;
    const bench::TSceneLink& C = S.Links[K];
    for (size_t I = 0; I + 1 < P.size(); ++I) {
      const double AX = P[I].X, AY = P[I].Y, BX = P[I + 1].X, BY = P[I + 1].Y;
      Q.Length += std::hypot(BX - AX, BY - AY);
      if (I + 2 < P.size()) {
        const double CX = P[I + 2].X, CY = P[I + 2].Y;
        const double Cross = (BX - AX) * (CY - BY) - (BY - AY) * (CX - BX);
        const double Dot = (BX - AX) * (CX - BX) + (BY - AY) * (CY - BY);
        if (std::abs(Cross) > 1e-6 || Dot < 0) ++Q.Bends;
      }
      for (size_t O = 0; O < S.Rects.size(); ++O) {
        if (int(O) == C.A || int(O) == C.B) continue;
        const bench::TSceneRect& R = S.Rects[O];
        // Segment against the open inside of the box (tolerance for abutting decimals).
        const double L0 = R.X + 1e-3, R0 = R.X + R.W - 1e-3, T0 = R.Y + 1e-3, B0 = R.Y + R.H - 1e-3;
        double T = 0, U = 1;
        const double Dx = BX - AX, Dy = BY - AY;
        bool In = true;
        auto Clip = [&](double Pp, double Qq) {
          if (std::abs(Pp) < 1e-12) return Qq > 0;
          const double V = Qq / Pp;
          if (Pp < 0) {
            if (V > U) return false;
            T = std::max(T, V);
          } else {
            if (V < T) return false;
            U = std::min(U, V);
          }
          return true;
        };
        In = Clip(-Dx, AX - L0) && Clip(Dx, R0 - AX) && Clip(-Dy, AY - T0) && Clip(Dy, B0 - AY) &&
             U > T;
        if (In) ++Q.ObstacleCrossings;
      }
      if (std::abs(AY - BY) < 1e-6 && std::abs(AX - BX) > 1e-6)
        Hs.push_back({int(K), AY, std::min(AX, BX), std::max(AX, BX)});
      else if (std::abs(AX - BX) < 1e-6 && std::abs(AY - BY) > 1e-6)
        Vs.push_back({int(K), AX, std::min(AY, BY), std::max(AY, BY)});
    }
  }
  std::sort(Vs.begin(), Vs.end(), [](const TSeg& A, const TSeg& B) { return A.At < B.At; });
  for (const TSeg& H : Hs) {
    auto It = std::upper_bound(Vs.begin(), Vs.end(), H.Lo + 1e-6,
                               [](double X, const TSeg& V) { return X < V.At; });
    for (; It != Vs.end() && It->At < H.Hi - 1e-6; ++It)
      if (It->Line != H.Line && H.At > It->Lo + 1e-6 && H.At < It->Hi - 1e-6)
        ++Q.ConnectorCrossings;
  }
  return Q;
}

void Report(benchmark::State& St, const TQuality& Q, size_t Connectors) {
  St.counters["connectors"] = double(Connectors);
  St.counters["length"] = Q.Length;
  St.counters["bends"] = Q.Bends;
  St.counters["obstacle_crossings"] = Q.ObstacleCrossings;
  St.counters["connector_crossings"] = Q.ConnectorCrossings;
  St.counters["unroutable"] = Q.Unroutable;
}

void Initial(benchmark::State& St, const bench::TScene* S) {
  std::unique_ptr<TLoaded> L;
  for (auto _ : St) {
    St.PauseTiming();
    L = Load(*S);
    St.ResumeTiming();
    L->Cad->RouteAllLinkLines();
  }
  Report(St, Measure(*S, *L), L->Lines.size());
}

void Reroute(benchmark::State& St, const bench::TScene* S) {
  std::unique_ptr<TLoaded> L;
  double Changed = 0;
  for (auto _ : St) {
    St.PauseTiming();
    L = Load(*S);
    L->Cad->RouteAllLinkLines();
    St.ResumeTiming();
    TMyShape* Moved = L->Rects[size_t(L->Busiest)];
    L->Cad->MoveShapeBy(Moved, 10, 10);
    Changed = L->Cad->RerouteLinkLines();
  }
  St.counters["changed"] = Changed;
  // Quality after the move (against the moved box), to show nothing goes through a shape.
  bench::TScene Moved = *S;
  Moved.Rects[size_t(L->Busiest)].X += 10;
  Moved.Rects[size_t(L->Busiest)].Y += 10;
  const TQuality Q = Measure(Moved, *L);
  St.counters["obstacle_crossings"] = Q.ObstacleCrossings;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int QtArgc = 1;
  QApplication App(QtArgc, argv);
  // Scene files come first; the rest is for the benchmark library.
  std::vector<bench::TScene> Scenes;
  int Rest = 1;
  for (; Rest < argc && std::strncmp(argv[Rest], "--", 2) != 0; ++Rest) {
    try {
      Scenes.push_back(bench::LoadScene(argv[Rest]));
    } catch (const std::exception& E) {
      std::fprintf(stderr, "%s\n", E.what());
      return 1;
    }
  }
  if (Scenes.empty()) {
    for (const auto& [Shapes, Links] : {std::pair{50, 100}, {200, 300}, {1000, 1500}})
      for (bool Near : {true, false})
        Scenes.push_back(bench::GenerateScene(Shapes, Links, Near, 1));
  }
  for (const bench::TScene& S : Scenes) {
    benchmark::RegisterBenchmark(("RouteInitial/" + S.Name).c_str(), Initial, &S)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("RouteReroute/" + S.Name).c_str(), Reroute, &S)
        ->Unit(benchmark::kMillisecond);
  }
  int BenchArgc = argc - Rest + 1;
  std::vector<char*> BenchArgv{argv[0]};
  for (int K = Rest; K < argc; ++K) BenchArgv.push_back(argv[K]);
  benchmark::Initialize(&BenchArgc, BenchArgv.data());
  if (benchmark::ReportUnrecognizedArguments(BenchArgc, BenchArgv.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
