// The editor's palette commands. L loads a palette from a palette file (its last 768 bytes, 6-bit
// values) or from a PCX picture (its last 768 bytes, 8-bit levels divided by 4); SavedPalette
// stays, so F7 still returns to the palette the editor was entered with. K writes the palette
// picture VRAKPAL.PCX: the first 2529 bytes of the template VRAKPAL.PRE, then the palette as PCX
// levels. The picture is written as a new file, so an older, longer one keeps no stale tail.
#include <string>
#include <vector>

#include "common/memory_image.h"
#include "common/messages.h"
#include "common/palette_file.h"
#include "common/pcx_reader.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "common/write_failure.h"
#include "formats/background_buffer.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

Outcome failure_on(std::string_view path, const dos::DosError &err) {
  return Outcome::failed(std::string(err.what()) + ": " + std::string(path));
}

std::string failure_text(const Outcome &failed) {
  // DOS error texts hold no colon, so the first ": " ends the error.
  const std::string &message = failed.Messages.back();
  return message.substr(0, message.find(": "));
}

void load_palette_command() {
  save_screen_stash();
  const std::optional<std::string> path = pick_file("pcx", "PRC");
  restore_screen_stash();
  if (path) {
    if (path->ends_with("PRC")) {
      read_palette_tail(*path);
      apply_work_palette();
    } else {
      const Palette8 levels{read_file_tail(*path)};
      dos::close_all();
      Shared.WorkPalette = apply_pcx_palette(levels);
    }
  }
  show_background();
}

Outcome write_palette_chart(const Palette6 &palette, const std::string &template_path,
                            const std::string &output_path) {
  const std::string template_name = file_name_of(template_path);
  // The template's head, then the palette's levels: the whole chart.
  std::vector<uint8_t> chart(PCX_TEMPLATE_SIZE);
  try {
    // The template is tested before it is opened, so a missing one is not created empty.
    if (!dos::file_exists(template_path))
      return Outcome::refused(template_name + " missing: nothing written");
    const int f = dos::open_existing(template_path);
    const int64_t template_length = dos::file_length(f);
    if (template_length >= PCX_TEMPLATE_SIZE)
      dos::get_bytes(f, chart.data(), chart.size());
    dos::close_file(f);
    if (template_length < PCX_TEMPLATE_SIZE)
      return Outcome::refused(template_name + " too short: nothing written");
  } catch (const dos::DosError &err) {
    return failure_on(template_path, err);
  }
  try {
    const Palette8 levels = to_pcx_8bit(palette);
    chart.insert(chart.end(), levels.begin(), levels.end());
    write_whole_file(output_path, chart);
    return Outcome::written(output_path);
  } catch (const dos::DosError &err) {
    return failure_on(output_path, err);
  }
}

Outcome save_palette_pcx() {
  Outcome outcome = write_palette_chart(Shared.WorkPalette, Shared.HomeDir + "\\VRAKPAL.PRE",
                                        Shared.HomeDir + "\\VRAKPAL.PCX");
  if (outcome.Kind == OutcomeKind::Refused)
    show_editor_message(outcome.Messages.front());
  else if (outcome.Kind == OutcomeKind::Written)
    dos::dac_write_range(0, 256, Shared.WorkPalette.data()); // the DAC shows what was written
  return outcome;
}

} // namespace tessera
