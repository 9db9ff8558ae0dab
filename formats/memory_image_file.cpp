// The memory image header, little-endian words after the signature byte, and the reads of the
// data and of what follows it.
#include "formats/memory_image_file.h"

#include <algorithm>

namespace tessera {

// Packs a header into seven bytes and back, joins header, data and trailer into one file, and
// reads those parts from a byte source. Reading goes in order: the header is decoded first, then
// handed to the data and trailer reads, which work out their positions from its Length. Nothing is
// kept between calls.
std::array<uint8_t, MEMORY_IMAGE_HEADER_BYTES>
encode_memory_image_header(const MemoryImageHeader &header) {
  return {MEMORY_IMAGE_SIGNATURE,
          static_cast<uint8_t>(header.Segment & 0xFF),
          static_cast<uint8_t>(header.Segment >> 8),
          static_cast<uint8_t>(header.Offset & 0xFF),
          static_cast<uint8_t>(header.Offset >> 8),
          static_cast<uint8_t>(header.Length & 0xFF),
          static_cast<uint8_t>(header.Length >> 8)};
}

std::optional<MemoryImageHeader> decode_memory_image_header(std::span<const uint8_t> bytes) {
  if (bytes.size() < MEMORY_IMAGE_HEADER_BYTES || bytes[0] != MEMORY_IMAGE_SIGNATURE)
    return std::nullopt;
  // Low byte first: 0x40 then 0x01 gives 0x40 | 0x01 << 8 = 320.
  const auto word = [&](std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
  };
  return MemoryImageHeader{word(1), word(3), word(5)};
}

std::vector<uint8_t> encode_memory_image(const MemoryImageHeader &header,
                                         std::span<const uint8_t> data,
                                         std::span<const uint8_t> trailer) {
  const auto head = encode_memory_image_header(header);
  // Sized by the spans, not by header.Length, so data must be exactly Length bytes or readers will
  // look for the trailer in the wrong place.
  std::vector<uint8_t> file(head.size() + data.size() + trailer.size());
  auto end = std::copy(head.begin(), head.end(), file.begin());
  end = std::copy(data.begin(), data.end(), end);
  std::copy(trailer.begin(), trailer.end(), end);
  return file;
}

std::optional<MemoryImageHeader> read_memory_image_header(ByteSource &source) {
  return decode_memory_image_header(source.read(0, MEMORY_IMAGE_HEADER_BYTES));
}

std::optional<std::vector<uint8_t>> read_memory_image_data(ByteSource &source,
                                                           const MemoryImageHeader &header) {
  // A Length of 64000 needs at least 64007 bytes; a file of exactly that size passes, with no
  // trailer.
  if (source.size() < memory_image_trailer_at(header))
    return std::nullopt;
  return source.read(MEMORY_IMAGE_HEADER_BYTES, header.Length);
}

std::vector<uint8_t> read_memory_image_trailer(ByteSource &source, const MemoryImageHeader &header,
                                               std::size_t count) {
  const uint64_t at = memory_image_trailer_at(header);
  if (source.size() < at + count)
    return {};
  return source.read(at, count);
}

} // namespace tessera
