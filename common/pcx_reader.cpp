// The PCX reader shared by tessera and pictor. A picture is opened with its 128-byte header and
// its palette (the header's 16 colours, or the 256-colour tail of a version-5 file), and its
// run-length encoded pixel stream is handed out byte by byte or a line at a time. The run state
// (RunRemaining, RunValue) is program-wide and never reset, so a run that does not end with a
// line carries on into the next one, and a run byte of 192 yields one copy.
//
// The line decoder gives exactly the bytes that count calls of read_rle_byte would, and leaves
// the file position and the run state where they would leave them, but it decodes a line in
// place from the file layer's buffer.
#include "common/pcx_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

PcxReaderState Pcx;

#if defined(__x86_64__)
namespace {
bool processor_has_wide_steps() {
  __builtin_cpu_init(); // this runs while the program's statics are set up
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
}
} // namespace
bool pcx_detail::WideSteps = processor_has_wide_steps();
#else
bool pcx_detail::WideSteps = false;
#endif

PcxPicture read_pcx_header(const std::string &path) {
  return read_pcx_header_from(dos::open_existing(path));
}

PcxPicture read_pcx_header_from(int file, ShortTail short_tail) {
  PcxPicture picture;
  picture.File = file;
  uint8_t raw[sizeof(PcxHeaderRecord)];
  dos::seek(file, 1);
  dos::get_bytes(file, raw, sizeof raw);
  std::memcpy(&picture.Header, raw, sizeof raw);
  Pcx.PcxHeader = picture.Header;
  const PcxHeaderRecord &h = picture.Header;

  std::memcpy(picture.Palette.data(), h.Colormap, sizeof h.Colormap);
  if (h.Version == 5 &&
      (short_tail == ShortTail::Fatal || dos::file_length(file) > PCX_PALETTE_TAIL_BYTES - 1)) {
    // The marker sits 769 bytes before the end; a file of 768 bytes or fewer cannot be
    // positioned there and ends the program with "Bad record number".
    dos::seek(file, dos::file_length(file) - 768);
    if (dos::get_byte(file) == PCX_PALETTE_MARKER)
      dos::get_bytes(file, picture.Palette.data(), 768);
  }

  picture.Width = static_cast<int16_t>(h.Xmax - h.Xmin + 1);
  picture.Height = static_cast<int16_t>(h.Ymax - h.Ymin + 1);
  picture.LineBytes = static_cast<int16_t>(h.NPlanes * h.BytesPerLine);
  return picture;
}

int16_t read_rle_byte(int file) {
  if (Pcx.RunRemaining > 0) {
    --Pcx.RunRemaining;
    return Pcx.RunValue;
  }
  const uint8_t b = dos::get_byte(file);
  if (b < 192)
    return b;
  Pcx.RunRemaining = static_cast<int16_t>(b - 193);
  const uint8_t v = dos::get_byte(file);
  Pcx.RunValue = v;
  return v;
}

