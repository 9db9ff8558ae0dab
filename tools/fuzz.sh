#!/usr/bin/env bash
# Builds the libFuzzer targets (the PCX reader, the background decoder, the palette readers of
# the exchange formats and the readers of the game's files as render draws them, the indexed PNG
# reader, the course check) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each of them:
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
targets=(pcx_reader_fuzz background_fuzz png_reader_fuzz palette_formats_fuzz game_pictures_fuzz
  course_check_fuzz)
declare -A folder=([pcx_reader_fuzz]=convert [background_fuzz]=convert [png_reader_fuzz]=convert
  [palette_formats_fuzz]=exchange [game_pictures_fuzz]=exchange [course_check_fuzz]=check)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSERA_FUZZ=ON \
  -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

# Seeds: a small version-5 picture with its palette tail, one with lines that runs cross, a
# version-5 file too short for a tail, a background of a few packets, and indexed PNGs of 1, 4
# and 8 bits (one with transparency) written by Pillow.
seeds="$build/seeds"
for t in "${targets[@]}"; do mkdir -p "$seeds/$t"; done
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
# Palette files: the first byte picks the extension the reader is told (1 prc, 2 gpl, 3 pal,
# 4 act, 5 hex, 6 png, 7 pcx).
pal = out + "/palette_formats_fuzz/"
open(pal + "gpl", "wb").write(b"\x02GIMP Palette\nName: x\nColumns: 16\n#\n  0 128 255\tname\n1 2 3\n")
open(pal + "jasc", "wb").write(b"\x03JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n")
riff_data = struct.pack("<HH", 0x300, 2) + bytes([1, 2, 3, 0, 4, 5, 6, 0])
open(pal + "riff", "wb").write(b"\x03RIFF" + struct.pack("<I", 12 + len(riff_data)) + b"PAL data" +
                               struct.pack("<I", len(riff_data)) + riff_data)
open(pal + "act", "wb").write(b"\x04" + bytes(range(256)) * 3 + struct.pack(">HH", 16, 0xFFFF))
open(pal + "prc", "wb").write(b"\x01" + bytes(i % 64 for i in range(768)))
open(pal + "hex", "wb").write(b"\x05ff0000\n00ff00\n#0000ff\n")
open(pal + "pcx", "wb").write(b"\x07" + header(5, 4, 4, 4) + bytes(16) + b"\x0c" + bytes(768))
import zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 4, 3, 0, 0, 0)) +
       chunk(b"PLTE", bytes([255, 0, 0, 0, 0, 255])) + chunk(b"IDAT", zlib.compress(b"\x00\x01")) +
       chunk(b"IEND", b""))
open(pal + "png", "wb").write(b"\x06" + png)
# The game's files: the first byte picks the kind (0 background, 1 hole, 2 land plot, 3 QSP,
# 4 memory image; 0x40 from the content).
game = out + "/game_pictures_fuzz/"
hole = bytearray(39505)
for k in range(160):
    hole[783 + 121 * k] = 120
    hole[20143 + 121 * k] = 120
hole[-2:] = bytes([149, 128])
open(game + "hole", "wb").write(b"\x01" + bytes(hole))
land = bytearray(30323)
land[2:4] = bytes([0x73, 0x76])
for k in range(240):
    land[835 + 121 * k] = 120
land[29875:30321] = bytes([128]) * 446
land[-2:] = bytes([224, 128])
open(game + "land", "wb").write(b"\x02" + bytes(land))
open(game + "qsp", "wb").write(b"\x03\xfd\x00\xa0\x00\x00\x80\x02" + bytes([0x1B] * 640) + bytes(range(256)) * 3)
open(game + "image", "wb").write(b"\x04\xfd\x00\xa0\x40\x01\x10\x00" + bytes(range(16)))
open(game + "background", "wb").write(b"\x00bs\x2a\xde" + bytes([128, 5]) * 440)
# The course check: two files at once (roles from the first two bytes, the first one's length
# from the next two): a hole picture with its palette, then a hole file's start beside it.
picture = header(5, 240, 80, 240) + bytes([0xF0, 45, 0xF0, 77, 0xF0, 109, 0xF0, 203, 0xF0, 45]) * 80 + \
    b"\x0c" + bytes(range(256)) * 3
open(out + "/course_check_fuzz/hole", "wb").write(
    bytes([0, 1]) + struct.pack("<H", len(picture)) + picture + bytes(783) + bytes([120]) + bytes(120))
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
  # The terrain files are 30 and 40 kB; a dictionary where the format has keywords.
  extra=(-max_len=8192)
  [ "$t" = game_pictures_fuzz ] && extra=(-max_len=65536)
  dict="${folder[$t]}/fuzz/${t%_fuzz}.dict"
  [ -f "$dict" ] && extra+=(-dict="$dict")
  if ! "$build/${folder[$t]}/fuzz/$t" -max_total_time="$seconds" "${extra[@]}" -print_final_stats=0 \
      -artifact_prefix="$build/crash-$t-" "$corpus" "$seeds/$t" >"$build/$t.log" 2>&1; then
    echo "$t found a crash; see $build/$t.log" >&2
    tail -n 30 "$build/$t.log" >&2
    status=1
  fi
done
exit $status
