// Terrain conversions: hole pictures to hole terrain files (menu item 5) and the land plot
// picture to the land plot file (menu item 4).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

constexpr int TERRAIN_WIDTH = 240; // pixels a row of both pictures
constexpr int HOLE_COUNT = 18;
constexpr int HOLE_WIDTH = TERRAIN_WIDTH;
constexpr int HOLE_HEIGHT = 80;
constexpr int HOLE_TEMPLATE_BYTES = 783;
constexpr int HOLE_FILE_BYTES = 39505;
constexpr int LAND_PLOT_WIDTH = TERRAIN_WIDTH;
constexpr int LAND_PLOT_HEIGHT = 120;
constexpr int LAND_PLOT_TEMPLATE_BYTES = 835;
constexpr int LAND_PLOT_FILE_BYTES = 30323;
constexpr uint8_t TERRAIN_RECORD_MARKER = 120; // first byte of every 121-byte TerrainRecord
constexpr int TERRAIN_RECORD_DATA = 120;

struct TerrainState {
  float ElevationFactor = 0.0f;       // single precision, 0..8 after clamping
  std::vector<uint8_t> PictureBuffer; // rows of 240 palette indices, top row first
  std::vector<uint8_t> HoleTemplate;  // the 783 header bytes, read once per run of convert_holes
  void reset() { *this = TerrainState{}; }
};
extern TerrainState Terrain;

// Menu item 5: asks for the elevation factor, then converts H1.pcx .. H18.pcx.
void convert_holes();
// Converts the open 240x80 hole picture `base_name`.pcx into `base_name`.`base_name`.
void convert_hole_picture(const std::string &base_name, float elevation_factor);
// The factor a reply to the factor prompt gives: the leading decimal number (0 without one),
// rounded to single precision and clamped to 0..8.
float elevation_factor_from_reply(std::string_view reply);
// Elevation byte of a pixel with palette index `index` under the factor.
uint8_t hole_elevation(uint8_t index, float elevation_factor);

// Menu item 4: converts landplot.pcx into landplot.ldm, or refuses with a message.
void convert_land_plot();
// Converts the open 240x120 land plot picture.
void write_land_plot();

// Shared by both conversions. Opens PicturePath with open_picture when it exists and is not
// empty, and tells whether it did: a missing picture is not created, an empty one is deleted.
bool open_terrain_picture();
// Reads the first `count` bytes of a template file into `bytes`.
// A template that is missing or shorter is refused on screen (a beep, a message naming
// `shown_name`, a wait for a line) and false is returned; nothing is created.
bool read_terrain_template(const std::string &path, const std::string &shown_name, int count,
                           std::vector<uint8_t> &bytes);
// Copies the first 240 decoded bytes of ScanLineBuffer to `row`; bytes the buffer does not
// hold (a line of fewer bytes) are 0.
void copy_line_pixels(uint8_t *row);
// Puts rows of 240 palette indices at the top-left corner of the 320x200x256 screen.
void show_terrain_picture(const std::vector<uint8_t> &picture, int rows);
// Appends `data` as TerrainRecords: each 120 bytes after the marker byte 120.
void append_terrain_records(std::vector<uint8_t> &out, const std::vector<uint8_t> &data);
// A beep, the message with "? " after it, and a line read and discarded.
void refuse_with_prompt(const std::string &message);
// Writes `bytes` as the whole new content of `path`: the old file stays until the new one is
// complete.
void write_whole_file(const std::string &path, const std::vector<uint8_t> &bytes);

} // namespace tessera
