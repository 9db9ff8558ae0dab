#!/usr/bin/python3
"""The other side of the exchange tests: independent writers of the palette formats, Pillow as
the reader of our PNG pictures and the writer of the ones we read, and a reader of GIMP palettes
that follows the format as GIMP writes and reads it.

Colour lists pass as text: one "R G B" line a colour (8-bit levels).

  read-png FILE OUT        OUT: "MODE W H ASPECT", the palette as hex, the pixels as hex
  write-png FILE BITS COLOURS W H   an indexed PNG of the colours at BITS bits, pixel i = i % n
  write-rgb-png FILE       a small RGB PNG
  write FORMAT FILE COLOURS   FORMAT: act, act772, jasc, riff, hex, gpl
  read-gpl FILE OUT        OUT: "NAME", "COLUMNS", then "R G B<TAB>name" lines
"""
import re
import struct
import sys

from PIL import Image


def colours_from(path):
    out = []
    with open(path) as f:
        for line in f:
            if line.strip():
                out.append(tuple(int(v) for v in line.split()))
    return out


def read_png(path, out):
    im = Image.open(path)
    im.load()
    palette = im.getpalette() or []
    aspect = im.info.get("aspect")
    aspect_text = "%d:%d" % aspect if aspect else "none"
    entries = len(palette) // 3  # the entries of the PLTE chunk
    with open(out, "w") as f:
        f.write("%s %d %d %s %d\n" % (im.mode, im.width, im.height, aspect_text, entries))
        f.write(bytes(palette[: 3 * entries]).hex() + "\n")
        f.write(im.tobytes().hex() + "\n")


def write_png(path, bits, colours_path, width, height):
    colours = colours_from(colours_path)
    im = Image.new("P", (width, height))
    im.putpalette([c for rgb in colours for c in rgb])
    im.putdata([i % len(colours) for i in range(width * height)])
    im.save(path, format="PNG", bits=bits)


def write_rgb_png(path):
    Image.new("RGB", (4, 3), (10, 20, 30)).save(path, format="PNG")


def write(kind, path, colours_path):
    colours = colours_from(colours_path)
    with open(path, "wb") as f:
        if kind in ("act", "act772"):
            table = bytearray(768)
            for i, (r, g, b) in enumerate(colours):
                table[3 * i : 3 * i + 3] = bytes((r, g, b))
            f.write(table)
            if kind == "act772":
                f.write(struct.pack(">HH", len(colours), 0xFFFF))
        elif kind == "jasc":
            f.write(b"JASC-PAL\r\n0100\r\n%d\r\n" % len(colours))
            for r, g, b in colours:
                f.write(b"%d %d %d\r\n" % (r, g, b))
        elif kind == "riff":
            data = struct.pack("<HH", 0x0300, len(colours))
            data += b"".join(struct.pack("BBBB", r, g, b, 0) for r, g, b in colours)
            chunk = b"data" + struct.pack("<I", len(data)) + data
            f.write(b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"PAL " + chunk)
        elif kind == "hex":
            for r, g, b in colours:
                f.write(b"%02X%02X%02X\n" % (r, g, b))
        elif kind == "gpl":
            f.write(b"GIMP Palette\nName: oracle\nColumns: 8\n# written by the oracle\n")
            for i, (r, g, b) in enumerate(colours):
                f.write(b"%3d %3d %3d\tcolour %d\n" % (r, g, b, i))
        else:
            sys.exit("unknown format " + kind)


def read_gpl(path, out):
    """GIMP's reading: line 1 "GIMP Palette"; optional "Name: " and "Columns: " lines; then
    lines starting with "#" and empty lines are skipped, every other line is three decimal
    numbers and, after blanks or a tab, the colour's name."""
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    if lines[0] != "GIMP Palette":
        sys.exit("first line is not GIMP Palette: %r" % lines[0])
    i = 1
    name = columns = ""
    if i < len(lines) and lines[i].startswith("Name: "):
        name = lines[i][6:]
        i += 1
    if i < len(lines) and lines[i].startswith("Columns: "):
        columns = lines[i][9:]
        i += 1
    entries = []
    for line in lines[i:]:
        if line.startswith("#") or line.strip() == "":
            continue
        m = re.match(r"^\s*(\d+)\s+(\d+)\s+(\d+)(?:\t(.*)|[ ]+(.*))?$", line)
        if not m:
            sys.exit("not a colour line: %r" % line)
        r, g, b = (int(v) for v in m.group(1, 2, 3))
        for v in (r, g, b):
            if not 0 <= v <= 255:
                sys.exit("level out of range in %r" % line)
        # The name is what follows the third number and its separator (one tab, or blanks).
        rest = m.group(4) if m.group(4) is not None else (m.group(5) or "")
        entries.append((r, g, b, rest))
    with open(out, "w", encoding="utf-8") as f:
        f.write(name + "\n" + columns + "\n")
        for r, g, b, n in entries:
            f.write("%d %d %d\t%s\n" % (r, g, b, n))


def main():
    cmd = sys.argv[1]
    if cmd == "read-png":
        read_png(sys.argv[2], sys.argv[3])
    elif cmd == "write-png":
        write_png(sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
    elif cmd == "write-rgb-png":
        write_rgb_png(sys.argv[2])
    elif cmd == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4])
    elif cmd == "read-gpl":
        read_gpl(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
