// The background file's reader and writer. The decoder copies a packet at a time, so that a
// whole background costs about 500 copies rather than 56,400 stores.
#include "formats/background_file.h"

#include <algorithm>
#include <cstring>

namespace tessera {

// Converts between packed background files and flat arrays of palette indices. Reading runs from
// read_background through decode_background_file, whose counts background_problem then turns into
// a message or an empty string. Writing runs from encode_background_file, which calls
// encode_background_line once a line. The writer emits only literal packets, so its files have a
// fixed length, while the decoder also accepts runs.
bool has_background_signature(std::span<const uint8_t> file) {
  return file.size() >= 2 && file[0] == 'b' && file[1] == 's';
}

BackgroundDecode decode_background_file(std::span<const uint8_t> file, std::span<uint8_t> pixels,
                                        BackgroundDecoding decoding) {
  BackgroundDecode d;
  d.Signature = has_background_signature(file);
  d.WholeHeader = file.size() >= BACKGROUND_HEADER_BYTES;
  const uint8_t *in = file.data();
  const std::size_t size = file.size();
  // A file shorter than the header leaves at equal to size, so the loop is skipped and all counts
  // of pixels stay 0.
  std::size_t at = std::min(size, BACKGROUND_HEADER_BYTES);
  uint8_t *out = pixels.data();
  const uint64_t cap = pixels.size();
  const bool until_full = decoding == BackgroundDecoding::UntilFull;
  uint64_t p = 0;    // pixels the packets so far stand for
  uint64_t held = 0; // of them, those the file holds
  while (at < size && (!until_full || p < cap)) {
    const unsigned c = in[at++];
    // In WholeFile decoding p can pass cap; testing first keeps the unsigned subtraction from
    // wrapping.
    const uint64_t room = p < cap ? cap - p : 0;
    if (c < 128) {
      // Literals: those the file no longer holds are 0; those past the pixels are not read
      // when decoding stops there.
      const std::size_t present = std::min<std::size_t>(c, size - at);
      // Three limits apply: c asked for, present in the file, stored in the pixels. With c = 10, 3
      // bytes left and ample room, 3 are copied, 7 are set to 0, p grows by 10 and held by 3.
      const std::size_t stored = static_cast<std::size_t>(std::min<uint64_t>(c, room));
      const std::size_t copied = std::min(present, stored);
      // With no room left, out + p may lie beyond the pixels, so the pointer must not even be
      // formed.
      if (stored > 0) {
        std::memcpy(out + p, in + at, copied);
        std::memset(out + p + copied, 0, stored - copied);
      }
      const std::size_t counted = until_full ? stored : c;
      // UntilFull takes only the bytes it copied: with c = 100 and room for 40, at moves by 40 and
      // p reaches cap. WholeFile steps over the whole literal, or the next count byte would be
      // read from inside it.
      at += until_full ? copied : present;
      held += until_full ? copied : present;
      p += counted;
    } else {
      // A run: its value is 0 when the file ends before it.
      const uint64_t copies = 257u - c;
      // A count of 128 gives 129 copies and 255 gives 2. If the value byte is missing, the zeros
      // count in Length but not in Held.
      const bool present = at < size;
      const uint8_t v = present ? in[at++] : 0;
      if (room > 0)
        std::memset(out + p, v, static_cast<std::size_t>(std::min(copies, room)));
      const uint64_t counted = until_full ? std::min(copies, room) : copies;
      p += counted;
      held += present ? counted : 0;
    }
  }
  d.Length = p;
  d.Held = held;
  d.Consumed = at;
  return d;
}

BackgroundDecode read_background(ByteSource &source, std::span<uint8_t> pixels) {
  // The limit is enough for packets that each yield a pixel, since none costs more than two bytes
  // a pixel.
  const std::vector<uint8_t> file = source.read(0, LONGEST_PACKED_BACKGROUND_BYTES);
  return decode_background_file(file, pixels, BackgroundDecoding::UntilFull);
}

std::string background_problem(const BackgroundDecode &decode) {
  if (!decode.Signature || !decode.WholeHeader)
    return "a background file starts with \"bs\", this one does not";
  // Held is tested rather than Length, because zeros standing in for missing bytes can bring
  // Length to the full 56,400. The test relies on a decode that was given BACKGROUND_PIXELS
  // pixels.
  if (decode.Held < BACKGROUND_PIXELS)
    return "its packets end after " + std::to_string(decode.Held) +
           (decode.Held == 1 ? " pixel" : " pixels") +
           " of the 56,400 of a background (the file is cut short)";
  return "";
}

void encode_background_line(std::span<const uint8_t, BACKGROUND_WIDTH> line,
                            std::span<uint8_t, BACKGROUND_LINE_FILE_BYTES> packets) {
  uint8_t *o = packets.data();
  for (int k = 0; k < BACKGROUND_PACKETS_A_LINE; ++k) {
    // The last packet starts at pixel 9 * 127 = 1143 and takes the remaining 57. Both sizes are
    // below 128, so the decoder reads them as literal counts.
    const int size = k < BACKGROUND_PACKETS_A_LINE - 1 ? BACKGROUND_PACKET_PIXELS
                                                       : BACKGROUND_LAST_PACKET_PIXELS;
    *o++ = static_cast<uint8_t>(size);
    std::memcpy(o, line.data() + std::size_t{BACKGROUND_PACKET_PIXELS} * k,
                static_cast<std::size_t>(size));
    o += size;
  }
}

std::vector<uint8_t> encode_background_file(std::span<const uint8_t, BACKGROUND_PIXELS> pixels) {
  std::vector<uint8_t> file(BACKGROUND_FILE_BYTES);
  std::copy(BACKGROUND_HEADER.begin(), BACKGROUND_HEADER.end(), file.begin());
  // Line n starts at byte 4 + 1210 * n; the last, n = 46, starts at 55,664 and ends exactly at
  // 56,874.
  for (std::size_t n = 0; n < BACKGROUND_LINES; ++n)
    encode_background_line(pixels.subspan(BACKGROUND_WIDTH * n).first<BACKGROUND_WIDTH>(),
                           std::span(file)
                               .subspan(BACKGROUND_HEADER_BYTES + BACKGROUND_LINE_FILE_BYTES * n)
                               .first<BACKGROUND_LINE_FILE_BYTES>());
  return file;
}

} // namespace tessera
