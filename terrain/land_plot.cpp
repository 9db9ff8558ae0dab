// Land plot conversion (menu item 4): landplot.pcx (240x120) in the current directory becomes
// landplot.ldm: the template header of landplot.pre with the file's length at offset 2, the
// pixels unchanged as 240 TerrainRecords, 446 bytes of 128, then 224 and 128. A missing or empty
// picture, a picture of another size and a missing or short template are refused with a beep
// and a line prompt, and nothing is written. The rows are staged in a scratch file that did not
// exist before (tmp.tmp unless that name is taken), so no existing file is touched.
#include <string>
#include <vector>

#include "common/pcx_reader.h"
#include "convert/picture_preview.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "terrain/terrain.h"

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

// "tmp.tmp", or the first of TMP1.TMP, TMP2.TMP, ... that is not in use.
std::string scratch_name() {
  if (!name_in_use("tmp.tmp"))
    return "tmp.tmp";
  for (int n = 1; n <= 9999; ++n) {
    std::string name = "TMP" + std::to_string(n) + ".TMP";
    if (!name_in_use(name))
      return name;
  }
  dos::fail("Too many files");
}

// Stages the 120 decoded rows in a fresh scratch file and reads them back whole.
void stage_rows(std::vector<uint8_t> &picture) {
  std::string scratch = scratch_name();
  int file = dos::free_file();
  dos::open_binary(file, scratch);
  try {
    std::vector<uint8_t> row(LAND_PLOT_WIDTH, 0);
    for (int r = 0; r < LAND_PLOT_HEIGHT; ++r) {
      decode_pcx_line(Pcx.PcxFile, Pcx.PcxLineBytes, Pcx.ScanLineBuffer);
      copy_line_pixels(row.data());
      dos::put_bytes(file, row.data(), row.size());
    }
    dos::close_all();
    file = dos::free_file();
    dos::open_binary(file, scratch);
    picture.assign(LAND_PLOT_WIDTH * LAND_PLOT_HEIGHT, 0);
    dos::get_bytes(file, picture.data(), picture.size());
    dos::close_file(file);
  } catch (...) {
    dos::close_all();
    if (dos::file_exists(scratch))
      dos::kill_files(scratch);
    throw;
  }
  dos::kill_files(scratch);
}

} // namespace

void write_land_plot() {
  // The template is checked first, so that a refusal leaves nothing written.
  std::vector<uint8_t> land_plot;
  if (!read_terrain_template("landplot.pre", "LANDPLOT.PRE", LAND_PLOT_TEMPLATE_BYTES, land_plot))
    return;
  dos::print_line("Reading LANDPLOT.PCX ");
  std::vector<uint8_t> &picture = Terrain.PictureBuffer;
  stage_rows(picture);

  show_terrain_picture(picture, LAND_PLOT_HEIGHT);

  dos::locate(17, 2);
  dos::print_line("Writing LANDPLOT.LDM ");
  land_plot[2] = LAND_PLOT_FILE_BYTES & 0xFF;
  land_plot[3] = LAND_PLOT_FILE_BYTES >> 8;
  land_plot.reserve(LAND_PLOT_FILE_BYTES);
  append_terrain_records(land_plot, picture);
  land_plot.insert(land_plot.end(), LAND_PLOT_FILLER_BYTES, LAND_PLOT_FILLER);
  land_plot.push_back(LAND_PLOT_END_FIRST);
  land_plot.push_back(LAND_PLOT_END_SECOND);
  write_whole_file("landplot.ldm", land_plot);
}

void convert_land_plot() {
  dos::set_mode(dos::Mode::Vga256);
  Pcx.PicturePath = "landplot.pcx";
  if (!open_terrain_picture()) {
    refuse_with_prompt("LANDPLOT.PCX does not exist. Press ENTER ");
    dos::close_all();
    return;
  }
  apply_pcx_palette(Pcx.PcxPalette);
  if (Pcx.PcxWidth == LAND_PLOT_WIDTH && Pcx.PcxHeight == LAND_PLOT_HEIGHT)
    write_land_plot();
  else
    refuse_with_prompt("LANDPLOT.PCX must be 240x120. Press ENTER ");
  dos::close_all();
}

} // namespace tessera
