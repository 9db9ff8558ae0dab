// The QSP picture: the memory image of the screen's rows, and the palette after it.
#include "formats/qsp_picture.h"

#include "platform/display.h"

namespace tessera {

// Wraps screen rows and their palette in a memory image, and recognises such a file by its header
// and size before the palette is read from behind the rows.
std::vector<uint8_t> encode_qsp_picture(std::span<const uint8_t> rows,
                                        std::span<const uint8_t> palette) {
  const MemoryImageHeader header{dos::SCREEN_SEGMENT, 0, static_cast<uint16_t>(rows.size())};
  return encode_memory_image(header, rows, palette.first(QSP_PALETTE_BYTES));
}

bool holds_qsp_rows(const MemoryImageHeader &header) {
  // Zero would pass the remainder test, hence the separate check; 64000 passes as 200 rows, 64001
  // fails.
  return header.Offset == 0 && header.Length > 0 && header.Length % QSP_ROW_BYTES == 0;
}

bool is_qsp_picture(const MemoryImageHeader &header, uint64_t file_bytes) {
  // With 64000 bytes of rows the file needs 7 + 64000 + 768 = 64775.
  return holds_qsp_rows(header) &&
         file_bytes >= memory_image_trailer_at(header) + QSP_PALETTE_BYTES;
}

std::vector<uint8_t> read_qsp_palette(ByteSource &source, const MemoryImageHeader &header) {
  return read_memory_image_trailer(source, header, QSP_PALETTE_BYTES);
}

} // namespace tessera
