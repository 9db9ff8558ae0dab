// Memory image files: a 7-byte header (the byte 0xFD, then the 16-bit segment, offset and length
// of a stretch of memory) followed by that many bytes of it; what follows them (pictor's palette)
// is the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessera {

constexpr std::size_t MEMORY_IMAGE_HEADER_BYTES = 7;

struct MemoryImageHeader {
  uint16_t Segment = 0;
  uint16_t Offset = 0;
  uint16_t Length = 0;
};

std::array<uint8_t, MEMORY_IMAGE_HEADER_BYTES>
encode_memory_image_header(const MemoryImageHeader &header);
// The header at the start of `bytes`; nullopt when there are fewer than 7 bytes or the first is
// not the signature.
std::optional<MemoryImageHeader> decode_memory_image_header(std::span<const uint8_t> bytes);

} // namespace tessera
