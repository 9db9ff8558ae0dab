// tessera's command line: the subcommands that run a conversion without the window, and the
// options of the program itself (--help, --version).
#pragma once

#include <string_view>

namespace tessera {

// Whether a first argument starts a command line: a command's name, or an option.
bool starts_command_line(std::string_view first_argument);
// Parses and runs a command line; gives the exit status (0 written, 1 refused or failed,
// 2 a usage error).
int run_command_line(int argc, char **argv);

} // namespace tessera
