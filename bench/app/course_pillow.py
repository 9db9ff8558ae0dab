#!/usr/bin/env python3
"""A course build written with Pillow: the reference `tessera build` is measured against
(bench/app/build.sh), which checks its files byte for byte against tessera's first.

    course_pillow.py FACTOR HOLE_TEMPLATE FOLDER...

For each FOLDER: the course palette COURSE.PRC (its last 768 bytes, 6-bit levels); each picture
whose palette (8-bit levels >> 2) differs from it at an entry the picture uses is refused; then
H1.pcx .. H18.pcx (240x80) become Hn.Hn as holes_pillow.py writes them, landplot.pcx (240x120)
becomes landplot.ldm (the 835 bytes of the folder's landplot.pre with the file's length 30,323
at offset 2, the pixels as records of the byte 120 and 120 pixels, 446 bytes of 128, then 224
and 128), and COURSE.PCX (1200x47) becomes COURSE.DZV ("bs", the length 56,874, then each line
as nine literal packets of 127 pixels and one of 57).
"""
import os
import struct
import sys

from PIL import Image

from holes_pillow import records  # the hole files' records of 120 bytes, as that script writes them


def agrees(picture, reference):
    levels = picture.getpalette()
    used = [i for i, n in enumerate(picture.histogram()) if n]
    return all(levels[3 * i + k] >> 2 == reference[3 * i + k] for i in used for k in range(3))


def build(folder, factor, hole_header):
    with open(os.path.join(folder, "COURSE.PRC"), "rb") as f:
        reference = f.read()[-768:]
    elevation = bytes(min(255, round((v % 32 - 15) * factor + 128)) for v in range(256))
    classes = bytes(v // 32 for v in range(256))

    def pixels_of(name, size):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return None
        with Image.open(path) as picture:
            if picture.size != size:
                return None
            if not agrees(picture, reference):
                print(f"{path}: palette differs", file=sys.stderr)
                return None
            return picture.tobytes()

    for n in range(1, 19):
        pixels = pixels_of(f"H{n}.pcx", (240, 80))
        if pixels is not None:
            hole = bytearray(hole_header) + records(pixels.translate(classes))
            hole += records(pixels.translate(elevation)) + bytes((149, 128))
            with open(os.path.join(folder, f"H{n}.H{n}"), "wb") as f:
                f.write(hole)
    pixels = pixels_of("landplot.pcx", (240, 120))
    if pixels is not None:
        with open(os.path.join(folder, "landplot.pre"), "rb") as f:
            plot = bytearray(f.read(835))
        plot[2:4] = struct.pack("<H", 30323)
        plot += records(pixels) + bytes([128] * 446) + bytes((224, 128))
        with open(os.path.join(folder, "landplot.ldm"), "wb") as f:
            f.write(plot)
    pixels = pixels_of("COURSE.PCX", (1200, 47))
    if pixels is not None:
        out = bytearray(b"bs" + struct.pack("<H", 56874))
        for line in range(47):
            row = pixels[line * 1200:(line + 1) * 1200]
            for at in range(0, 1200, 127):
                packet = row[at:at + 127]
                out.append(len(packet))
                out += packet
        with open(os.path.join(folder, "COURSE.DZV"), "wb") as f:
            f.write(out)


def main():
    factor = struct.unpack("f", struct.pack("f", float(sys.argv[1])))[0]
    with open(sys.argv[2], "rb") as f:
        hole_header = f.read(783)
    for folder in sys.argv[3:]:
        build(folder, min(max(factor, 0.0), 8.0), hole_header)


if __name__ == "__main__":
    main()
