// The editor's palette commands. L loads a palette from a palette file (its last 768 bytes, 6-bit
// values) or from a PCX picture (its last 768 bytes, 8-bit levels divided by 4); SavedPalette
// stays, so F7 still returns to the palette the editor was entered with. K writes the palette
// picture VRAKPAL.PCX: the first 2529 bytes of the template VRAKPAL.PRE, then the palette as PCX
// levels. The picture is written as a new file, so an older, longer one keeps no stale tail.
#include <array>
#include <string>

#include "common/memory_image.h"
#include "common/messages.h"
#include "common/palette_file.h"
#include "common/pcx_reader.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "palette/palette_editor.h"
#include "platform/files.h"

namespace tessera {

namespace {

bool ends_with(const std::string &s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

void load_palette_command() {
  save_screen_stash();
  const std::optional<std::string> path = pick_file("pcx", "PRC");
  restore_screen_stash();
  if (path) {
    if (ends_with(*path, "PRC")) {
      read_palette_tail(*path);
      apply_work_palette();
    } else {
      std::array<uint8_t, 768> levels = read_file_tail(*path);
      dos::close_all();
      Shared.WorkPalette = levels;
      apply_pcx_palette(Shared.WorkPalette);
    }
  }
  show_background();
}

void save_palette_pcx() {
  const std::string template_path = Shared.HomeDir + "\\VRAKPAL.PRE";
  const std::string picture_path = Shared.HomeDir + "\\VRAKPAL.PCX";
  // The template is tested before it is opened, so a missing one is not created empty.
  if (!dos::file_exists(template_path)) {
    show_editor_message("VRAKPAL.PRE missing: nothing written");
    return;
  }
  std::array<uint8_t, PCX_TEMPLATE_SIZE> head{};
  int f = dos::free_file();
  dos::open_binary(f, template_path);
  const int64_t template_length = dos::file_length(f);
  if (template_length >= PCX_TEMPLATE_SIZE)
    dos::get_bytes(f, head.data(), head.size());
  dos::close_file(f);
  if (template_length < PCX_TEMPLATE_SIZE) {
    show_editor_message("VRAKPAL.PRE too short: nothing written");
    return;
  }

  const Palette kept_palette = Shared.WorkPalette;
  const int16_t red = Editor.CurrentRed, green = Editor.CurrentGreen, blue = Editor.CurrentBlue;
  f = dos::free_file();
  dos::open_binary_replace(f, picture_path);
  dos::put_bytes(f, head.data(), head.size());
  palette_to_pcx_levels();
  try {
    dos::put_bytes(f, Shared.WorkPalette.data(), Shared.WorkPalette.size());
    dos::close_file(f);
  } catch (...) {
    Shared.WorkPalette = kept_palette;
    throw;
  }
  Shared.WorkPalette = kept_palette;
  Editor.CurrentRed = red;
  Editor.CurrentGreen = green;
  Editor.CurrentBlue = blue;
}

} // namespace tessera
