#!/usr/bin/env bash
# Builds the libFuzzer targets of the PCX reader, the background decoder and the course check
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs each of them:
#   bash tools/fuzz.sh short   about 15 seconds a target (CI)
#   bash tools/fuzz.sh long    FUZZ_SECONDS a target (default 3600), corpus kept in build-fuzz/
# A crash leaves its input as build-fuzz/crash-<target>-*; the run then fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
case "$mode" in
  short) seconds=15 ;;
  long) seconds=${FUZZ_SECONDS:-3600} ;;
  *) echo "usage: $0 short|long" >&2; exit 2 ;;
esac
build=build-fuzz
targets=(pcx_reader_fuzz background_fuzz course_check_fuzz)
declare -A target_dir=([pcx_reader_fuzz]=convert/fuzz [background_fuzz]=convert/fuzz
  [course_check_fuzz]=check/fuzz)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON \
  -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

# Seeds: a small version-5 picture with its palette tail, one with lines that runs cross, a
# version-5 file too short for a tail, and a background of a few packets.
seeds="$build/seeds"
mkdir -p "$seeds/pcx_reader_fuzz" "$seeds/background_fuzz" "$seeds/course_check_fuzz"
/usr/bin/python3 - "$seeds" <<'PY'
import struct, sys
out = sys.argv[1]
def header(version, w, h, bpl, bits=8, planes=1):
    b = bytearray(128)
    b[0:4] = bytes([10, version, 1, bits])
    struct.pack_into("<4h", b, 4, 0, 0, w - 1, h - 1)
    b[65] = planes
    struct.pack_into("<h", b, 66, bpl)
    return bytes(b)
pixels = bytes([1, 2, 3, 0xC5, 200, 7] * 8)
open(out + "/pcx_reader_fuzz/tail", "wb").write(
    header(5, 16, 4, 16) + pixels + b"\x0c" + bytes(range(256)) * 3)
open(out + "/pcx_reader_fuzz/runs", "wb").write(header(3, 8, 6, 8) + bytes([0xFF, 9, 0xC0, 4]) * 4)
open(out + "/pcx_reader_fuzz/short", "wb").write(header(5, 4, 4, 4, 1, 4) + bytes(300))
open(out + "/background_fuzz/packets", "wb").write(
    b"bs\x2a\xde" + bytes([3, 1, 2, 3, 255, 7, 128, 0, 127]) + bytes(127))
# The course check: a hole picture with its palette, then a hole file's start beside it.
hole = header(5, 240, 80, 240) + bytes([0xF0, 45, 0xF0, 77, 0xF0, 109, 0xF0, 203, 0xF0, 45]) * 80 + \
    b"\x0c" + bytes(range(256)) * 3
open(out + "/course_check_fuzz/hole", "wb").write(
    bytes([0, 1]) + struct.pack("<H", len(hole)) + hole + bytes(783) + bytes([120]) + bytes(120))
PY

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "fuzzing $t for ${seconds}s"
  if ! "$build/${target_dir[$t]}/$t" -max_total_time="$seconds" -max_len=8192 -print_final_stats=0 \
      -artifact_prefix="$build/crash-$t-" "$corpus" "$seeds/$t" >"$build/$t.log" 2>&1; then
    echo "$t found a crash; see $build/$t.log" >&2
    tail -n 30 "$build/$t.log" >&2
    status=1
  fi
done
exit $status
