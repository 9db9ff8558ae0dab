// Code page 437, the character set of the text screen's font and of the game's text files, and
// its one conversion from and to UTF-8: typed text, key scripts, the clipboard and the names of
// other programs' palette files all go through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// What decode_utf8 gives for a byte sequence that is not UTF-8 (outside Unicode, so never a
// character of the text).
constexpr char32_t NOT_UTF8 = 0x110000;

// The characters of UTF-8 text. A sequence that is not UTF-8 (a stray, overlong, truncated or
// surrogate one) is one NOT_UTF8, which takes its first byte and the continuation bytes after it.
std::u32string decode_utf8(std::string_view text);
// The character as UTF-8 bytes (a value outside Unicode as U+FFFD).
std::string encode_utf8(char32_t c);

// The code page's code of a character: ASCII (control characters included) as itself, the 128
// characters above it by the code page's table; nothing for a character it does not hold.
std::optional<uint8_t> cp437_code(char32_t c);
// The character of a code: below 128 itself, above by the table.
char32_t cp437_character(uint8_t code);

// Code page 437 text as UTF-8, byte by byte.
std::string utf8_from_cp437(std::string_view text);

} // namespace dos
