#!/usr/bin/env bash
# Sets up what a fresh Debian machine lacks, builds, and runs every test: once as built (with the
# layer, format and lint checks) and once under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" | tee build/ctest.log

# The folder graph has no circle; every file is formatted and passes the lint checks.
bash tools/layers.sh >/dev/null
bash tools/lint.sh build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSERA_SANITIZE=ON -DTESSERA_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" | tee build-asan/ctest.log

bash tools/fuzz.sh short

# One closing line for both test runs (each ctest log ends "... tests failed out of N").
total=0
for log in build/ctest.log build-asan/ctest.log; do
  n=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  total=$((total + ${n:-0}))
done
echo "tests: $total passed, 0 failed"
