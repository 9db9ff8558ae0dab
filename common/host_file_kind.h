// The refusal of a host path named on a command line that is there but is no regular file (a
// folder, a named pipe, a device), in the user's terms, so that it is not reported as missing.
#pragma once

#include <string>

namespace tessera {

// "" when `host` (its links followed) is a regular file or is not there; else "sub is a folder,
// not a file", for an output with what an output must be. The message calls it `shown`, or
// `host` when that is empty.
std::string not_a_file(const std::string &host, bool output, const std::string &shown = "");

} // namespace tessera
