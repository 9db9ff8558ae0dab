// Writing a whole buffer to a file descriptor: write(2) may take part of it, or be interrupted
// by a signal; this goes on until every byte is written or the write fails.
#pragma once

#include <cstddef>

namespace dos {

// Writes `count` bytes to `fd`: 0 when all were written, else the error (ENOSPC for a write
// that took nothing).
int write_all(int fd, const void *bytes, std::size_t count);

} // namespace dos
