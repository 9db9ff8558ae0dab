// DOS drives and names over host folders. Drives C..Z map to host folders named by
// TESSERA_DRIVE_C .. TESSERA_DRIVE_Z (none set: C: is "/"). Each drive has a current
// directory and one drive is current. Host names that are valid 8.3 names show upper-cased;
// others get VFAT-style aliases (FIRST6~N.EXT) assigned in sorted host-name order; names
// beginning with "." are not shown. No DOS path leaves its drive's folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace dos {

// While a scope lives, a folder's DOS name table, once looked at, is taken as current until this
// process changes the folder, and each listed entry is stat-ed once: for the run of a command,
// which takes the folders as they are when it starts and need not look for changes others make
// in its few milliseconds; what it looked at more than a quarter of a second ago it looks at
// again, so a scope held across a wait still sees others' changes. Outside a scope every lookup
// looks (the menu sees a picture saved by a paint program meanwhile). Scopes nest; the
// outermost one's end forgets what they knew.
class ListingScope {
public:
  ListingScope();
  ~ListingScope();
  ListingScope(const ListingScope &) = delete;
  ListingScope &operator=(const ListingScope &) = delete;
};

// Maps a drive letter to a host folder (replacing any mapping). Throws SetupError when the
// folder does not exist.
void map_drive(char letter, const std::filesystem::path &folder);
// Sets up the drives for a start folder given on the command line: the TESSERA_DRIVE_x
// variables (and the settings file's drives for letters they leave free), then the folder as C:
// unless C: is taken, or as the first unmapped letter when no drive reaches it; the folder is
// current. Throws SetupError for a folder that does not exist.
void init_drives_for_start_folder(const std::filesystem::path &folder,
                                  const std::map<char, std::filesystem::path> &from_settings = {});
// The host folder drive `letter` maps to (empty when unmapped).
std::filesystem::path drive_root(char letter);
// The first drive letter from C on that is not mapped (0 when all are).
char first_unmapped_drive();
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
  std::filesystem::path Host; // as resolve() gives it, for messages and tests
  std::string Relative;       // the host path below the drive's folder ("" for its root)
  std::string Dos;            // full DOS form, "C:\DIR\NAME.EXT"
  std::string Error;          // empty when resolved
};
PathInfo inspect(std::string_view dos_path);

} // namespace dos
