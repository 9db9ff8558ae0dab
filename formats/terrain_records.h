// The records both terrain files are made of: the marker byte 120, then 120 data bytes, so that
// two records hold a row of 240 pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessera {

constexpr int TERRAIN_ROW_PIXELS = 240;
constexpr uint8_t TERRAIN_RECORD_MARKER = 120;
constexpr int TERRAIN_RECORD_DATA_BYTES = 120;
constexpr int TERRAIN_RECORD_BYTES = 1 + TERRAIN_RECORD_DATA_BYTES;
constexpr int TERRAIN_RECORDS_PER_ROW = TERRAIN_ROW_PIXELS / TERRAIN_RECORD_DATA_BYTES;

// Appends `data` as records, each after its marker; a last piece of fewer than 120 bytes makes
// a shorter record.
void append_terrain_records(std::vector<uint8_t> &out, std::span<const uint8_t> data);
// The offset of the first of the `records` records from `at` whose first byte is not the
// marker; nullopt when every one has it. `file` must hold them all.
std::optional<std::size_t> missing_record_marker(std::span<const uint8_t> file, std::size_t at,
                                                 int records);
// The data bytes of the `records` records from `at`, in picture order. `file` must hold them.
std::vector<uint8_t> terrain_record_data(std::span<const uint8_t> file, std::size_t at,
                                         int records);

} // namespace tessera
