#!/usr/bin/env bash
# Memory, threads and idle CPU of tessera's window on three screens, each renderer side by side
# in one run: the main menu, the palette editor (COURSE.PRC) and a text screen (the file
# picker of Background from PCX). Needs a display and xdotool:
#   xvfb-run -a -s "-screen 0 1920x1080x24" bash bench/platform/window_footprint.sh \
#     build/bin/tessera [SECONDS]
# FOOTPRINT_SNAPS=FOLDER keeps a picture of each screen measured there.
# Prints a line per renderer and screen: "RENDERER SCREEN rss_mb=N threads=N cpu_percent=N".
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-10}
build=$(dirname "$(dirname "$program")")
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

keys() { # one at a time, as typed
  for k in "$@"; do
    xdotool key --window "$win" "$k"
    sleep 1
  done
}
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
measure() { # RENDERER SCREEN
  sleep 2
  local hz t0 t1 start end
  hz=$(getconf CLK_TCK)
  t0=$(ticks)
  start=$(date +%s.%N)
  sleep "$seconds"
  t1=$(ticks)
  end=$(date +%s.%N)
  local rss threads
  if [ -n "${FOOTPRINT_SNAPS:-}" ]; then import -window root "$FOOTPRINT_SNAPS/$1-$2.png"; fi
  rss=$(awk '/^VmRSS:/{print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/{print $2}' "/proc/$pid/status")
  awk -v r="$1" -v s="$2" -v kb="$rss" -v th="$threads" -v a="$t0" -v b="$t1" -v hz="$hz" \
    -v t0="$start" -v t1="$end" 'BEGIN { printf "%s %s rss_mb=%.1f threads=%d cpu_percent=%.2f\n",
      r, s, kb / 1024, th, (b - a) / hz / (t1 - t0) * 100 }'
}

for renderer in auto software accelerated; do
  rm -rf "$work/c" "$work/config"
  mkdir -p "$work/c" "$work/config/tessera"
  cp "$build"/data/files/* "$work/c/"
  cp -f "$build"/data/demo/* "$work/c/"
  printf '[window]\nrenderer = %s\n' "$renderer" >"$work/config/tessera/tessera.conf"
  (cd "$work/c" && XDG_CONFIG_HOME="$work/config" TESSERA_DRIVE_C="$work/c" \
    SDL_AUDIODRIVER=dummy exec "$program") &
  pid=$!
  win=$(timeout 30 xdotool search --sync --name '^tessera' | head -1)
  measure "$renderer" menu
  keys Down Return # Background from PCX: its file picker is a text screen
  measure "$renderer" text-screen
  keys Escape               # back to the menu, the palette editor's item highlighted
  keys Return Down Down Return # COURSE.PRC in the palette editor
  measure "$renderer" palette-editor
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done
