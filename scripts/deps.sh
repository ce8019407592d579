#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the demo and the benchmarks need, and
# the extra packages named as arguments (scripts/docs.sh adds doxygen).
# Skips what is already there; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  poppler-utils
  libjpeg-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation
  xvfb xauth
  clang libclang-rt-14-dev
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
