// What lets a build that has nothing to do end at once: a fingerprint of host files (names,
// sizes, inodes, modification and change times) and a record kept between runs in the user's
// cache folder. A record is only ever a shortcut: one that is missing, unreadable or of other
// files is ignored, and one that cannot be written is no error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The fingerprint of a host file, or of a folder's files (not hidden ones, not subfolders): a
// line each with its canonical path or name, size, inode and both times in nanoseconds. Any
// write, rename, removal, touch or time set back changes it (the change time cannot be set).
std::string host_fingerprint(const std::filesystem::path &path);

// The record kept under `key` ($XDG_CACHE_HOME/tessera, else ~/.cache/tessera), if any.
std::optional<std::string> read_record(std::string_view key);
// Replaces the record of `key` with `text` (a temporary renamed over it); false when it cannot.
bool write_record(std::string_view key, std::string_view text);

} // namespace dos
