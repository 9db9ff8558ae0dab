// Memory images of the screen saved and loaded through the DOS files. A file is written whole
// through a replacement, so a failed write leaves an older file as it was.
#include "formats/screen_image.h"

#include <string>
#include <vector>

#include "common/byte_source.h"
#include "common/write_failure.h"
#include "formats/memory_image_file.h"
#include "formats/qsp_picture.h"
#include "platform/display.h"
#include "platform/host.h"

namespace tessera {

namespace {

std::vector<uint8_t> screen_bytes(uint16_t offset, std::size_t length) {
  std::vector<uint8_t> data(length);
  dos::read_video_memory(offset, data.data(), data.size());
  return data;
}

} // namespace

void write_memory_image(std::string_view path, uint16_t offset, uint16_t length) {
  write_whole_file(path, encode_memory_image({dos::SCREEN_SEGMENT, offset, length},
                                             screen_bytes(offset, length)));
}

void write_qsp_picture(std::string_view path, int rows, std::span<const uint8_t> palette) {
  const std::size_t length = static_cast<std::size_t>(rows) * QSP_ROW_BYTES;
  write_whole_file(path, encode_qsp_picture(screen_bytes(0, length), palette));
}

void read_memory_image(std::string_view path) {
  DosFileSource source{std::string(path)};
  // Every file this system writes names the screen; memory elsewhere cannot be loaded.
  const std::optional<MemoryImageHeader> header = read_memory_image_header(source);
  if (!header || header->Segment != dos::SCREEN_SEGMENT)
    dos::fail("Bad file mode");
  const std::optional<std::vector<uint8_t>> data = read_memory_image_data(source, *header);
  if (!data)
    dos::fail("Input past end of file");
  dos::write_video_memory(header->Offset, data->data(), data->size());
}

} // namespace tessera
