#!/usr/bin/env bash
# The command line's figures, each measured side by side with its baseline in one hyperfine run:
#   1. start-up to exit: `tessera --version` against print_line, a C++ program that only prints
#      a line (same compiler, options, runtime and linking);
#   2. the whole process of `tessera holes` on the demo course against the Python and Pillow
#      script holes_pillow.py doing the same conversion (which writes the same bytes; the test
#      CommandLine.HolesMatchTheirPillowReference checks that).
#   bash bench/app/run.sh [BUILD_DIR]   (default build; it needs the benchmarks built)
# The course is copied to a folder in memory (/dev/shm) when there is one, so that the figures are
# the programs' and not the disk's; BENCH_DIR=FOLDER puts it elsewhere (on ext4 both programs wait
# for the disk when they replace the files of an earlier run).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
tessera="$build/bin/tessera"
baseline="$build/bench/app/print_line"
place=${BENCH_DIR:-$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")}
work=$(mktemp -d "$place/tessera-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
for copy in tessera pillow; do
  mkdir -p "$work/$copy"
  cp "$build"/data/demo/H*.pcx "$work/$copy/"
done
cp "$build/data/files/hole.pre" "$work/tessera/"

hyperfine -N --warmup 50 --min-runs 300 --export-markdown "$work/startup.md" \
  -n "tessera --version" "$tessera --version" -n "print_line" "$baseline"
hyperfine -N --warmup 3 --min-runs 20 --export-markdown "$work/holes.md" \
  -n "tessera holes" "$tessera holes $work/tessera --factor 2.5 --quiet" \
  -n "holes_pillow.py" "/usr/bin/python3 bench/app/holes_pillow.py $work/pillow 2.5 $build/data/files/hole.pre"
cmp -s "$work/tessera/H7.H7" "$work/pillow/H7.H7" || { echo "the hole files differ" >&2; exit 1; }
cat "$work/startup.md" "$work/holes.md"
