// The benchmark program: our surface and Qt's Graphics View on the same generated drawings, and
// a bare QPainter loop over the items for the repaint workloads.
// Run with --zv-memory-child ours|peer N it is instead the child of the memory workload.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "BareDrawing.h"
#include "Memory.h"
#include "OursDrawing.h"
#include "PeerDrawing.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc >= 2 && std::strcmp(argv[1], "--zv-memory-child") == 0)
    return bench::MemoryChildMain(argc, argv);

  int QtArgc = 1;
  QApplication App(QtArgc, argv);
  bench::RegisterOurs();
  bench::RegisterPeer();
  bench::RegisterBare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
