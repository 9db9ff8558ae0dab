// The kind of a host file that is not a regular file, in words, for messages that refuse it.
#pragma once

#include <sys/types.h>

#include <string>

namespace dos {

// "folder", "named pipe", "device", "socket" or "special file" for a file of the type `mode`
// (st_mode), "" for a regular file.
std::string file_kind(mode_t mode);

} // namespace dos
