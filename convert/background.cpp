// The background encoder (menu item 2): a 1200 x 47, 256-colour PCX picture becomes a background
// file, its lines packed by the format's writer and shown on screen one by one as they go.
#include "convert/background.h"

#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "common/messages.h"
#include "common/palette_guard.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "common/write_failure.h"
#include "formats/background_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace tessera {

namespace {

// The row of the encoder's own refusals and file errors.
constexpr int MESSAGE_ROW = 21;

// The 47 decoded lines of the open picture, each the bytes the line decoder leaves in
// ScanLineBuffer after its two header words.
std::vector<uint8_t> decode_background_lines(const PcxPicture &picture) {
  std::vector<uint8_t> &buffer = Pcx.ScanLineBuffer;
  const std::size_t line_bytes = buffer.size() - 4;
  std::vector<uint8_t> lines(line_bytes * BACKGROUND_LINES);
  for (int n = 0; n < BACKGROUND_LINES; ++n) {
    decode_pcx_line(picture.File, picture.LineBytes, buffer);
    std::memcpy(lines.data() + line_bytes * static_cast<std::size_t>(n), buffer.data() + 4,
                line_bytes);
  }
  return lines;
}

// The first 1200 bytes of each decoded line: the pixels the background holds.
std::vector<uint8_t> background_pixels(const std::vector<uint8_t> &lines) {
  const std::size_t line_bytes = lines.size() / BACKGROUND_LINES;
  std::vector<uint8_t> pixels(std::size_t{BACKGROUND_WIDTH} * BACKGROUND_LINES);
  for (std::size_t n = 0; n < BACKGROUND_LINES; ++n)
    std::memcpy(pixels.data() + BACKGROUND_WIDTH * n, lines.data() + line_bytes * n,
                BACKGROUND_WIDTH);
  return pixels;
}

// Writes the background file line by line from the decoded lines, showing each line as it goes.
// Throws DosError when the file cannot be created or written; the new file then never takes the
// place of an older one.
void write_background_file(const std::vector<uint8_t> &lines, const std::string &background_path) {
  const int out = dos::free_file();
  dos::open_binary_replace(out, background_path);
  dos::put_bytes(out, BACKGROUND_HEADER.data(), BACKGROUND_HEADER.size());
  std::vector<uint8_t> &buffer = Pcx.ScanLineBuffer;
  const std::size_t line_bytes = buffer.size() - 4;
  std::array<uint8_t, BACKGROUND_LINE_FILE_BYTES> encoded;
  for (int n = 0; n < BACKGROUND_LINES; ++n) {
    dos::locate(19, 2);
    dos::print("Processing line" + dos::format_number(n) + " OF 46");
    std::memcpy(buffer.data() + 4, lines.data() + line_bytes * static_cast<std::size_t>(n),
                line_bytes);
    dos::put_block(0, 152 + n, buffer, dos::BlockOp::Xor);
    encode_background_line(std::span(buffer).subspan(4).first<BACKGROUND_WIDTH>(), encoded);
    dos::put_bytes(out, encoded.data(), encoded.size());
  }
  dos::close_file(out);
}

} // namespace

Outcome encode_background(const std::string &path, const std::string &background_path,
                          PictureFormats formats, PaletteGuard *guard) {
  dos::clear_screen();
  PictureOpening opening = read_picture_header(path, formats, {BACKGROUND_WIDTH, BACKGROUND_LINES});
  if (!opening.Picture) {
    // A message of up to five lines, in the default colours.
    dos::set_mode(dos::Mode::Vga256);
    dos::draw_box(0, 0, 319, 199, 15);
    dos::locate(19, 2);
    dos::print(opening.Refusal, true);
    press_any_key(24);
    return Outcome::refused(opening.Refusal);
  }
  PcxPicture &picture = *opening.Picture;
  dos::seek(picture.File, 129);

  const bool right_size = picture.Width == BACKGROUND_WIDTH && picture.Height == BACKGROUND_LINES;
  const bool right_kind = picture.Header.BitsPerPixel == 8 && picture.Header.NPlanes == 1;
  if (right_size && (!right_kind || picture.LineBytes < BACKGROUND_WIDTH)) {
    // Lines of fewer than 1200 bytes would make the file garbage: refuse the picture.
    const std::string reason =
        right_kind ? "has lines of fewer than 1200 bytes" : "is not a 256 colour picture";
    dos::set_mode(dos::Mode::Vga256);
    dos::draw_box(0, 0, 319, 199, 15);
    show_file_message(MESSAGE_ROW, path, reason);
    dos::close_all();
    return Outcome::refused(path + " " + reason);
  }

  choose_display_mode();
  const auto mode = static_cast<dos::Mode>(Pcx.DisplayMode.Mode);
  dos::set_mode(Pcx.DisplayMode.Mode == 0 ? dos::Mode::Vga256 : mode);
  const Palette6 levels = apply_pcx_palette(picture.Palette);
  prepare_scan_line_buffer(picture);
  dos::draw_box(0, 0, 319, 199, 15);

  if (!right_size) {
    const std::string message = path + " is not a valid backgorund";
    dos::locate(19, 2);
    dos::print(message, true);
    press_any_key(21);
    dos::close_all();
    return Outcome::refused(message);
  }

  Outcome outcome = Outcome::written(background_path);
  try {
    // The lines are decoded before anything is written, so that a guard sees the whole picture.
    std::vector<uint8_t> lines = decode_background_lines(picture);
    if (guard || picture.Source) {
      std::vector<uint8_t> pixels = background_pixels(lines);
      if (std::optional<std::string> refusal =
              admit_picture(guard, path, levels, pixels, picture.Source)) {
        dos::close_all();
        return Outcome::refused(*refusal);
      }
      const std::size_t line_bytes = lines.size() / BACKGROUND_LINES;
      for (std::size_t n = 0; n < BACKGROUND_LINES; ++n)
        std::memcpy(lines.data() + line_bytes * n, pixels.data() + BACKGROUND_WIDTH * n,
                    BACKGROUND_WIDTH);
    }
    write_background_file(lines, background_path);
  } catch (const dos::DosError &e) {
    const WriteFailure failure{e.what(), background_path};
    show_write_failure(MESSAGE_ROW, failure.Error, failure.Path);
    outcome = Outcome::failed(failure_message(failure));
  }
  dos::close_all();
  return outcome;
}

} // namespace tessera
