// Bounds on what libpng may do with a PNG file tessera did not write: every allocation of one
// reading is counted against a budget, the ancillary chunks no reader needs are skipped unread
// (libpng would otherwise allocate what a text or suggested-palette chunk claims before finding
// the file too short), and the chunks before the picture data are checked against the file's
// length before libpng sees them.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tessera {

// The most libpng may hold at once while reading one file: a picture of the largest side needs
// its two rows of 128 KB and zlib's state, well under this.
constexpr std::size_t PNG_MEMORY_BUDGET = std::size_t{8} << 20;

// The allocations of one reading; it must outlive the read struct it was given to.
struct PngMemory {
  std::size_t InUse = 0;
  bool Exceeded = false; // an allocation was refused for the budget
};

// A read struct whose allocations are counted in `memory`; nullptr when libpng cannot start.
png_structp create_bounded_png_reader(PngMemory &memory, void *error_ptr, png_error_ptr on_error,
                                      png_error_ptr on_warning);

// Has libpng skip every ancillary chunk unread (the transparency chunk tRNS is read when
// `keep_transparency`), and caps what one chunk may allocate at the budget.
void skip_unneeded_chunks(png_structp png, bool keep_transparency);

// Reads `count` bytes at `offset` (0 is the file's first byte) into `out`; false when they cannot
// be read.
using PngBytes = std::function<bool(uint64_t offset, uint8_t *out, std::size_t count)>;

// Walks the chunks after the signature up to the picture data (the first IDAT) or the end and
// describes the first before the picture data whose length runs past the end of a file of `size`
// bytes, as in "its tEXt
// chunk claims 2147483632 bytes where the file has 63 left"; "" when there is none.
std::string png_chunk_overrun(uint64_t size, const PngBytes &read);

// The refusal of a reading stopped by the budget.
std::string png_budget_refusal();

} // namespace tessera
