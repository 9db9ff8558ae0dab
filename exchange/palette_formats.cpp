// Readers and writers of the palette exchange formats.
#include "exchange/palette_formats.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

#include "common/palette_levels.h"
#include "common/png_bounds.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace tessera {

namespace {

// 256 entries of three bytes, red, green and blue: 256 * 3 = 768.
constexpr std::size_t RAW_TABLE_BYTES = 768;
// The same 768 bytes followed by four more. The first two of these hold the colour count, and the
// reader does not look at the last two.
constexpr std::size_t ACT_WITH_COUNT_BYTES = 772;
constexpr std::size_t PCX_HEADER_BYTES = 128;
constexpr uint8_t PCX_MARKER = 12;
// Bounds the walk over chunks in read_riff, so a file made of very many tiny chunks ends in a
// refusal instead of a long series of reads.
constexpr int MAX_RIFF_CHUNKS = 64;
constexpr std::size_t SHOWN_LINE_CHARACTERS = 40;
constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A reading carries either a palette or a problem. This one leaves Palette unset, which is what
// read_palette tests to decide whether to try another format.
PaletteReading refused(std::string problem) {
  PaletteReading r;
  r.Problem = std::move(problem);
  return r;
}

PaletteReading found(ExchangePalette palette) {
  PaletteReading r;
  r.Palette = std::move(palette);
  return r;
}

// Compared as bytes: a char above 127 (of a byte order mark) is negative where char is signed.
bool starts_with(const std::vector<uint8_t> &bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char t, uint8_t b) { return static_cast<uint8_t>(t) == b; });
}

// Built from single bytes, so the result depends neither on the host's byte order nor on the
// alignment of p. The bytes 0x00 0x01 give 256.
uint16_t little16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// The bytes are widened before the shift because a uint8_t promotes to int, and a top byte of 128
// or more shifted by 24 would not fit in a signed int.
uint32_t little32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string plural(std::size_t n, const char *word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// ----- binary tables -----

ExchangePalette table_palette(PaletteFormat format, const uint8_t *rgb, std::size_t entries,
                              bool six_bit) {
  // Expects 3 * entries readable bytes at rgb. With six_bit the values must already be known to be
  // at most 63, which both callers that pass true check through first_above_six_bits. Format is
  // only recorded and does not influence the conversion.
  ExchangePalette p;
  p.Format = format;
  for (std::size_t i = 0; i < entries; ++i) {
    Rgb8 c{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    if (six_bit)
      for (uint8_t &v : c)
        v = level_8_from_6(v);
    p.Colours.push_back(c);
  }
  return p;
}

// The first byte of 768 that is not a 6-bit level, or -1.
int first_above_six_bits(const std::vector<uint8_t> &table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i] > 63)
      return static_cast<int>(i);
  return -1;
}

// The palette is taken from the last 768 bytes, so whatever precedes it is ignored: in a file of
// 900 bytes the table starts at byte 132. A level above 63 refuses the file instead of being
// clipped.
PaletteReading read_prc(ByteSource &source) {
  if (source.size() < RAW_TABLE_BYTES)
    return refused("a palette file holds at least 768 bytes, this one " +
                   plural(source.size(), "byte"));
  const std::vector<uint8_t> table = source.read(source.size() - RAW_TABLE_BYTES, RAW_TABLE_BYTES);
  // The position is a byte offset in the table and three bytes make an entry, so offset 7 is
  // reported as entry 2, counted from 0.
  if (const int at = first_above_six_bits(table); at >= 0)
    return refused("entry " + std::to_string(at / 3) + " holds the level " +
                   std::to_string(table[static_cast<std::size_t>(at)]) +
                   ", above the 63 of a 6-bit palette");
  return found(table_palette(PaletteFormat::Prc, table.data(), PALETTE_ENTRIES, true));
}

// Called for files of exactly 768 bytes. The depth is inferred from the data: one level above 63
// makes the whole table 8-bit, while a very dark 8-bit table, with no level above 63, is read as
// 6-bit and brightened.
PaletteReading read_raw_table(ByteSource &source, const std::string &extension) {
  const std::vector<uint8_t> table = source.read(0, RAW_TABLE_BYTES);
  // Adobe tables are 8-bit by definition; elsewhere a table of levels below 64 is a 6-bit one.
  const bool six_bit = extension != "act" && first_above_six_bits(table) < 0;
  if (six_bit)
    return found(table_palette(PaletteFormat::Raw6, table.data(), PALETTE_ENTRIES, true));
  return found(table_palette(extension == "act" ? PaletteFormat::Act : PaletteFormat::Raw8,
                             table.data(), PALETTE_ENTRIES, false));
}

