// The code page 437 table against the C library's own IBM437 converter, and the UTF-8 decoder
// on the sequences it must refuse.
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// One code page 437 byte as the C library converts it to UTF-8.
std::string iconv_utf8(uint8_t code) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  EXPECT_NE(reinterpret_cast<intptr_t>(cd), -1);
  char in = static_cast<char>(code);
  char out[8] = {};
  char *src = &in;
  char *dst = out;
  std::size_t left = 1, room = sizeof out;
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1)) << int{code};
  iconv_close(cd);
  return {out, static_cast<std::size_t>(dst - out)};
}

TEST(Cp437, EveryCodeAsTheCLibraryConvertsItAndBack) {
  for (int code = 0; code < 256; ++code) {
    const auto b = static_cast<uint8_t>(code);
    const std::string utf8 = dos::utf8_from_cp437(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(utf8, iconv_utf8(b)) << code;
    const std::u32string chars = dos::decode_utf8(utf8);
    ASSERT_EQ(chars.size(), 1u) << code;
    EXPECT_EQ(dos::cp437_code(chars[0]), b) << code;
  }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  for (char32_t c : {U'€', U'ő', U'—', U'\u4E2D', U'\U0001F600', dos::NOT_UTF8})
    EXPECT_FALSE(dos::cp437_code(c).has_value()) << static_cast<uint32_t>(c);
}

TEST(Cp437, SequencesThatAreNotUtf8DecodeAsOneMarkEach) {
  struct Case {
    std::string Bytes;
    std::u32string Chars;
  };
  const Case cases[] = {
      {"a\x80\x80"
       "b",
       {U'a', dos::NOT_UTF8, U'b'}},          // stray continuation bytes
      {"\xC3", {dos::NOT_UTF8}},              // cut at the end
      {"\xC3x", {dos::NOT_UTF8, U'x'}},       // cut by another character
      {"\xC0\xAF", {dos::NOT_UTF8}},          // overlong '/'
      {"\xED\xA0\x80", {dos::NOT_UTF8}},      // a surrogate
      {"\xF4\x90\x80\x80", {dos::NOT_UTF8}},  // above U+10FFFF
      {"\xC3\xBC\xE2\x82\xAC", {U'ü', U'€'}}, // valid two- and three-byte ones
  };
  for (const Case &c : cases)
    EXPECT_EQ(dos::decode_utf8(c.Bytes), c.Chars) << c.Bytes;
}

} // namespace
