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

#include "common/palette_file.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "common/write_failure.h"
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

// The row of the writer's own messages, above the bottom line of the frame (y 191).
constexpr int MESSAGE_ROW = 20;

bool file_holds_bytes(const std::string &path) {
  if (!dos::file_exists(path))
    return false;
  const int file = dos::open_existing(path);
  const bool filled = dos::file_length(file) > 0;
  dos::close_file(file);
  return filled;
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
    const WriteFailure failure{"No background " + background_path, picture};
    show_write_failure(MESSAGE_ROW, failure.Error, failure.Path);
    dos::close_all();
    return Outcome::refused(failure_message(failure));
  }

  dos::dac_write_range(0, 256, Shared.WorkPalette.data());
  const Palette8 levels = to_pcx_8bit(Shared.WorkPalette);
  const Outcome loaded = load_background(background_path);
  if (loaded.Kind == OutcomeKind::Refused) {
    const WriteFailure failure{loaded.Messages.front(), picture};
    show_write_failure(MESSAGE_ROW, failure.Error, failure.Path);
    dos::close_all();
    return Outcome::refused(failure_message(failure));
  }
  show_background();
  dos::locate(18, 2);
  dos::print("WRITING " + picture);

  // The whole picture is made in memory and written with one call.
  std::vector<uint8_t> bytes(sizeof header + 2 * BACKGROUND_PIXELS + 1 + 768);
  std::memcpy(bytes.data(), &header, sizeof header);
  uint8_t *o = bytes.data() + sizeof header;
  const std::vector<uint8_t> &decoded = Background.buffer();
  for (std::size_t i = 0; i < BACKGROUND_PIXELS; ++i) {
    const uint8_t b = decoded[i];
    *o = 0xC1; // a run of one, kept only before a byte of 192 or more
    o += b > 191;
    *o++ = b;
  }
  *o++ = PCX_PALETTE_MARKER;
  std::memcpy(o, levels.data(), levels.size());
  o += levels.size();
  bytes.resize(static_cast<std::size_t>(o - bytes.data()));

  Outcome outcome;
  if (const std::optional<WriteFailure> failure = write_whole_file(picture, bytes, outcome))
    show_write_failure(MESSAGE_ROW, failure->Error, failure->Path);
  dos::close_all();
  return outcome;
}

} // namespace tessera
