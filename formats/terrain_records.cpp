// Terrain records: written after their markers, read back without them.
#include "formats/terrain_records.h"

#include <algorithm>

namespace tessera {

// Splits bytes into marked records and joins them again. The reader does not look at the markers,
// so missing_record_marker is the call that detects a misplaced one beforehand.
void append_terrain_records(std::vector<uint8_t> &out, std::span<const uint8_t> data) {
  for (std::size_t i = 0; i < data.size(); i += TERRAIN_RECORD_DATA_BYTES) {
    out.push_back(TERRAIN_RECORD_MARKER);
    // The minimum keeps the last piece inside data: 250 bytes become pieces of 120, 120 and 10,
    // adding 253 bytes with markers.
    const std::span<const uint8_t> piece =
        data.subspan(i, std::min<std::size_t>(TERRAIN_RECORD_DATA_BYTES, data.size() - i));
    out.insert(out.end(), piece.begin(), piece.end());
  }
}

std::optional<std::size_t> missing_record_marker(std::span<const uint8_t> file, std::size_t at,
                                                 int records) {
  for (int k = 0; k < records; ++k, at += TERRAIN_RECORD_BYTES)
    if (file[at] != TERRAIN_RECORD_MARKER)
      return at;
  return std::nullopt;
}

std::vector<uint8_t> terrain_record_data(std::span<const uint8_t> file, std::size_t at,
                                         int records) {
  std::vector<uint8_t> data;
  data.reserve(static_cast<std::size_t>(records) * TERRAIN_RECORD_DATA_BYTES);
  for (int k = 0; k < records; ++k, at += TERRAIN_RECORD_BYTES) {
    // Starts one past the marker and takes a full 120 bytes, so a shortened last record cannot be
    // read here.
    const std::span<const uint8_t> piece = file.subspan(at + 1, TERRAIN_RECORD_DATA_BYTES);
    data.insert(data.end(), piece.begin(), piece.end());
  }
  return data;
}

} // namespace tessera
