#!/usr/bin/env bash
# The course build's figures, each side by side with its baseline in one hyperfine run:
#   1. `tessera build` of the demo course from scratch against course_pillow.py doing the same
#      conversions and palette comparison (its files checked byte for byte against tessera's
#      first); goal at least 15x;
#   2. `tessera build` with nothing to do against `tessera --version`; goal at most 1.5x;
#   3. ten course folders in one `tessera build` against course_pillow.py doing the ten in one
#      run; goal at least 10x;
#   4. the watch: a picture's save to its hole file written, median of 20 (watch_latency.py);
#      goal under 50 ms.
#   bash bench/app/build.sh [BUILD_DIR]   (default build)
# The courses are copied to a folder in memory (/dev/shm) when there is one; BENCH_DIR=FOLDER
# puts them elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
tessera="$build/bin/tessera"
place=${BENCH_DIR:-$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")}
work=$(mktemp -d "$place/tessera-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
pillow="/usr/bin/python3 bench/app/course_pillow.py 2.5 $build/data/files/hole.pre"
outputs='H*.H* landplot.ldm COURSE.DZV'
for n in $(seq 0 9); do
  for copy in tessera pillow; do
    mkdir -p "$work/$copy$n"
    cp "$build"/data/demo/* "$work/$copy$n/"
  done
done

# The script's files are tessera's, byte for byte, before either is timed.
"$tessera" build --quiet --factor 2.5 "$work/tessera0" >/dev/null
$pillow "$work/pillow0"
for f in $(cd "$work/tessera0" && ls $outputs); do
  cmp "$work/tessera0/$f" "$work/pillow0/$f" || { echo "$f differs" >&2; exit 1; }
done

clean() { echo "cd $work && for d in $*; do (cd \$d && rm -f $outputs); done"; }
hyperfine -N --warmup 3 --min-runs 30 --export-markdown "$work/scratch.md" \
  --prepare "sh -c '$(clean tessera0 pillow0)'" \
  -n "tessera build (from scratch)" "$tessera build --quiet --factor 2.5 $work/tessera0" \
  -n "course_pillow.py" "$pillow $work/pillow0"
"$tessera" build --quiet --factor 2.5 "$work/tessera0" >/dev/null
hyperfine -N --warmup 20 --min-runs 100 --export-markdown "$work/nothing.md" \
  -n "tessera build (nothing to do)" "$tessera build --quiet $work/tessera0" \
  -n "tessera --version" "$tessera --version"
ten_t=$(for n in $(seq 0 9); do printf '%s ' "$work/tessera$n"; done)
ten_p=$(for n in $(seq 0 9); do printf '%s ' "$work/pillow$n"; done)
hyperfine -N --warmup 2 --min-runs 15 --export-markdown "$work/ten.md" \
  --prepare "sh -c '$(clean tessera? pillow?)'" \
  -n "tessera build (ten folders)" "$tessera build --quiet --factor 2.5 $ten_t" \
  -n "course_pillow.py (ten folders)" "$pillow $ten_p"
"$tessera" build --quiet --factor 2.5 "$work/tessera0" >/dev/null
/usr/bin/python3 bench/app/watch_latency.py "$tessera" "$work/tessera0"
cat "$work/scratch.md" "$work/nothing.md" "$work/ten.md"
