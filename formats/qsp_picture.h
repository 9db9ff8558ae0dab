// QSP pictures: a memory image of whole 320-byte rows of the screen from offset 0, followed by the
// 768 bytes of the picture's palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/memory_image_file.h"

namespace tessera {

constexpr int QSP_ROW_BYTES = 320;
constexpr std::size_t QSP_PALETTE_BYTES = 768;

// The QSP picture of the screen's first rows, `rows` (whole rows of 320 bytes), and `palette`.
std::vector<uint8_t> encode_qsp_picture(std::span<const uint8_t> rows,
                                        std::span<const uint8_t> palette);
// Whether a memory image holds what a QSP picture holds: whole rows (at least one) from offset 0.
bool holds_qsp_rows(const MemoryImageHeader &header);
// Whether a file of `file_bytes` with this header is a QSP picture: its rows and its palette.
bool is_qsp_picture(const MemoryImageHeader &header, uint64_t file_bytes);
// The palette after the rows; empty when the file holds less than a palette there.
std::vector<uint8_t> read_qsp_palette(ByteSource &source, const MemoryImageHeader &header);

} // namespace tessera
