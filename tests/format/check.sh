#!/usr/bin/env bash
# The C++ sources follow .clang-format: lists each file that clang-format would change, and
# fails when there is one. Run `clang-format -i FILE` on it (or on every file listed).
# usage: check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "format check: clang-format is missing (bin/setup installs it)"; exit 77; }
bad=()
while IFS= read -r -d '' f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z -- '*.cpp' '*.h' 2>/dev/null || find src app tests bench fuzz tools -name '*.cpp' -print0 -o -name '*.h' -print0)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'format check: not as .clang-format lays it out: %s\n' "${bad[@]}"
  exit 1
fi
echo "format check: ok"
