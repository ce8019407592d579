#!/usr/bin/env bash
# Builds and runs the editor example. Without a display it runs on a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh release zv_editor
editor=build/release/examples/editor/zv_editor

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$editor" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x900x24" "$editor" "$@"
