// PNG pictures for the conversions of the command line. A PNG of 1, 2, 4 or 8 bits a pixel with
// a palette is decoded (libpng, read through the DOS file layer) and presented to the PCX reader
// as the 8-bit, one-plane, version-5 PCX that holds the same indices and palette, in memory;
// everything after the opening is then the same for both. An RGB or grey PNG (with or without
// alpha, 8 or 16 bits a channel) becomes the indexed picture of its own colours at 6-bit levels,
// marked as such (PictureSource), for the palette guard to map onto the course palette exactly;
// it is never reduced to a palette here, and one of more than 256 such colours is refused.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/pcx_reader.h"
#include "common/picture_source.h"

namespace tessera {

// Which picture files a conversion reads: the menu's read PCX only, the command line's an
// indexed PNG as well.
enum class PictureFormats { PcxOnly, PcxOrPng };

// The largest picture a conversion takes.
struct PictureSize {
  int Width = 0;
  int Height = 0;
};

// The longest side of a PNG read: the most a PCX header can give.
constexpr int MAX_PICTURE_SIDE = 32767;

// An indexed PNG as decoded.
struct IndexedPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels; // a palette index a pixel, row after row (or empty)
  Palette8 Palette{};          // 8-bit levels; the entries the file has not are black
  int Colours = 0;             // the entries of the file's palette
  PictureSource Source;        // whether it held colours, and its transparent entries
};

// A PNG read, or the message saying why it was not.
struct PngReading {
  std::optional<IndexedPicture> Picture;
  std::string Refusal;
};

// Reads the indexed PNG open as file `file`, from its first byte, no further than its picture
// data; messages call it `name`. A picture larger than `largest` either way is given without its
// pixels (none is decoded): the conversions refuse such a picture by its size before they read
// a line. Refused: not a PNG, an empty or damaged one, one that is not indexed, or one with a
// side over MAX_PICTURE_SIDE.
PngReading read_indexed_png(int file, const std::string &name, PictureSize largest);

// The PCX file of `picture`: the header (8 bits, one plane, version 5, lines padded to an even
// length, the first 16 colours in its colour map), each line run-length encoded on its own, the
// marker 12 and the 768-byte palette. A picture without its pixels gets no lines.
std::vector<uint8_t> pcx_file_of(const IndexedPicture &picture);

// The refusal of a picture of colours where only indices are taken: "X.png is an RGB picture;
// save it as an indexed (palette) PNG, ...".
std::string not_indexed_refusal(const std::string &name, const PictureSource &source);

// Whether `path` names a PNG file: its extension is ".png" in any case.
bool is_png_name(const std::string &path);

// A picture opened for a conversion, or the message saying why it was not.
struct PictureOpening {
  std::optional<PcxPicture> Picture;
  std::string Refusal;
};

// Opens the picture at `path` as read_pcx_header does. With PcxOrPng, a name ending in ".png" is
// read as an indexed PNG (see read_indexed_png) and opened as its PCX, held in a memory file; a
// refused PNG gives the message and leaves no file open. A missing file ends with "File not
// found", as for a PCX.
PictureOpening read_picture_header(const std::string &path, PictureFormats formats,
                                   PictureSize largest);

} // namespace tessera
