// Hole terrain conversion (menu item 5). One elevation factor is asked for, then each of the
// hole pictures H1.pcx .. H18.pcx in the current directory that is 240x80 becomes the hole file
// Hn.Hn: the template header, a class section (palette index \ 32 of every pixel) and an
// elevation section (the level, index mod 32, less 15, times the factor, plus 128, rounded to
// a byte), each as 160 TerrainRecords, then the bytes 149 and 128. A missing or empty picture is
// skipped and leaves no file of its name; a picture of another size is skipped silently, its
// palette left in the DAC.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "convert/picture_preview.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/keyboard.h"
#include "terrain/terrain.h"

namespace tessera {

TerrainState Terrain;

namespace {

constexpr uint8_t HOLE_END_FIRST = 149;
constexpr uint8_t HOLE_END_SECOND = 128;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The longest leading decimal number of `text` (blanks before it skipped), in the form the C
// library reads: sign, digits, point, digits, exponent. Empty when there is none.
std::string leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    number += text[i++];
  int digits = 0;
  while (i < text.size() && is_digit(text[i]))
    number += text[i++], ++digits;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && is_digit(text[i]))
      number += text[i++], ++digits;
  }
  if (digits == 0)
    return "";
  // An exponent counts only when digits follow its letter (and sign); D is the
  // double-precision form of E.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      exponent += text[j++];
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j]))
        exponent += text[j++];
      number += exponent;
    }
  }
  return number;
}

std::string hole_base_name(int hole) {
  return "H" + std::to_string(hole);
}

bool read_hole_template() {
  Terrain.HoleTemplate.clear();
  return read_terrain_template(Shared.HomeDir + "\\hole.pre", Shared.HomeDir + "\\HOLE.PRE",
                               HOLE_TEMPLATE_BYTES, Terrain.HoleTemplate);
}

} // namespace

float elevation_factor_from_reply(std::string_view reply) {
  std::string number = leading_number(reply);
  // strtof rounds the decimal text straight to the nearest single-precision value.
  float factor = number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr);
  if (factor > 8.0f)
    factor = 8.0f;
  else if (factor < 0.0f)
    factor = 0.0f;
  return factor;
}

uint8_t hole_elevation(uint8_t index, float elevation_factor) {
  int level_offset = index % 32 - 15;
  // Exact in double precision: a small integer times a single-precision value, plus 128.
  double x = level_offset * static_cast<double>(elevation_factor) + 128.0;
  long e = dos::round_half_even(x);
  return static_cast<uint8_t>(e > 255 ? 255 : e);
}

void convert_hole_picture(const std::string &base_name, float elevation_factor) {
  std::vector<uint8_t> &picture = Terrain.PictureBuffer;
  picture.assign(HOLE_WIDTH * HOLE_HEIGHT, 0);
  for (int row = 0; row < HOLE_HEIGHT; ++row) {
    decode_pcx_line(Pcx.PcxFile, Pcx.PcxLineBytes, Pcx.ScanLineBuffer);
    copy_line_pixels(picture.data() + row * HOLE_WIDTH);
  }
  dos::close_all();

  show_terrain_picture(picture, HOLE_HEIGHT);

  if (Terrain.HoleTemplate.size() != HOLE_TEMPLATE_BYTES && !read_hole_template())
    return;
  std::vector<uint8_t> hole = Terrain.HoleTemplate;

  std::array<uint8_t, 256> elevation{};
  for (int v = 0; v < 256; ++v)
    elevation[v] = hole_elevation(static_cast<uint8_t>(v), elevation_factor);

  // Class section; each pixel's byte in the picture buffer then becomes its elevation.
  std::vector<uint8_t> classes(picture.size());
  for (std::size_t i = 0; i < picture.size(); ++i) {
    classes[i] = static_cast<uint8_t>(picture[i] / 32);
    picture[i] = elevation[picture[i]];
  }
  hole.reserve(HOLE_FILE_BYTES);
  append_terrain_records(hole, classes);
  append_terrain_records(hole, picture);
  hole.push_back(HOLE_END_FIRST);
  hole.push_back(HOLE_END_SECOND);
  write_whole_file(base_name + "." + base_name, hole);
}

void convert_holes() {
  dos::set_mode(dos::Mode::Vga256);
  dos::locate(2, 1);
  // The template is read once for all holes, and refused before the factor is asked for.
  if (!read_hole_template()) {
    dos::close_all();
    return;
  }
  Terrain.ElevationFactor =
      elevation_factor_from_reply(dos::input_question("Enter an elevation factor "));

  for (int hole = 1; hole <= HOLE_COUNT; ++hole) {
    dos::clear_screen();
    Terrain.PictureBuffer.clear();
    dos::locate(20, 1);
    dos::print_line("Working on hole #" + dos::format_number(hole));
    std::string base_name = hole_base_name(hole);
    Pcx.PicturePath = base_name + ".pcx";

    if (open_terrain_picture()) {
      choose_display_mode();
      apply_pcx_palette(Pcx.PcxPalette);
      if (Pcx.PcxWidth == HOLE_WIDTH && Pcx.PcxHeight == HOLE_HEIGHT)
        convert_hole_picture(base_name, Terrain.ElevationFactor);
    }
    dos::close_all();
  }
}

} // namespace tessera
