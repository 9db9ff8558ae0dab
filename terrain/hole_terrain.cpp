// Hole terrain conversion (menu item 5). One elevation factor is asked for, then each of the
// hole pictures H1.pcx .. H18.pcx in the current directory that is 240x80 becomes the hole file
// Hn.Hn: the template header, a class section (palette index \ 32 of every pixel) and an
// elevation section (the level, index mod 32, less 15, times the factor, plus 128, rounded to
// a byte), each as 160 TerrainRecords, then the bytes 149 and 128. A missing or empty picture is
// skipped and leaves no file of its name; a picture of another size is skipped silently, its
// palette left in the DAC.
#include <array>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "common/palette_guard.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "formats/hole_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/keyboard.h"
#include "terrain/private/terrain_internal.h"
#include "terrain/terrain.h"

namespace tessera {

namespace {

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

// The factor within 0..8: above 8 it is 8, below 0 (or not a number) 0.
float clamped_factor(float factor) {
  if (factor > 8.0f)
    return 8.0f;
  return factor >= 0.0f ? factor : 0.0f;
}

// Reads the open 240x80 hole picture, shows it and writes its hole file at `hole_path` with the
// template's header; the guard judges the picture in `levels`, its palette as loaded into the
// DAC.
void convert_hole_picture(const PcxPicture &picture, const Palette6 &levels,
                          const std::string &picture_path, const std::string &hole_path,
                          const std::vector<uint8_t> &hole_template, float elevation_factor,
                          PaletteGuard *guard, Outcome &outcome,
                          std::optional<WriteFailure> &failure) {
  std::vector<uint8_t> pixels(HOLE_MAP_PIXELS, 0);
  for (int row = 0; row < HOLE_MAP_ROWS; ++row) {
    decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    copy_line_pixels(pixels.data() + row * HOLE_MAP_WIDTH);
  }
  dos::close_all();

  show_terrain_picture(pixels, HOLE_MAP_ROWS);
  if (std::optional<std::string> refusal =
          admit_picture(guard, picture_path, levels, pixels, picture.Source)) {
    outcome.refuse(*refusal);
    return;
  }

  std::array<uint8_t, 256> elevation{};
  for (int v = 0; v < 256; ++v)
    elevation[v] = hole_elevation(static_cast<uint8_t>(v), elevation_factor);

  // The class map; each pixel's byte then becomes its elevation.
  std::vector<uint8_t> classes(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    classes[i] = static_cast<uint8_t>(pixels[i] / 32);
    pixels[i] = elevation[pixels[i]];
  }
  const std::vector<uint8_t> hole = encode_hole_file(hole_template, classes, pixels);
  failure = write_whole_file(hole_path, hole, outcome);
}

// One hole: its picture at `picture_path` converted when it is there and 240x80. False when none
// is there.
bool convert_hole(int hole, const std::string &picture_path, float elevation_factor,
                  const std::string &folder, const std::vector<uint8_t> &hole_template,
                  PictureFormats formats, const TerrainRun &run, Outcome &outcome,
                  std::optional<WriteFailure> &failure) {
  const std::string base_name = "H" + std::to_string(hole);
  std::string refusal;
  std::optional<PcxPicture> picture = open_terrain_picture(
      picture_path, formats, {HOLE_MAP_WIDTH, HOLE_MAP_ROWS}, refusal, run.KeepEmptyPictures);
  if (!picture) {
    if (refusal.empty())
      return false;
    outcome.refuse(refusal);
    return true;
  }
  choose_display_mode();
  const Palette6 levels = apply_pcx_palette(picture->Palette);
  if (picture->Width == HOLE_MAP_WIDTH && picture->Height == HOLE_MAP_ROWS)
    convert_hole_picture(*picture, levels, picture_path, folder + base_name + "." + base_name,
                         hole_template, elevation_factor, run.Guard, outcome, failure);
  else
    outcome.refuse(picture_path + " must be 240x80.");
  return true;
}

// The hole loop: each hole from a cleared screen, its picture's palette in the DAC. A hole file
// that cannot be written ends the loop, its error kept in `failure`, unless run.KeepGoing.
Outcome convert_hole_pictures(float elevation_factor, const std::string &folder,
                              const std::vector<uint8_t> &hole_template, PictureFormats formats,
                              const TerrainRun &run, std::optional<WriteFailure> &failure) {
  Outcome outcome;
  // Which of two pictures of a hole is meant is not guessed: nothing is converted.
  for (int hole = 1; hole <= HOLE_COUNT; ++hole) {
    bool both = false;
    terrain_picture_path(folder, "H" + std::to_string(hole), formats, both);
    if (both)
      outcome.refuse(both_pictures_message(folder, "H" + std::to_string(hole)));
  }
  if (!outcome.ok())
    return outcome;

  bool any_picture = false;
  for (int hole = 1; hole <= HOLE_COUNT; ++hole) {
    // A hole left alone counts as one with a picture: the caller chose among those it has.
    if (run.Wanted && !run.Wanted(hole)) {
      any_picture = true;
      continue;
    }
    if (run.Progress)
      run.Progress(hole);
    dos::clear_screen();
    dos::locate(20, 1);
    dos::print_line("Working on hole #" + dos::format_number(hole));
    bool both = false;
    const std::string picture_path =
        terrain_picture_path(folder, "H" + std::to_string(hole), formats, both);
    if (!run.KeepGoing) {
      any_picture |= convert_hole(hole, picture_path, elevation_factor, folder, hole_template,
                                  formats, run, outcome, failure);
      if (failure)
        return outcome;
    } else {
      try {
        any_picture |= convert_hole(hole, picture_path, elevation_factor, folder, hole_template,
                                    formats, run, outcome, failure);
      } catch (const dos::DosError &e) {
        // A picture that cannot be read: the hole is not converted, the others still are.
        any_picture = true;
        outcome.fail(std::string(e.what()) + ": " + picture_path + " was not read");
      }
      failure.reset();
    }
    dos::close_all();
  }
  if (!any_picture)
    outcome.refuse("No hole pictures " + folder + "H1.pcx to " + folder + "H18.pcx" +
                   (formats == PictureFormats::PcxOrPng ? " (or .png)" : ""));
  return outcome;
}

} // namespace

float elevation_factor_from_reply(std::string_view reply) {
  std::string number = leading_number(reply);
  // strtof rounds the decimal text straight to the nearest single-precision value.
  return clamped_factor(number.empty() ? 0.0f : std::strtof(number.c_str(), nullptr));
}

uint8_t hole_elevation(uint8_t index, float elevation_factor) {
  int level_offset = index % 32 - 15;
  // Exact in double precision: a small integer times a single-precision value, plus 128.
  double x = level_offset * static_cast<double>(elevation_factor) + 128.0;
  long e = dos::round_half_even(x);
  return static_cast<uint8_t>(e > 255 ? 255 : e);
}

bool same_elevations(float a, float b) {
  for (int v = 0; v < 256; ++v)
    if (hole_elevation(static_cast<uint8_t>(v), clamped_factor(a)) !=
        hole_elevation(static_cast<uint8_t>(v), clamped_factor(b)))
      return false;
  return true;
}

Outcome convert_holes(float elevation_factor, const std::string &folder,
                      const std::string &template_path, PictureFormats formats,
                      const TerrainRun &run) {
  dos::set_mode(dos::Mode::Vga256);
  dos::locate(2, 1);
  Outcome refused;
  const auto hole_template = read_terrain_template(template_path, HOLE_TEMPLATE_BYTES, refused);
  if (!hole_template) {
    dos::close_all();
    return refused;
  }
  std::optional<WriteFailure> failure;
  return convert_hole_pictures(clamped_factor(elevation_factor), folder, *hole_template, formats,
                               run, failure);
}

Outcome convert_holes(PaletteGuard *guard) {
  dos::set_mode(dos::Mode::Vga256);
  dos::locate(2, 1);
  // The template is read once for all holes, and refused before the factor is asked for.
  Outcome refused;
  const auto hole_template =
      read_terrain_template(Shared.HomeDir + "\\hole.pre", HOLE_TEMPLATE_BYTES, refused);
  if (!hole_template) {
    dos::close_all();
    return refused;
  }
  const float elevation_factor =
      elevation_factor_from_reply(dos::input_question("Enter an elevation factor "));
  std::optional<WriteFailure> failure;
  TerrainRun run;
  run.Guard = guard;
  Outcome outcome = convert_hole_pictures(elevation_factor, "", *hole_template,
                                          PictureFormats::PcxOnly, run, failure);
  if (failure) {
    show_write_failure(*failure);
    dos::close_all();
  }
  return outcome;
}

} // namespace tessera
