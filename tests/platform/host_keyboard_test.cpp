// The key buffer and the poll as the programs see them.
#include "platform/host.h"
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyBuffer, HoldsFifteenKeysInOrderAndDropsMore) {
  dos::reset_machine("");
  // Move the ring's start so that the fifteen keys wrap around its end.
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(dos::push_key({'0', 0}));
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(dos::inkey(), "0");
  for (int i = 0; i < 15; ++i)
    EXPECT_TRUE(dos::push_key({static_cast<uint8_t>('a' + i), 0})) << i;
  EXPECT_FALSE(dos::push_key({'z', 0}));
  EXPECT_EQ(dos::keys_waiting(), 15);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(dos::inkey(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(dos::keys_waiting(), 0);
  dos::push_key({'q', 0});
  dos::clear_key_buffer();
  EXPECT_EQ(dos::keys_waiting(), 0);
}

TEST(Inkey, GivesOneCharacterOrAZeroAndTheScanCode) {
  dos::reset_machine("");
  dos::push_key({0, 59}); // F1
  dos::push_key({'x', 0});
  dos::push_key({0, 134}); // F12
  EXPECT_EQ(dos::inkey(), std::string("\0\x3b", 2));
  EXPECT_EQ(dos::inkey(), "x");
  EXPECT_EQ(dos::inkey(), std::string("\0\x86", 2));
  // Nothing left and an empty script: the headless host ends the run.
  EXPECT_THROW(dos::inkey(), dos::ScriptEnded);
}

TEST(KeyCodes, MatchLastKeyCoding) {
  struct Case {
    int Code;
    dos::Key Key;
  } cases[] = {{13, {13, 0}},  {27, {27, 0}},  {65, {65, 0}},  {315, {0, 59}},
               {328, {0, 72}}, {339, {0, 83}}, {390, {0, 134}}};
  for (const Case &c : cases) {
    dos::Key k = dos::key_from_code(c.Code);
    EXPECT_EQ(k.Ascii, c.Key.Ascii) << c.Code;
    EXPECT_EQ(k.Scan, c.Key.Scan) << c.Code;
    EXPECT_EQ(dos::key_code(k), c.Code);
  }
}

} // namespace
