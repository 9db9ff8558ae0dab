#!/usr/bin/python3
"""What a paint program does to an indexed picture edited in RGB and indexed again with a custom
palette, done here with Pillow: the picture taken to RGB, a block of pixels painted with another
of its own colours, then every pixel mapped to the nearest colour of a GIMP palette (plain
Euclidean distance in RGB, the first entry on a tie) and saved as an indexed PNG whose palette
is the GIMP palette's colours.

  gimp_path.py PICTURE PALETTE.gpl OUT.png

Prints one line "E QX QY" (the palette index painted with, and a pixel of the picture that has
it), then one line of the painted pixels as "X,Y" pairs.
"""
import sys
from collections import Counter

from PIL import Image

BLOCK = [(x, y) for y in range(30, 34) for x in range(100, 106)]


def gimp_colours(path):
    """The colours of a GIMP palette: after the first line, the "Name:" and "Columns:" header
    and the comments, three decimal levels a line (a name may follow)."""
    colours = []
    with open(path, encoding="utf-8-sig") as f:
        lines = f.read().split("\n")
    if lines[0].strip() != "GIMP Palette":
        sys.exit("not a GIMP palette: " + path)
    for line in lines[1:]:
        text = line.strip()
        if not text or text.startswith("#") or text.startswith(("Name:", "Columns:")):
            continue
        colours.append(tuple(int(v) for v in text.split()[:3]))
    return colours


def nearest(colour, palette):
    best, best_distance = 0, None
    for i, entry in enumerate(palette):
        distance = sum((a - b) ** 2 for a, b in zip(colour, entry))
        if best_distance is None or distance < best_distance:
            best, best_distance = i, distance
    return best


def main():
    picture, gpl, out = sys.argv[1:4]
    indexed = Image.open(picture)
    indexed.load()
    if indexed.mode != "P":
        sys.exit("not an indexed picture: " + picture)
    width, height = indexed.size
    indices = list(indexed.getdata())
    own = indexed.getpalette()

    # The colour painted: the picture's most common index that none of the block's pixels has.
    block = {indices[y * width + x] for x, y in BLOCK}
    painted_index = next(i for i, _ in Counter(indices).most_common() if i not in block)
    example = indices.index(painted_index)

    rgb = indexed.convert("RGB")
    paint = tuple(own[3 * painted_index : 3 * painted_index + 3])
    for x, y in BLOCK:
        rgb.putpixel((x, y), paint)

    palette = gimp_colours(gpl)
    cache = {}
    mapped = []
    for colour in rgb.getdata():
        if colour not in cache:
            cache[colour] = nearest(colour, palette)
        mapped.append(cache[colour])
    result = Image.new("P", (width, height))
    result.putpalette([level for colour in palette for level in colour])
    result.putdata(mapped)
    result.save(out, format="PNG")

    print(painted_index, example % width, example // width)
    print(" ".join("%d,%d" % p for p in BLOCK))


if __name__ == "__main__":
    main()
