/*
 * Builds a 256-colour PCX file in memory. encode_pcx joins header, line data, marker and palette
 * in that order, while palette_template calls the same pieces itself to check the size before the
 * palette goes on. The header and the line encoder must round the width up alike, or readers lose
 * step with the lines.
 */
#include "data/gen/pcx.h"

namespace gen {

namespace {
void put16(std::vector<uint8_t> &b, size_t at, int v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}
// Dropping the two low bits restores the input: 21 becomes 87, and 87 / 4 is 21 again. 63 reaches
// the full 255.
uint8_t level8(int six) {
  return six == 0 ? 0 : uint8_t(4 * six + 3);
}
} // namespace

std::vector<uint8_t> pcx_header(int width, int height, const Palette &palette) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 10; // Manufacturer
  h[1] = 5;  // Version: 256-colour palette at the end
  h[2] = 1;  // Encoding: run-length
  h[3] = 8;  // BitsPerPixel
  put16(h, 4, 0);
  put16(h, 6, 0);
  // The corner is inclusive, so a width of 320 is stored as 319.
  put16(h, 8, width - 1);
  put16(h, 10, height - 1);
  put16(h, 12, 72); // HDpi
  put16(h, 14, 72); // VDpi
  for (int i = 0; i < 16; ++i) {
    h[size_t(16 + 3 * i)] = level8(palette.Entry[size_t(i)].R);
    h[size_t(17 + 3 * i)] = level8(palette.Entry[size_t(i)].G);
    h[size_t(18 + 3 * i)] = level8(palette.Entry[size_t(i)].B);
  }
  h[65] = 1; // NPlanes
  put16(h, 66, (width + 1) & ~1);
  put16(h, 68, 1); // PaletteInfo: colour
  return h;
}

std::vector<uint8_t> pcx_rle_data(const Image &image) {
  std::vector<uint8_t> out;
  const int line_bytes = (image.W + 1) & ~1;
  std::vector<uint8_t> line(size_t(line_bytes), 0);
  for (int y = 0; y < image.H; ++y) {
    for (int x = 0; x < image.W; ++x)
      line[size_t(x)] = image.at(x, y);
    size_t i = 0;
    while (i < line.size()) {
      // The count has only six bits, hence the limit of 63.
      size_t j = i;
      while (j < line.size() && line[j] == line[i] && j - i < 63)
        ++j;
      const size_t run = j - i;
      // Bytes from 192 up mark a count, so a single 200 must be written as 193, 200.
      if (run == 1 && line[i] < 192) {
        out.push_back(line[i]);
      } else {
        out.push_back(uint8_t(192 + run));
        out.push_back(line[i]);
      }
      i = j;
    }
  }
  return out;
}

std::vector<uint8_t> pcx_palette_levels(const Palette &palette) {
  std::vector<uint8_t> out;
  for (const Rgb &c : palette.Entry) {
    out.push_back(level8(c.R));
    out.push_back(level8(c.G));
    out.push_back(level8(c.B));
  }
  return out;
}

std::vector<uint8_t> encode_pcx(const Image &image, const Palette &palette) {
  std::vector<uint8_t> file = pcx_header(image.W, image.H, palette);
  std::vector<uint8_t> data = pcx_rle_data(image);
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(12);
  std::vector<uint8_t> levels = pcx_palette_levels(palette);
  file.insert(file.end(), levels.begin(), levels.end());
  return file;
}

} // namespace gen
