#!/usr/bin/env bash
# bin/bench --web: builds the browser version (bin/web) and prints how fast it runs in headless
# Chromium driving the heaviest level (the one whose frame fills the most paths, as the drawing
# row of bin/bench finds it), one row per viewport size and CPU throttling:
#   web 1280x720 CPU 1x, web 2400x1080 CPU 1x, web 1280x720 CPU 4x, web 2400x1080 CPU 4x, and
#   web 3840x2160 CPU 1x
# (web/bench.mjs says what each figure is). Arguments go to web/bench.mjs (--seconds S,
# --rows WxH@N,..., --level L, --query Q).
set -euo pipefail
cd "$(dirname "$0")/.."
args=("$@")
if ! printf '%s\n' "${args[@]}" | grep -qx -- --level; then
  # The heaviest level, from the native drawing bench (a sweep of every level's frame).
  bin/setup bench
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench --target haul_drawbench >/dev/null
  level=$(build-bench/haul_drawbench --frames 1 | sed -n 's/.*(level \([0-9]*\),.*/\1/p' | head -1)
  [ -n "$level" ] || { echo "bin/bench --web: haul_drawbench named no level" >&2; exit 1; }
  args+=(--level "$level")
fi
site=$(bin/web | tail -1)
node web/bench.mjs "$site" "${args[@]}"
