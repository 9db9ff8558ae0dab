// Host paths named on a command line, as the DOS layer reaches them: the folder of each file
// becomes a drive of its own, and each file gets the DOS path that names it (its 8.3 name or
// alias). A new file whose host name is no 8.3 name is written under a fresh 8.3 name beside it
// and moved to its host name afterwards. Also the program's own folder, for its data files.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace dos {

// The folder of the running program, from /proc/self/exe (empty when it cannot be read).
std::filesystem::path program_folder();
// Whether a host path names a regular file (or a link to one), or a folder.
bool is_host_file(const std::filesystem::path &path);
bool is_host_folder(const std::filesystem::path &path);

// Maps a host folder as a drive: the drive already mapped to exactly that folder, else the first
// unmapped letter from C on. Gives the DOS form of its root ("D:\"). Throws SetupError when the
// folder does not exist or no letter is left.
std::string map_host_folder(const std::filesystem::path &folder);

// A file of a command line.
struct CommandFile {
  std::string Dos;              // the DOS path the program uses for it
  std::filesystem::path Host;   // the host file meant
  std::filesystem::path Staged; // a new file that DOS cannot name: the host file Dos names
  std::string Error;            // why it cannot be used ("File not found", ...); empty if it can
};
// An existing file to read: Error "File not found" when it is missing or a folder, "Bad file
// name" when DOS does not show it (a name beginning with ".").
CommandFile command_input(const std::filesystem::path &file);
// A file to write, existing or new: Error "Path not found" when its folder does not exist,
// "Path/File access error" when a folder has its name, "Bad file name" for no name at all.
CommandFile command_output(const std::filesystem::path &file);
// After the program ran: moves a staged output to its host name when the program wrote it, and
// removes what is left of it otherwise. Gives the error's message, or "" when all went well.
std::string finish_command_output(const CommandFile &file, bool written);

} // namespace dos
