#!/usr/bin/env bash
# The format and lint gates: every C++ file of the project must be as clang-format writes it, and
# clang-tidy (the checks in .clang-tidy) must find nothing in any file the build compiles.
#   bash tools/lint.sh [BUILD_DIR]   (default build; it needs the build's compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
status=0

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${sources[@]}" 2>/tmp/tessera-format.$$; then
  grep -o '^[^:]*' /tmp/tessera-format.$$ | sort -u | sed 's/^/not formatted: /'
  echo "format: run clang-format -i on the files above" >&2
  status=1
fi
rm -f /tmp/tessera-format.$$

# Every translation unit and header of the project's own folders: the layers (layers.txt), the
# tests, the benchmarks and the data generator, not the generated glyph tables. The header filter
# given here replaces the one of .clang-tidy, which matches every header for clang-tidy run by
# hand.
root=$(pwd)
folders=$(awk '/^[a-z]/ { printf "%s|", $1 } END { print "tests|bench|data" }' layers.txt)
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet -header-filter="/($folders)/" \
  "^$root/($folders)/" >"$build/clang-tidy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2 || true
  echo "lint: clang-tidy found the problems above (full log: $build/clang-tidy.log)" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "format and lint: clean"
exit "$status"
