#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (-fsanitize=fuzzer,address,undefined) into build/fuzz,
# writes their seed corpus with the project's own writers, and runs each target for the given
# number of seconds (default 60). Findings go to build/fuzz/findings/.
# Usage: scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen

# The fuzz preset of CMakePresets.json (clang; ccache when installed).
cmake --preset fuzz >/dev/null

# target -> its seed folder
declare -A seeds=(
  [fuzz_shape_record]=record
  [fuzz_drawing_file]=file
  [fuzz_bitmap_block]=bmp
  [fuzz_paste]=paste
  [fuzz_jpeg_banner]=jpeg
)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_shape_record fuzz_drawing_file fuzz_bitmap_block fuzz_paste fuzz_jpeg_banner)
fi
cmake --build --preset fuzz -j"$(nproc)" --target fuzz_make_corpus "${targets[@]}"

corpus=build/fuzz/corpus
rm -rf "$corpus/seed"
build/fuzz/fuzz/fuzz_make_corpus "$corpus/seed" demo/resources/banner.jpg
mkdir -p build/fuzz/findings

status=0
for t in "${targets[@]}"; do
  echo "=== fuzz: $t (${seconds}s) ==="
  mkdir -p "$corpus/work/$t"
  # Inputs up to 64 KiB; none may take more than 256 MiB at once or 2 GiB in all.
  if ! build/fuzz/fuzz/"$t" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
      -malloc_limit_mb=256 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$t-" \
      "$corpus/work/$t" "$corpus/seed/${seeds[$t]}"; then
    echo "fuzz: $t found a problem (see build/fuzz/findings/)"
    status=1
  fi
done
exit $status
