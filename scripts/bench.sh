#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs them and prints the comparison table.
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=HitTest).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh bench
export QT_QPA_PLATFORM=offscreen
log=build/bench/console.txt
echo "Running the benchmarks (about half an hour on two cores: five repetitions); progress in $log" >&2
if ! build/bench/bench/zv_bench --benchmark_out=build/bench/results.json --benchmark_out_format=json \
  --benchmark_repetitions=5 \
  "$@" >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "The benchmark program failed; its output is in $log" >&2
  exit 1
fi
build/bench/bench/zv_bench_table build/bench/results.json
