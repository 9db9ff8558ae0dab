// The background-to-PCX writer (menu item 3): a background file (the menu's: the one named after
// the palette file) becomes a 1200 x 47, 256-colour PCX picture in that palette's colours. Every
// pixel is written on its own: a byte of 192 or more as the run pair 0xC1, b. The picture ends
// with the marker 12 and the palette at 8 bits a component (4c + 3, 0 for 0).
//
// A missing, empty or too large background file is reported and nothing is written (the picture
// would otherwise come from whatever the buffer held before). The picture goes to a new file that
// takes the place of an older one only once it is complete.
#include <array>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "common/palette_file.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "formats/background_buffer.h"
#include "formats/background_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tessera {

namespace {

// The fixed 16-colour map in the header of every PCX picture tessera writes (the EGA colours at
// 8 bits a component).
constexpr std::array<uint8_t, 48> PCX_HEADER_COLOURS = {
    0,  0,   0,   0,   0,   170, 0,   170, 0,  0,   170, 170, 170, 0,   0,   170,
    0,  170, 170, 85,  0,   170, 170, 170, 85, 85,  85,  85,  85,  255, 85,  255,
    85, 85,  255, 255, 255, 85,  85,  255, 85, 255, 255, 255, 85,  255, 255, 255};

PcxHeaderRecord background_pcx_header() {
  PcxHeaderRecord h{};
  h.Manufacturer = 10;
  h.Version = 5;
  h.Encoding = 1;
  h.BitsPerPixel = 8;
  h.Xmin = 0;
  h.Ymin = 0;
  h.Xmax = BACKGROUND_WIDTH - 1;
  h.Ymax = BACKGROUND_LINES - 1;
  h.HDpi = 320;
  h.VDpi = 200;
  std::memcpy(h.Colormap, PCX_HEADER_COLOURS.data(), sizeof h.Colormap);
  h.NPlanes = 1;
  h.BytesPerLine = BACKGROUND_WIDTH;
  h.PaletteInfo = 0;
  return h;
}

bool file_holds_bytes(const std::string &path) {
  if (!dos::file_exists(path))
    return false;
  const int file = dos::open_existing(path);
  const bool filled = dos::file_length(file) > 0;
  dos::close_file(file);
  return filled;
}

// A message of the writer's own, in the default colours so that it can be read whatever the
// palette file holds, above the bottom line of the frame (y 191).
void writer_message(const std::string &first, const std::string &second) {
  dos::restore_default_palette();
  dos::locate(20, 2);
  dos::print(first, true);
  dos::locate(21, 2);
  dos::print(second, true);
  press_any_key(23);
}

} // namespace

Outcome write_background_pcx(const std::string &path, const std::string &background_path,
                             const std::string &picture) {
  dos::set_mode(dos::Mode::Vga256);
  dos::draw_box(0, 0, 319, 191, 15);
  const PcxHeaderRecord header = background_pcx_header();
  dos::locate(18, 1);

  Shared.WorkPalette.fill(' ');
  read_palette_tail(path);
  Shared.SavedPalette = Shared.WorkPalette;
  dos::close_all();

  if (!file_holds_bytes(background_path)) {
    const std::string missing = "No background " + background_path;
    const std::string not_written = picture + " was not written";
    writer_message(missing, not_written);
    dos::close_all();
    return Outcome::refused(missing + ": " + not_written);
  }

  palette_to_pcx_levels();
  const Outcome loaded = load_background(background_path);
  if (loaded.Kind == OutcomeKind::Refused) {
    Shared.WorkPalette = Shared.SavedPalette;
    const std::string not_written = picture + " was not written";
    writer_message(loaded.Messages.front(), not_written);
    dos::close_all();
    return Outcome::refused(loaded.Messages.front() + ": " + not_written);
  }
  show_background();
  dos::locate(18, 2);
  dos::print("WRITING " + picture);

  // The whole picture is made in memory and written with one call.
  std::vector<uint8_t> bytes(sizeof header + 2 * BACKGROUND_PIXELS + 1 + 768);
  std::memcpy(bytes.data(), &header, sizeof header);
  uint8_t *o = bytes.data() + sizeof header;
  for (std::size_t i = 0; i < BACKGROUND_PIXELS; ++i) {
    const uint8_t b = Background.BackgroundBuffer[i];
    *o = 0xC1; // a run of one, kept only before a byte of 192 or more
    o += b > 191;
    *o++ = b;
  }
  *o++ = PCX_PALETTE_MARKER;
  std::memcpy(o, Shared.WorkPalette.data(), Shared.WorkPalette.size());
  o += Shared.WorkPalette.size();
  bytes.resize(static_cast<std::size_t>(o - bytes.data()));
  Shared.WorkPalette = Shared.SavedPalette;

  Outcome outcome = Outcome::written(picture);
  try {
    const int out = dos::free_file();
    dos::open_binary_replace(out, picture);
    dos::put_bytes(out, bytes.data(), bytes.size());
    dos::close_file(out);
  } catch (const dos::DosError &e) {
    const std::string not_written = picture + " was not written";
    writer_message(e.what(), not_written);
    outcome = Outcome::failed(std::string(e.what()) + ": " + not_written);
  }
  dos::close_all();
  return outcome;
}

} // namespace tessera
