#!/usr/bin/env bash
# Builds the benchmarks in release mode, runs them and prints the comparison table.
# Also draws the ratios as a bar chart into build/bench/ratios.png.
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
build/bench/bench/zv_bench_table build/bench/results.json --chart build/bench/ratios.png

# Connector routing: the shared scenes when they are beside the project, else generated ones.
scenes=()
if [ -d ../shared/scenes ]; then
  scenes=(../shared/scenes/*.txt)
fi
echo "Running the routing benchmark; output in build/bench/route-console.txt" >&2
build/bench/bench/zv_bench_route "${scenes[@]}" --benchmark_out=build/bench/route.json \
  --benchmark_out_format=json >build/bench/route-console.txt 2>&1 || {
  tail -n 20 build/bench/route-console.txt >&2
  echo "The routing benchmark failed" >&2
  exit 1
}
cat build/bench/route-console.txt
