"""Pillow's reading of a screenshot, for the snap tests.

  read IN.png OUT.bin
      OUT.bin holds, little-endian: the mode letter, u32 width, u32 height, i32 aspect across and
      down from the pHYs chunk (-1 without one), u32 bytes of palette, the palette Pillow read
      (3 bytes an entry), then width x height pixel indices.
"""
import struct
import sys

from PIL import Image


def main():
    if sys.argv[1] != "read":
        raise SystemExit("unknown command " + sys.argv[1])
    with Image.open(sys.argv[2]) as image:
        image.load()
        palette = bytes(image.getpalette() or [])
        across, down = image.info.get("aspect", (-1, -1))
        with open(sys.argv[3], "wb") as out:
            out.write(image.mode[:1].encode())
            out.write(struct.pack("<IIiiI", image.width, image.height, across, down, len(palette)))
            out.write(palette)
            out.write(image.tobytes())


if __name__ == "__main__":
    main()