namespace {

// Scratch space of the line decoder: the encoded bytes of a line, and the decoded line when the
// caller's buffer is too small to take all of it.
std::vector<uint8_t> EncodedBlock;
std::vector<uint8_t> SpareLine;

constexpr uint64_t TOP_BITS = 0x8080808080808080ULL;
constexpr uint64_t TOP_BIT = 1ULL << 63;
constexpr uint64_t EACH_BYTE = 0x0101010101010101ULL;
// The main loop stores 8 literals or 64 copies of a run at a time, so it runs while the line
// has room for that (a run yields at most 63 copies); the end of the line goes byte by byte.
constexpr std::ptrdiff_t WIDE_ROOM = 72;

// Eight stream bytes are loaded as one word, the first byte in the low bits.
static_assert(std::endian::native == std::endian::little);

// The run bytes among eight stream bytes: bit 7 of each byte whose two top bits are set.
inline uint64_t run_bytes(uint64_t w) {
  return w & (w << 1) & TOP_BITS;
}

// The wide steps of the decoder, for processors with SSSE3: each step takes the next 32 stream
// bytes, finds which of them are run bytes (a byte of 192 or more that is not the value of the
// run byte before it), and stores the literals and the values of single-copy runs (193) among
// them packed in one go, up to the first longer run (or 192). It then stores that run and up
// to EXTRA_RUNS runs right after it as 64 copies each. A run byte whose value lies past the 32
// bytes ends the step before it.
#if defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("ssse3,popcnt,bmi")))

// For each set of kept bytes among eight (bit i for byte i), the shuffle that packs them.
struct PackTable {
  alignas(16) uint8_t Order[256][8];
  constexpr PackTable() : Order{} {
    for (int keep = 0; keep < 256; ++keep) {
      int n = 0;
      for (int i = 0; i < 8; ++i)
        if (keep & (1 << i))
          Order[keep][n++] = static_cast<uint8_t>(i);
      for (; n < 8; ++n)
        Order[keep][n] = 0x80;
    }
  }
};
constexpr PackTable PACK;

constexpr uint64_t EVEN_BYTES = 0x55555555;
// A step stores up to 32 packed bytes, then 64 copies of each run (after at most 32 bytes,
// and each earlier run adds at most 63).
constexpr int EXTRA_RUNS = 2;
constexpr std::ptrdiff_t WIDER_ROOM = 32 + 64 * (1 + EXTRA_RUNS);

WIDE_TARGET inline uint64_t mask_of(__m128i bytes) {
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
}

// Stores the bytes of the low eight of v that keep names, packed, at q and moves q past them.
WIDE_TARGET inline void pack_eight(uint8_t *&q, __m128i v, unsigned keep) {
  const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(PACK.Order[keep]));
  _mm_storel_epi64(reinterpret_cast<__m128i *>(q), _mm_shuffle_epi8(v, order));
  q += std::popcount(keep);
}

// Returns where the output ends; in is left after the bytes taken. The run state is that of the
// last run byte taken (a run of 192 leaves -1, any other run here ends inside the line). A step
// reads at most 36 bytes ahead, and steps run only while WIDER_ROOM bytes of output remain, so
// with at most two encoded bytes per decoded one they stay inside the encoded block.
WIDE_TARGET uint8_t *wide_steps(const uint8_t *&in, uint8_t *o, uint8_t *const end,
                                int &last_remaining, int &last_value) {
  const uint8_t *p = in;
  const uint8_t *last_run = nullptr;
  const __m128i top_two = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i single = _mm_set1_epi8(static_cast<char>(0xC1));
  while (end - o >= WIDER_ROOM) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    const uint64_t high = mask_of(_mm_cmpeq_epi8(_mm_and_si128(v0, top_two), top_two)) |
                          mask_of(_mm_cmpeq_epi8(_mm_and_si128(v1, top_two), top_two)) << 16;
    const uint64_t singles =
        mask_of(_mm_cmpeq_epi8(v0, single)) | mask_of(_mm_cmpeq_epi8(v1, single)) << 16;
    // In a stretch of bytes of 192 or more that follows a literal or a run's value, the run
    // bytes are the first, third, ... of the stretch. Adding the stretch's first bit carries
    // through the stretches that begin at an even position and clears them.
    const uint64_t starts = high & ~(high << 1);
    const uint64_t even_stretches = high & ~(high + (starts & EVEN_BYTES));
    const uint64_t run_bytes =
        (even_stretches & EVEN_BYTES) | (high & ~even_stretches & ~EVEN_BYTES);
    const uint64_t cut = run_bytes >> 31; // its value is not among the 32 bytes
    const uint64_t longer = run_bytes & 0x7FFFFFFF & ~singles;
    const auto stop = static_cast<unsigned>(std::countr_zero(longer | (0x100000000ULL >> cut)));
    const auto produced =
        static_cast<std::ptrdiff_t>(stop) - std::popcount(run_bytes & ((1ULL << stop) - 1));

    // Everything but the run bytes, packed eight at a time; what lies past the produced bytes
    // is overwritten.
    const auto keep = static_cast<unsigned>(~run_bytes);
    uint8_t *q = o;
    pack_eight(q, v0, keep & 0xFF);
    pack_eight(q, _mm_srli_si128(v0, 8), (keep >> 8) & 0xFF);
    pack_eight(q, v1, (keep >> 16) & 0xFF);
    pack_eight(q, _mm_srli_si128(v1, 8), keep >> 24);
    o += produced;

    // The run at the stop, if the step ends with one, and the runs right after it: 64 copies
    // stored for each, as many counted.
    // (Whether a step has a run at all is steady within a picture, so it is a branch.)
    unsigned at = stop;
    if (longer != 0) {
      unsigned is_run = 1;
      for (int k = 0; k < 1 + EXTRA_RUNS; ++k) {
        const unsigned b = p[at];
        const __m128i copies = _mm_set1_epi8(static_cast<char>(p[at + 1]));
        for (int c = 0; c < 64; c += 16)
          _mm_storeu_si128(reinterpret_cast<__m128i *>(o + c), copies);
        o += (b - 192 + (b == 192)) & (0u - is_run);
        at += 2 * is_run;
        is_run &= static_cast<unsigned>(longer >> at);
      }
    }
    const uint64_t taken = run_bytes & ((1ULL << at) - 1) & 0x7FFFFFFF;
    const uint8_t *const last_here = p + (63 - std::countl_zero(taken | 1u));
    last_run = taken != 0 ? last_here : last_run;
    p += at;
  }
  if (last_run != nullptr) {
    last_remaining = last_run[0] == 192 ? -1 : 0;
    last_value = last_run[1];
  }
  in = p;
  return o;
}

