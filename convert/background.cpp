// Background files (DZV): "bs", the 16-bit length 56,874, then packets. A count byte c below 128
// is followed by c literal bytes; c of 128 or more by one byte that stands for 257 - c copies.
// Decoded, a background is 47 lines of 1200 palette indices.
//
// The encoder (menu item 2) turns a 1200 x 47, 256-colour PCX picture into such a file, ten
// literal packets a line (nine of 127 bytes and one of 57), showing each line on screen as it
// goes. The decoder fills BackgroundBuffer, and the viewer copies a 318 x 47 window of it at
// ScrollOffset into the palette editor's strip, not clipped to the picture's width.
#include "convert/background.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "common/palette_guard.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "common/write_failure.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace tessera {

namespace {

constexpr uint8_t BACKGROUND_SIGNATURE[4] = {0x62, 0x73, 0x2A, 0xDE};
constexpr int PACKET = 127;
constexpr int LAST_PACKET = BACKGROUND_WIDTH - 9 * PACKET; // 57
constexpr int ENCODED_LINE = BACKGROUND_WIDTH + 10;        // 1210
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
  dos::put_bytes(out, BACKGROUND_SIGNATURE, sizeof BACKGROUND_SIGNATURE);
  std::vector<uint8_t> &buffer = Pcx.ScanLineBuffer;
  const std::size_t line_bytes = buffer.size() - 4;
  uint8_t encoded[ENCODED_LINE];
  for (int n = 0; n < BACKGROUND_LINES; ++n) {
    dos::locate(19, 2);
    dos::print("Processing line" + dos::format_number(n) + " OF 46");
    std::memcpy(buffer.data() + 4, lines.data() + line_bytes * static_cast<std::size_t>(n),
                line_bytes);
    dos::put_block(0, 152 + n, buffer, dos::BlockOp::Xor);
    const uint8_t *line = buffer.data() + 4;
    uint8_t *o = encoded;
    for (int k = 0; k < 10; ++k) {
      const int size = k < 9 ? PACKET : LAST_PACKET;
      *o++ = static_cast<uint8_t>(size);
      std::memcpy(o, line + PACKET * k, static_cast<std::size_t>(size));
      o += size;
    }
    dos::put_bytes(out, encoded, sizeof encoded);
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
    if (guard) {
      std::vector<uint8_t> pixels = background_pixels(lines);
      if (std::optional<std::string> refusal = guard->admit(path, levels, pixels)) {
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

namespace {

// The packets of an open background file after its four header bytes, taken as the decoder asks
// for them, so that nothing past the packet that fills the buffer is read.
class PacketSource {
public:
  PacketSource(int file, int64_t bytes) : File(file), Left(bytes) {}
  // The next byte, or -1 at the end of the file.
  int next() {
    if (Left <= 0)
      return -1;
    --Left;
    return dos::get_byte(File);
  }
  // Up to `count` bytes into `dest`; gives how many the file still held.
  std::size_t take(uint8_t *dest, std::size_t count) {
    const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(Left, int64_t(count)));
    if (n > 0)
      dos::get_bytes(File, dest, n);
    Left -= static_cast<int64_t>(n);
    return n;
  }

private:
  int File;
  int64_t Left;
};

// Decodes packets into buffer until it is full or the file ends, storing nothing past its end.
// A read at the end of the file delivers 0 and ends the loop after that packet.
void decode_packets(PacketSource &source, std::vector<uint8_t> &buffer) {
  std::size_t p = 0; // write position
  const std::size_t cap = buffer.size();
  while (p < cap) {
    const int c = source.next();
    if (c < 0)
      return; // the count read finds the end: a literal packet of no bytes
    if (c < 128) {
      // c literals; those past the end of the file are 0, and the loop then ends. Literals past
      // the end of the buffer are not read: decoding stops there.
      const std::size_t stored = std::min<std::size_t>(static_cast<std::size_t>(c), cap - p);
      const std::size_t got = source.take(buffer.data() + p, stored);
      if (got < stored) {
        std::memset(buffer.data() + p + got, 0, stored - got);
        return;
      }
      p += static_cast<std::size_t>(c);
    } else {
      const int v = source.next();
      const std::size_t copies = 257u - static_cast<std::size_t>(c);
      std::memset(buffer.data() + p, v < 0 ? 0 : v, std::min(copies, cap - p));
      p += copies;
      if (v < 0)
        return;
    }
  }
}

} // namespace

BackgroundState Background;

void BackgroundState::reset() {
  BackgroundBuffer.assign(BACKGROUND_BUFFER_BYTES, 0);
  ScrollOffset = 0;
}

std::string background_too_large(const std::string &path) {
  return file_name_of(path) + " too large for a background";
}

Outcome load_background(const std::string &path) {
  dos::draw_box(0, 0, 319, 191, 15);
  const int file = dos::free_file();
  dos::open_binary(file, path);
  const int64_t length = dos::file_length(file);
  if (length > MAX_BACKGROUND_FILE_BYTES) {
    dos::close_all();
    return Outcome::refused(background_too_large(path));
  }
  uint8_t header[4];
  dos::get_bytes(file, header, sizeof header);
  dos::locate(25, 1);
  dos::print("LOADING BACKGROUND PLEASE WAIT");
  PacketSource source(file, std::max<int64_t>(0, length - 4));
  decode_packets(source, Background.BackgroundBuffer);
  dos::locate(25, 1);
  clear_description_row();
  dos::close_all();
  return Outcome{};
}

void show_background() {
  if (dos::screen_memory_size() < 320 * 200)
    return;
  const std::vector<uint8_t> &buffer = Background.BackgroundBuffer;
  const int64_t size = static_cast<int64_t>(buffer.size());
  for (int r = 0; r < BACKGROUND_LINES; ++r) {
    uint8_t row[318];
    const int64_t start = int64_t{BACKGROUND_WIDTH} * r + Background.ScrollOffset;
    for (int c = 0; c < 318; ++c) {
      const int64_t at = start + c;
      row[c] = at >= 0 && at < size ? buffer[static_cast<std::size_t>(at)] : 0;
    }
    dos::write_screen(320 * (144 + r) + 1, row, sizeof row);
  }
}

} // namespace tessera
