#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed programs: the version, a command
# that takes its template from the installed data folder, pictor, the window module, the manual
# page, the desktop entry and the icons.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ "$(env -u DISPLAY "$prefix/bin/tessera" --version)" = "$("$build/bin/tessera" --version)" ] ||
  fail "the installed tessera --version differs"
share="$prefix/share/tessera"
for f in plomvark.bl rgb.usr VRAKPAL.PRE hole.pre landplot.pre demo/COURSE.PRC demo/H18.pcx \
  demo/landplot.pcx; do
  [ -s "$share/$f" ] || fail "missing $share/$f"
done

# A course without templates: the installed ones are taken (they are copies of the build's).
cp "$share"/demo/H*.pcx "$share"/demo/landplot.pcx "$work/"
(cd "$work" && env -u DISPLAY "$prefix/bin/tessera" holes --factor 2 --quiet) || fail "holes failed"
(cd "$work" && env -u DISPLAY "$prefix/bin/tessera" landplot) >"$work/out.txt" || fail "landplot failed"
[ "$(cat "$work/out.txt")" = "wrote landplot.ldm" ] || fail "landplot said: $(cat "$work/out.txt")"
[ "$(stat -c %s "$work/H18.H18")" = 39505 ] || fail "H18.H18 is not a hole file"
cmp -s <(head -c 783 "$work/H1.H1") <(head -c 783 "$share/hole.pre") ||
  fail "H1.H1 does not start with the installed template"
env -u DISPLAY "$prefix/bin/pictor" "$work/H1.pcx" "$work/H1.QSP" --quiet || fail "pictor failed"
[ -s "$work/H1.QSP" ] || fail "pictor wrote nothing"

# The window module is installed, and the installed tessera loads it, not the build's: a window
# on SDL's offscreen driver, ended from outside (SIGTERM, a normal end), its memory map kept.
module=$(find "$prefix" -name tessera-window.so)
[ -n "$module" ] || fail "no window module installed"
cp "$share"/*.* "$work/"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  TESSERA_DUMP_MAPS="$work/maps.txt" timeout -s TERM 2 "$prefix/bin/tessera" "$work" || true
grep -q " $module\$" "$work/maps.txt" || fail "the installed tessera did not load $module"

man1="$prefix/share/man/man1"
[ -s "$man1/tessera.1" ] && [ -s "$man1/pictor.1" ] || fail "no manual pages"
warnings=$(groff -man -Tutf8 -ww -z "$man1/tessera.1" 2>&1)
[ -z "$warnings" ] || fail "the manual page: $warnings"
man -l "$man1/tessera.1" 2>/dev/null | grep -q "palette-list PALETTE.PRC" ||
  fail "the manual page has no palette-list"

desktop="$prefix/share/applications/tessera.desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
fi
grep -qx 'Exec=tessera %f' "$desktop" || fail "the desktop entry runs something else"
# It is offered for the pictures and palette files it opens; the palette files' type is installed.
for type in image/x-pcx image/png application/x-tessera-palette; do
  grep '^MimeType=' "$desktop" | tr ';=' '\n\n' | grep -qx "$type" || fail "the desktop entry lacks $type"
done
grep -q 'glob pattern="\*.prc"' "$prefix/share/mime/packages/tessera.xml" ||
  fail "the palette files' type is not installed"
for size in 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tessera.png"
  [ "$(/usr/bin/python3 -c "from PIL import Image; im = Image.open('$icon'); print(im.size, im.mode)")" \
    = "($size, $size) RGBA" ] || fail "$icon is not a ${size}x${size} RGBA picture"
done
echo "installed and run from $prefix"
