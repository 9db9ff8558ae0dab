// The program-wide values that several parts of tessera share. Each part keeps its own values in
// a struct of its own beside its code; these are the ones that cross between them.
#pragma once

#include <cstdint>
#include <string>

#include "common/palette_levels.h"

namespace tessera {

struct SharedState {
  Palette6 WorkPalette{};
  Palette6 SavedPalette{};
  std::string HomeDir; // drive and directory at start, no trailing backslash
  int16_t LastKey = 0; // ASCII code, or 256 + scan code

  void reset() { *this = SharedState{}; }
};

extern SharedState Shared;

// The name of a file a tool derives from another: the path with its last three characters
// replaced by ext ("C:\ART\HOLE1.PRC", "DZV" gives "C:\ART\HOLE1.DZV").
std::string replace_last_three(const std::string &path, const char *ext);
// The file name of a DOS path, without its drive and directories ("C:\ART\HOLE1.CDT" gives
// "HOLE1.CDT").
std::string file_name_of(const std::string &path);

} // namespace tessera
