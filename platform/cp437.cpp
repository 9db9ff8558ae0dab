// Code page 437 from and to UTF-8: the code page's upper half as one table of characters, and
// a small UTF-8 decoder and encoder.
#include "platform/cp437.h"

#include <array>

namespace dos {

namespace {

// The characters of codes 128..255.
constexpr std::array<char32_t, 128> UPPER_HALF = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // 248
};

// The smallest character of a sequence of 1 + index bytes: a smaller one is overlong.
constexpr std::array<char32_t, 4> SMALLEST_OF_LENGTH = {0, 0x80, 0x800, 0x10000};

bool continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

} // namespace

// Never fails: a malformed sequence becomes one NOT_UTF8 and decoding goes on behind it. The lead
// byte is consumed before any check, so each round advances and the loop ends.
std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    // A stray continuation byte (0x80..0xBF) gets 0 here, which marks it invalid below.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. C3 A9
    // gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    int taken = 0;
    // Stops before a byte that is no continuation, so a cut-off sequence does not swallow the next
    // character: C3 41 gives NOT_UTF8, then "A".
    while (taken < extra && i < text.size() && continuation(static_cast<unsigned char>(text[i]))) {
      c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
      ++taken;
    }
    // Rejects leads from 0xF8 up, short and overlong sequences (C0 80 yields 0, below 0x80),
    // surrogates and values past 0x10FFFF.
    const bool valid = extra > 0 && lead < 0xF8 && taken == extra &&
                       c >= SMALLEST_OF_LENGTH[extra] && c <= 0x10FFFF &&
                       !(c >= 0xD800 && c <= 0xDFFF);
    if (valid) {
      out.push_back(c);
      continue;
    }
    // Leftover continuation bytes belong to the same bad sequence; without this skip each would
    // add a NOT_UTF8 of its own.
    while (i < text.size() && continuation(static_cast<unsigned char>(text[i])))
      ++i;
    out.push_back(NOT_UTF8);
  }
  return out;
}

std::string encode_utf8(char32_t c) {
  // Surrogates and values past 0x10FFFF have no UTF-8 form, so U+FFFD is written instead.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    c = 0xFFFD;
  std::string out;
  auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For 0x2591 the three bytes are E2 96 91.
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
  return out;
}

// Empty when the code page lacks the character; codes below 0x80 map to themselves, control codes
// included.
std::optional<uint8_t> cp437_code(char32_t c) {
  if (c < 0x80)
    return static_cast<uint8_t>(c);
  // U+00E9 stands at index 2, so its code is 0x82.
  for (std::size_t k = 0; k < UPPER_HALF.size(); ++k)
    if (UPPER_HALF[k] == c)
      return static_cast<uint8_t>(0x80 + k);
  return std::nullopt;
}

char32_t cp437_character(uint8_t code) {
  return code < 0x80 ? char32_t{code} : UPPER_HALF[code - 0x80u];
}

// Cannot fail, as all 256 codes have a character; one byte grows to at most three, and 0x82
// becomes C3 A9.
std::string utf8_from_cp437(std::string_view text) {
  std::string out;
  for (char b : text)
    out += encode_utf8(cp437_character(static_cast<uint8_t>(b)));
  return out;
}

} // namespace dos
