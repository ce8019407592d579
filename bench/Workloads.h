// The workloads, written once for both sides. A side is a class that holds a drawing:
//   Add(items), DeleteAll(), DeleteAllAtOnce(), RepaintAll(), RepaintPart(), TopmostAt(point) ->
//   found?, Count(), SetZoom(factor), Drag(item, moves, step) (the item selected and dragged by
//   moves mouse moves of step pixels each, then what changed painted), IndexSeconds() (how much of
//   the last Add or DeleteAll went into a spatial index), Ink(area) (share of non-white pixels in
//   the picture: both sides must have drawn alike), Digest(area) (a hash of the area's pixels: a
//   change that must not move a pixel leaves it as it was).
// The bare side (a QPainter loop over the items) has only what the repaint workloads need.
// Building a drawing is outside the timed region except where building is the workload.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Memory.h"
#include "ShapeMix.h"

namespace bench {

// Fixed iteration counts where one iteration has to build a whole drawing first, so that the
// whole run stays within minutes; the others let the library pick with a minimum time.
// FNV-1a over the rows of an area, each pixel given as 0x00RRGGBB by Pixel(X, Y); 32 bits, so
// that the counter (a double) holds it exactly.
template <class PixelAt>
double PixelDigest(int Left, int Top, int Right, int Bottom, PixelAt&& Pixel) {
  std::uint32_t H = 2166136261u;
  for (int Y = Top; Y < Bottom; ++Y) {
    for (int X = Left; X < Right; ++X) {
      const std::uint32_t C = Pixel(X, Y);
      for (int Shift = 0; Shift < 24; Shift += 8) H = (H ^ ((C >> Shift) & 0xFFu)) * 16777619u;
    }
  }
  return double(H);
}

inline int AddIterations(int N) { return N <= 1000 ? 20 : N <= 10000 ? 5 : 2; }
inline int DeleteIterations(int N) { return N <= 1000 ? 10 : N <= 10000 ? 2 : 1; }

// The memory a side keeps for repaints beyond the drawing itself (our canvas's memo of figures),
// where it has such a thing.
template <class Side>
void CountRepaintMemory(benchmark::State& State, const Side& D) {
  if constexpr (requires { D.MemoBytes(); })
    State.counters["memo_kib"] = double(D.MemoBytes()) / 1024;
}

template <class Side>
void FullRepaint(benchmark::State& State, int N) {
  Side D;
  D.Add(MakeItems(N));
  D.RepaintAll();  // the first paint may allocate buffers or build an index
  for (auto _ : State) D.RepaintAll();
  State.counters["shapes"] = double(D.Count());
  State.counters["ink"] = D.Ink(0, 0, PageWidth, PageHeight);
  State.counters["digest"] = D.Digest(0, 0, PageWidth, PageHeight);
  CountRepaintMemory(State, D);
}

template <class Side>
void PartialRepaint(benchmark::State& State, int N) {
  Side D;
  D.Add(MakeItems(N));
  D.RepaintAll();
  for (auto _ : State) D.RepaintPart();
  State.counters["shapes"] = double(D.Count());
  State.counters["ink"] = D.Ink(PartLeft, PartTop, PartLeft + PartSize, PartTop + PartSize);
  State.counters["digest"] = D.Digest(PartLeft, PartTop, PartLeft + PartSize, PartTop + PartSize);
  CountRepaintMemory(State, D);
}

// The full repaint at another zoom: at 0.5 the drawing fills a quarter of the page, at 2 a
// quarter of the drawing fills the page.
template <class Side>
void ZoomRepaint(benchmark::State& State, int N, double Factor) {
  Side D;
  D.Add(MakeItems(N));
  D.SetZoom(Factor);
  D.RepaintAll();
  for (auto _ : State) D.RepaintAll();
  State.counters["shapes"] = double(D.Count());
  State.counters["ink"] = D.Ink(0, 0, PageWidth, PageHeight);
  State.counters["digest"] = D.Digest(0, 0, PageWidth, PageHeight);
  CountRepaintMemory(State, D);
}

// The full repaint with lines, polygons and texts among the rectangles and ellipses.
template <class Side>
void KindsRepaint(benchmark::State& State, int N) {
  Side D;
  D.Add(MakeItems(N, ShapeSeed, true));
  D.RepaintAll();
  for (auto _ : State) D.RepaintAll();
  State.counters["shapes"] = double(D.Count());
  State.counters["ink"] = D.Ink(0, 0, PageWidth, PageHeight);
  State.counters["digest"] = D.Digest(0, 0, PageWidth, PageHeight);
  CountRepaintMemory(State, D);
}

// One shape in the middle of the z-order dragged DragMoves times by DragStep pixels, to the right
// and back on alternate iterations so that it stays on the page; one iteration is one drag.
template <class Side>
void Drag(benchmark::State& State, int N) {
  Side D;
  D.Add(MakeItems(N));
  D.RepaintAll();
  const std::size_t Item = std::size_t(N / 2);
  int Direction = 1;
  for (auto _ : State) {
    D.Drag(Item, DragMoves, Direction * DragStep);
    Direction = -Direction;
  }
  State.counters["shapes"] = double(D.Count());
  State.counters["per_move_us"] =
      benchmark::Counter(double(State.iterations()) * DragMoves,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Side>
void AddShapes(benchmark::State& State, int N) {
  const auto Items = MakeItems(N);
  std::size_t Count = 0;
  double IndexSeconds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto D = std::make_unique<Side>();
    State.ResumeTiming();
    D->Add(Items);
    State.PauseTiming();
    Count = D->Count();
    IndexSeconds += D->IndexSeconds();
    D.reset();
    State.ResumeTiming();
  }
  State.counters["shapes"] = double(Count);
  // Only a side with an index to bring up to date has the figure (an all-zero counter makes the
  // library's coefficient of variation 0 / 0).
  if (IndexSeconds > 0)
    State.counters["index_ms"] = IndexSeconds * 1e3 / double(State.iterations());
}

template <class Side>
void DeleteShapes(benchmark::State& State, int N) {
  const auto Items = MakeItems(N);
  std::size_t Left = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto D = std::make_unique<Side>();
    D->Add(Items);
    State.ResumeTiming();
    D->DeleteAll();
    State.PauseTiming();
    Left = D->Count();
    D.reset();
    State.ResumeTiming();
  }
  if (Left != 0) State.SkipWithError("shapes left after deleting all");
}

// The same, all shapes in one call where the side has one (ours: DeleteShapes, journalled; the
// peer has no batch removal and runs its loop).
template <class Side>
void DeleteShapesBatch(benchmark::State& State, int N) {
  const auto Items = MakeItems(N);
  std::size_t Left = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto D = std::make_unique<Side>();
    D->Add(Items);
    State.ResumeTiming();
    D->DeleteAllAtOnce();
    State.PauseTiming();
    Left = D->Count();
    D.reset();
    State.ResumeTiming();
  }
  if (Left != 0) State.SkipWithError("shapes left after deleting all");
}

