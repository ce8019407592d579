#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs them and prints the comparison table.
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=HitTest).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh bench
export QT_QPA_PLATFORM=offscreen
echo "Running the benchmarks (a few minutes); progress in build/bench/console.txt" >&2
build/bench/bench/zv_bench --benchmark_out=build/bench/results.json --benchmark_out_format=json \
  "$@" >build/bench/console.txt
build/bench/bench/zv_bench_table build/bench/results.json
