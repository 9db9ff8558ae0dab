#!/usr/bin/env bash
# Start-up figures, each measured side by side with its baseline in one hyperfine run, and
# printed as ratios:
#   1. `tessera --version` against print_line, a C++ program that only prints a line (same
#      compiler and options, its runtime linked as tessera's is), and print_line_shared (the
#      shared C++ runtime, as a program is linked by default);
#   2. every command on a file that is not there (each ends with status 1 or 2 after it has
#      looked for it) against print_line;
#   3. with BASELINE=DIR (a folder holding an earlier build's tessera), `holes`, `landplot` and
#      `background` on the demo course, this build against that one.
#   bash bench/app/startup.sh [BUILD_DIR]   (default build; it needs the benchmarks built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
place=${BENCH_DIR:-$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")}
work=$(mktemp -d "$place/tessera-startup-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build"/data/demo/* "$build/data/files/hole.pre" "$work/"
# The programs are timed as copies, as an install places them: a file as the linker wrote it
# starts measurably slower here (more system time in exec and its page faults) than a copy of
# the same bytes, whichever program it is. Both sides are copied alike.
mkdir "$work/bin"
cp "$build/bin/tessera" "$build/bench/app/print_line" "$build/bench/app/print_line_shared" \
  "$work/bin/"
tessera="$work/bin/tessera"
hello="$work/bin/print_line"
cd "$work"

# The mean of each command of a hyperfine run, by its name, from its JSON export.
means() {
  /usr/bin/python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["command"], r["mean"])' "$1"
}
# Prints each command's mean beside the first one's: "name  1.23 ms  1.10x base".
ratios() {
  means "$1" | awk -v base="$2" '{ m[NR] = $2; n[NR] = $1 } END {
    for (i = 1; i <= NR; i++) printf "%-22s %7.2f ms  %5.2fx %s\n", n[i], m[i] * 1000, m[i] / m[1], base }'
}
missing=(
  "holes=holes nope --factor 2"
  "landplot=landplot nope"
  "background=background nope.pcx"
  "background-pcx=background-pcx nope.DZV"
  "render=render nope.H1"
  "check=check nope"
  "palette-convert=palette convert nope.prc nope.gpl"
  "palette-chart=palette-chart nope.prc"
  "palette-list=palette-list nope.prc"
)
args=(-n print_line "$hello" -n version "$tessera --version" -n print_line_shared
      "$work/bin/print_line_shared")
for m in "${missing[@]}"; do args+=(-n "${m%%=*}" "$tessera ${m#*=}"); done
hyperfine -N -i --warmup 30 --min-runs 200 --style none --export-json startup.json "${args[@]}" \
  >/dev/null
echo "start-up against print_line (goals: --version 1.2x, a command on a missing file 1.5x)"
ratios startup.json print_line

if [ -n "${BASELINE:-}" ]; then
  old=$(realpath "$BASELINE")/tessera
  hyperfine -N --warmup 5 --min-runs 50 --style none --export-json commands.json \
    -n holes-before "$old holes . --factor 2.5 --quiet" -n holes "$tessera holes . --factor 2.5 --quiet" \
    >/dev/null
  echo "holes against $old"; ratios commands.json holes-before
  hyperfine -N --warmup 5 --min-runs 50 --style none --export-json commands.json \
    -n landplot-before "$old landplot --quiet" -n landplot "$tessera landplot --quiet" >/dev/null
  echo "landplot against $old"; ratios commands.json landplot-before
  hyperfine -N --warmup 5 --min-runs 50 --style none --export-json commands.json \
    -n background-before "$old background COURSE.PCX --quiet" \
    -n background "$tessera background COURSE.PCX --quiet" >/dev/null
  echo "background against $old"; ratios commands.json background-before
fi
