#!/usr/bin/env bash
# Desktop play under a virtual display (xvfb-run): the processor share of a still main menu
# (the game's process, over 6 seconds), and the frame rate and main-thread time a frame of
# level 1 driven at 1920 x 1080 fullscreen and at 1280 x 720 in a window.
#
#   bench/desktop.sh [BINARY]      (default build/haul)
#
# Figures depend on the machine and on what else runs on it; run it on a quiet one.
set -euo pipefail
cd "$(dirname "$0")/.."
haul="$(realpath "${1:-build/haul}")"
command -v xvfb-run >/dev/null || { echo "bench/desktop.sh: xvfb-run is missing (bin/setup installs it)" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/haul-desktop-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

play() {  # play NAME SCRIPT: runs the game on its own data, settings and display
  local dir="$work/$1"
  mkdir -p "$dir"
  printf '%s\n' "$2" >"$dir/script.play"
  (cd "$dir" && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$dir/config" HAUL_PLAY_SCRIPT="$dir/script.play" \
    timeout 120 xvfb-run -a -s '-screen 0 1920x1080x24' "$haul" play --data-dir "$dir/data" >"$dir/out.txt" 2>&1) &
}

# A still main menu.
play idle "wait_scene MainMenu 30
wait 14
quit"
sleep 8
pid="$(pgrep -f "^$haul play --data-dir $work/idle/data" | head -1)"
tick="$(getconf CLK_TCK)"
t1="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
sleep 6
t2="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
wait
echo "still main menu: $(( (t2 - t1) * 100 / (6 * tick) ))% of one core"

to_level='wait_scene MainMenu 30
click /Canvas/Play
wait_scene ModeSelection
click /Canvas/Challenge
wait_scene ChallangeLevelSelection
click /Canvas/Levels/Level01
wait_scene GamePlay 30
wait 1
key w down
mark_clock
wait 5
report_rate
quit'
play full "press F11
$to_level"
wait
echo "level 1 at 1920 x 1080: $(grep -h 'frames per second' "$work/full/out.txt")"
play window "$to_level"
wait
echo "level 1 at 1280 x 720:  $(grep -h 'frames per second' "$work/window/out.txt")"
