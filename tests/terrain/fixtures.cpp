#include "tests/terrain/fixtures.h"

#include <algorithm>
#include <csignal>
#include <fstream>

#include <sys/resource.h>

#include "platform/display.h"

namespace fixtures {

std::array<uint8_t, 768> sample_palette() {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<uint8_t>(i);
    p[3 * i + 1] = static_cast<uint8_t>(255 - i);
    p[3 * i + 2] = static_cast<uint8_t>(4 * (i % 64) + 3);
  }
  return p;
}

PcxPicture indexed_picture(int width, int height, const std::function<uint8_t(int, int)> &pixel,
                           bool with_palette) {
  PcxPicture p;
  p.xmax = static_cast<int16_t>(width - 1);
  p.ymax = static_cast<int16_t>(height - 1);
  p.bytes_per_line = static_cast<int16_t>(width + (width & 1));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < p.bytes_per_line; ++x)
      p.lines.push_back(x < width ? pixel(x, y) : 0);
  if (with_palette)
    p.palette = sample_palette();
  return p;
}

namespace {

void put_word(std::vector<uint8_t> &out, std::size_t at, int16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

} // namespace

std::vector<uint8_t> encode_pcx(const PcxPicture &picture) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;
  out[1] = picture.version;
  out[2] = 1;
  out[3] = picture.bits_per_pixel;
  put_word(out, 4, picture.xmin);
  put_word(out, 6, picture.ymin);
  put_word(out, 8, picture.xmax);
  put_word(out, 10, picture.ymax);
  put_word(out, 12, 72);
  put_word(out, 14, 72);
  std::copy(picture.colormap.begin(), picture.colormap.end(), out.begin() + 16);
  out[65] = picture.planes;
  put_word(out, 66, picture.bytes_per_line);
  put_word(out, 68, 1);

  std::size_t line = static_cast<std::size_t>(picture.planes) * picture.bytes_per_line;
  for (std::size_t start = 0; line > 0 && start < picture.lines.size(); start += line) {
    std::size_t end = std::min(start + line, picture.lines.size());
    for (std::size_t i = start; i < end;) {
      uint8_t v = picture.lines[i];
      std::size_t run = 1;
      while (i + run < end && run < 63 && picture.lines[i + run] == v)
        ++run;
      if (run > 1 || v >= 192) {
        out.push_back(static_cast<uint8_t>(192 + run));
        out.push_back(v);
      } else {
        out.push_back(v);
      }
      i += run;
    }
  }
  if (picture.palette) {
    out.push_back(12);
    out.insert(out.end(), picture.palette->begin(), picture.palette->end());
  }
  return out;
}

void write_pcx(const fs::path &path, const PcxPicture &picture) {
  std::vector<uint8_t> bytes = encode_pcx(picture);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void write_menu_art(const fs::path &folder) {
  std::vector<uint8_t> bytes = {0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA};
  bytes.resize(7 + 64000, 0);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      bytes.push_back(static_cast<uint8_t>(i % 64));
  std::ofstream out(folder / "plomvark.bl", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> template_bytes(std::size_t n) {
  std::vector<uint8_t> t(n);
  for (std::size_t i = 0; i < n; ++i)
    t[i] = static_cast<uint8_t>((7 * i + 3) % 256);
  return t;
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  old_limit_[0] = old.rlim_cur;
  old_limit_[1] = old.rlim_max;
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
  rlimit small = old;
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit old{};
  old.rlim_cur = old_limit_[0];
  old.rlim_max = old_limit_[1];
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler_);
}

std::vector<std::string> file_names(const fs::path &folder) {
  std::vector<std::string> names;
  for (auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string graphics_text(const uint8_t *pixels) {
  std::string text;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 40; ++col) {
      uint8_t cell[8] = {};
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (pixels[(8 * row + y) * 320 + 8 * col + x] != 0)
            cell[y] |= 0x80 >> x;
      char found = '\x01';
      for (int ch = 32; ch < 256 && found == '\x01'; ++ch)
        if (std::equal(cell, cell + 8, dos::glyph8x8(static_cast<uint8_t>(ch))))
          found = static_cast<char>(ch);
      text += found;
    }
  return text;
}

std::string text_screen(const uint8_t *text_memory) {
  std::string text;
  for (int i = 0; i < 80 * 25; ++i)
    text += static_cast<char>(text_memory[2 * i]);
  return text;
}

} // namespace fixtures
