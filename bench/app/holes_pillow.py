#!/usr/bin/env python3
"""The hole conversion written with Pillow: the reference that `tessera holes` is measured
against (bench/app/startup.sh) and checked against (tests/app/command_line_test.cpp).

    holes_pillow.py FOLDER FACTOR TEMPLATE

Each of H1.pcx .. H18.pcx in FOLDER that is 240x80 becomes Hn.Hn there: the first 783 bytes of
TEMPLATE, the class section (palette index // 32 of every pixel) and the elevation section
((index % 32 - 15) * factor + 128, rounded to the nearest, a half to the even neighbour, at most
255), each as 160 records of the byte 120 and 120 data bytes, then the bytes 149 and 128. The
factor is taken at single precision and within 0..8, as tessera takes it.
"""
import os
import struct
import sys

from PIL import Image

HEADER = 783
RECORD = 120


def records(data):
    out = bytearray()
    for i in range(0, len(data), RECORD):
        out.append(120)
        out += data[i:i + RECORD]
    return out


def main():
    folder, factor_text, template = sys.argv[1:4]
    factor = struct.unpack("f", struct.pack("f", float(factor_text)))[0]
    factor = min(max(factor, 0.0), 8.0)
    with open(template, "rb") as f:
        header = f.read(HEADER)
    if len(header) < HEADER:
        sys.exit(f"{template} is shorter than {HEADER} bytes")
    elevation = bytes(min(255, round((v % 32 - 15) * factor + 128)) for v in range(256))
    classes = bytes(v // 32 for v in range(256))
    for n in range(1, 19):
        path = os.path.join(folder, f"H{n}.pcx")
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            continue
        with Image.open(path) as picture:
            if picture.size != (240, 80):
                continue
            pixels = picture.tobytes()
        hole = bytearray(header)
        hole += records(pixels.translate(classes))
        hole += records(pixels.translate(elevation))
        hole += bytes((149, 128))
        with open(os.path.join(folder, f"H{n}.H{n}"), "wb") as f:
            f.write(hole)


if __name__ == "__main__":
    main()
