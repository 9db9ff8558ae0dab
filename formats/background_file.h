// Background files (DZV): a 4-byte header ("bs" and the 16-bit length of the file the encoder
// writes), then packets. A count byte c below 128 is followed by c literal bytes; c of 128 or
// more by one byte that stands for 257 - c copies. Decoded, a background is 47 lines of 1200
// palette indices. The one reader and the one writer of the format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/byte_source.h"

namespace tessera {

constexpr int BACKGROUND_WIDTH = 1200;
constexpr int BACKGROUND_LINES = 47;
constexpr std::size_t BACKGROUND_PIXELS =
    std::size_t{BACKGROUND_WIDTH} * BACKGROUND_LINES; // 56,400

constexpr std::size_t BACKGROUND_HEADER_BYTES = 4;
// The writer's packets: ten literal packets a line, nine of 127 bytes and one of 57.
constexpr int BACKGROUND_PACKETS_A_LINE = 10;
constexpr int BACKGROUND_PACKET_PIXELS = 127;
constexpr int BACKGROUND_LAST_PACKET_PIXELS = BACKGROUND_WIDTH - 9 * BACKGROUND_PACKET_PIXELS; // 57
constexpr std::size_t BACKGROUND_LINE_FILE_BYTES = BACKGROUND_WIDTH + BACKGROUND_PACKETS_A_LINE;
// The length of every file the writer makes, which its header also holds: 56,874.
constexpr std::size_t BACKGROUND_FILE_BYTES =
    BACKGROUND_HEADER_BYTES + BACKGROUND_LINE_FILE_BYTES * BACKGROUND_LINES;
// The longest file of a whole background whose packets all stand for pixels: every pixel a
// packet of its own (112,804 bytes).
constexpr std::size_t LONGEST_PACKED_BACKGROUND_BYTES =
    BACKGROUND_HEADER_BYTES + 2 * BACKGROUND_PIXELS;

// The header the writer puts first: "bs", then BACKGROUND_FILE_BYTES low byte first.
constexpr std::array<uint8_t, BACKGROUND_HEADER_BYTES> BACKGROUND_HEADER = {
    0x62, 0x73, BACKGROUND_FILE_BYTES & 0xFF, BACKGROUND_FILE_BYTES >> 8};

// Whether `file` begins with "bs".
bool has_background_signature(std::span<const uint8_t> file);

// How far the decoder goes: until its pixels are full (reading no packet after the one that
// fills them), or through every packet of the file.
enum class BackgroundDecoding { UntilFull, WholeFile };

// What decoding a background file found.
struct BackgroundDecode {
  bool Signature = false;   // the file begins with "bs"
  bool WholeHeader = false; // the file holds the 4 header bytes
  // The pixels the packets decoded stand for: a byte the end of the file cut from the last packet
  // counts (and is stored) as 0. UntilFull counts no more than the pixels given.
  uint64_t Length = 0;
  // Of those, the pixels whose bytes the file holds: fewer than Length when it ends inside a
  // packet.
  uint64_t Held = 0;
  std::size_t Consumed = 0; // the bytes of the file read, header included
  bool cut_short() const { return Held < Length; }
};

// Decodes the packets of `file` (its bytes from the start, header included) into `pixels`,
// storing nothing past their end; pixels past what the packets stand for keep what they held.
BackgroundDecode decode_background_file(std::span<const uint8_t> file, std::span<uint8_t> pixels,
                                        BackgroundDecoding decoding);
// Decodes the background in `source` into `pixels` until they are full, reading no more than
// LONGEST_PACKED_BACKGROUND_BYTES of it.
BackgroundDecode read_background(ByteSource &source, std::span<uint8_t> pixels);
// Why a file read into BACKGROUND_PIXELS pixels is not a whole background ("" when it is one):
// it does not start with "bs", or its packets end before the pixels are full.
std::string background_problem(const BackgroundDecode &decode);

// One line of BACKGROUND_WIDTH pixels as the writer's ten literal packets.
void encode_background_line(std::span<const uint8_t, BACKGROUND_WIDTH> line,
                            std::span<uint8_t, BACKGROUND_LINE_FILE_BYTES> packets);
// The file of a background of BACKGROUND_PIXELS pixels: the header and every line's packets.
std::vector<uint8_t> encode_background_file(std::span<const uint8_t, BACKGROUND_PIXELS> pixels);

} // namespace tessera
