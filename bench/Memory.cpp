/*
 * Measures what N shapes cost in memory by running the benchmark program again as a child for one
 * side. MemoryBenchmark starts the child and reads its output; MemoryChildMain, inside the child,
 * picks the side to build; SampleMemory and PrintMemoryReport supply the figures and the line that
 * carries them back. The printf and sscanf formats must therefore keep the same names and order.
 */
#include "Memory.h"

#include <QApplication>

#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits.h>
#include <sstream>

namespace bench {

namespace {

// The name must be followed directly by the colon, so a longer field sharing the prefix does not
// match. atoll skips the blanks and stops at the unit: "VmRSS:  1234 kB" gives 1234. An absent
// field gives -1.
long long StatusKiB(const char* Field) {
  std::ifstream In("/proc/self/status");
  std::string Line;
  const std::size_t Len = std::strlen(Field);
  while (std::getline(In, Line)) {
    if (Line.compare(0, Len, Field) == 0 && Line.size() > Len && Line[Len] == ':') {
      return std::atoll(Line.c_str() + Len + 1);
    }
  }
  return -1;
}

long long HeapInUse() {
  const struct mallinfo2 M = mallinfo2();
  return static_cast<long long>(M.uordblks + M.hblkhd);
}

// readlink writes no terminating zero, so the string is built from the returned length; failure
// gives an empty string.
std::string SelfPath() {
  std::array<char, PATH_MAX> Buf{};
  const ssize_t Len = readlink("/proc/self/exe", Buf.data(), Buf.size() - 1);
  return Len > 0 ? std::string(Buf.data(), std::size_t(Len)) : std::string();
}

}  // namespace

MemorySample SampleMemory(bool Before) {
  MemorySample S;
  if (Before) {
    // "5" resets the peak resident set to the current one, so VmHWM later is this run's peak.
    std::ofstream Reset("/proc/self/clear_refs");
    Reset << "5";
    // Closing flushes the "5" to the kernel before the resident set is read.
    Reset.close();
    S.ResidentKiB = StatusKiB("VmRSS");
  } else {
    S.ResidentKiB = StatusKiB("VmHWM");
  }
  S.HeapBytes = HeapInUse();
  return S;
}

void PrintMemoryReport(const MemorySample& Before, const MemorySample& After, std::size_t Count) {
  std::printf("peak_bytes=%lld heap_bytes=%lld count=%zu\n",
              (After.ResidentKiB - Before.ResidentKiB) * 1024, After.HeapBytes - Before.HeapBytes,
              Count);
}

int MemoryChildMain(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s --zv-memory-child ours|peer N\n", argv[0]);
    return 2;
  }
  const std::string Side = argv[2];
  const int N = std::atoi(argv[3]);
  if (N <= 0) {
    std::fprintf(stderr, "shape count must be positive: %s\n", argv[3]);
    return 2;
  }
  // Qt sees the program name alone. QApplication keeps a reference to this count, so it must
  // outlive App.
  int QtArgc = 1;
  QApplication App(QtArgc, argv);
  if (Side == "ours") return OursMemoryChild(N);
  if (Side == "peer") return PeerMemoryChild(N);
  std::fprintf(stderr, "unknown side: %s\n", Side.c_str());
  return 2;
}

void MemoryBenchmark(benchmark::State& State, std::string Side, int N) {
  const std::string Exe = SelfPath();
  if (Exe.empty()) {
    State.SkipWithError("cannot find the benchmark program's own path");
    return;
  }
  long long Peak = -1, Heap = -1;
  std::size_t Count = 0;
  for (auto _ : State) {
    const std::string Cmd = "'" + Exe + "' --zv-memory-child " + Side + " " + std::to_string(N);
    FILE* Pipe = popen(Cmd.c_str(), "r");
    if (Pipe == nullptr) {
      State.SkipWithError("cannot start the memory child");
      return;
    }
    std::array<char, 256> Line{};
    while (std::fgets(Line.data(), int(Line.size()), Pipe) != nullptr) {
      std::sscanf(Line.data(), "peak_bytes=%lld heap_bytes=%lld count=%zu", &Peak, &Heap, &Count);
    }
    // A clean exit is not enough: the child must also echo the N it was given.
    if (pclose(Pipe) != 0 || Peak < 0 || Count != std::size_t(N)) {
      State.SkipWithError("the memory child failed");
      return;
    }
  }
  State.counters["bytes_per_shape"] = double(Peak) / N;
  State.counters["heap_bytes_per_shape"] = double(Heap) / N;
}

}  // namespace bench
