#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints the comparison table.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh bench
export QT_QPA_PLATFORM=offscreen
build/bench/bench/zv_bench --benchmark_format=json --benchmark_out=build/bench/results.json \
  --benchmark_out_format=json >/dev/null "$@"
build/bench/bench/zv_bench_table build/bench/results.json