PaletteReading read_act_with_count(ByteSource &source) {
  const std::vector<uint8_t> bytes = source.read(0, ACT_WITH_COUNT_BYTES);
  // The count is stored high byte first, unlike the little-endian fields of the RIFF reader: the
  // bytes 1 and 0 mean 256, the bytes 0 and 16 mean 16. Only that many entries are returned, and
  // the rest of the 768 bytes is dropped.
  const int count = bytes[768] << 8 | bytes[769];
  if (count == 0)
    return refused("its colour count (bytes 768 and 769) is 0");
  if (count > PALETTE_ENTRIES)
    return refused("its colour count (bytes 768 and 769) is " + std::to_string(count) +
                   ", more than the 256 a palette holds");
  return found(
      table_palette(PaletteFormat::Act, bytes.data(), static_cast<std::size_t>(count), false));
}

// Walks the chunks that follow the 12-byte RIFF header until one is called "data", and decides on
// that first one, so later data chunks are not looked at. Chunks with other names are stepped over
// unread.
PaletteReading read_riff(ByteSource &source) {
  const std::vector<uint8_t> head = source.read(0, 12);
  if (head.size() < 12 || !std::equal(head.begin() + 8, head.end(), "PAL "))
    return refused("it is a RIFF file, but not a palette (no \"PAL \" form)");
  uint64_t at = 12;
  // A chunk needs its eight header bytes, four of name and four of length, to be inside the file
  // before they are read.
  for (int chunk = 0; chunk < MAX_RIFF_CHUNKS && at + 8 <= source.size(); ++chunk) {
    const std::vector<uint8_t> id = source.read(at, 8);
    const uint32_t length = little32(id.data() + 4);
    if (std::equal(id.begin(), id.begin() + 4, "data")) {
      // The length the chunk states and the real size of the file are tested separately, since
      // either may be too small for the two-byte version and the two-byte count.
      if (length < 4 || at + 8 + 4 > source.size())
        return refused("its data chunk ends before the colour count");
      const std::vector<uint8_t> counts = source.read(at + 8, 4);
      // The first two bytes are the version, which is not checked. The count is the 16-bit number
      // after it.
      const int count = little16(counts.data() + 2);
      if (count == 0)
        return refused("its data chunk holds no colours");
      if (count > PALETTE_ENTRIES)
        return refused("its data chunk says " + std::to_string(count) +
                       " colours, more than the 256 a palette holds");
      const std::size_t bytes = 4 * static_cast<std::size_t>(count);
      const std::vector<uint8_t> entries = source.read(at + 12, bytes);
      // Entries take four bytes, so 16 colours need 64 bytes in the file and a stated length of at
      // least 68, which includes the version and the count.
      if (length < 4 + bytes || entries.size() < bytes)
        return refused("its data chunk ends after " + plural(entries.size() / 4, "colour") +
                       " of the " + std::to_string(count) + " it announces");
      ExchangePalette p;
      p.Format = PaletteFormat::Riff;
      // The fourth byte of an entry holds flags, not a colour, and is left out.
      for (int i = 0; i < count; ++i)
        p.Colours.push_back({entries[4 * i], entries[4 * i + 1], entries[4 * i + 2]});
      return found(std::move(p));
    }
    // The length covers the body without its eight-byte header, and RIFF pads odd bodies to an
    // even size: a body of 5 bytes moves the position by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  return refused("it is a RIFF palette without a data chunk");
}

// ----- PCX and PNG pictures -----

bool looks_like_pcx(const std::vector<uint8_t> &head, uint64_t size) {
  // The header size is required here because read_pcx indexes the header up to byte 65 without a
  // test of its own.
  if (size < PCX_HEADER_BYTES || head.size() < 4)
    return false;
  const uint8_t version = head[1];
  const uint8_t bits = head[3];
  // PCX has no long signature, so four header fields must agree: the leading 10, a version of 0 or
  // 2 to 5, run-length encoding (1) and a possible number of bits per pixel. A random table can
  // still pass, which is why read_palette tests table sizes first unless the file is named .pcx.
  return head[0] == 10 && (version == 0 || (version >= 2 && version <= 5)) && head[2] == 1 &&
         (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

PaletteReading read_pcx(ByteSource &source) {
  const std::vector<uint8_t> header = source.read(0, PCX_HEADER_BYTES);
  // A 256-colour palette is the last 769 bytes of a version 5 file, a marker byte and then the
  // table. The size test, 128 + 768 + 1 = 897 bytes, keeps that tail from overlapping the header.
  if (header[1] == 5 && source.size() >= PCX_HEADER_BYTES + RAW_TABLE_BYTES + 1) {
    const std::vector<uint8_t> tail =
        source.read(source.size() - RAW_TABLE_BYTES - 1, RAW_TABLE_BYTES + 1);
    if (tail[0] == PCX_MARKER)
      return found(table_palette(PaletteFormat::Pcx, tail.data() + 1, PALETTE_ENTRIES, false));
  }
  // Without a 256-colour tail the picture's colours are the 16 of its header (or fewer).
  const int bits = header[3] * std::max<int>(1, header[65]);
  // Capped at 16 because the header has room for no more: 48 bytes from byte 16. An 8-bit picture
  // without a tail therefore also yields 16 colours.
  const std::size_t colours = bits >= 4 ? 16 : std::size_t{1} << bits;
  return found(table_palette(PaletteFormat::Pcx, header.data() + 16, colours, false));
}

// The state shared by the libpng callbacks, reached through both the error pointer and the io
// pointer. It belongs to read_png, outside the function that is jumped back into, so the error
// text and the memory state can still be read after a failure.
struct PngInput {
  ByteSource *Source = nullptr;
  uint64_t Offset = 0;
  char Error[160] = {};
  PngMemory Memory;
};

// libpng requires that an error handler does not return, so this one leaves through png_longjmp to
// the setjmp in read_png_header.
void png_input_error(png_structp png, png_const_charp message) {
  auto *in = static_cast<PngInput *>(png_get_error_ptr(png));
  // The first reason is kept. When png_read_bytes fails, the message passed here is in->Error
  // itself, and the test also prevents formatting the buffer onto itself.
  if (in->Error[0] == 0)
    std::snprintf(in->Error, sizeof in->Error, "%s", message);
  png_longjmp(png, 1);
}

// Deliberately empty: warnings do not affect the result, and libpng's default handler would print
// them.
void png_input_warning(png_structp, png_const_charp) {}

// Copies the next bytes of the source into dest; false (with the reason kept) when they are not
// all there. Everything it allocates is gone before libpng's error jumps out.
bool next_png_bytes(PngInput &in, png_bytep dest, png_size_t count) {
  // An exception must not travel through libpng's C frames, so it is turned into a message and a
  // false result here.
  try {
    const std::vector<uint8_t> got = in.Source->read(in.Offset, count);
    if (got.size() < count) {
      std::snprintf(in.Error, sizeof in.Error, "the file ends early (it is cut short)");
      return false;
    }
    std::memcpy(dest, got.data(), count);
  } catch (const std::exception &e) {
    std::snprintf(in.Error, sizeof in.Error, "%s", e.what());
    return false;
  }
  // Moved on only after a full copy. libpng reads strictly forward, so this offset is the whole of
  // the stream position.
  in.Offset += count;
  return true;
}

// The raising of the error is kept apart from the reading: png_error does not return, and a jump
// out of next_png_bytes would skip the destructor of its vector.
void png_read_bytes(png_structp png, png_bytep dest, png_size_t count) {
  auto *in = static_cast<PngInput *>(png_get_io_ptr(png));
  if (!next_png_bytes(*in, dest, count))
    png_error(png, in->Error);
}

// The header chunks up to the image data: libpng reads only those, skipping every ancillary one
// unread, within a bounded memory. Gives the colour type, and the palette when there is one.
// Nothing with a destructor lives here because of libpng's longjmp.
bool read_png_header(PngInput &in, int &colour_type, int &entries, png_color *palette) {
  // Needs room for PNG_MAX_PALETTE_LENGTH colours at palette. Both structures are released on
  // every way out once they exist: when the info structure cannot be made, after a jump, and on
  // success.
  png_structp png = create_bounded_png_reader(in.Memory, &in, png_input_error, png_input_warning);
  if (png == nullptr)
    return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // The first pass returns 0 and goes on. An error in any of the libpng calls below comes back
  // here with a nonzero value, so this has to be set before the read function is used.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &in, png_read_bytes);
  skip_unneeded_chunks(png, false);
  png_read_info(png, info);
  colour_type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  // Stays 0 when the file has no palette chunk, which read_png turns into its own refusal.
  entries = 0;
  if (png_get_PLTE(png, info, &plte, &entries) != 0)
    std::memcpy(palette, plte, sizeof(png_color) * static_cast<std::size_t>(entries));
  // plte points into storage owned by the info structure, so the colours must have been copied
  // before this call.
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The kind of a PNG that is not indexed, with its article.
std::string png_kind(int colour_type) {
  switch (colour_type) {
  case PNG_COLOR_TYPE_GRAY:
    return "a greyscale PNG";
  case PNG_COLOR_TYPE_GRAY_ALPHA:
    return "a greyscale PNG with alpha";
  case PNG_COLOR_TYPE_RGB:
    return "an RGB PNG";
  case PNG_COLOR_TYPE_RGB_ALPHA:
    return "an RGB PNG with alpha";
  default:
    return "a PNG of colour type " + std::to_string(colour_type);
  }
}

PaletteReading read_png(ByteSource &source) {
  // The chunk lengths are checked against the file size before libpng starts, so a file that is
  // cut short is refused with the chunk problem instead of a libpng message.
  const std::string overrun =
      png_chunk_overrun(source.size(), [&source](uint64_t at, uint8_t *out, std::size_t n) {
        const std::vector<uint8_t> got = source.read(at, n);
        std::copy(got.begin(), got.end(), out);
        return got.size() == n;
      });
  if (!overrun.empty())
    return refused("it is damaged or cut short: " + overrun);
  PngInput in;
  in.Source = &source;
  int colour_type = 0;
  int entries = 0;
  png_color palette[PNG_MAX_PALETTE_LENGTH];
  if (!read_png_header(in, colour_type, entries, palette)) {
    // Tested before the error text, because running over the memory limit also makes libpng fail
    // and would otherwise be reported as an unreadable PNG.
    if (in.Memory.Exceeded)
      return refused(png_budget_refusal());
    return refused(std::string("it is not a readable PNG: ") +
                   (in.Error[0] != 0 ? in.Error : "libpng could not be started"));
  }
  // An RGB PNG may carry a palette chunk too, as a suggestion for display, so the colour type
  // decides and not the presence of a palette.
  if (colour_type != PNG_COLOR_TYPE_PALETTE)
    return refused("it is " + png_kind(colour_type) +
                   ", not an indexed one: it holds no palette (save it as an indexed "
                   "picture, e.g. GIMP's Image > Mode > Indexed)");
  if (entries <= 0)
    return refused("it is an indexed PNG without a palette");
  ExchangePalette p;
  p.Format = PaletteFormat::Png;
  for (int i = 0; i < entries; ++i)
    p.Colours.push_back({palette[i].red, palette[i].green, palette[i].blue});
  return found(std::move(p));
}

// ----- text formats -----

struct TextLine {
  int Number = 0; // from 1
  std::string Text;
};

std::string shown_line(const std::string &text) {
  std::string s;
  // Control characters, such as tabs, become blanks so that the quoted line stays on one line of
  // the message. The cast keeps bytes above 127 from counting as negative and being blanked.
  for (char c : text.substr(0, SHOWN_LINE_CHARACTERS))
    s += (static_cast<unsigned char>(c) < 32 || c == 127) ? ' ' : c;
  return "\"" + s + (text.size() > SHOWN_LINE_CHARACTERS ? "...\"" : "\"");
}

std::string line_problem(const TextLine &line, const std::string &what) {
  return "line " + std::to_string(line.Number) + " " + what + ": " + shown_line(line.Text);
}

// The lines of a text file, without their line ends (LF or CR LF) and without a leading UTF-8
// byte order mark.
std::vector<TextLine> split_lines(const std::vector<uint8_t> &bytes) {
  std::vector<TextLine> lines;
  std::size_t start =
      bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  int number = 1;
  while (start < bytes.size()) {
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n')
      ++end;
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(end));
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    lines.push_back({number++, std::move(text)});
    start = end + 1;
  }
  return lines;
}

bool blank(const std::string &text) {
  return text.find_first_not_of(" \t\r\f\v") == std::string::npos;
}

// The blanks trimmed off the ends of a line's fields.
constexpr std::string_view LINE_BLANKS = " \t\r";

// A decimal level 0..255 at `at` (blanks before it skipped); false when there is none.
bool parse_level(const std::string &text, std::size_t &at, uint8_t &level) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
    ++at;
  const std::size_t start = at;
  int value = 0;
  // At most four digits are taken, which keeps value small however long the number is. "0255" is
  // accepted as 255, "1234" fails the range test, and "00255" fails because a digit is left over.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 4)
    value = value * 10 + (text[at++] - '0');
  if (at == start || value > 255 || (at < text.size() && text[at] >= '0' && text[at] <= '9'))
    return false;
  level = static_cast<uint8_t>(value);
  return true;
}

// "R G B" and what follows; false when the line does not start with three levels.
bool parse_rgb(const std::string &text, Rgb8 &colour, std::string &rest) {
  // at moves through the line from one level to the next. colour may be partly filled when the
  // result is false, so callers use it only after true.
  std::size_t at = 0;
  for (uint8_t &c : colour)
    if (!parse_level(text, at, c))
      return false;
  // The third number must end at a blank or at the end of the line, so "10 20 30x" is not a
  // colour. From "10 20 30\tSky", rest becomes "\tSky".
  if (at < text.size() && text[at] != ' ' && text[at] != '\t')
    return false;
  rest = text.substr(at);
  return true;
}

PaletteReading too_many(std::size_t count) {
  return refused("it holds " + std::to_string(count) +
                 " colours, more than the 256 a palette holds");
}

PaletteReading read_gpl(const std::vector<TextLine> &lines) {
  ExchangePalette p;
  p.Format = PaletteFormat::Gpl;
  std::size_t count = 0; // the colour lines, also those past the 256 kept
  // Starts at the second line because read_by_signature has already checked the first. Names and
  // Colours grow together, so an index means the same entry in both, with an empty name where the
  // line has none.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const TextLine &line = lines[i];
    const std::string &text = line.Text;
    // The blank test comes first and guarantees that text[0] exists.
    if (blank(text) || text[0] == '#')
      continue;
    // Header fields are recognised only before the first colour. After it, a line such as "Name:
    // x" is refused as a bad colour line.
    if (p.Colours.empty() && text.rfind("Name:", 0) == 0) {
      p.Title = dos::trim(std::string_view(text).substr(5), LINE_BLANKS);
      continue;
    }
    if (p.Colours.empty() && text.rfind("Columns:", 0) == 0) {
      const std::string columns(dos::trim(std::string_view(text).substr(8), LINE_BLANKS));
      // The value is checked but not kept. One to three digits are accepted.
      if (columns.empty() || columns.size() > 3 ||
          columns.find_first_not_of("0123456789") != std::string::npos)
        return refused(line_problem(line, "is not a column count"));
      continue;
    }
    Rgb8 colour{};
    std::string rest;
    if (!parse_rgb(text, colour, rest))
      return refused(line_problem(line, "is not a colour (\"R G B name\", each 0 to 255)"));
    // The loop goes on past 256 so that the refusal can give the full number of colours. Lines
    // beyond the limit must still parse, otherwise the bad line is reported instead.
    if (++count > PALETTE_ENTRIES)
      continue; // counted for the refusal
    // One tab (or the blanks) after the numbers separates the name, which keeps its own
    // leading blanks.
    if (!rest.empty() && rest[0] == '\t')
      rest.erase(0, 1);
    else
      rest = std::string(dos::trim_left(rest));
    // Only the right end is trimmed here. "0 0 0\t Black " gives the name " Black", while the same
    // line with a blank in place of the tab gives "Black".
    p.Names.emplace_back(dos::trim_right(rest, LINE_BLANKS));
    p.Colours.push_back(colour);
  }
  if (count > PALETTE_ENTRIES)
    return too_many(count);
  if (p.Colours.empty())
    return refused("it is a GIMP palette without colours");
  return found(std::move(p));
}

PaletteReading read_jasc(const std::vector<TextLine> &lines) {
  if (lines.size() < 3)
    return refused("it ends before the colour count of line 3");
  if (dos::trim(lines[1].Text, LINE_BLANKS) != "0100")
    return refused(line_problem(lines[1], "is not the version \"0100\""));
  std::size_t at = 0;
  const std::string count_text(dos::trim(lines[2].Text, LINE_BLANKS));
  int count = 0;
  // The limit keeps count from overflowing on a long run of digits. "300" is read whole and
  // refused as too many; "1234567" stops after six digits and, having one left over, is refused as
  // not a count.
  while (at < count_text.size() && count_text[at] >= '0' && count_text[at] <= '9' && count < 100000)
    count = count * 10 + (count_text[at++] - '0');
  if (at == 0 || at != count_text.size())
    return refused(line_problem(lines[2], "is not a colour count"));
  if (count == 0)
    return refused("its colour count (line 3) is 0");
  if (count > PALETTE_ENTRIES)
    return too_many(static_cast<std::size_t>(count));
  ExchangePalette p;
  p.Format = PaletteFormat::Jasc;
  std::size_t i = 3;
  for (; i < lines.size() && static_cast<int>(p.Colours.size()) < count; ++i) {
    Rgb8 colour{};
    std::string rest;
    if (!parse_rgb(lines[i].Text, colour, rest) || !blank(rest))
      return refused(line_problem(lines[i], "is not a colour (\"R G B\", each 0 to 255)"));
    p.Colours.push_back(colour);
  }
  if (static_cast<int>(p.Colours.size()) < count)
    return refused("it ends after " + plural(p.Colours.size(), "colour") + " of the " +
                   std::to_string(count) + " its line 3 announces");
  // Goes on from where the colours ended. Blank lines at the end are accepted, but any other text
  // means that the count and the content disagree.
  for (; i < lines.size(); ++i)
    if (!blank(lines[i].Text))
      return refused(line_problem(lines[i], "follows the " + std::to_string(count) +
                                                " colours its line 3 announces"));
  return found(std::move(p));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool parse_hex_colour(const std::string &line, Rgb8 &colour) {
  // Accepts one optional leading '#' and digits of either case: "#1a2B3c" gives 26, 43 and 60.
  // Three-digit and eight-digit forms fail the size test.
  std::string t(dos::trim(line, LINE_BLANKS));
  if (!t.empty() && t[0] == '#')
    t.erase(0, 1);
  if (t.size() != 6)
    return false;
  for (int k = 0; k < 3; ++k) {
    const int hi = hex_digit(t[2 * k]);
    const int lo = hex_digit(t[2 * k + 1]);
    if (hi < 0 || lo < 0)
      return false;
    colour[static_cast<std::size_t>(k)] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

PaletteReading read_hex(const std::vector<TextLine> &lines) {
  ExchangePalette p;
  p.Format = PaletteFormat::Hex;
  std::size_t count = 0;
  for (const TextLine &line : lines) {
    if (blank(line.Text))
      continue;
    Rgb8 colour{};
    if (!parse_hex_colour(line.Text, colour))
      return refused(line_problem(line, "is not a colour (six hex digits, RRGGBB)"));
    // Counts past the limit without storing, so that too_many can name the real total.
    if (++count <= PALETTE_ENTRIES)
      p.Colours.push_back(colour);
  }
  if (count > PALETTE_ENTRIES)
    return too_many(count);
  if (p.Colours.empty())
    return refused("it holds no colours");
  return found(std::move(p));
}

// The whole file when it is small enough for a text palette; nullopt (and the problem) when
// it is larger or holds bytes no text holds.
std::optional<std::vector<uint8_t>> text_bytes(ByteSource &source, std::string &problem) {
  if (source.size() > MAX_TEXT_PALETTE_BYTES) {
    problem = "it is " + plural(source.size(), "byte") + " long, too large for a text palette";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes = source.read(0, static_cast<std::size_t>(source.size()));
  // A zero byte is the sign of binary data. Without this test a small binary file would be split
  // into lines and refused with a puzzling quotation from it.
  if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) {
    problem = "it holds binary data (a zero byte), not text";
    return std::nullopt;
  }
  return bytes;
}

bool all_hex_lines(const std::vector<TextLine> &lines) {
  // A file of nothing but blank lines gives false, so it is reported as an unknown kind and not as
  // a hex list without colours.
  bool any = false;
  for (const TextLine &line : lines) {
    if (blank(line.Text))
      continue;
    Rgb8 colour{};
    if (!parse_hex_colour(line.Text, colour))
      return false;
    any = true;
  }
  return any;
}

// Reached after all readers have passed. It answers according to the extension, telling the user
// what a file of that name should have been.
std::string unknown_kind(const std::string &extension, uint64_t size) {
  if (extension == "gpl")
    return "it is not a GIMP palette: its first line is not \"GIMP Palette\"";
  if (extension == "act")
    return "an Adobe colour table is 768 or 772 bytes, this file " + plural(size, "byte");
  if (extension == "pal")
    return "it is not a palette: a .pal file is JASC-PAL text, a RIFF palette or a table of "
           "768 bytes, this file is none of them";
  if (extension == "png")
    return "it is not a PNG file";
  if (extension == "pcx")
    return "it is not a PCX picture";
  return "it is not a palette tessera reads (PRC, GIMP .gpl, JASC-PAL or RIFF .pal, a raw table "
         "of 768 bytes, Adobe .act, a .hex list, an indexed PNG or a PCX picture)";
}

// The reading of a file that starts with the signature of a format: a PNG, a RIFF file, a GIMP
// or JASC-PAL palette; nullopt without one.
std::optional<PaletteReading> read_by_signature(ByteSource &source,
                                                const std::vector<uint8_t> &head) {
  if (head.size() >= 8 && std::equal(head.begin(), head.begin() + 8, PNG_SIGNATURE))
    return read_png(source);
  if (starts_with(head, "RIFF"))
    return read_riff(source);
  // The byte order mark is allowed for the text formats only; the binary signatures above must
  // stand at the very start.
  const std::size_t bom = starts_with(head, "\xEF\xBB\xBF") ? 3 : 0;
  const std::vector<uint8_t> text_head(head.begin() + static_cast<std::ptrdiff_t>(bom), head.end());
  const bool gpl = starts_with(text_head, "GIMP Palette");
  const bool jasc = starts_with(text_head, "JASC-PAL");
  if (!gpl && !jasc)
    return std::nullopt;
  std::string problem;
  const std::optional<std::vector<uint8_t>> bytes = text_bytes(source, problem);
  if (!bytes)
    return refused(problem);
  const std::vector<TextLine> lines = split_lines(*bytes);
  // The signature test looked at a prefix, while this one needs the whole line, so "GIMP Palette
  // 2" is refused. lines[0] exists because the prefix matched.
  if (dos::trim(lines[0].Text, LINE_BLANKS) != (gpl ? "GIMP Palette" : "JASC-PAL"))
    return refused(line_problem(lines[0], gpl ? "is not \"GIMP Palette\"" : "is not \"JASC-PAL\""));
  return gpl ? read_gpl(lines) : read_jasc(lines);
}

} // namespace

// Tries the formats from the most to the least certain: signatures, then PRC by name, PCX, tables
// known by their size, and last a hex list known by its lines. The order matters because tables
// carry no mark of their own and a PCX header is weak evidence. The extension is compared as it is
// given, in lower case and without a dot. The first reader chosen gives the final answer, except
// that a refusal after a signature match may fall through to the PRC or table readers.
PaletteReading read_palette(ByteSource &source, const std::string &extension) {
  const uint64_t size = source.size();
  if (size == 0)
    return refused("it is empty");
  // Sixteen bytes cover the longest text signature: a byte order mark of 3 and "GIMP Palette" of
  // 12 make 15.
  const std::vector<uint8_t> head = source.read(0, 16);
  // A table of 768 bytes (or an Adobe table with its count) says nothing of itself, so its
  // colours may spell a signature; files named as another kind are never taken for one.
  const bool other_kind =
      extension == "pcx" || extension == "png" || extension == "gpl" || extension == "hex";
  const bool table_size = size == RAW_TABLE_BYTES || size == ACT_WITH_COUNT_BYTES;
  auto table = [&] {
    return size == ACT_WITH_COUNT_BYTES ? read_act_with_count(source)
                                        : read_raw_table(source, extension);
  };
  // Before the signatures, so that an Adobe table whose first colours happen to spell one is still
  // read as a table.
  if (extension == "act" && table_size)
    return table();
  if (std::optional<PaletteReading> signed_file = read_by_signature(source, head)) {
    // What is not the format its first bytes suggest may still be a PRC or a table.
    const bool fallback = extension == "prc" ? size >= RAW_TABLE_BYTES : table_size && !other_kind;
    if (signed_file->Palette || !fallback)
      return *signed_file;
  }
  if (extension == "prc")
    return read_prc(source);
  // The name tips the balance for a file of 768 or 772 bytes that also looks like a PCX header.
  // Under other names such a file is a table, and the PCX test is repeated after it.
  if (extension == "pcx" && looks_like_pcx(head, size))
    return read_pcx(source);
  if (table_size && !other_kind)
    return table();
  if (looks_like_pcx(head, size))
    return read_pcx(source);
  if (size <= MAX_TEXT_PALETTE_BYTES) {
    std::string problem;
    const std::optional<std::vector<uint8_t>> bytes = text_bytes(source, problem);
    // For extensions other than "hex" the problem is dropped and the general refusal at the end is
    // used, since nothing suggested that the file was text.
    if (bytes) {
      const std::vector<TextLine> lines = split_lines(*bytes);
      // A hex list is known by its lines; with its own extension, the first bad line is named.
      if (extension == "hex" || all_hex_lines(lines))
        return read_hex(lines);
    } else if (extension == "hex") {
      return refused(problem);
    }
  } else if (extension == "hex" || extension == "gpl" || extension == "txt") {
    return refused("it is " + plural(size, "byte") + " long, too large for a text palette");
  }
  return refused(unknown_kind(extension, size));
}

std::string format_description(PaletteFormat format) {
  switch (format) {
  case PaletteFormat::Prc:
    return "6-bit PRC palette";
  case PaletteFormat::Gpl:
    return "GIMP palette";
  case PaletteFormat::Jasc:
    return "JASC-PAL palette";
  case PaletteFormat::Riff:
    return "RIFF palette";
  case PaletteFormat::Raw6:
    return "raw 6-bit table";
  case PaletteFormat::Raw8:
    return "raw 8-bit table";
  case PaletteFormat::Act:
    return "Adobe colour table";
  case PaletteFormat::Hex:
    return "hex list";
  case PaletteFormat::Png:
    return "indexed PNG";
  case PaletteFormat::Pcx:
    return "PCX picture";
  }
  return "palette";
}

// RIFF cannot be chosen by extension, as "pal" stands for JASC-PAL here; it has to be asked for by
// name through output_format_named. nullopt means that the extension names no format that can be
// written.
std::optional<PaletteFormat> output_format_for(const std::string &extension) {
  if (extension == "prc")
    return PaletteFormat::Prc;
  if (extension == "gpl")
    return PaletteFormat::Gpl;
  if (extension == "pal")
    return PaletteFormat::Jasc;
  if (extension == "act")
    return PaletteFormat::Act;
  if (extension == "hex")
    return PaletteFormat::Hex;
  return std::nullopt;
}

std::optional<PaletteFormat> output_format_named(std::string_view name) {
  if (name == "prc")
    return PaletteFormat::Prc;
  if (name == "gpl")
    return PaletteFormat::Gpl;
  if (name == "jasc")
    return PaletteFormat::Jasc;
  if (name == "riff")
    return PaletteFormat::Riff;
  if (name == "act")
    return PaletteFormat::Act;
  if (name == "hex")
    return PaletteFormat::Hex;
  return std::nullopt;
}

// Writes all 256 entries whatever the format, so a shorter palette must have been filled up by the
// caller. colours holds 8-bit levels even for the 6-bit formats, which are reduced on the way out.
std::vector<uint8_t> write_palette(const std::array<Rgb8, PALETTE_ENTRIES> &colours,
                                   const std::vector<std::string> &names, const std::string &title,
                                   PaletteFormat format) {
  std::vector<uint8_t> out;
  auto text = [&out](std::string_view s) { out.insert(out.end(), s.begin(), s.end()); };
  auto byte = [&out](unsigned v) { out.push_back(static_cast<uint8_t>(v)); };
  switch (format) {
  case PaletteFormat::Prc:
  case PaletteFormat::Raw6:
    for (const Rgb8 &c : colours)
      for (uint8_t v : c)
        byte(level_6_from_8(v));
    break;
  case PaletteFormat::Raw8:
  // An Adobe table is written in its 768-byte form, without a count.
  case PaletteFormat::Act:
    for (const Rgb8 &c : colours)
      for (uint8_t v : c)
        byte(v);
    break;
  case PaletteFormat::Riff: {
    // 4 bytes of version and count plus 4 * 256 bytes of entries make 1028.
    const unsigned data_bytes = 4 + 4 * PALETTE_ENTRIES;
    text("RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 4 for "PAL ", 8 for the header
    // of the data chunk and 1028 of data make 1040, in a file of 1048 bytes. It is written low
    // byte first.
    for (unsigned v : {4u + 8u + data_bytes})
      for (int k = 0; k < 4; ++k)
        byte(v >> (8 * k));
    text("PAL data");
    for (int k = 0; k < 4; ++k)
      byte(data_bytes >> (8 * k));
    // Version 0x0300, then the number of entries.
    for (unsigned v :
         {0x00u, 0x03u, unsigned{PALETTE_ENTRIES} & 0xFFu, unsigned{PALETTE_ENTRIES} >> 8})
      byte(v);
    for (const Rgb8 &c : colours) {
      for (uint8_t v : c)
        byte(v);
      // The flags byte of the entry, left at 0.
      byte(0);
    }
    break;
  }
  case PaletteFormat::Jasc:
    text("JASC-PAL\r\n0100\r\n256\r\n");
    for (const Rgb8 &c : colours)
      text(std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\r\n");
    break;
  case PaletteFormat::Hex:
    for (const Rgb8 &c : colours) {
      // Six digits and the terminating zero need seven bytes.
      char line[8];
      std::snprintf(line, sizeof line, "%02x%02x%02x", c[0], c[1], c[2]);
      text(line);
      text("\n");
    }
    break;
  case PaletteFormat::Gpl: {
    text("GIMP Palette\nName: " + title + "\nColumns: 16\n#\n");
    for (std::size_t i = 0; i < colours.size(); ++i) {
      char line[16];
      std::snprintf(line, sizeof line, "%3d %3d %3d", colours[i][0], colours[i][1], colours[i][2]);
      text(line);
      // Without any names the entries are called "Index 0", "Index 1" and so on. With a list, even
      // a short one, nothing is invented: entries that are past its end or empty are written
      // without a name.
      const std::string name = names.empty()      ? "Index " + std::to_string(i)
                               : i < names.size() ? names[i]
                                                  : std::string();
      if (!name.empty())
        text("\t" + name);
      text("\n");
    }
    break;
  }
  // These two can be read but not written, and give an empty result.
  case PaletteFormat::Png:
  case PaletteFormat::Pcx:
    break;
  }
  return out;
}

namespace {

// Control characters become blanks in a name.
char blank_control(char c) {
  // The cast matters where char is signed: without it the bytes above 127, which are letters and
  // signs in CP437, would be negative and turned into blanks.
  return static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
}

} // namespace

std::string utf8_from_cp437(std::string_view text) {
  std::string plain(text);
  // Blanked before the conversion, while a character is still one byte, so the later step receives
  // no control codes.
  for (char &c : plain)
    c = blank_control(c);
  return dos::utf8_from_cp437(plain);
}

std::string cp437_from_utf8(std::string_view text) {
  std::string out;
  // A code point becomes one byte, so the result can be shorter than the UTF-8 input. Characters
  // that CP437 lacks become '?', and the blanking is done on the resulting byte.
  for (char32_t c : dos::decode_utf8(text))
    out.push_back(blank_control(static_cast<char>(dos::cp437_code(c).value_or('?'))));
  return out;
}

} // namespace tessera
