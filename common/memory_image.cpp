// The home directory, the screen stash and the loading of WorkPalette.
//
// HomeDir comes from the header line of the command interpreter's directory listing. The stash
// keeps the 320x200x256 screen and WorkPalette in memory while a command shows another screen.
#include "common/memory_image.h"

#include <algorithm>
#include <vector>

#include "common/listing.h"
#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

StashState Stash;

namespace {

constexpr uint16_t FULL_SCREEN_BYTES = 64000;

} // namespace

void find_home_dir() {
  for (std::string line : directory_lines("*.bl")) {
    auto backslash = line.find('\\');
    if (!line.empty() && line.back() == '\\')
      line.pop_back();
    if (backslash == std::string::npos)
      continue;
    // From the drive letter, two characters before the first backslash, to the end.
    std::size_t keep = line.size() - backslash + 2;
    std::size_t start = keep >= line.size() ? 0 : line.size() - keep;
    Shared.HomeDir = std::string(dos::trim(std::string_view(line).substr(start)));
  }
}

void save_screen_stash() {
  Stash.StashPalette = Shared.WorkPalette;
  Stash.StashScreen.resize(FULL_SCREEN_BYTES);
  dos::read_video_memory(0, Stash.StashScreen.data(), Stash.StashScreen.size());
  Stash.Pending = true;
}

void restore_screen_stash() {
  dos::set_mode(dos::Mode::Vga256);
  Shared.WorkPalette = Stash.StashPalette;
  apply_work_palette();
  if (!Stash.Pending)
    dos::fail("File not found");
  dos::write_video_memory(0, Stash.StashScreen.data(), Stash.StashScreen.size());
  Stash.Pending = false;
}

void apply_work_palette() {
  std::replace(Shared.WorkPalette.begin(), Shared.WorkPalette.end(), uint8_t{255}, uint8_t{0});
  dos::dac_write_range(0, 256, Shared.WorkPalette.data());
}

} // namespace tessera
