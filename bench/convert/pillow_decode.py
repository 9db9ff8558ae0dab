"""Pillow's side of the decoder benchmark.

  make OUT.pcx WIDTH HEIGHT   a 256-colour picture of flat stretches and noise, saved by Pillow
  time IN.pcx REPEATS         the best time of one full decode (open and load), in seconds
"""
import random
import sys
import time

from PIL import Image


def make_row(rng, width):
    row = bytearray()
    while len(row) < width:
        if rng.random() < 0.6:
            row += bytes([rng.randrange(256)]) * rng.randrange(1, 41)
        else:
            row += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 21)))
    return bytes(row[:width])


def main():
    if sys.argv[1] == "make":
        width, height = int(sys.argv[3]), int(sys.argv[4])
        rng = random.Random(4000)
        rows = [make_row(rng, width) for _ in range(64)]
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
