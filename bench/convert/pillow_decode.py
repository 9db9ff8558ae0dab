"""Pillow's side of the decoder benchmark.

  make OUT.pcx WIDTH HEIGHT KIND
      a 256-colour picture saved by Pillow; KIND is "mixed" (stretches of one colour and of
      noise, about a quarter of the pixels noise), "flat" (mostly stretches of one colour, as
      painted art) or "noise" (every pixel random: the worst case for run-length encoding)
  time IN.pcx REPEATS         the best time of one full decode (open and load), in seconds
"""
import random
import sys
import time

from PIL import Image


FLAT_SHARE = {"mixed": 0.6, "flat": 0.95, "noise": 0.0}


def make_row(rng, width, kind):
    row = bytearray()
    while len(row) < width:
        if rng.random() < FLAT_SHARE[kind]:
            row += bytes([rng.randrange(256)]) * rng.randrange(1, 41)
        else:
            row += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 21)))
    return bytes(row[:width])


def main():
    if sys.argv[1] == "make":
        width, height = int(sys.argv[3]), int(sys.argv[4])
        rng = random.Random(4000)
        rows = [make_row(rng, width, sys.argv[5]) for _ in range(64)]
        data = b"".join(rows[(y * 7 + y // 64) % 64] for y in range(height))
        image = Image.frombytes("P", (width, height), data)
        image.putpalette([rng.randrange(256) for _ in range(768)])
        image.save(sys.argv[2], format="PCX")
    elif sys.argv[1] == "time":
        best = None
        for _ in range(int(sys.argv[3])):
            start = time.perf_counter()
            with Image.open(sys.argv[2]) as image:
                image.load()
            elapsed = time.perf_counter() - start
            best = elapsed if best is None else min(best, elapsed)
        print(best)
    else:
        raise SystemExit("unknown command " + sys.argv[1])


if __name__ == "__main__":
    main()
