#!/usr/bin/env bash
# Prints the include graph between the program folders, one "from to" pair a line, and checks it
# with tsort: a circle between folders makes tsort fail, and so this script.
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(platform common formats convert palette terrain exchange check app pictor)
edges=$(for from in "${folders[@]}"; do
  grep -ho '#include "[a-z_]*/' "$from"/*.cpp "$from"/*.h 2>/dev/null |
    sed 's@#include "@@; s@/$@@' | sort -u | while read -r to; do
      [ "$to" != "$from" ] && echo "$from $to"
    done
done)
echo "$edges"
# Each folder also stands for itself, so folders without edges appear in the order.
{ echo "$edges"; for f in "${folders[@]}"; do echo "$f $f"; done; } | tsort >/dev/null
echo "no circle between folders"
