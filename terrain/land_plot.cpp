// Land plot conversion (menu item 4): landplot.pcx (240x120) in the current directory becomes
// landplot.ldm: the template header of landplot.pre with the file's length at offset 2, the
// pixels unchanged as 240 TerrainRecords, 446 bytes of 128, then 224 and 128. A missing or empty
// picture, a picture of another size and a missing or short template are refused with a beep
// and a line prompt, and nothing is written. The rows are staged in a scratch file that did not
// exist before (tmp.tmp unless that name is taken), so no existing file is touched.
#include <exception>
#include <string>
#include <vector>

#include "common/palette_guard.h"
#include "common/pcx_reader.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "terrain/terrain.h"
#include "terrain/terrain_internal.h"

namespace tessera {

namespace {

constexpr int LAND_PLOT_FILLER_BYTES = 446;
constexpr uint8_t LAND_PLOT_FILLER = 128;
constexpr uint8_t LAND_PLOT_END_FIRST = 224;
constexpr uint8_t LAND_PLOT_END_SECOND = 128;

// A name is in use when a file or a directory has it.
bool name_in_use(const std::string &name) {
  return dos::inspect(name).Exists;
}

// "tmp.tmp" in `folder`, or the first of TMP1.TMP, TMP2.TMP, ... there that is not in use.
std::string scratch_name(const std::string &folder) {
  if (!name_in_use(folder + "tmp.tmp"))
    return folder + "tmp.tmp";
  for (int n = 1; n <= 9999; ++n) {
    std::string name = folder + "TMP" + std::to_string(n) + ".TMP";
    if (!name_in_use(name))
      return name;
  }
  dos::fail("Too many files");
}

// Stages the 120 decoded rows of the open picture in a fresh scratch file of `folder` and reads
// them back whole.
std::vector<uint8_t> stage_rows(const PcxPicture &picture, const std::string &folder) {
  std::string scratch = scratch_name(folder);
  int file = dos::free_file();
  dos::open_binary(file, scratch);
  std::vector<uint8_t> pixels(LAND_PLOT_WIDTH * LAND_PLOT_HEIGHT, 0);
  try {
    std::vector<uint8_t> row(LAND_PLOT_WIDTH, 0);
    for (int r = 0; r < LAND_PLOT_HEIGHT; ++r) {
      decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
      copy_line_pixels(row.data());
      dos::put_bytes(file, row.data(), row.size());
    }
    dos::close_all();
    file = dos::open_existing(scratch);
    dos::get_bytes(file, pixels.data(), pixels.size());
    dos::close_file(file);
  } catch (...) {
    dos::close_all();
    if (dos::file_exists(scratch))
      dos::kill_files(scratch);
    throw;
  }
  dos::kill_files(scratch);
  return pixels;
}

// Reads the open 240x120 picture, shows it and writes landplot.ldm of `folder`. The template is
// checked first, so that a refusal leaves nothing written.
Outcome write_land_plot(const PcxPicture &picture, const std::string &folder,
                        const std::string &template_path, PaletteGuard *guard,
                        std::exception_ptr &error) {
  Outcome outcome;
  std::optional<std::vector<uint8_t>> land_plot =
      read_terrain_template(template_path, LAND_PLOT_TEMPLATE_BYTES, outcome);
  if (!land_plot)
    return outcome;
  const std::string picture_path = folder + "landplot.pcx";
  const std::string land_plot_path = folder + "landplot.ldm";
  std::optional<std::string> refusal;
  const bool written = write_or_fail(land_plot_path, outcome, error, [&] {
    dos::print_line("Reading " + shown_name(picture_path) + " ");
    std::vector<uint8_t> pixels = stage_rows(picture, folder);

    show_terrain_picture(pixels, LAND_PLOT_HEIGHT);
    if (guard)
      refusal = guard->admit(picture_path, picture.Palette, pixels);
    if (refusal)
      return; // nothing is written

    dos::locate(17, 2);
    dos::print_line("Writing " + shown_name(land_plot_path) + " ");
    std::vector<uint8_t> &bytes = *land_plot;
    bytes[2] = LAND_PLOT_FILE_BYTES & 0xFF;
    bytes[3] = LAND_PLOT_FILE_BYTES >> 8;
    bytes.reserve(LAND_PLOT_FILE_BYTES);
    append_terrain_records(bytes, pixels);
    bytes.insert(bytes.end(), LAND_PLOT_FILLER_BYTES, LAND_PLOT_FILLER);
    bytes.push_back(LAND_PLOT_END_FIRST);
    bytes.push_back(LAND_PLOT_END_SECOND);
    write_whole_file(land_plot_path, bytes);
  });
  if (written && refusal)
    return Outcome::refused(*refusal); // (the outcome above counts the file as written)
  return outcome;
}

// The conversion; a file that cannot be written ends it, its error kept in `error`.
Outcome run_land_plot(const std::string &folder, const std::string &template_path,
                      PaletteGuard *guard, std::exception_ptr &error) {
  dos::set_mode(dos::Mode::Vga256);
  const std::string picture_path = folder + "landplot.pcx";
  std::optional<PcxPicture> picture = open_terrain_picture(picture_path);
  if (!picture) {
    Outcome refused = refuse_with_prompt(shown_name(picture_path) + " does not exist.");
    dos::close_all();
    return refused;
  }
  apply_pcx_palette(picture->Palette);
  Outcome outcome;
  if (picture->Width == LAND_PLOT_WIDTH && picture->Height == LAND_PLOT_HEIGHT) {
    outcome = write_land_plot(*picture, folder, template_path, guard, error);
    if (error)
      return outcome;
  } else {
    outcome = refuse_with_prompt(shown_name(picture_path) + " must be 240x120.");
  }
  dos::close_all();
  return outcome;
}

} // namespace

Outcome convert_land_plot(const std::string &folder, const std::string &template_path,
                          PaletteGuard *guard) {
  std::exception_ptr error;
  return run_land_plot(folder, template_path, guard, error);
}

Outcome convert_land_plot(PaletteGuard *guard) {
  std::exception_ptr error;
  Outcome outcome = run_land_plot("", "landplot.pre", guard, error);
  if (error)
    std::rethrow_exception(error);
  return outcome;
}

} // namespace tessera
