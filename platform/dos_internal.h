// What the DOS units (drives, files, the command interpreter and the run of a program) share
// among themselves: the name tables' bookkeeping, directory listings, path resolution and the
// printer device. The programs use drives.h and files.h.
#pragma once

#include "platform/drives.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Forgets every drive mapping (and the name tables kept for them).
void unmap_all_drives();
// The DOS message for a host error number ("Disk full", "Permission denied", ...).
std::string host_error_message(int error_number);
// Sets up the drives from the environment and makes the host's current folder current.
// A folder outside every drive: "Path not found". Drives no variable names are taken from
// `from_settings` (the settings file's [drives]), when it has them.
void init_drives_from_environment(const std::map<char, std::filesystem::path> &from_settings = {});

// Tells the DOS name tables that this process created, deleted, renamed or replaced something
// in a host folder, so the next lookup there lists it afresh. (Changes made by others are seen
// through the folder's modification time.)
void folder_changed(const std::filesystem::path &folder);
// Makes a change to a host folder that leaves its DOS names as they were (a hidden file created
// or removed, a file replaced by a new version under its own host name); a table that was up
// to date before the change is kept rather than listed again.
void keep_names_across(const std::filesystem::path &folder, const std::function<void()> &change);

// One directory entry as DOS shows it.
struct DirEntry {
  std::string Name; // 8.3 name as shown, "NAME.EXT" (upper case)
  std::filesystem::path Host;
  bool IsDirectory = false;
  uint64_t Size = 0;
  std::filesystem::file_time_type Modified;
};
// The entries of a DOS directory in name order (without "." and ".."), only those whose names
// match `pattern11` (the fixed fields of pattern_fields) when it is given. Throws DosError
// "Path not found" when it does not exist.
std::vector<DirEntry> list_directory(std::string_view dos_dir, std::string_view pattern11 = {});

// Resolves a DOS path to a host path. For an existing file or directory: its host path. For a
// missing last component (creating a file): the parent's host path joined with the name as the
// program spells it. Throws DosError: "Path not found" (missing parent or unmapped drive),
// "Bad file name" (not a valid DOS name).
std::filesystem::path resolve(std::string_view dos_path);
// The full DOS form of a path: "C:\DIR\NAME.EXT" (upper case, aliases).
std::string full_dos_path(std::string_view dos_path);

// The directory part and the last name of a DOS path: "C:\ART\*.PCX" -> {"C:\ART\", "*.PCX"},
// "tplrs" -> {"", "tplrs"}, "D:x" -> {"D:", "x"}.
struct PathParts {
  std::string Dir;
  std::string Name;
};
PathParts split_dos_path(std::string_view dos_path);

// The host folder that was current when init_drives_from_environment ran (empty before).
std::filesystem::path start_folder();

// The printer device names: "LPT1:", "LPT1", "PRN" (any case).
bool is_printer_name(std::string_view path);
// The host file the printer appends to: TESSERA_PRINTER, or LPT1.PRN in the start folder.
std::string printer_file();

} // namespace dos
