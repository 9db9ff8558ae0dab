// What the DOS units (drives, files, the command interpreter and the run of a program) share
// among themselves: the name tables' bookkeeping, directory listings, path resolution and the
// printer device. The programs use drives.h and files.h.
#pragma once

#include "platform/drives.h"
#include "platform/private/beneath.h"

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
// Forgets every drive mapping and the start folder: the drives at power-on.
void reset_drives();
// The DOS message for a host error number ("Disk full", "Permission denied", ...).
std::string host_error_message(int error_number);
// Sets up the drives from the environment and makes the host's current folder current; then
// removes the temporaries that ended runs left in that folder (sweep_temporaries). A folder
// outside every drive: "Path not found". Drives no variable names are taken from
// `from_settings` (the settings file's [drives]), when it has them.
void init_drives_from_environment(const std::map<char, std::filesystem::path> &from_settings = {});

// Tells the DOS name tables that this process created, deleted, renamed or replaced something
// in the host folder open as `folder`, so the next lookup there lists it afresh. (Changes made
// by others are seen through the folder's modification time.)
void folder_changed(int folder);
// Makes a change to the host folder open as `folder` that leaves its DOS names as they were (a
// hidden file created or removed, a file replaced by a new version under its own host name); a
// table that was up to date before the change is kept rather than listed again.
void keep_names_across(int folder, const std::function<void()> &change);
// Makes a change that adds the regular file `name` to the host folder open as `folder` (a new
// file moved into place): a table that was up to date before gains its entry rather than being
// listed again, where the name is a DOS name as it stands that no entry has and that no alias can
// be (no "~"), so that no other entry's DOS name changes; else as folder_changed.
void add_name_across(int folder, const std::string &name, const std::function<void()> &change);

// The folder drive `letter` resolves its paths below (Dir is -1 when the drive is unmapped).
Beneath drive_beneath(char letter);
// The drive whose folder holds the host path `path` (made absolute against the start folder and
// taken as written, lexically), and the host path below that folder; Drive is 0 when the path
// lies outside every drive. The innermost drive wins.
struct HostPlace {
  char Drive = 0;
  std::string Relative;
};
HostPlace place_of_host_path(const std::filesystem::path &path);

// One directory entry as DOS shows it.
struct DirEntry {
  std::string Name; // 8.3 name as shown, "NAME.EXT" (upper case)
  std::filesystem::path Host;
  char Drive = 'C';
  std::string Relative; // host path below the drive's folder
  bool IsDirectory = false;
  uint64_t Size = 0;
  std::filesystem::file_time_type Modified;
};
// The entries of a DOS directory in name order (without "." and ".."), only those whose names
// match `pattern11` (the fixed fields of pattern_fields) when it is given. Throws DosError
// "Path not found" when it does not exist.
std::vector<DirEntry> list_directory(std::string_view dos_dir, std::string_view pattern11 = {});

// The DOS name ("NAME.EXT" or its alias) the listing of the DOS directory `dos_dir` gives the
// file of host name `host_name`, from the folder's name table (no entry is stat-ed); "" when no
// file of that name is listed there. Throws DosError "Path not found" as list_directory does.
std::string listed_file_name(std::string_view dos_dir, std::string_view host_name);

// Resolves a DOS path to a host path. For an existing file or directory: its host path. For a
// missing last component (creating a file): the parent's host path joined with the name as the
// program spells it. Throws DosError: "Path not found" (missing parent or unmapped drive),
// "Bad file name" (not a valid DOS name).
std::filesystem::path resolve(std::string_view dos_path);
// The full DOS form of a path: "C:\DIR\NAME.EXT" (upper case, aliases).
std::string full_dos_path(std::string_view dos_path);

// The host folder that was current when init_drives_from_environment ran (empty before).
std::filesystem::path start_folder();

// The printer device names: "LPT1:", "LPT1", "PRN" (any case).
bool is_printer_name(std::string_view path);
// The host file the printer appends to: TESSERA_PRINTER, or LPT1.PRN in the start folder.
std::string printer_file();

// Output appended to the printer file. The file's place is found first (prepare); the file is
// opened, or created, only when the first bytes are written; a write that fails leaves the file
// as it was before (removed when this output created it, cut back to its former length
// otherwise). Inside a drive the printer file is reached only below the drive's folder: a link
// that leads out is refused. A TESSERA_PRINTER outside every drive is the user's own choice of
// file and is opened as named.
class PrinterOutput {
public:
  // Finds where the printer file goes; false (with errno) when it cannot be reached.
  bool prepare();
  // Appends `bytes`; 0 or the host error number.
  int write(const uint8_t *bytes, std::size_t count);
  bool started() const { return Fd.valid(); }
  void close() { Fd.reset(); }

private:
  bool Prepared = false;
  bool InDrive = false;
  std::filesystem::path Outside; // the file, when outside every drive
  Place Where;                   // the file's folder and name, inside a drive
  HostFd Fd;
  bool Created = false;
  bool Regular = false;
  int64_t SizeBefore = 0;

  int open_file();
  void undo();
};

// The hidden name the new version of the file `name` takes while this process writes it:
// ".tessera-<process id>-<n>-<mark>-<name>" (the name shortened to keep within the host's
// limit), where <mark> is 8 hexadecimal digits computed from the rest of the name: a name that
// merely looks like one lacks it.
std::string temporary_name(std::string_view name);
// The name temporary_name gives when process `pid` makes its `n`th temporary.
std::string temporary_name_of(long pid, uint64_t n, std::string_view name);
// Whether `name` is one temporary_name makes (its mark checked).
bool is_temporary_name(std::string_view name);
// Removes, in the host folder open as `folder`, the temporaries that no process holds (each is
// locked by its writer while it is open), once per folder and run; nothing else is touched: not
// a name without its mark, a link, a folder, or one still being created (mode 0, its process
// alive). A temporary's process id that is alive again (a new process with the old id) does not
// keep it. Called at start for the start folder and before the program first creates anything
// in a folder.
void sweep_temporaries(int folder);
// Forgets which folders were swept (reset_dos).
void forget_swept_folders();

} // namespace dos
