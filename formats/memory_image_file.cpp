// The memory image header, little-endian words after the signature byte.
#include "formats/memory_image_file.h"

#include "common/memory_image.h"

namespace tessera {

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
  const auto word = [&](std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
  };
  return MemoryImageHeader{word(1), word(3), word(5)};
}

} // namespace tessera
