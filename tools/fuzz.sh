#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/, writes their seeds (fuzz/make_seeds.py) and runs them, several at once:
#   bash tools/fuzz.sh short         about 10 seconds a target (CI)
#   bash tools/fuzz.sh long          FUZZ_RUNS executions a target (default 10,000,000; at most
#                                    FUZZ_SECONDS seconds when set), then the figures table in
#                                    build-fuzz/figures.md
#   bash tools/fuzz.sh short|long TARGET...   only those targets
# FUZZ_JOBS targets run at once (default and most 6, fewer on a machine with fewer cores). The
# corpus of each target stays in build-fuzz/corpus/; a crash leaves its input as
# build-fuzz/crash-<target>-* and the run fails. TESSERA_FUZZ_SWAPS=1 lets the path property
# target swap folders for links as well.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}

# target, most input bytes, dictionary
table="
menu_art_fuzz 2048 -
memory_image_fuzz 2048 -
descriptions_fuzz 4096 -
user_shift_fuzz 256 numbers.dict
templates_fuzz 4096 -
palette_tail_fuzz 2048 -
pcx_reader_fuzz 4096 -
background_fuzz 4096 -
hole_terrain_fuzz 4096 -
land_plot_fuzz 4096 -
key_script_fuzz 2048 key_script.dict
dos_names_fuzz 2048 -
path_fuzz 256 path.dict
command_fuzz 256 command.dict
path_property_fuzz 512 path.dict
png_reader_fuzz 8192 -
palette_formats_fuzz 4096 palette_formats.dict
game_pictures_fuzz 65536 -
course_check_fuzz 65536 -
"

# One target: bash tools/fuzz.sh one TARGET MODE
if [ "${1:-}" = one ]; then
  t=$2
  mode=$3
  read -r _ max_len dict < <(grep "^$t " <<<"$table")
  args=(-max_len="$max_len" -timeout=30 -print_final_stats=1 -artifact_prefix="$build/crash-$t-")
  [ "$dict" != - ] && args+=(-dict="fuzz/dict/$dict")
  if [ "$mode" = short ]; then
    args+=(-max_total_time="${FUZZ_SECONDS:-10}")
  else
    args+=(-runs="${FUZZ_RUNS:-10000000}")
    [ -n "${FUZZ_SECONDS:-}" ] && args+=(-max_total_time="$FUZZ_SECONDS")
  fi
  mkdir -p "$build/corpus/$t"
  start=$(date +%s)
  if "$build/fuzz/$t" "${args[@]}" "$build/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.log" 2>&1; then
    result=ok
  else
    result=CRASH
  fi
  # The figures: executions, executions a second, coverage (cov, ft) and time from the final
  # stats.
  log=$build/logs/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  echo "$t ${runs:-0} ${rate:-0} ${cov:-0} ${ft:-0} $(($(date +%s) - start)) $result" >"$build/logs/$t.figures"
  if [ "$result" = CRASH ]; then
    echo "$t found a crash; see $log" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  echo "$t: ${runs:-0} executions, ${rate:-0}/s, cov ${cov:-0}, ft ${ft:-0}"
  exit 0
fi

mode=${1:-short}
case "$mode" in
  short | long) ;;
  *) echo "usage: $0 short|long [TARGET...]" >&2; exit 2 ;;
esac
shift || true
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(awk 'NF { print $1 }' <<<"$table")
fi
cores=$(nproc)
jobs=${FUZZ_JOBS:-6}
[ "$jobs" -gt 6 ] && jobs=6
[ "$jobs" -gt "$cores" ] && jobs=$cores

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage_ignore.txt"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON \
  -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF -DTESSERA_WINDOW=OFF -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
build_jobs=$((cores < 8 ? cores : 8))
cmake --build "$build" -j"$build_jobs" --target "${targets[@]}" >/dev/null

rm -rf "$build/seeds" "$build/logs"
mkdir -p "$build/logs"
/usr/bin/python3 fuzz/make_seeds.py "$build/seeds"

echo "fuzzing ${#targets[@]} targets, $jobs at once ($mode)"
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash tools/fuzz.sh one {} "$mode" || status=1

if [ "$mode" = long ]; then
  {
    echo "| target | executions | executions/s | cov | ft | seconds | result |"
    echo "|---|---:|---:|---:|---:|---:|---|"
    for t in "${targets[@]}"; do
      [ -f "$build/logs/$t.figures" ] && awk '{ printf "| %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7 }' "$build/logs/$t.figures"
    done
  } >"$build/figures.md"
  cat "$build/figures.md"
fi
exit $status
