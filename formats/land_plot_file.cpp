// The land plot file's writer and reader.
#include "formats/land_plot_file.h"

#include <algorithm>

namespace tessera {

namespace {

// Writes, checks and reads land plot files at fixed offsets. The length word is split into two
// bytes here, so that the writer and land_plot_file_faults use the same values: 30,323 is 118 *
// 256 + 115, giving 115 low and 118 high. Terrain records carry the pixels both ways. The
// functions that take a file do not check its size, so callers must do that before calling.
constexpr uint8_t LENGTH_LOW = LAND_PLOT_FILE_BYTES & 0xFF;
constexpr uint8_t LENGTH_HIGH = LAND_PLOT_FILE_BYTES >> 8;

} // namespace

std::vector<uint8_t> encode_land_plot_file(std::span<const uint8_t> header,
                                           std::span<const uint8_t> pixels) {
  std::vector<uint8_t> file;
  file.reserve(LAND_PLOT_FILE_BYTES);
  header = header.first(LAND_PLOT_TEMPLATE_BYTES);
  file.insert(file.end(), header.begin(), header.end());
  // Replaces the two bytes just copied from the template, whatever they held; this must follow the
  // insert, as file is empty until then.
  file[LAND_PLOT_LENGTH_AT] = LENGTH_LOW;
  file[LAND_PLOT_LENGTH_AT + 1] = LENGTH_HIGH;
  append_terrain_records(file, pixels);
  file.insert(file.end(), LAND_PLOT_FILLER_BYTES, LAND_PLOT_FILLER_VALUE);
  file.insert(file.end(), LAND_PLOT_FILE_END.begin(), LAND_PLOT_FILE_END.end());
  return file;
}

LandPlotFileFaults land_plot_file_faults(std::span<const uint8_t> file) {
  LandPlotFileFaults faults;
  faults.WrongLength =
      file[LAND_PLOT_LENGTH_AT] != LENGTH_LOW || file[LAND_PLOT_LENGTH_AT + 1] != LENGTH_HIGH;
  faults.MarkerMissing = missing_record_marker(file, LAND_PLOT_PIXELS_AT, LAND_PLOT_RECORDS);
  const std::span<const uint8_t> filler = file.subspan(LAND_PLOT_FILLER_AT, LAND_PLOT_FILLER_BYTES);
  // One flag covers both the filler, bytes 29,875 to 30,320, and the two closing bytes after it.
  faults.WrongEnd = !std::all_of(filler.begin(), filler.end(),
                                 [](uint8_t v) { return v == LAND_PLOT_FILLER_VALUE; }) ||
                    file[LAND_PLOT_END_AT] != LAND_PLOT_FILE_END[0] ||
                    file[LAND_PLOT_END_AT + 1] != LAND_PLOT_FILE_END[1];
  return faults;
}

std::vector<uint8_t> decode_land_plot_file(std::span<const uint8_t> file) {
  return terrain_record_data(file, LAND_PLOT_PIXELS_AT, LAND_PLOT_RECORDS);
}

bool land_plot_header_from(std::span<const uint8_t> file, std::span<const uint8_t> header) {
  // The same offsets apply to both spans, so each must hold at least 835 bytes.
  const auto same = [&](std::size_t from, std::size_t to) {
    return std::equal(file.begin() + static_cast<std::ptrdiff_t>(from),
                      file.begin() + static_cast<std::ptrdiff_t>(to),
                      header.begin() + static_cast<std::ptrdiff_t>(from));
  };
  // Compares bytes 0 to 1 and 4 to 834, stepping over the word the writer replaces.
  return same(0, LAND_PLOT_LENGTH_AT) && same(LAND_PLOT_LENGTH_AT + 2, LAND_PLOT_TEMPLATE_BYTES);
}

} // namespace tessera
