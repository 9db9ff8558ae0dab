"""Pillow's side of the PNG input tests.

  indexed SPEC OUT.png
      SPEC holds, little-endian: u32 width, u32 height, u32 colours, i32 transparent index (-1:
      none), the palette (3 x colours bytes), then width x height indices. Saved by Pillow as an
      indexed PNG, which takes 1, 2, 4 or 8 bits a pixel as the number of colours asks.
  other MODE OUT.png [WIDTH HEIGHT [COLOURS]]
      a picture (16 x 8 unless given) of Pillow's MODE (RGB, RGBA, L, LA) saved as PNG; with
      alpha, every fifth pixel has an alpha of 0 or 128. Each colour pixel has a colour of its
      own at 6-bit levels (up to 4,096, or COLOURS, repeated).
  rgba IN.png OUT
      Pillow's reading of IN.png as RGBA: u32 width, u32 height, then 4 bytes a pixel.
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


def other(mode, out, width=16, height=8, colours=4096):
    image = Image.new(mode, (width, height))
    bands = len(mode)

    def pixel(x):
        if bands == 1:
            return x * 16 % 256
        c = x % colours
        values = [c % 64 * 4, c // 64 % 64 * 4, 160, 0][:bands]
        if mode.endswith("A"):
            values[-1] = 255 if x % 5 else (0 if x % 2 else 128)
        return tuple(values)

    image.putdata([pixel(x) for x in range(width * height)])
    image.save(out, format="PNG")


def rgba(source, out):
    image = Image.open(source)
    if image.mode == "I" or image.mode.startswith("I;16"):
        # Pillow's conversion of 16-bit grey clips it at 255: the high bytes are taken here.
        image = Image.frombytes("L", image.size, bytes(v >> 8 for v in image.getdata()))
    image = image.convert("RGBA")
    with open(out, "wb") as f:
        f.write(struct.pack("<II", image.width, image.height) + image.tobytes())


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
        other(sys.argv[2], sys.argv[3], *[int(v) for v in sys.argv[4:7]])
    elif command == "rgba":
        rgba(sys.argv[2], sys.argv[3])
    elif command == "wide":
        Image.new("P", (int(sys.argv[3]), int(sys.argv[4]))).save(sys.argv[2], format="PNG")
    elif command == "zero":
        zero(sys.argv[2])
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
