// Writing a rendered screen as a PNG file (8-bit RGB, written with libpng).
#pragma once

#include "platform/display.h"

#include <cstdio>
#include <filesystem>

namespace dos {

// Writes the frame to `file`, replacing it. Returns false when the file cannot be written.
bool write_png(const std::filesystem::path &file, const Frame &frame);
// Writes the frame to the open file `out` (which the caller closes); false on a write error.
bool write_png(std::FILE *out, const Frame &frame);

} // namespace dos
