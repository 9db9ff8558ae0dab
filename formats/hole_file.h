// The hole file Hn.Hn: the 783-byte header of the template hole.pre, a class section and an
// elevation section (each 80 rows of 240 bytes as 160 terrain records), then the bytes 149 and
// 128.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "formats/terrain_records.h"

namespace tessera {

constexpr int HOLE_MAP_WIDTH = TERRAIN_ROW_PIXELS;
constexpr int HOLE_MAP_ROWS = 80;
constexpr int HOLE_MAP_PIXELS = HOLE_MAP_WIDTH * HOLE_MAP_ROWS;
constexpr int HOLE_TEMPLATE_BYTES = 783;
constexpr int HOLE_SECTION_RECORDS = HOLE_MAP_ROWS * TERRAIN_RECORDS_PER_ROW;
constexpr int HOLE_CLASSES_AT = HOLE_TEMPLATE_BYTES;
constexpr int HOLE_ELEVATIONS_AT = HOLE_CLASSES_AT + HOLE_SECTION_RECORDS * TERRAIN_RECORD_BYTES;
constexpr int HOLE_END_AT = HOLE_ELEVATIONS_AT + HOLE_SECTION_RECORDS * TERRAIN_RECORD_BYTES;
constexpr std::array<uint8_t, 2> HOLE_FILE_END = {149, 128};
constexpr int HOLE_FILE_BYTES = HOLE_END_AT + static_cast<int>(HOLE_FILE_END.size());
static_assert(HOLE_ELEVATIONS_AT == 20143 && HOLE_FILE_BYTES == 39505);

// The hole file of the first 783 bytes of `header` and the two maps of 240x80 bytes each.
std::vector<uint8_t> encode_hole_file(std::span<const uint8_t> header,
                                      std::span<const uint8_t> classes,
                                      std::span<const uint8_t> elevations);

// What in a file of HOLE_FILE_BYTES bytes is not laid out as a hole file.
struct HoleFileFaults {
  std::optional<std::size_t> ClassMarkerMissing;     // offset of the first record without it
  std::optional<std::size_t> ElevationMarkerMissing; // likewise in the elevation section
  bool WrongEnd = false;                             // not the bytes 149 and 128
};
HoleFileFaults hole_file_faults(std::span<const uint8_t> file);

struct HoleMaps {
  std::vector<uint8_t> Classes;    // 240x80, row by row
  std::vector<uint8_t> Elevations; // 240x80, row by row
};
// The two maps of a file of HOLE_FILE_BYTES bytes, whatever its markers.
HoleMaps decode_hole_file(std::span<const uint8_t> file);

} // namespace tessera
