// Canonical host paths, resolved by the kernel in one lookup.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace dos {

// The canonical form of an existing host path (links followed, "." and ".." taken), as
// std::filesystem::canonical gives it, but resolved by the kernel in one lookup (an O_PATH open
// and the name /proc gives the handle) rather than a readlink of every name on the way. `st`, when
// given, gets what the path leads to. An error (the path does not exist) sets `ec`.
std::filesystem::path real_path(const std::filesystem::path &path, std::error_code &ec,
                                struct stat *st = nullptr);

} // namespace dos
