"""Pillow's side of the PNG input tests.

  indexed SPEC OUT.png
      SPEC holds, little-endian: u32 width, u32 height, u32 colours, i32 transparent index (-1:
      none), the palette (3 x colours bytes), then width x height indices. Saved by Pillow as an
      indexed PNG, which takes 1, 2, 4 or 8 bits a pixel as the number of colours asks.
  other MODE OUT.png
      a 16 x 8 picture of Pillow's MODE (RGB, RGBA, L, LA) saved as PNG.
  wide OUT.png WIDTH HEIGHT
      an indexed picture of that size, of colour 0.
  zero OUT.png
      an indexed PNG whose header says 0 x 8 pixels (Pillow writes no such file; the chunks are
      put together here, with their checksums).
"""
import struct
import sys
import zlib

from PIL import Image


def indexed(spec, out):
    with open(spec, "rb") as f:
        data = f.read()
    width, height, colours, transparent = struct.unpack_from("<IIIi", data, 0)
    palette = data[16 : 16 + 3 * colours]
    pixels = data[16 + 3 * colours :]
    image = Image.frombytes("P", (width, height), pixels)
    image.putpalette(palette)
    options = {} if transparent < 0 else {"transparency": transparent}
    image.save(out, format="PNG", **options)


def other(mode, out):
    image = Image.new(mode, (16, 8))
    bands = len(mode)
    image.putdata([tuple((x * 16 + k * 40) % 256 for k in range(bands)) if bands > 1 else x * 16
                   for x in range(16 * 8)])
    image.save(out, format="PNG")


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def zero(out):
    header = struct.pack(">IIBBBBB", 0, 8, 8, 3, 0, 0, 0)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", bytes(6)) +
                chunk(b"IDAT", zlib.compress(bytes(8))) + chunk(b"IEND", b""))


def main():
    command = sys.argv[1]
    if command == "indexed":
        indexed(sys.argv[2], sys.argv[3])
    elif command == "other":
        other(sys.argv[2], sys.argv[3])
    elif command == "wide":
        Image.new("P", (int(sys.argv[3]), int(sys.argv[4]))).save(sys.argv[2], format="PNG")
    elif command == "zero":
        zero(sys.argv[2])
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
