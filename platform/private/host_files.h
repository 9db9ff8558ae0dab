// Files the hosts write for the user outside the DOS file services: the window's screenshots.
// They go through the same rule as every DOS file: inside a drive's folder nothing is reached
// through a link that leads out of it.
#pragma once

#include <filesystem>

#include "platform/display.h"

namespace dos {

enum class NewFile { Written, NameTaken, Failed };

// Writes `frame` as an indexed PNG (write_png) to the new host file `file`. A file in a drive's
// folder is created below that folder; anywhere else in the folder named. It is never created
// through a link (a dangling one included) or over an existing entry: NameTaken. One that cannot be
// written completely is removed again: Failed, with errno telling why.
NewFile write_new_png(const std::filesystem::path &file, const IndexedFrame &frame);

} // namespace dos
