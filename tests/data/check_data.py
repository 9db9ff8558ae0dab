"""Checks of the generated data files and demo course, read back by Pillow and ImageMagick.

Run by ctest as: /usr/bin/python3 check_data.py DATA_DIR MAKE_DATA [unittest arguments]
DATA_DIR holds files/ and demo/ as the build wrote them; MAKE_DATA is the generator.
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

DATA_DIR = None
MAKE_DATA = None
CONVERT = "/usr/bin/convert"

HOLES = ["H%d.pcx" % n for n in range(1, 19)]
PICTURES = {"COURSE.PCX": (1200, 47), "landplot.pcx": (240, 120)}
PICTURES.update({name: (240, 80) for name in HOLES})


def files(name):
    return os.path.join(DATA_DIR, "files", name)


def demo(name):
    return os.path.join(DATA_DIR, "demo", name)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pcx_lines(data):
    """Decodes the run-length data line by line the strict way: a run must end with its line."""
    bytes_per_line = struct.unpack_from("<H", data, 66)[0]
    height = struct.unpack_from("<H", data, 10)[0] - struct.unpack_from("<H", data, 6)[0] + 1
    pos, lines = 128, []
    for _ in range(height):
        line = bytearray()
        while len(line) < bytes_per_line:
            b = data[pos]
            pos += 1
            if b >= 192:
                line += bytes([data[pos]]) * (b - 192)
                pos += 1
            else:
                line.append(b)
        if len(line) != bytes_per_line:
            raise AssertionError("a run crosses the end of a line")
        lines.append(bytes(line))
    return lines, pos


def imagemagick_rgb(path):
    return subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


class Pictures(unittest.TestCase):
    """The demo pictures and the palette template open in both peers, as the same pixels."""

    def check_pcx(self, path, size):
        data = read(path)
        self.assertEqual(data[0:4], bytes([10, 5, 1, 8]), "manufacturer, version, RLE, 8 bits")
        self.assertEqual(data[65], 1, "one plane")
        bytes_per_line, palette_info = struct.unpack_from("<HH", data, 66)
        self.assertEqual(bytes_per_line % 2, 0)
        self.assertEqual(palette_info, 1)
        self.assertEqual(data[-769], 12, "palette marker")
        lines, end = pcx_lines(data)
        self.assertEqual(end, len(data) - 769, "data end where the palette tail begins")
        with Image.open(path) as im:
            self.assertEqual(im.size, size)
            self.assertEqual(im.mode, "P")
            pixels = im.tobytes()
            self.assertEqual(pixels, b"".join(line[:size[0]] for line in lines))
            pillow_rgb = im.convert("RGB").tobytes()
        self.assertEqual(imagemagick_rgb(path), pillow_rgb)
        return data

    def test_demo_pictures(self):
        palette = read(demo("COURSE.PRC"))
        self.assertEqual(len(palette), 768)
        for name, size in PICTURES.items():
            with self.subTest(name=name):
                data = self.check_pcx(demo(name), size)
                # The pictures carry the course palette, in the levels the toolkit writes.
                tail = data[-768:]
                self.assertEqual(bytes(0 if c == 0 else 4 * c + 3 for c in palette), tail)

    def test_course_palette_colours_are_distinct(self):
        # A tool that works in colours (a paint program, a remap by colour) can tell every index
        # of the course apart only when no two entries share a colour.
        palette = read(demo("COURSE.PRC"))
        colours = [palette[3 * i:3 * i + 3] for i in range(256)]
        self.assertTrue(all(c <= 63 for c in palette), "6-bit palette")
        self.assertEqual(len(set(colours)), 256)
        # Within a terrain class each level is lighter than the one below it.
        for cls in range(1, 7):
            brightness = [sum(colours[32 * cls + level]) for level in range(32)]
            self.assertEqual(brightness, sorted(brightness), "class %d" % cls)
            self.assertEqual(len(set(brightness)), 32, "class %d" % cls)

    def test_palette_template_is_a_chart(self):
        data = self.check_pcx(files("VRAKPAL.PRE"), (320, 120))
        self.assertEqual(len(data), 3297)
        self.assertEqual(data[2528], 12)
        with Image.open(files("VRAKPAL.PRE")) as im:
            seen = {im.getpixel((20 * (i % 16) + 10, 7 + 7 * (i // 16))) for i in range(256)}
            for i in range(256):
                self.assertEqual(im.getpixel((20 * (i % 16) + 10, 7 + 7 * (i // 16))), i)
        self.assertEqual(len(seen), 256)


class Templates(unittest.TestCase):
    def test_sizes(self):
        self.assertEqual(len(read(files("hole.pre"))), 783)
        self.assertEqual(len(read(demo("landplot.pre"))), 835)

    def test_shift_file(self):
        text = read(files("rgb.usr"))
        self.assertGreater(len(text), 8, "a shift file of 8 bytes or fewer is not read")
        numbers = [int(t) for t in text.replace(b",", b"\r\n").split() if t.strip()]
        self.assertEqual(numbers, [2, 1, -1])


def menu_art():
    data = read(files("plomvark.bl"))
    return data, data[7:7 + 64000], data[-768:]


def block(screen, x, y, w=21, h=21):
    return b"".join(screen[320 * (y + r) + x:320 * (y + r) + x + w] for r in range(h))


class MenuArt(unittest.TestCase):
    def test_layout(self):
        data, screen, palette = menu_art()
        self.assertEqual(len(data), 7 + 64000 + 768)
        self.assertEqual(data[:7], bytes([0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA]))
        self.assertTrue(all(c <= 63 for c in palette), "6-bit palette")

    def test_buttons(self):
        _, screen, _ = menu_art()
        highlighted = block(screen, 102, 5)
        plain = block(screen, 102, 31)
        self.assertNotEqual(highlighted, plain)
        for item in range(3, 8):
            self.assertEqual(block(screen, 102, 26 * (item - 1) + 5), plain, "item %d" % item)
        # The buttons stand out from what lies around them.
        self.assertNotEqual(block(screen, 102, 5, 21, 1), block(screen, 102, 4, 21, 1))

    def test_cycled_colours_are_drawn(self):
        _, screen, palette = menu_art()
        counts = [screen.count(bytes([128 + k])) for k in range(6)]
        self.assertTrue(all(n >= 200 for n in counts), counts)
        cycle = {palette[3 * i:3 * i + 3] for i in range(128, 134)}
        self.assertGreaterEqual(len(cycle), 4, "the rotation must change what is seen")

    def test_drive_prompt_area_is_plain(self):
        _, screen, _ = menu_art()
        area = block(screen, 127, 134, 283 - 127 + 1, 158 - 134 + 1)
        self.assertFalse(any(128 <= v <= 133 for v in area), "no animation under the prompt")
        self.assertLessEqual(len(set(area)), 4)


def indices(name):
    with Image.open(demo(name)) as im:
        return im.tobytes()


class TerrainLayout(unittest.TestCase):
    """Palette index = terrain class * 32 + level (ground at 15); see docs/data.md."""
    ROUGH, FAIRWAY, GREEN, BUNKER, WATER, TREES = 1, 2, 3, 4, 5, 6

    def test_holes(self):
        for name in HOLES:
            with self.subTest(name=name):
                px = indices(name)
                classes = {v // 32 for v in px}
                self.assertTrue(classes <= set(range(1, 7)), "terrain classes only: %s" % classes)
                self.assertTrue({self.ROUGH, self.FAIRWAY, self.GREEN, self.BUNKER, self.TREES}
                                <= classes, classes)
                levels = [v % 32 for v in px]
                self.assertGreaterEqual(min(levels), 2)
                self.assertLessEqual(max(levels), 29)
                greens = sum(1 for v in px if v // 32 == self.GREEN)
                self.assertGreater(greens, 150, "a putting green and a tee")
                self.assertLess(self.trees_in_play(px), 20, "the way from tee to green is open")

    def trees_in_play(self, px):
        """Tree pixels among 101 points on the straight line from the tee boxes to the green."""
        def centre(points):
            return (sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points))
        tees = [(i % 240, i // 240) for i, v in enumerate(px) if v // 32 == self.GREEN and i % 240 < 100]
        green = [(i % 240, i // 240) for i, v in enumerate(px) if v // 32 == self.GREEN and i % 240 >= 100]
        (tx, ty), (gx, gy) = centre(tees), centre(green)
        return sum(1 for k in range(101)
                   if px[240 * int(ty + (gy - ty) * k / 100) + int(tx + (gx - tx) * k / 100)] // 32
                   == self.TREES)

    def test_holes_differ_and_have_water(self):
        pictures = [indices(name) for name in HOLES]
        self.assertEqual(len(set(pictures)), 18)
        with_water = sum(1 for px in pictures if any(v // 32 == self.WATER for v in px))
        self.assertGreaterEqual(with_water, 9)

    def test_land_plot(self):
        px = indices("landplot.pcx")
        classes = {v // 32 for v in px}
        self.assertTrue(classes <= set(range(0, 7)), classes)
        self.assertFalse(any(v < 16 for v in px), "no interface colours in the land plot")
        self.assertTrue({1, 2, 3, 4, 5, 6} <= classes, classes)


class Descriptions(unittest.TestCase):
    def test_description_files(self):
        for name in ("COURSE.CDT", "STARTER.CDT"):
            with self.subTest(name=name):
                text = read(demo(name))
                self.assertTrue(text.endswith(b"\r\n"))
                lines = text.split(b"\r\n")[:-1]
                self.assertEqual(len(lines), 256)
                for line in lines:
                    self.assertTrue(0 < len(line) <= 40, line)
                    self.assertEqual(line, line.rstrip())
                    self.assertNotIn(b"\n", line)
                self.assertEqual(len(set(lines)), 256, "every colour has its own description")


class Reproducible(unittest.TestCase):
    def test_same_sources_same_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([MAKE_DATA, os.path.join(tmp, "files"), os.path.join(tmp, "demo")],
                           check=True)
            for folder in ("files", "demo"):
                names = sorted(os.listdir(os.path.join(DATA_DIR, folder)))
                self.assertEqual(sorted(os.listdir(os.path.join(tmp, folder))), names)
                for name in names:
                    self.assertEqual(read(os.path.join(tmp, folder, name)),
                                     read(os.path.join(DATA_DIR, folder, name)), name)


if __name__ == "__main__":
    DATA_DIR, MAKE_DATA = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
