// The built-in command interpreter. It carries out the command lines the programs use (dir with
// a pattern, del, cd, a drive change, copy) with output redirection (">file", "> file",
// "> NUL"); it never hands text to a host shell. Anything else prints "Bad command or file
// name". Output without redirection appears on the screen at the cursor.
#pragma once

#include <string>
#include <string_view>

namespace dos {

void run_command(std::string_view line);
// The first error message the last command line printed ("" when it printed none): what a caller
// that sent the output to NUL can still tell the user.
std::string last_command_error();

// The volume serial dir shows for a drive ("1A2B-3C4D"), derived from the drive letter and its
// host folder, the same on every run. (Host folders carry no label: "has no label".)
std::string volume_serial(char drive);

// The listing dir prints for `path_arg` ("" for the current directory, a directory, or a path with
// a pattern; a pattern without a dot is PATTERN.*), lines ending in CR LF.
std::string dir_listing(std::string_view path_arg);

} // namespace dos
