// Names made safe for the terminal and reversible in JSON (see name_text.h).
#include "check/private/name_text.h"

namespace tessera::check_detail {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
std::size_t sequence_at(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF; // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0)
      low = 0xA0; // overlong below
    else if (lead == 0xED)
      high = 0x9F; // surrogates above
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0)
      low = 0x90;
    else if (lead == 0xF4)
      high = 0x8F; // above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > s.size() || byte(1) < low || byte(1) > high)
    return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF)
      return 0;
  return length;
}

constexpr const char *HEX_DIGITS = "0123456789abcdef";

void escape_byte(std::string &out, unsigned char b) {
  switch (b) {
  case '\n':
    out += "\\n";
    return;
  case '\r':
    out += "\\r";
    return;
  case '\t':
    out += "\\t";
    return;
  default:
    out += "\\x";
    out += HEX_DIGITS[b >> 4];
    out += HEX_DIGITS[b & 15];
  }
}

} // namespace

bool valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = sequence_at(text, at);
    if (n == 0)
      return false;
    at += n;
  }
  return true;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = sequence_at(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
    const bool c1 = n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (n == 0 || lead < 0x20 || lead == 0x7F || c1) {
      const std::size_t bytes = n == 0 ? 1 : n;
      for (std::size_t k = 0; k < bytes; ++k)
        escape_byte(out, static_cast<unsigned char>(text[at + k]));
      at += bytes;
    } else {
      out.append(text.substr(at, n));
      at += n;
    }
  }
  return out;
}

std::vector<int> bytes_of(std::string_view text) {
  std::vector<int> bytes;
  bytes.reserve(text.size());
  for (const char c : text)
    bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

} // namespace tessera::check_detail
