// Bounds on libpng's reading: a counting allocator, the chunks skipped, the chunk walk.
#include "common/png_bounds.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tessera {

namespace {

// Each block carries its size in front, so that freeing it can give the size back.
constexpr std::size_t BLOCK_HEADER = alignof(std::max_align_t);

png_voidp counted_malloc(png_structp png, png_alloc_size_t size) {
  auto *memory = static_cast<PngMemory *>(png_get_mem_ptr(png));
  if (size > PNG_MEMORY_BUDGET - memory->InUse) {
    memory->Exceeded = true;
    return nullptr;
  }
  auto *block = static_cast<unsigned char *>(std::malloc(BLOCK_HEADER + size));
  if (block == nullptr)
    return nullptr;
  std::memcpy(block, &size, sizeof size);
  memory->InUse += size;
  return block + BLOCK_HEADER;
}

void counted_free(png_structp png, png_voidp pointer) {
  if (pointer == nullptr)
    return;
  auto *memory = static_cast<PngMemory *>(png_get_mem_ptr(png));
  unsigned char *block = static_cast<unsigned char *>(pointer) - BLOCK_HEADER;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  memory->InUse -= size;
  std::free(block);
}

// The ancillary chunks libpng knows, tRNS last so that it can be left out of the list.
constexpr png_byte ANCILLARY_CHUNKS[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0"
                                        "pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0"
                                        "zTXt\0tRNS";
constexpr int ANCILLARY_CHUNK_COUNT = 18;

constexpr uint64_t SIGNATURE = 8;
constexpr uint64_t FRAME = 12; // a chunk's length, type and, after its data, its CRC

uint32_t big32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool letters(const uint8_t *type) {
  for (int k = 0; k < 4; ++k)
    if ((type[k] < 'A' || type[k] > 'Z') && (type[k] < 'a' || type[k] > 'z'))
      return false;
  return true;
}

} // namespace

png_structp create_bounded_png_reader(PngMemory &memory, void *error_ptr, png_error_ptr on_error,
                                      png_error_ptr on_warning) {
  return png_create_read_struct_2(PNG_LIBPNG_VER_STRING, error_ptr, on_error, on_warning, &memory,
                                  counted_malloc, counted_free);
}

void skip_unneeded_chunks(png_structp png, bool keep_transparency) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ANCILLARY_CHUNKS,
                              ANCILLARY_CHUNK_COUNT - (keep_transparency ? 1 : 0));
  png_set_chunk_malloc_max(png, PNG_MEMORY_BUDGET);
}

std::string png_chunk_overrun(uint64_t size, const PngBytes &read) {
  uint64_t at = SIGNATURE;
  uint8_t head[8] = {};
  while (at + 8 <= size && read(at, head, sizeof head)) {
    const uint8_t *type = head + 4;
    if (!letters(type))
      return ""; // libpng names a damaged chunk type itself
    // The picture data are read as a stream; a short one is the file cut short.
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
      return "";
    const uint64_t length = big32(head);
    if (length + FRAME > size - at) {
      const uint64_t left = size - at - std::min<uint64_t>(size - at, FRAME);
      return "its " + std::string(type, type + 4) + " chunk claims " + std::to_string(length) +
             " bytes where the file has " + std::to_string(left) + " left";
    }
    at += length + FRAME;
  }
  return "";
}

std::string png_budget_refusal() {
  return "reading it would take more than " + std::to_string(PNG_MEMORY_BUDGET >> 20) +
         " MB of memory, more than any PNG of the game's pictures needs";
}

} // namespace tessera
