#!/usr/bin/env bash
# Builds the API reference of the component with Doxygen into build/docs/html: the concepts page
# and every public class and function of cad/include. Fails on any Doxygen warning, an
# undocumented public member included.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh doxygen
out=build/docs
rm -rf "$out"
mkdir -p "$out"
version="$(sed -nE 's/^project\([A-Za-z]+ VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
ZV_VERSION="$version" ZV_DOCS_OUT="$out" doxygen docs/Doxyfile
if [ -s "$out/warnings.txt" ]; then
  sort -u "$out/warnings.txt"
  echo "$(sort -u "$out/warnings.txt" | wc -l) Doxygen warnings (above); the reference is not complete" >&2
  exit 1
fi
echo "API reference of version $version: $out/html/index.html"
