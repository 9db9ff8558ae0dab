// The land plot file landplot.ldm: the 835-byte header of the template landplot.pre with the
// file's length as a little-endian word at offset 2, the 240x120 pixels as 240 terrain records,
// 446 filler bytes of 128, then the bytes 224 and 128.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/terrain_records.h"

namespace tessera {

constexpr int LAND_PLOT_MAP_WIDTH = TERRAIN_ROW_PIXELS;
constexpr int LAND_PLOT_MAP_ROWS = 120;
constexpr int LAND_PLOT_TEMPLATE_BYTES = 835;
constexpr int LAND_PLOT_LENGTH_AT = 2;
constexpr int LAND_PLOT_RECORDS = LAND_PLOT_MAP_ROWS * TERRAIN_RECORDS_PER_ROW;
constexpr int LAND_PLOT_PIXELS_AT = LAND_PLOT_TEMPLATE_BYTES;
constexpr int LAND_PLOT_FILLER_AT = LAND_PLOT_PIXELS_AT + LAND_PLOT_RECORDS * TERRAIN_RECORD_BYTES;
constexpr int LAND_PLOT_FILLER_BYTES = 446;
constexpr uint8_t LAND_PLOT_FILLER_VALUE = 128;
constexpr int LAND_PLOT_END_AT = LAND_PLOT_FILLER_AT + LAND_PLOT_FILLER_BYTES;
constexpr std::array<uint8_t, 2> LAND_PLOT_FILE_END = {224, 128};
constexpr int LAND_PLOT_FILE_BYTES = LAND_PLOT_END_AT + static_cast<int>(LAND_PLOT_FILE_END.size());
static_assert(LAND_PLOT_FILLER_AT == 29875 && LAND_PLOT_FILE_BYTES == 30323);

// The land plot file of the first 835 bytes of `header` (its length word set) and the 240x120
// pixels.
std::vector<uint8_t> encode_land_plot_file(std::span<const uint8_t> header,
                                           std::span<const uint8_t> pixels);

// What in a file of LAND_PLOT_FILE_BYTES bytes is not laid out as a land plot file.
struct LandPlotFileFaults {
  bool WrongLength = false;                 // bytes 2 and 3 do not give the file's length
  std::optional<std::size_t> MarkerMissing; // offset of the first record without its marker
  bool WrongEnd = false;                    // not 446 bytes of 128, then 224 and 128
};
LandPlotFileFaults land_plot_file_faults(std::span<const uint8_t> file);
// The 240x120 pixels of a file of LAND_PLOT_FILE_BYTES bytes, whatever its markers.
std::vector<uint8_t> decode_land_plot_file(std::span<const uint8_t> file);
// Whether the header of `file` is the one written from `header`: every byte but the length word.
bool land_plot_header_from(std::span<const uint8_t> file, std::span<const uint8_t> header);

} // namespace tessera
