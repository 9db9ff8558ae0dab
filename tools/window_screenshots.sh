#!/usr/bin/env bash
# Re-takes the window pictures in docs/window/: the main menu, the palette picker and the palette
# editor in each scaler, in a 960x720 window and in full screen 1920x1080, as the window shows
# them under Xvfb (each picture is the window's own pixels, taken with ImageMagick's import).
#   bash tools/window_screenshots.sh build/bin/tessera [OUT_FOLDER]   (default docs/window)
set -euo pipefail
program=$(realpath "$1")
out=$(realpath "${2:-docs/window}")
build=$(dirname "$(dirname "$program")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/take.sh" <<'INNER'
set -euo pipefail
program=$1 build=$2 work=$3 out=$4 scaler=$5 size=$6
rm -rf "$work/c" "$work/config"
mkdir -p "$work/c" "$work/config/tessera"
cp "$build"/data/files/* "$work/c/"
cp -f "$build"/data/demo/* "$work/c/"
full=no
[ "$size" = 1920x1080 ] && full=yes
printf '[window]\nscaler = %s\nfullscreen = %s\nwidth = 960\nheight = 720\n' "$scaler" "$full" \
  >"$work/config/tessera/tessera.conf"
cd "$work/c"
XDG_CONFIG_HOME="$work/config" TESSERA_DRIVE_C="$work/c" SDL_AUDIODRIVER=dummy "$program" &
pid=$!
win=$(timeout 30 xdotool search --sync --name '^tessera' | head -1)
sleep 2
import -window "$win" "$out/menu-$scaler-$size.png"
for k in Return; do xdotool key --window "$win" "$k"; sleep 1; done
import -window "$win" "$out/picker-$scaler-$size.png"
for k in Down Down Return; do xdotool key --window "$win" "$k"; sleep 1; done
sleep 1
import -window "$win" "$out/editor-$scaler-$size.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER

for scaler in sharp integer nearest; do
  for size in 960x720 1920x1080; do
    xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/take.sh" "$program" "$build" "$work" \
      "$out" "$scaler" "$size"
  done
done