#endif

// Decodes n bytes into out from in, which holds at least 2n + 8 readable bytes (a line never
// takes more than two encoded bytes per decoded byte). Returns the encoded bytes used and
// leaves the state of the last run in remaining and value.
std::size_t decode_block(const uint8_t *in, uint8_t *out, std::size_t n, int16_t &remaining,
                         int16_t &value) {
  const uint8_t *p = in;
  uint8_t *o = out;
  uint8_t *const end = out + n;

  // Each step takes the literals before the first run byte among the next eight stream bytes
  // (all eight are stored, as many as are literals count), then the run that follows them, if
  // one does. A step without a run stores the 64 copies all the same and does not count them,
  // so the loop has no branch that depends on the picture.
  int last_remaining = remaining;
  int last_value = value;
#if defined(__x86_64__)
  if (pcx_detail::WideSteps)
    o = wide_steps(p, o, end, last_remaining, last_value);
#endif
  while (end - o >= WIDE_ROOM) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    std::memcpy(o, &w, 8);
    const uint64_t runs = run_bytes(w);
    // Without a run byte the top bit stands in: seven literals are counted, the eighth is
    // taken again by the next step.
    const uint64_t literals = static_cast<uint64_t>(std::countr_zero(runs | TOP_BIT)) >> 3;
    const uint64_t is_run = runs != 0;
    o += literals;
    p += literals;
    const uint64_t b = p[0];
    const uint8_t v = p[1];
    p += 2 * is_run;
    const uint64_t copies = v * EACH_BYTE;
    for (int k = 0; k < 64; k += 8)
      std::memcpy(o + k, &copies, 8);
    const uint64_t is_192 = b == 192;
    o += (b - 192 + is_192) & (0 - is_run);
    // A run of 192 leaves RunRemaining at -1; any other run here ends inside the line.
    last_remaining = is_run ? -static_cast<int>(is_192) : last_remaining;
    last_value = is_run ? v : last_value;
  }
  remaining = static_cast<int16_t>(last_remaining);
  value = static_cast<int16_t>(last_value);

  while (o < end) {
    const uint8_t b = *p++;
    if (b < 192) {
      *o++ = b;
      continue;
    }
    const uint8_t v = *p++;
    const std::size_t copies = b > 192 ? b - 192u : 1u;
    const std::size_t taken = std::min<std::size_t>(copies, static_cast<std::size_t>(end - o));
    std::memset(o, v, taken);
    o += taken;
    remaining = static_cast<int16_t>(b - 192 - static_cast<int>(taken));
    value = v;
  }
  return static_cast<std::size_t>(p - in);
}

} // namespace

