#!/usr/bin/env bash
# Checks the formatting, then builds and runs the whole suite twice: a normal build, then
# AddressSanitizer + UBSan. A file that clang-format would change stops it before the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
# In CI a warning fails the build; at a desk, on another compiler version, it only shows.
if [ "${CI:-}" = "true" ]; then
  export ZV_WARNINGS_AS_ERRORS=ON
fi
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
