#!/usr/bin/env bash
# CPU of tessera waiting at its main menu in the window: starts it on a scratch copy of the
# program's data, lets it settle, and reads its CPU time from /proc over SECONDS (default 20).
# Needs a display: `xvfb-run -a -s "-screen 0 1920x1080x24" bash bench/platform/menu_idle.sh
# build/shell/tessera`. Prints "cpu_percent=N".
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-20}
build=$(dirname "$(dirname "$program")")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build"/data/files/* "$work"/
mkdir -p "$work/config"
cd "$work"
XDG_CONFIG_HOME="$work/config" TESSERA_DRIVE_C="$work" SDL_AUDIODRIVER=dummy "$program" &
pid=$!
sleep 3
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
end=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "cpu_percent=%.2f\n", (b - a) / hz / (e - s) * 100 }'