void decode_pcx_line(int file, int16_t count, std::vector<uint8_t> &buffer) {
  if (count <= 0)
    return;
  std::size_t n = static_cast<std::size_t>(count);
  // Bytes past the end of the caller's buffer are taken from the stream but not stored.
  const std::size_t room = buffer.size() > 4 ? buffer.size() - 4 : 0;
  const bool direct = room >= n;
  uint8_t *out;
  if (direct) {
    out = buffer.data() + 4;
  } else {
    SpareLine.resize(n);
    out = SpareLine.data();
  }
  uint8_t *const line = out;

  // Copies still owed by a run of an earlier line come first.
  if (Pcx.RunRemaining > 0) {
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(Pcx.RunRemaining), n);
    std::memset(out, static_cast<uint8_t>(Pcx.RunValue), k);
    Pcx.RunRemaining = static_cast<int16_t>(Pcx.RunRemaining - static_cast<int>(k));
    out += k;
    n -= k;
  }

  if (n > 0) {
    // A line takes at most two encoded bytes per decoded byte, and the decoder looks up to eight
    // bytes further ahead. It decodes in place from the file's buffer when that holds them all;
    // near the end of the file, from a copy padded with the zeros the stream delivers there.
    const std::size_t wanted = 2 * n + 8;
    int16_t remaining = Pcx.RunRemaining;
    int16_t value = Pcx.RunValue;
    std::size_t used = 0;
    if (wanted <= dos::FILE_BUFFER_BYTES) {
      const std::span<const uint8_t> held = dos::peek_buffered(file, wanted);
      const uint8_t *in = held.data();
      if (held.size() < wanted) {
        EncodedBlock.assign(wanted, 0);
        std::copy(held.begin(), held.end(), EncodedBlock.begin());
        in = EncodedBlock.data();
      }
      used = decode_block(in, out, n, remaining, value);
      dos::advance(file, used);
    } else {
      // A line longer than the buffer: its encoded bytes fetched at once, the file then put
      // back where byte-by-byte reading would have left it.
      const int64_t position = dos::file_position(file);
      const int64_t available = std::max<int64_t>(0, dos::file_length(file) - position + 1);
      const auto fetched =
          static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(2 * n), available));
      EncodedBlock.assign(wanted, 0);
      dos::get_bytes(file, EncodedBlock.data(), fetched);
      used = decode_block(EncodedBlock.data(), out, n, remaining, value);
      if (used < fetched)
        dos::seek(file, position + static_cast<int64_t>(used));
      else if (used > fetched)
        dos::advance(file, used - fetched);
    }
    Pcx.RunRemaining = remaining;
    Pcx.RunValue = value;
  }

  if (!direct && room > 0)
    std::memcpy(buffer.data() + 4, line, room);
}

namespace {
void set_display_mode(dos::Mode mode, int16_t max_x, int16_t max_y, int16_t max_colour,
                      int16_t pixel_bits) {
  DisplayModeRecord &m = Pcx.DisplayMode;
  m.Mode = static_cast<int16_t>(mode);
  m.MaxX = max_x;
  m.MaxY = max_y;
  m.MaxColour = max_colour;
  m.PixelBits = pixel_bits;
}
} // namespace

void choose_display_mode() {
  const uint8_t bits = Pcx.PcxHeader.BitsPerPixel;
  if (bits == 1 && Pcx.PcxHeader.NPlanes == 4) {
    set_display_mode(dos::Mode::Vga16, 639, 479, 15, 1);
  } else if (bits == 1) {
    set_display_mode(dos::Mode::Vga2, 639, 479, 1, 1);
  } else if (bits == 2) {
    set_display_mode(dos::Mode::Cga4, 319, 199, 3, 2);
  } else if (bits == 8) {
    set_display_mode(dos::Mode::Vga256, 319, 199, 255, 8);
  }
  // Any other depth leaves the last choice.
}

void prepare_scan_line_buffer(const PcxPicture &picture) {
  // (line bytes + 1) \ 2 + 3 words, the integer division truncating; never less than the
  // two header words.
  const int words = std::max((picture.LineBytes + 1) / 2 + 3, 2);
  std::vector<uint8_t> &buffer = Pcx.ScanLineBuffer;
  buffer.assign(static_cast<std::size_t>(words) * 2, 0);
  const int bits_per_line = picture.Header.BitsPerPixel * picture.Width;
  const int screen_bits = (Pcx.DisplayMode.MaxX + 1) * Pcx.DisplayMode.PixelBits;
  const auto width_bits =
      static_cast<uint16_t>(screen_bits < bits_per_line ? screen_bits : bits_per_line);
  buffer[0] = static_cast<uint8_t>(width_bits & 0xFF);
  buffer[1] = static_cast<uint8_t>(width_bits >> 8);
  buffer[2] = 1;
  buffer[3] = 0;
}

Palette6 apply_pcx_palette(const Palette8 &palette) {
  const Palette6 levels = to_6bit(palette);
  dos::dac_write_range(0, 256, levels.data());
  return levels;
}

} // namespace tessera
