// Land plot conversion (menu item 4): landplot.pcx (240x120) in the current directory becomes
// landplot.ldm: the template header of landplot.pre with the file's length at offset 2, the
// pixels unchanged as 240 TerrainRecords, 446 bytes of 128, then 224 and 128. A missing or empty
// picture, a picture of another size and a missing or short template are refused with a beep
// and a line prompt, and nothing is written. The rows are read into memory, so nothing but
// landplot.ldm is ever written.
#include <string>
#include <vector>

#include "common/palette_guard.h"
#include "common/pcx_reader.h"
#include "formats/land_plot_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"
#include "terrain/private/terrain_internal.h"
#include "terrain/terrain.h"

namespace tessera {

namespace {

// The 120 decoded rows of the open picture, 240 pixels each.
std::vector<uint8_t> read_rows(const PcxPicture &picture) {
  std::vector<uint8_t> pixels(LAND_PLOT_MAP_WIDTH * LAND_PLOT_MAP_ROWS, 0);
  for (int r = 0; r < LAND_PLOT_MAP_ROWS; ++r) {
    decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    copy_line_pixels(pixels.data() + r * LAND_PLOT_MAP_WIDTH);
  }
  dos::close_all();
  return pixels;
}

// Reads the open 240x120 picture, shows it and writes landplot.ldm of `folder`; the guard judges
// the picture in `levels`, its palette as loaded into the DAC. The template is checked first, so
// that a refusal leaves nothing written.
Outcome write_land_plot(const PcxPicture &picture, const Palette6 &levels,
                        const std::string &picture_path, const std::string &folder,
                        const std::string &template_path, PaletteGuard *guard,
                        std::optional<WriteFailure> &failure) {
  Outcome outcome;
  const std::optional<std::vector<uint8_t>> land_plot_template =
      read_terrain_template(template_path, LAND_PLOT_TEMPLATE_BYTES, outcome);
  if (!land_plot_template)
    return outcome;
  const std::string land_plot_path = folder + "landplot.ldm";
  dos::print_line("Reading " + shown_name(picture_path) + " ");
  std::vector<uint8_t> pixels = read_rows(picture);
  show_terrain_picture(pixels, LAND_PLOT_MAP_ROWS);
  if (std::optional<std::string> refusal =
          admit_picture(guard, picture_path, levels, pixels, picture.Source))
    return Outcome::refused(*refusal);
  failure = write_or_say_why(land_plot_path, outcome, [&] {
    dos::locate(17, 2);
    dos::print_line("Writing " + shown_name(land_plot_path) + " ");
    write_whole_file(land_plot_path, encode_land_plot_file(*land_plot_template, pixels));
  });
  return outcome;
}

// The conversion; a file that cannot be written ends it, its error kept in `failure`.
Outcome run_land_plot(const std::string &folder, const std::string &template_path,
                      PictureFormats formats, const TerrainRun &run,
                      std::optional<WriteFailure> &failure) {
  dos::set_mode(dos::Mode::Vga256);
  bool both = false;
  const std::string picture_path = terrain_picture_path(folder, "landplot", formats, both);
  if (both)
    return refuse_with_prompt(both_pictures_message(folder, "landplot"));
  std::string refusal;
  std::optional<PcxPicture> picture =
      open_terrain_picture(picture_path, formats, {LAND_PLOT_MAP_WIDTH, LAND_PLOT_MAP_ROWS},
                           refusal, run.KeepEmptyPictures);
  if (!picture) {
    if (refusal.empty())
      refusal = formats == PictureFormats::PcxOnly
                    ? shown_name(picture_path) + " does not exist."
                    : "Neither " + shown_name(folder + "landplot.pcx") + " nor " +
                          shown_name(folder + "landplot.png") + " exists.";
    Outcome refused = refuse_with_prompt(refusal);
    dos::close_all();
    return refused;
  }
  const Palette6 levels = apply_pcx_palette(picture->Palette);
  Outcome outcome;
  if (picture->Width == LAND_PLOT_MAP_WIDTH && picture->Height == LAND_PLOT_MAP_ROWS) {
    outcome =
        write_land_plot(*picture, levels, picture_path, folder, template_path, run.Guard, failure);
    if (failure)
      return outcome;
  } else {
    outcome = refuse_with_prompt(shown_name(picture_path) + " must be 240x120.");
  }
  dos::close_all();
  return outcome;
}

} // namespace

Outcome convert_land_plot(const std::string &folder, const std::string &template_path,
                          PictureFormats formats, const TerrainRun &run) {
  std::optional<WriteFailure> failure;
  return run_land_plot(folder, template_path, formats, run, failure);
}

Outcome convert_land_plot(PaletteGuard *guard) {
  std::optional<WriteFailure> failure;
  TerrainRun run;
  run.Guard = guard;
  Outcome outcome = run_land_plot("", "landplot.pre", PictureFormats::PcxOnly, run, failure);
  if (failure) {
    show_write_failure(*failure);
    dos::close_all();
  }
  return outcome;
}

} // namespace tessera
