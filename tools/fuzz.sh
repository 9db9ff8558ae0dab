#!/usr/bin/env bash
# Builds the libFuzzer targets of the PCX reader, the background decoder and the indexed PNG
# reader with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each of them:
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
targets=(pcx_reader_fuzz background_fuzz png_reader_fuzz)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON \
  -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

# Seeds: a small version-5 picture with its palette tail, one with lines that runs cross, a
# version-5 file too short for a tail, a background of a few packets, and indexed PNGs of 1, 4
# and 8 bits (one with transparency) written by Pillow.
seeds="$build/seeds"
mkdir -p "$seeds/pcx_reader_fuzz" "$seeds/background_fuzz" "$seeds/png_reader_fuzz"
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
from PIL import Image
for colours, size, extra in ((2, (13, 3), {}), (16, (7, 9), {"transparency": 3}), (256, (24, 10), {})):
    image = Image.new("P", size)
    image.putpalette(bytes((i * 37) % 256 for i in range(3 * colours)))
    image.putdata([(x * 7 + x // 3) % colours for x in range(size[0] * size[1])])
    image.save(out + "/png_reader_fuzz/p%d.png" % colours, **extra)
PY

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "fuzzing $t for ${seconds}s"
  if ! "$build/convert/fuzz/$t" -max_total_time="$seconds" -max_len=8192 -print_final_stats=0 \
      -artifact_prefix="$build/crash-$t-" "$corpus" "$seeds/$t" >"$build/$t.log" 2>&1; then
    echo "$t found a crash; see $build/$t.log" >&2
    tail -n 30 "$build/$t.log" >&2
    status=1
  fi
done
exit $status
