#!/usr/bin/env bash
# Configures and builds one build type: scripts/build.sh <release|asan|bench> [targets...]
# The build types are the configure presets of CMakePresets.json; each builds into build/<type>.
# ZV_WARNINGS_AS_ERRORS=ON in the environment makes every warning in our code fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-release}"
shift || true
case "$kind" in
  release | asan | bench) ;;
  *) echo "unknown build type: $kind (release, asan or bench)" >&2; exit 2 ;;
esac

cmake --preset "$kind" -DZV_WARNINGS_AS_ERRORS="${ZV_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$kind" --target "$@"
else
  cmake --build --preset "$kind"
fi
