// Memory image files of the screen on the DOS drives: the screen saved to a file and loaded back
// from one (the menu art, pictor's QSP pictures).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tessera {

// Writes the image of `length` bytes of screen memory from `offset`; the file takes the new
// contents only once all of it is written.
void write_memory_image(std::string_view path, uint16_t offset, uint16_t length);
// Writes the top `rows` rows of the 320-byte-wide screen with `palette` as a QSP picture, as
// write_memory_image writes.
void write_qsp_picture(std::string_view path, int rows, std::span<const uint8_t> palette);
// Loads the image at `path` into screen memory where its header says. A missing file ends with
// "File not found", one that is no image of the screen with "Bad file mode", one cut short of
// its data with "Input past end of file"; what follows the data is not read.
void read_memory_image(std::string_view path);

} // namespace tessera
