#!/usr/bin/env bash
# Builds and runs the whole suite twice: a normal build, then AddressSanitizer + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

status=0
for kind in release asan; do
  echo "=== build: $kind ==="
  scripts/build.sh "$kind"
  echo "=== tests: $kind ==="
  if ! ctest --test-dir "build/$kind" --output-on-failure -j "$jobs" --timeout 600; then
    status=1
  fi
done

# ===== fuzz targets: built with clang and run a few seconds each on their seed corpus =====
echo "=== fuzz: short run ==="
if ! scripts/fuzz.sh 8; then
  status=1
fi

exit $status
