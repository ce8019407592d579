#!/usr/bin/env bash
# Fails when clang-format, with the repository's .clang-format, would change any of our C++
# sources (the tracked *.h and *.cpp files of the source folders). Lists the files it would change.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/deps.sh installs it)" >&2
  exit 2
fi

dirs=()
for d in platform cad demo tests bench examples fuzz; do
  if [ -d "$d" ]; then dirs+=("$d"); fi
done

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  for d in "${dirs[@]}"; do
    while IFS= read -r f; do files+=("$f"); done < <(git ls-files -- "$d/*.h" "$d/*.cpp")
  done
else
  # An unpacked copy without git history: every source file there is.
  while IFS= read -r f; do files+=("$f"); done < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
fi

unformatted=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then unformatted+=("$f"); fi
done

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "clang-format would change ${#unformatted[@]} of ${#files[@]} files:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Format them with: clang-format -i <files>" >&2
  exit 1
fi
echo "Formatting: clang-format would change none of the ${#files[@]} files"
