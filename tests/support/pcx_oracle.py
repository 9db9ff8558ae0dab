"""Pillow's side of the PCX interoperability tests.

  write OUT.pcx WIDTH HEIGHT SEED [OUT.png]
      a 256-colour picture with flat stretches, ramps and noise over all 256 indices and a
      random palette, saved as PCX by Pillow (and as PNG for ImageMagick to convert).
  read IN.pcx OUT.bin
      the picture as Pillow reads it: width and height (32-bit little-endian), the mode
      letter, the 768 palette bytes, then width x height pixel indices.
"""
import random
import struct
import sys

from PIL import Image


def make_picture(width, height, seed):
    rng = random.Random(seed)
    image = Image.new("P", (width, height))
    image.putpalette([rng.randrange(256) for _ in range(768)])
    pixels = []
    for y in range(height):
        kind = y % 4
        for x in range(width):
            if kind == 0:
                pixels.append((x // 70 * 37 + y) % 256)  # long flat runs across the line end
            elif kind == 1:
                pixels.append((x + 3 * y) % 256)  # every value, 192..255 included
            elif kind == 2:
                pixels.append(rng.randrange(256))
            else:
                pixels.append(255 if x % 5 else rng.randrange(192, 256))
    image.putdata(pixels)
    return image


def main():
    if sys.argv[1] == "write":
        image = make_picture(int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
        image.save(sys.argv[2], format="PCX")
        if len(sys.argv) > 6:
            image.save(sys.argv[6], format="PNG")
    elif sys.argv[1] == "read":
        with Image.open(sys.argv[2]) as image:
            image.load()
            palette = image.getpalette() or []
            palette = (palette + [0] * 768)[:768]
            with open(sys.argv[3], "wb") as out:
                out.write(struct.pack("<II", image.width, image.height))
                out.write(image.mode[:1].encode())
                out.write(bytes(palette))
                out.write(image.tobytes())
    else:
        raise SystemExit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
