#!/usr/bin/env bash
# The include checks of the layers (layers.txt, from the bottom up):
# - the include graph between the folders, printed one "from to" pair a line and checked with
#   tsort: a circle between folders makes tsort fail, and so this script;
# - a folder's private/ headers are included only by the folder itself and by the tests,
#   benchmarks and fuzz targets, never by another layer;
# - no circle between the units of a folder (a unit: name.cpp with its name.h; the private
#   headers lie below every unit), but for the pairs listed in known_circles below.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t folders < <(awk '/^[a-z]/ { print $1 }' layers.txt)
status=0

edges=$(for from in "${folders[@]}"; do
  grep -ho '#include "[a-z_]*/' "$from"/*.cpp "$from"/*.h "$from"/private/*.h 2>/dev/null |
    sed 's@#include "@@; s@/$@@' | sort -u | while read -r to; do
      [ "$to" != "$from" ] && echo "$from $to"
    done
done)
echo "$edges"
# Each folder also stands for itself, so folders without edges appear in the order.
{ echo "$edges"; for f in "${folders[@]}"; do echo "$f $f"; done; } | tsort >/dev/null
echo "no circle between folders"

for f in "${folders[@]}"; do
  git ls-files '*.cpp' '*.h' | grep -v -E "^($f|tests|bench|fuzz)/" |
    xargs grep -Hn "#include \"$f/private/" || true
done >/tmp/tessera-private.$$
if [ -s /tmp/tessera-private.$$ ]; then
  sed 's/^/private header of another layer: /' /tmp/tessera-private.$$ >&2
  status=1
else
  echo "no private header included from another layer"
fi
rm -f /tmp/tessera-private.$$

# Units that include each other today, to be taken apart; the list may only shrink.
known_circles="app/menu app/program_state
common/memory_image common/shared_state
common/picker common/shared_state
platform/drives platform/host
platform/files platform/host
platform/host platform/host_paths
platform/host platform/keyboard"
units=$(for d in "${folders[@]}"; do
  for file in "$d"/*.cpp "$d"/*.h; do
    [ -f "$file" ] || continue
    unit=$(basename "${file%.*}")
    grep -o "#include \"$d/[a-z0-9_]*\.h\"" "$file" | sed "s@#include \"$d/@@; s@\.h\"@@" |
      while read -r to; do
        [ "$to" != "$unit" ] && echo "$d/$unit $d/$to"
      done || true
  done
done | LC_ALL=C sort -u)
pairs=$(awk '{ e[$1 " " $2] = 1 } END { for (k in e) { split(k, a, " "); if ((a[2] " " a[1]) in e && a[1] < a[2]) print k } }' <<<"$units" | LC_ALL=C sort)
if [ "$pairs" != "$known_circles" ]; then
  diff <(echo "$known_circles") <(echo "$pairs") | sed -n 's/^> /units that include each other: /p; s/^< /no longer a circle (take it off known_circles): /p' >&2
  status=1
fi
# Without the known pairs, any circle left is a new one.
known_edges=$(awk '{ print; print $2, $1 }' <<<"$known_circles")
if ! grep -v -x -F -f <(echo "$known_edges") <<<"$units" | tsort >/dev/null 2>/tmp/tessera-units.$$; then
  sed 's/^tsort: //' /tmp/tessera-units.$$ >&2
  status=1
fi
rm -f /tmp/tessera-units.$$
[ "$status" -eq 0 ] && echo "no circle between the units of a folder (but the known ones)"
exit "$status"
