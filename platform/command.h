// The built-in command interpreter. It carries out the command lines the programs use (dir with
// a pattern, del, cd, a drive change, copy) with output redirection (">file", "> file",
// "> NUL"); it never hands text to a host shell. Anything else prints "Bad command or file
// name". Output without redirection appears on the screen at the cursor.
#pragma once

#include <string>
#include <string_view>

namespace dos {

void run_command(std::string_view line);

// The volume label and serial shown by dir for a drive.
std::string volume_label(char drive);

} // namespace dos
