#!/usr/bin/env bash
# The include checks of the layers (layers.txt, from the bottom up):
# - the include graph between the folders, printed one "from to" pair a line and checked with
#   tsort: a circle between folders makes tsort fail, and so this script;
# - a folder's private/ headers are included only by the folder itself and by the tests,
#   benchmarks and fuzz targets, never by another layer;
# - no circle between the units of a folder (a unit: name.cpp with its name.h; the private
#   headers lie below every unit).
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

# Each unit gives one "from to" line for every other unit of its folder it includes.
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
# tsort names the units of a circle, two that include each other or a longer one.
if ! tsort <<<"$units" >/dev/null 2>/tmp/tessera-units.$$; then
  sed 's/^tsort: //' /tmp/tessera-units.$$ >&2
  status=1
fi
rm -f /tmp/tessera-units.$$
[ "$status" -eq 0 ] && echo "no circle between the units of a folder"
exit "$status"
