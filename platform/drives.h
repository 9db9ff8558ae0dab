// DOS drives and names over host folders. Drives C..Z map to host folders named by
// TESSERA_DRIVE_C .. TESSERA_DRIVE_Z (none set: C: is "/"). Each drive has a current
// directory and one drive is current. Host names that are valid 8.3 names show upper-cased;
// others get VFAT-style aliases (FIRST6~N.EXT) assigned in sorted host-name order; names
// beginning with "." are not shown. No DOS path leaves its drive's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Maps a drive letter to a host folder (replacing any mapping). Throws SetupError when the
// folder does not exist.
void map_drive(char letter, const std::filesystem::path &folder);
void unmap_all_drives();
// Sets up the drives from the environment and makes the host's current folder current.
// A folder outside every drive: "Path not found".
void init_drives_from_environment();
// Sets up the drives for a start folder given on the command line: the TESSERA_DRIVE_x
// variables, then the folder as C: unless TESSERA_DRIVE_C names another, or as the first
// unmapped letter when no drive reaches it; the folder is current. Throws SetupError for a
// folder that does not exist.
void init_drives_for_start_folder(const std::filesystem::path &folder);
// The first drive letter from C on that is not mapped (0 when all are).
char first_unmapped_drive();
// Makes the host folder current (its drive and directory); "Path not found" if unmapped.
void set_current_host_folder(const std::filesystem::path &folder);

// Tells the DOS name tables that this process created, deleted, renamed or replaced something
// in a host folder, so the next lookup there lists it afresh. (Changes made by others are seen
// through the folder's modification time.)
void folder_changed(const std::filesystem::path &folder);
// Makes a change to a host folder that leaves its DOS names as they were (a hidden file created
// or removed, a file replaced by a new version under its own host name); a table that was up
// to date before the change is kept rather than listed again.
void keep_names_across(const std::filesystem::path &folder, const std::function<void()> &change);

char current_drive(); // 'C'
bool drive_mapped(char letter);
// "C:\GAMES\ART" or "C:\" for a root.
std::string current_directory();
std::string current_directory(char drive);
// Returns false when the drive is not mapped.
bool change_drive(char letter);
// Returns false when the directory does not exist.
bool change_directory(std::string_view dos_path);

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

// What a DOS path names, without failing: `error` holds the DOS message when it cannot be
// resolved ("Path not found", "Bad file name", ...).
struct PathInfo {
  char Drive = 'C';
  bool Exists = false;
  bool IsDirectory = false;
  std::filesystem::path Host; // as resolve() gives it
  std::string Dos;            // full DOS form, "C:\DIR\NAME.EXT"
  std::string Error;          // empty when resolved
};
PathInfo inspect(std::string_view dos_path);

// The directory part and the last name of a DOS path: "C:\ART\*.PCX" -> {"C:\ART\", "*.PCX"},
// "tplrs" -> {"", "tplrs"}, "D:x" -> {"D:", "x"}.
struct PathParts {
  std::string Dir;
  std::string Name;
};
PathParts split_dos_path(std::string_view dos_path);

// The host folder drive `letter` maps to (empty when unmapped).
std::filesystem::path drive_root(char letter);
// The host folder that was current when init_drives_from_environment ran (empty before).
std::filesystem::path start_folder();

// Power-on state of the DOS side: all files closed (pending replacements discarded), drives
// unmapped, printer reset.
void reset_dos();

} // namespace dos
