// DOS drives and names over host folders. Drives C..Z map to host folders named by
// TESSERA_DRIVE_C .. TESSERA_DRIVE_Z (none set: C: is "/"). Each drive has a current
// directory and one drive is current. Host names that are valid 8.3 names show upper-cased;
// others get VFAT-style aliases (FIRST6~N.EXT) assigned in sorted host-name order; names
// beginning with "." are not shown. No DOS path leaves its drive's folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dos {

// Maps a drive letter to a host folder (replacing any mapping). Throws SetupError when the
// folder does not exist.
void map_drive(char letter, const std::filesystem::path &folder);
// Makes the host folder current (its drive and directory); "Path not found" if unmapped.
void set_current_host_folder(const std::filesystem::path &folder);

char current_drive(); // 'C'
bool drive_mapped(char letter);
// "C:\GAMES\ART" or "C:\" for a root.
std::string current_directory();
std::string current_directory(char drive);
// Returns false when the drive is not mapped.
bool change_drive(char letter);
// Returns false when the directory does not exist.
bool change_directory(std::string_view dos_path);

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

// Power-on state of the DOS side: all files closed (pending replacements discarded), drives
// unmapped, printer reset.
void reset_dos();

} // namespace dos
