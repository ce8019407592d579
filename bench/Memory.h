// Memory per shape, measured in a child process per side so that neither side's heap (nor the
// benchmarks run before) colours the other's numbers.
//
// The child starts the application, creates the empty drawing, resets the kernel's peak
// resident-set counter (/proc/self/clear_refs), builds the N shapes and reports:
//   peak:  peak resident set (VmHWM) after building minus resident set before, per shape;
//   heap:  bytes the allocator has handed out (mallinfo2 in-use + mmapped) after minus before.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace bench {

struct MemorySample {
  long long ResidentKiB = 0;  // VmRSS, or VmHWM for the sample after building
  long long HeapBytes = 0;
};

// Before: resets the peak counter and reads the resident set; after: reads the peak.
MemorySample SampleMemory(bool Before);
void PrintMemoryReport(const MemorySample& Before, const MemorySample& After, std::size_t Count);

// The child's entry: argv = {exe, "--zv-memory-child", side, N}. Returns the exit code.
int MemoryChildMain(int argc, char** argv);

// The benchmark that runs the child for one side and reports bytes per shape as counters.
void MemoryBenchmark(benchmark::State& State, std::string Side, int N);

// Per side, defined next to the side's drawing.
int PeerMemoryChild(int N);
int OursMemoryChild(int N);

}  // namespace bench
