// Memory image files: a 7-byte header (the byte 0xFD, then the 16-bit segment, offset and length
// of a stretch of memory) followed by that many bytes of it; what follows them (pictor's palette)
// is the caller's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/byte_source.h"

namespace tessera {

constexpr uint8_t MEMORY_IMAGE_SIGNATURE = 0xFD;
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

// The file of `header` with its `data` (header.Length bytes), then `trailer`.
std::vector<uint8_t> encode_memory_image(const MemoryImageHeader &header,
                                         std::span<const uint8_t> data,
                                         std::span<const uint8_t> trailer = {});

// Where the bytes after the data begin.
constexpr uint64_t memory_image_trailer_at(const MemoryImageHeader &header) {
  return MEMORY_IMAGE_HEADER_BYTES + uint64_t{header.Length};
}
// The header at the start of `source`, as decode_memory_image_header.
std::optional<MemoryImageHeader> read_memory_image_header(ByteSource &source);
// The header.Length bytes of data; nullopt when the file is cut short of them.
std::optional<std::vector<uint8_t>> read_memory_image_data(ByteSource &source,
                                                           const MemoryImageHeader &header);
// The `count` bytes after the data; empty when the file holds fewer.
std::vector<uint8_t> read_memory_image_trailer(ByteSource &source, const MemoryImageHeader &header,
                                               std::size_t count);

} // namespace tessera