template <class Side>
void HitTest(benchmark::State& State, int N) {
  Side D;
  D.Add(MakeItems(N));
  D.RepaintAll();
  const auto Points = MakePoints(HitPointCount);
  int Hits = 0;
  for (auto _ : State) {
    Hits = 0;
    for (const BenchPoint& P : Points) Hits += D.TopmostAt(P) ? 1 : 0;
    benchmark::DoNotOptimize(Hits);
  }
  // How many of the points found a shape: the two sides should be close (they differ only
  // where one side hits an ellipse by its box and the other by its outline).
  State.counters["hits"] = double(Hits);
}

// Builds the drawing in this (child) process and prints what it cost; see Memory.h.
template <class Side>
int MemoryChild(int N) {
  const auto Items = MakeItems(N);
  Side D;
  const MemorySample Before = SampleMemory(true);
  D.Add(Items);
  const MemorySample After = SampleMemory(false);
  PrintMemoryReport(Before, After, D.Count());
  return 0;
}

template <class Side>
void RegisterSide(const std::string& SideName) {
  for (int N : ShapeCounts()) {
    const std::string Tail = "/" + SideName + "/" + std::to_string(N);
    benchmark::RegisterBenchmark(("FullRepaint" + Tail).c_str(), FullRepaint<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("PartialRepaint" + Tail).c_str(), PartialRepaint<Side>, N)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3);
    benchmark::RegisterBenchmark(("AddShapes" + Tail).c_str(), AddShapes<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(AddIterations(N));
    benchmark::RegisterBenchmark(("DeleteShapes" + Tail).c_str(), DeleteShapes<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(DeleteIterations(N));
    benchmark::RegisterBenchmark(("DeleteBatch" + Tail).c_str(), DeleteShapesBatch<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(DeleteIterations(N));
    benchmark::RegisterBenchmark(("HitTest" + Tail).c_str(), HitTest<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3);
    for (const BenchZoom& Z : Zooms())
      benchmark::RegisterBenchmark((std::string("Zoom") + Z.Name + Tail).c_str(), ZoomRepaint<Side>,
                                   N, Z.Factor)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5);
    benchmark::RegisterBenchmark(("Kinds" + Tail).c_str(), KindsRepaint<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("Drag" + Tail).c_str(), Drag<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }
  benchmark::RegisterBenchmark(
      ("PeakMemory/" + SideName + "/" + std::to_string(MemoryShapeCount)).c_str(), MemoryBenchmark,
      SideName, MemoryShapeCount)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}

// The bare QPainter loop: only the repaint workloads.
template <class Side>
void RegisterRepaintOnly(const std::string& SideName) {
  for (int N : ShapeCounts()) {
    const std::string Tail = "/" + SideName + "/" + std::to_string(N);
    benchmark::RegisterBenchmark(("FullRepaint" + Tail).c_str(), FullRepaint<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("PartialRepaint" + Tail).c_str(), PartialRepaint<Side>, N)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.3);
    for (const BenchZoom& Z : Zooms())
      benchmark::RegisterBenchmark((std::string("Zoom") + Z.Name + Tail).c_str(), ZoomRepaint<Side>,
                                   N, Z.Factor)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5);
    benchmark::RegisterBenchmark(("Kinds" + Tail).c_str(), KindsRepaint<Side>, N)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
  }
}

}  // namespace bench
