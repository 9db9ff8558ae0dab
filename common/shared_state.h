// The program-wide values that several parts of tessera share. Each part keeps its own values in
// a struct of its own beside its code; these are the ones that cross between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

// 256 entries of red, green, blue: 6-bit DAC values, except inside the PCX writers.
using Palette = std::array<uint8_t, 768>;

constexpr int BACKGROUND_BUFFER_BYTES = 64002; // 16-bit words 0..32000

struct UserShiftValues {
  int16_t Red = 0;
  int16_t Green = 0;
  int16_t Blue = 0;
};

struct SharedState {
  Palette WorkPalette{};
  Palette SavedPalette{};
  std::string HomeDir; // drive and directory at start, no trailing backslash
  int16_t LastKey = 0; // ASCII code, or 256 + scan code
  // Paths the menu prepares for its tools.
  std::string PalettePath;
  std::string DescriptionPath;
  std::string StarterDescriptionPath;
  std::string SourcePicturePath;
  std::string ExportPalettePath;
  std::vector<std::string> ColourDescriptions; // 256, allocated at start
  UserShiftValues UserShift;
  std::vector<uint8_t> BackgroundBuffer; // BACKGROUND_BUFFER_BYTES, allocated and zeroed at start
};

extern SharedState Shared;

// The name of a file a tool derives from another: the path with its last three characters
// replaced by ext ("C:\ART\HOLE1.PRC", "DZV" gives "C:\ART\HOLE1.DZV").
std::string replace_last_three(const std::string &path, const char *ext);

// Allocates the arrays of start-up (descriptions, background buffer) and clears every value.
void reset_shared_state();

} // namespace tessera
