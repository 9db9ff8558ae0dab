// The hole file's writer and reader.
#include "formats/hole_file.h"

namespace tessera {

// Assembles a hole file by appending its parts in order, and takes one apart by fixed offsets. The
// HOLE_*_AT offsets used for reading hold only if each section appended here is 160 records long.
// The header must have at least 783 bytes, since first does not check.
std::vector<uint8_t> encode_hole_file(std::span<const uint8_t> header,
                                      std::span<const uint8_t> classes,
                                      std::span<const uint8_t> elevations) {
  std::vector<uint8_t> file;
  file.reserve(HOLE_FILE_BYTES);
  header = header.first(HOLE_TEMPLATE_BYTES);
  file.insert(file.end(), header.begin(), header.end());
  append_terrain_records(file, classes);
  append_terrain_records(file, elevations);
  file.insert(file.end(), HOLE_FILE_END.begin(), HOLE_FILE_END.end());
  return file;
}

// Indexes up to HOLE_END_AT + 1 unchecked, so the caller must establish the file's length first.
HoleFileFaults hole_file_faults(std::span<const uint8_t> file) {
  HoleFileFaults faults;
  faults.ClassMarkerMissing = missing_record_marker(file, HOLE_CLASSES_AT, HOLE_SECTION_RECORDS);
  faults.ElevationMarkerMissing =
      missing_record_marker(file, HOLE_ELEVATIONS_AT, HOLE_SECTION_RECORDS);
  faults.WrongEnd =
      file[HOLE_END_AT] != HOLE_FILE_END[0] || file[HOLE_END_AT + 1] != HOLE_FILE_END[1];
  return faults;
}

// Markers are not examined here; a caller that cares about them asks hole_file_faults as well.
HoleMaps decode_hole_file(std::span<const uint8_t> file) {
  return {terrain_record_data(file, HOLE_CLASSES_AT, HOLE_SECTION_RECORDS),
          terrain_record_data(file, HOLE_ELEVATIONS_AT, HOLE_SECTION_RECORDS)};
}

} // namespace tessera
