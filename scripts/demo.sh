#!/usr/bin/env bash
# Builds and runs the demonstration program. Without a display it runs on a virtual one and
# writes a screenshot of every tab page.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
scripts/build.sh release ZiVADDemo
demo=build/release/demo/ZiVADDemo

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$demo"
fi

outdir="$PWD/build/screenshots"
mkdir -p "$outdir"
xvfb-run -a -s "-screen 0 1280x1024x24" "$demo" --screenshots "$outdir"
echo "No display: screenshots of the tab pages are in $outdir"
ls -1 "$outdir"
