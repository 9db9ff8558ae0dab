#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets, one folder per target, into the folder given."""
import os
import struct
import sys

out = sys.argv[1]
seeds = {}


def seed(target, name, data):
    seeds.setdefault(target, {})[name] = data if isinstance(data, bytes) else data.encode("latin-1")


def pcx_header(version, w, h, bpl, bits=8, planes=1):
    b = bytearray(128)
    b[0:4] = bytes([10, version, 1, bits])
    struct.pack_into("<4h", b, 4, 0, 0, w - 1, h - 1)
    b[65] = planes
    struct.pack_into("<h", b, 66, bpl)
    return bytes(b)


def rle_line(values):
    """A line as runs: each value repeated up to 63 times a pair."""
    o = bytearray()
    for v, n in values:
        while n > 0:
            k = min(n, 63)
            o += bytes([0xC0 | k, v])
            n -= k
    return bytes(o)


def picture(w, h, tail=True):
    lines = b"".join(rle_line([(y % 256, w // 2), ((y * 7) % 256, w - w // 2)]) for y in range(h))
    body = pcx_header(5, w, h, w) + lines
    return body + (b"\x0c" + bytes(range(256)) * 3 if tail else b"")


palette6 = bytes((i * 5) % 64 for i in range(768))

# The PCX reader: a picture with its palette tail, runs crossing lines, a 16-colour picture
# too short for a tail, a 2-bit picture, and lines of odd lengths.
pixels = bytes([1, 2, 3, 0xC5, 200, 7] * 8)
seed("pcx_reader_fuzz", "tail", pcx_header(5, 16, 4, 16) + pixels + b"\x0c" + bytes(range(256)) * 3)
seed("pcx_reader_fuzz", "runs", pcx_header(3, 8, 6, 8) + bytes([0xFF, 9, 0xC0, 4]) * 4)
seed("pcx_reader_fuzz", "short", pcx_header(5, 4, 4, 4, 1, 4) + bytes(300))
seed("pcx_reader_fuzz", "cga", pcx_header(5, 9, 3, 3, 2, 1) + bytes([0xC3, 0x55]) * 9 + bytes(800))
seed("pcx_reader_fuzz", "odd", pcx_header(5, 33, 5, 33) + bytes(range(0, 250, 3)) * 3 + bytes(800))

# Backgrounds: a few packets of each kind, a file cut inside a packet, a run past the buffer.
seed("background_fuzz", "packets", b"bs\x2a\xde" + bytes([3, 1, 2, 3, 255, 7, 128, 0, 127]) + bytes(127))
seed("background_fuzz", "cut", b"bs\x2a\xde" + bytes([127]) + bytes(range(40)))
seed("background_fuzz", "line", b"bs\x2a\xde" + (bytes([127]) + bytes(127)) * 9 + bytes([57]) + bytes(57))

# Memory images: the menu screen with its palette, a stretch at an offset, a header only.
def image(offset, data, trailer=b""):
    return bytes([0xFD, 0x00, 0xA0]) + struct.pack("<HH", offset, len(data)) + data + trailer

seed("menu_art_fuzz", "menu", image(0, bytes(range(256)) * 4, palette6))
seed("menu_art_fuzz", "short", image(0, bytes(64)))
seed("memory_image_fuzz", "screen", image(0, bytes(range(256)) * 2, palette6))
seed("memory_image_fuzz", "offset", image(63000, bytes(range(200))))
seed("memory_image_fuzz", "header", image(0, b"")[:7])

# Description files: CR LF lines, bare LF and CR, a last line without its end, long lines.
seed("descriptions_fuzz", "crlf", "".join(f"colour {i}\r\n" for i in range(20)))
seed("descriptions_fuzz", "mixed", "sky\nsea\rsand\r\n\r\ngrass")
seed("descriptions_fuzz", "long", "x" * 300 + "\r\n" + "\t tab \x1a\r\n")

# rgb.usr: the default, other forms of numbers, too large, too few.
for name, text in [("default", "2,1,-1\r\n"), ("lines", "  3\r\n 4\r\n-5\r\n"),
                   ("forms", "1.5e1, 2.5 ,  -0.5\r\n"), ("large", "99999,1,1\r\n"),
                   ("few", "1,2      \r\n"), ("words", "red,green,blue\r\n")]:
    seed("user_shift_fuzz", name, text)

# Palette tails: a palette file, one with 255s, a picture's tail.
seed("palette_tail_fuzz", "palette", bytes(32) + palette6)
seed("palette_tail_fuzz", "255", bytes([255, 63, 0] * 256))
seed("palette_tail_fuzz", "picture", picture(8, 2))

# Templates: long enough for all three, long enough for the terrain ones only, too short.
seed("templates_fuzz", "chart", bytes(range(256)) * 10)
seed("templates_fuzz", "terrain", bytes(840))
seed("templates_fuzz", "short", bytes(100))

# Terrain: a 240x80 hole picture (first byte: the factor), a picture of another size; a
# 240x120 land plot.
seed("hole_terrain_fuzz", "hole", bytes([48]) + picture(240, 80))
seed("hole_terrain_fuzz", "small", bytes([200]) + picture(24, 8))
seed("land_plot_fuzz", "landplot", picture(240, 120))
seed("land_plot_fuzz", "small", picture(240, 12, tail=False))

# Key scripts: every action.
seed("key_script_fuzz", "all", "# comment\r\nkey enter\nkey down 3\nkey F5\nkey q\ntext a, b\n"
     "line 12\ncode 315\ncode 65\nwait 0.5\n  \nkey esc 2\n")
seed("key_script_fuzz", "waits", "wait 1\nkey up\nwait 86400\nkey pgdn 20\n")

# DOS names: valid names, long ones, clashes, dots, blanks, UTF-8, patterns.
seed("dos_names_fuzz", "mixed", "\n".join(["h1.pcx", "H1.PCX", "Long Name.pcx", "long name.pcx",
                                           "a.b.c", "pic.", "x y", ".hidden", "dir~1", "DIR~1",
                                           "caf\u00e9.txt", "*.pcx", "??.BL", "AUTOEXEC.BAT"]))
seed("dos_names_fuzz", "clash", "\n".join(f"longfilename{i}.text" for i in range(12)))

# Paths (a digit before a path chooses the use): names, aliases, links, "..", drives.
seed("path_fuzz", "paths", "\n".join([
    "4ART", "1.", "2C:\\ART\\*.PCX", "0..\\..\\PLAIN.TXT", "4LINKS\\LINKIN", "1LINKS",
    "0LINKS\\LINKOUT\\SECRET.TXT", "3LINKS\\SECRET.TXT", "0COURSE~1\\A_B~1", "4C:/ART/SUB/DEEP",
    "5D:", "0ART\\LONGNA~1.PCX", "2*.*", "3LINKS\\H1LINK.PCX", "4LINKS\\UPLINK"]))

# Command lines: listings, redirections, changes of folder and drive, deletions, copies.
seed("command_fuzz", "listings", "dir\ndir *.pcx\ndir ART > OUT.TXT\ndir LINKS >> OUT.TXT\n"
     "dir /w\ndir a b\ndir > PRN\ndir > NUL\n:label\n")
seed("command_fuzz", "changes", "cd ART\ncd\ncd ..\\LINKS\\LINKIN\nC:\nD:\ncd D:\nchdir SUB\n"
     "copy H1.PCX ..\\COPY.PCX\ncopy *.* C:\\EMPTY\ndel *.TXT\nerase LINKS\\SECRET.TXT\nfoo\n")

# Property steps: host changes (F file, D folder, L link, X removal, S folder to link) and DOS
# operations (r resolve, c cd, l list, b byte access, o output, i input, k delete, m rename,
# ! a command line).
seed("path_property_fuzz", "links", "LLINKS/OUT 1\nlLINKS\nrLINKS\\OUT\\SECRET.TXT\n"
     "oLINKS\\OUT\nDART/NEW\nLART/NEW/UP 0\ncART\\NEW\ncUP\nr..\\..\\X\n")
seed("path_property_fuzz", "files", "Fdata/Long File.txt hello\nbDATA\\LONGFI~1.TXT\n"
     "iDATA\\LONGFI~1.TXT\nmDATA\\LONGFI~1.TXT|DATA\\SHORT.TXT\nkDATA\\*.*\n"
     "!copy PLAIN.TXT DATA\n!dir DATA > DATA\\LIST.TXT\nXdata\nlDATA\n")
seed("path_property_fuzz", "swap", "cART\\SUB\nSART/SUB 4\nr.\noX.TXT\n!dir\nl.\n")

# The indexed PNG reader: pictures Pillow writes, of 2, 16 (with transparency) and 256 colours.
from PIL import Image  # noqa: E402
import io  # noqa: E402
for colours, size, extra in ((2, (13, 3), {}), (16, (7, 9), {"transparency": 3}),
                             (256, (24, 10), {})):
    picture = Image.new("P", size)
    picture.putpalette(bytes((i * 37) % 256 for i in range(3 * colours)))
    picture.putdata([(x * 7 + x // 3) % colours for x in range(size[0] * size[1])])
    buffer = io.BytesIO()
    picture.save(buffer, format="PNG", **extra)
    seed("png_reader_fuzz", "p%d.png" % colours, buffer.getvalue())

# The same pictures with the ancillary chunks a paint program writes (text, compressed and
# international text, a colour profile, gamma, a suggested palette), once whole and once with a
# text chunk claiming about 2 GB where the file ends: the readers must skip them unread and refuse
# a claim the file cannot hold without allocating it.
import zlib  # noqa: E402


def png_chunk(kind, data, length=None):
    return (struct.pack(">I", len(data) if length is None else length) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def with_chunks(png, chunks):
    ihdr_end = 8 + 25  # the signature and the header chunk
    return png[:ihdr_end] + b"".join(chunks) + png[ihdr_end:]


ancillary = [png_chunk(b"tEXt", b"Comment\0painted in a paint program"),
             png_chunk(b"zTXt", b"Title\0\0" + zlib.compress(b"a course " * 40)),
             png_chunk(b"iTXt", b"Author\0\0\0en\0Auteur\0someone"),
             png_chunk(b"iCCP", b"sRGB\0\0" + zlib.compress(bytes(400))),
             png_chunk(b"gAMA", struct.pack(">I", 45455)),
             png_chunk(b"sPLT", b"six\0\x08" + bytes([1, 2, 3, 255, 0, 1]) * 4)]
for colours in (16, 256):
    base = seeds["png_reader_fuzz"]["p%d.png" % colours]
    seed("png_reader_fuzz", "p%d-chunks.png" % colours, with_chunks(base, ancillary))
seed("png_reader_fuzz", "p2-claim.png", with_chunks(
    seeds["png_reader_fuzz"]["p2.png"], [png_chunk(b"zTXt", b"k\0\0" + bytes(20), 0x7FFFFFF0)]))

# Palette files: the first byte picks the extension the reader is told (1 prc, 2 gpl, 3 pal,
# 4 act, 5 hex, 6 png, 7 pcx).
seed("palette_formats_fuzz", "gpl", b"\x02GIMP Palette\nName: x\nColumns: 16\n#\n  0 128 255\tname\n1 2 3\n")
seed("palette_formats_fuzz", "jasc", b"\x03JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n")
riff_data = struct.pack("<HH", 0x300, 2) + bytes([1, 2, 3, 0, 4, 5, 6, 0])
seed("palette_formats_fuzz", "riff", b"\x03RIFF" + struct.pack("<I", 12 + len(riff_data)) +
     b"PAL data" + struct.pack("<I", len(riff_data)) + riff_data)
seed("palette_formats_fuzz", "act", b"\x04" + bytes(range(256)) * 3 + struct.pack(">HH", 16, 0xFFFF))
seed("palette_formats_fuzz", "prc", b"\x01" + bytes(i % 64 for i in range(768)))
seed("palette_formats_fuzz", "hex", b"\x05ff0000\n00ff00\n#0000ff\n")
seed("palette_formats_fuzz", "pcx", b"\x07" + pcx_header(5, 4, 4, 4) + bytes(16) + b"\x0c" + bytes(768))
seed("palette_formats_fuzz", "png", b"\x06" + seeds["png_reader_fuzz"]["p2.png"])
for name in ("p16-chunks.png", "p2-claim.png"):
    seed("palette_formats_fuzz", name[:-4], b"\x06" + seeds["png_reader_fuzz"][name])

# The game's files: the first byte picks the kind (0 background, 1 hole, 2 land plot, 3 QSP,
# 4 memory image; 0x40 from the content).
hole = bytearray(39505)
for k in range(160):
    hole[783 + 121 * k] = 120
    hole[20143 + 121 * k] = 120
hole[-2:] = bytes([149, 128])
seed("game_pictures_fuzz", "hole", b"\x01" + bytes(hole))
land = bytearray(30323)
land[2:4] = bytes([0x73, 0x76])
for k in range(240):
    land[835 + 121 * k] = 120
land[29875:30321] = bytes([128]) * 446
land[-2:] = bytes([224, 128])
seed("game_pictures_fuzz", "land", b"\x02" + bytes(land))
seed("game_pictures_fuzz", "qsp", b"\x03\xfd\x00\xa0\x00\x00\x80\x02" + bytes([0x1B] * 640) +
     bytes(range(256)) * 3)
seed("game_pictures_fuzz", "image", b"\x04\xfd\x00\xa0\x40\x01\x10\x00" + bytes(range(16)))
seed("game_pictures_fuzz", "background", b"\x00bs\x2a\xde" + bytes([128, 5]) * 440)

# The course check: two files at once (roles from the first two bytes, the first one's length
# from the next two): a hole picture with its palette, then a hole file's start beside it.
check_picture = (pcx_header(5, 240, 80, 240) +
                 bytes([0xF0, 45, 0xF0, 77, 0xF0, 109, 0xF0, 203, 0xF0, 45]) * 80 + b"\x0c" +
                 bytes(range(256)) * 3)
seed("course_check_fuzz", "hole", bytes([0, 1]) + struct.pack("<H", len(check_picture)) +
     check_picture + bytes(783) + bytes([120]) + bytes(120))

for target, files in seeds.items():
    folder = os.path.join(out, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
