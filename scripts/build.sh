#!/usr/bin/env bash
# Configures and builds one build type: scripts/build.sh <release|asan|bench> [targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
shift || true
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON) ;;
  bench) flags=(-DCMAKE_BUILD_TYPE=Release -DZV_BUILD_BENCH=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_DEMO=OFF) ;;
  *) echo "unknown build type: $kind" >&2; exit 2 ;;
esac

cmake -S . -B "build/$kind" -G Ninja "${flags[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "build/$kind" --target "$@"
else
  cmake --build "build/$kind"
fi
