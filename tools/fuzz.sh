#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/, writes their seeds (fuzz/make_seeds.py) and runs them, several at once:
#   bash tools/fuzz.sh short         about 10 seconds a target (CI)
#   bash tools/fuzz.sh long          FUZZ_RUNS executions a target (default 10,000,000; at most
#                                    FUZZ_SECONDS seconds when set), then the figures table in
#                                    build-fuzz/figures.md
#   bash tools/fuzz.sh short|long TARGET...   only those targets
# FUZZ_JOBS targets run at once (default 6, fewer on a machine with fewer cores). The
# corpus of each target stays in build-fuzz/corpus/; a crash leaves its input as
# build-fuzz/crash-<target>-* and the run fails. TESSERA_FUZZ_SWAPS=1 lets the path property
# target swap folders for links as well.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}

# target, most input bytes, dictionary, workers: the processes of a long run, which share the
# target's corpus and split its executions, so that the targets whose input runs a whole menu item
# or a tree of host files reach theirs in about the time the readers take
table="
menu_art_fuzz 2048 - 2
memory_image_fuzz 2048 - 1
descriptions_fuzz 4096 - 1
user_shift_fuzz 256 numbers.dict 1
templates_fuzz 4096 - 2
palette_tail_fuzz 2048 - 1
pcx_reader_fuzz 4096 - 1
background_fuzz 4096 - 1
hole_terrain_fuzz 4096 - 6
land_plot_fuzz 4096 - 5
key_script_fuzz 2048 key_script.dict 1
dos_names_fuzz 2048 - 3
path_fuzz 256 path.dict 2
command_fuzz 256 command.dict 8
path_property_fuzz 512 path.dict 8
png_reader_fuzz 8192 - 1
palette_formats_fuzz 4096 palette_formats.dict 1
game_pictures_fuzz 65536 - 1
course_check_fuzz 65536 - 7
"

# One target: bash tools/fuzz.sh one TARGET MODE
if [ "${1:-}" = one ]; then
  t=$2
  mode=$3
  read -r _ max_len dict workers < <(grep "^$t " <<<"$table")
  # Every input libFuzzer keeps (a crash, a leak, a timeout, running out of memory) goes to the
  # build folder, never into the current one. One allocation over 64 MB counts as running out of
  # memory, far below the 2 GB RSS limit: a reader that allocates what a file merely claims is
  # caught at the first such input, where the RSS limit would let a claim of a gigabyte pass.
  args=(-max_len="$max_len" -timeout=30 -malloc_limit_mb=64 -print_final_stats=1
    -artifact_prefix="$build/crash-$t-")
  [ "$dict" != - ] && args+=(-dict="fuzz/dict/$dict")
  if [ "$mode" = short ]; then
    workers=1
    args+=(-max_total_time="${FUZZ_SECONDS:-10}")
  else
    runs=${FUZZ_RUNS:-10000000}
    args+=(-runs=$(((runs + workers - 1) / workers)))
    [ -n "${FUZZ_SECONDS:-}" ] && args+=(-max_total_time="$FUZZ_SECONDS")
  fi
  mkdir -p "$build/corpus/$t"
  start=$(date +%s)
  pids=()
  for w in $(seq 1 "$workers"); do
    "$build/fuzz/$t" "${args[@]}" "$build/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.$w.log" 2>&1 &
    pids+=($!)
  done
  result=ok
  for pid in "${pids[@]}"; do
    wait "$pid" || result=CRASH
  done
  # The figures from each worker's final stats: executions summed, executions a second of one
  # process (the workers' mean), coverage (cov, ft) the most any worker saw.
  runs=0 rate=0 cov=0 ft=0
  for w in $(seq 1 "$workers"); do
    log=$build/logs/$t.$w.log
    r=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    s=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    c=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    f=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    runs=$((runs + ${r:-0}))
    rate=$((rate + ${s:-0}))
    [ "${c:-0}" -gt "$cov" ] && cov=$c
    [ "${f:-0}" -gt "$ft" ] && ft=$f
  done
  rate=$((rate / workers))
  echo "$t $workers $runs $rate $cov $ft $(($(date +%s) - start)) $result" >"$build/logs/$t.figures"
  if [ "$result" = CRASH ]; then
    for w in $(seq 1 "$workers"); do
      if ! grep -q '^stat::number_of_executed_units' "$build/logs/$t.$w.log"; then
        echo "$t found a crash; see $build/logs/$t.$w.log" >&2
        tail -n 40 "$build/logs/$t.$w.log" >&2
      fi
    done
    exit 1
  fi
  echo "$t: $runs executions, $rate/s, cov $cov, ft $ft"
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
jobs=${FUZZ_JOBS:-$((cores < 6 ? cores : 6))}

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer -fsanitize-coverage-ignorelist=$PWD/fuzz/coverage_ignore.txt"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON \
  -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF -DTESSERA_WINDOW=OFF -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
build_jobs=$((cores < 8 ? cores : 8))
# The compiler does not know the ignore list as a dependency: a changed list rebuilds everything.
if ! cmp -s fuzz/coverage_ignore.txt "$build/coverage_ignore.txt"; then
  cmake --build "$build" --target clean >/dev/null
  cp fuzz/coverage_ignore.txt "$build/coverage_ignore.txt"
fi
cmake --build "$build" -j"$build_jobs" --target "${targets[@]}" >/dev/null

rm -rf "$build/seeds" "$build/logs"
mkdir -p "$build/logs"
/usr/bin/python3 fuzz/make_seeds.py "$build/seeds"

echo "fuzzing ${#targets[@]} targets, $jobs at once ($mode)"
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash tools/fuzz.sh one {} "$mode" || status=1

if [ "$mode" = long ]; then
  {
    echo "| target | workers | executions | executions/s a process | cov | ft | seconds | result |"
    echo "|---|---:|---:|---:|---:|---:|---:|---|"
    for t in "${targets[@]}"; do
      [ -f "$build/logs/$t.figures" ] && awk '{ printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8 }' "$build/logs/$t.figures"
    done
  } >"$build/figures.md"
  cat "$build/figures.md"
fi
exit $status
