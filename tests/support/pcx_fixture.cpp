/*
 * Builds PCX files in memory from pixels or decoded lines. indexed_picture and packed_picture
 * return a PcxPicture that can still be changed before encode_pcx turns it into bytes, while
 * picture goes straight to the bytes. Encoding writes the header, then packs the lines one by one,
 * then adds the palette if there is one. Header fields are not checked against the lines, so a
 * picture in which they disagree is encoded as it stands.
 */
#include "tests/support/pcx_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace pcx_fixture {

namespace {

// Stores the low byte first, so -2 becomes FE FF. The caller makes sure that at + 1 lies inside
// the vector.
void put16(std::vector<uint8_t> &v, std::size_t at, int16_t value) {
  v[at] = static_cast<uint8_t>(value & 0xFF);
  v[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

// Runs of at most 63 that end with the line; bytes of 192 and more always as a run.
void encode_runs(std::vector<uint8_t> &out, const uint8_t *line, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i])
      ++run;
    // A count byte is 192 plus the run length, so a lone byte of 192 or more needs one too, or it
    // would be read as a count. Seventy bytes of 5 become 255 5 199 5 (runs of 63 and 7); a single
    // 200 becomes 193 200.
    if (run > 1 || line[i] >= 192)
      out.push_back(static_cast<uint8_t>(192 + run));
    out.push_back(line[i]);
    i += run;
  }
}

// Every byte on its own: bytes of 192 and more as a run of one.
void encode_literals(std::vector<uint8_t> &out, const uint8_t *line, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (line[i] >= 192)
      out.push_back(193);
    out.push_back(line[i]);
  }
}

} // namespace

std::vector<uint8_t> header(const PcxFields &s) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 10;
  h[1] = s.Version;
  h[2] = 1;
  h[3] = s.BitsPerPixel;
  put16(h, 4, s.Xmin);
  put16(h, 6, s.Ymin);
  put16(h, 8, s.Xmax);
  put16(h, 10, s.Ymax);
  put16(h, 12, s.Hdpi);
  put16(h, 14, s.Vdpi);
  std::memcpy(h.data() + 16, s.Colormap.data(), 48);
  h[65] = s.Planes;
  put16(h, 66, s.BytesPerLine);
  put16(h, 68, s.PaletteInfo);
  return h;
}

std::vector<uint8_t> encode_pcx(const PcxPicture &picture) {
  std::vector<uint8_t> out = header(picture);
  const std::size_t line = static_cast<std::size_t>(picture.Planes) * picture.BytesPerLine;
  const std::vector<uint8_t> &lines = picture.Lines;
  // Each line is encoded separately so that no run crosses into the next. A line length of 0 skips
  // the loop, which could not advance otherwise.
  for (std::size_t start = 0; line > 0 && start < lines.size(); start += line) {
    // When Lines is not a whole number of lines, the short last one is encoded without padding.
    const std::size_t n = std::min(line, lines.size() - start);
    if (picture.LineEncoding == Encoding::Runs)
      encode_runs(out, lines.data() + start, n);
    else
      encode_literals(out, lines.data() + start, n);
  }
  if (picture.Palette) {
    out.push_back(12);
    out.insert(out.end(), picture.Palette->begin(), picture.Palette->end());
  }
  return out;
}

void write_pcx(const fs::path &path, const PcxPicture &picture) {
  std::vector<uint8_t> bytes = encode_pcx(picture);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> picture(PcxFields fields, const std::vector<uint8_t> &pixels, int width,
                             int height, const std::array<uint8_t, 768> *tail) {
  // The corners are inclusive: Xmin 10 and width 320 give Xmax 329.
  fields.Xmax = static_cast<int16_t>(fields.Xmin + width - 1);
  fields.Ymax = static_cast<int16_t>(fields.Ymin + height - 1);
  if (fields.BytesPerLine == 0)
    fields.BytesPerLine = static_cast<int16_t>(width);
  PcxPicture p(fields);
  const std::size_t line = static_cast<std::size_t>(fields.Planes) * fields.BytesPerLine;
  // Limits the copy to what a line can hold: with one plane, width 5 and BytesPerLine 4, the fifth
  // pixel is dropped. In a longer line the bytes after the row keep the zeros assigned below.
  // pixels must hold width * height bytes.
  const std::size_t taken = std::min(line, static_cast<std::size_t>(width));
  p.Lines.assign(line * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, taken,
                p.Lines.begin() + static_cast<std::ptrdiff_t>(line * static_cast<std::size_t>(y)));
  if (tail != nullptr)
    p.Palette = *tail;
  return encode_pcx(p);
}

PcxPicture indexed_picture(int width, int height, const std::function<uint8_t(int, int)> &pixel,
                           bool with_palette) {
  PcxPicture p;
  p.Xmax = static_cast<int16_t>(width - 1);
  p.Ymax = static_cast<int16_t>(height - 1);
  // Rounds an odd width up, so 5 becomes 6. The added column is 0 and pixel is not called for it.
  p.BytesPerLine = static_cast<int16_t>(width + (width & 1));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < p.BytesPerLine; ++x)
      p.Lines.push_back(x < width ? pixel(x, y) : 0);
  if (with_palette)
    p.Palette = sample_palette();
  return p;
}

PcxPicture packed_picture(uint8_t bits_per_pixel, uint8_t planes, int width, int height,
                          int bytes_per_line, std::vector<uint8_t> lines) {
  PcxPicture p;
  p.BitsPerPixel = bits_per_pixel;
  p.Planes = planes;
  p.Xmax = static_cast<int16_t>(width - 1);
  p.Ymax = static_cast<int16_t>(height - 1);
  p.BytesPerLine = static_cast<int16_t>(bytes_per_line);
  p.Lines = std::move(lines);
  return p;
}

std::array<uint8_t, 768> sample_palette() {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<uint8_t>(i);
    p[3 * i + 1] = static_cast<uint8_t>(255 - i);
    // The largest value is 4 * 63 + 3 = 255, so the byte never overflows. Entry 70, for example,
    // is 70, 185, 27.
    p[3 * i + 2] = static_cast<uint8_t>(4 * (i % 64) + 3);
  }
  return p;
}

std::vector<uint8_t> pattern(int width, int height, unsigned seed) {
  std::vector<uint8_t> p(static_cast<std::size_t>(width) * height);
  uint32_t r = seed;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // The generator steps for every pixel, even those in flat bands, and the same seed and size
    // always give the same picture.
    r = r * 1103515245u + 12345u;
    const std::size_t x = i % static_cast<std::size_t>(width);
    // Every third band of 50 columns is flat. In a row 320 wide these are columns 0-49, 150-199
    // and 300-319, with values 0, 123 and 246.
    p[i] = (x / 50) % 3 == 0 ? static_cast<uint8_t>(x / 50 * 41) : static_cast<uint8_t>(r >> 16);
  }
  return p;
}

} // namespace pcx_fixture
