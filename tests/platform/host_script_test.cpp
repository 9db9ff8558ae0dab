// Key scripts and the virtual clock of the headless host.
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Polls until the script ends and returns every key the polls gave.
std::vector<std::string> play(const std::string &script) {
  dos::reset_machine(script);
  std::vector<std::string> keys;
  try {
    // ScriptEnded is the normal way out of this loop. The bound only keeps a script that never
    // ends from hanging the test; polls that give no key, as during a wait, count towards it.
    for (int i = 0; i < 10000; ++i)
      if (std::string k = dos::inkey(); !k.empty())
        keys.push_back(k);
  } catch (const dos::ScriptEnded &) {
    return keys;
  }
  ADD_FAILURE() << "the script did not end";
  return keys;
}

TEST(KeyScript, PlaysEachActionAsKeysInOrder) {
  // Extended keys are a zero byte and a scan code, so their literals need the s suffix: a plain
  // "\0H" would end at the zero. A code above 255 is 256 plus the scan code: 315 gives 59, which
  // is ';', and 389 gives 133, which is 0x85.
  struct Case {
    std::string Script;
    std::vector<std::string> Keys;
  } cases[] = {
      {"key enter\nkey esc\nkey tab\nkey backspace\nkey space\n", {"\r", "\x1b", "\t", "\b", " "}},
      {"key up 2\nkey down\nkey left\nkey right\n", {"\0H"s, "\0H"s, "\0P"s, "\0K"s, "\0M"s}},
      {"key home\nkey end\nkey pgup\nkey pgdn\nkey ins\nkey del\n",
       {"\0G"s, "\0O"s, "\0I"s, "\0Q"s, "\0R"s, "\0S"s}},
      {"key f1\nkey F10\nkey f11\nkey f12\n", {"\0;"s, "\0D"s, "\0\x85"s, "\0\x86"s}},
      {"text a b\n", {"a", " ", "b"}},
      {"text  x\n", {" ", "x"}}, // only the one blank after "text" is dropped
      {"text\nline\n", {"\r"}},
      {"line hi\n", {"h", "i", "\r"}},
      {"code 65\ncode 315\ncode 389\n", {"A", "\0;"s, "\0\x85"s}},
      {"key y\nkey Q 2\n", {"y", "Q", "Q"}},
      {"key ctrl-a\nkey ctrl-z 2\n", {"\x01", "\x1a", "\x1a"}},
      // Code page 437 letters as their codes; the euro sign, which it lacks, gives no key.
      {"text üß€é\n", {"\x81", "\xe1", "\x82"}},
      {"clipboard x\nkey esc\n", {"\x1b"}},
      {"# a comment\n\n   \n  # indented comment\nkey esc\r\n", {"\x1b"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(play(c.Script), c.Keys) << c.Script;
}

TEST(KeyScript, RefusesALineItDoesNotUnderstandNamingIt) {
  // The last two entries are not valid UTF-8: 0xff occurs in no encoded character, and 0xc3 opens
  // a two-byte one that the line's end cuts short.
  const char *bad[] = {"key foo",      "key enter 0",    "key enter x",
                       "key",          "code 0",         "code 512",
                       "code x",       "wait",           "wait -1",
                       "wait 1s",      "snap",           "dump ",
                       "press enter",  "keyenter",       "click",
                       "click 1",      "click 1 2 3",    "click -1 2",
                       "click a b",    "double-click 5", "wheel",
                       "wheel 0",      "wheel 1 2",      "wheel x",
                       "wheel 2 -1 3", "click 1 99999",  "wheel -9223372036854775808",
                       "wheel 1001",   "key ctrl-1",     "text a\xff",
                       "line \xc3"};
  for (const char *line : bad) {
    try {
      dos::make_headless_host("key enter\n"s + line + "\n");
      ADD_FAILURE() << "accepted: " << line;
    } catch (const dos::SetupError &e) {
      std::string message = e.what();
      EXPECT_NE(message.find("line 2"), std::string::npos) << message;
      EXPECT_NE(message.find(line), std::string::npos) << message;
    }
  }
}

// Mouse actions come out of the same buffer as the keys, in the script's order; readers of keys
// alone pass over them; a place outside the screen shown gives no event.
TEST(KeyScript, MouseActionsArePlayedInOrderWithTheKeys) {
  using dos::MouseAction;
  using dos::MouseEvent;
  // The text screen's last pixel is 719, 399, so the double-click is just inside, while x = 720
  // and y = 400 are each one too far and leave no entry in the expected list.
  const std::string script = "click 10 20\nkey a\ndouble-click 719 399\nwheel -3\n"
                             "wheel 2 5 6\nclick 720 0\nclick 0 400\nkey b\n";
  struct Got {
    std::string Key;
    std::optional<MouseEvent> Mouse;
  };
  const std::vector<Got> expected = {
      {"", MouseEvent{MouseAction::Click, 10, 20, 0}},
      {"a", std::nullopt},
      {"", MouseEvent{MouseAction::DoubleClick, 719, 399, 0}},
      {"", MouseEvent{MouseAction::Wheel, 719, 399, -3}}, // where the last click pointed
      {"", MouseEvent{MouseAction::Wheel, 5, 6, 2}},
      {"b", std::nullopt},
  };
  dos::reset_machine(script); // the text screen: 720x400 pixels
  std::vector<Got> got;
  try {
    for (int i = 0; i < 100; ++i)
      if (dos::InputPoll in = dos::poll_input(); !in.Key.empty() || in.Mouse)
        got.push_back({in.Key, in.Mouse});
  } catch (const dos::ScriptEnded &) {
  }
  // This has to be an ASSERT: the loop below indexes both lists by the same number.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Key, expected[i].Key) << i;
    EXPECT_EQ(got[i].Mouse, expected[i].Mouse) << i;
  }
  EXPECT_EQ(play(script), (std::vector<std::string>{"a", "b"}));
}

TEST(KeyScript, EachPollTakesAtMostOneKey) {
  dos::reset_machine("text abc\n");
  dos::wait_for_key(); // leaves "a" in the buffer
  EXPECT_EQ(dos::keys_waiting(), 1);
  dos::wait_for_key(); // the buffer is not empty: the script does not move
  EXPECT_EQ(dos::keys_waiting(), 1);
  EXPECT_EQ(dos::inkey(), "a");
  // The buffer is empty after "a", so this poll moves the script on to "b"; the two waits before
  // took nothing from it.
  EXPECT_EQ(dos::inkey(), "b");
  EXPECT_EQ(dos::inkey(), "c");
  EXPECT_THROW(dos::inkey(), dos::ScriptEnded);
}

TEST(VirtualClock, StartsAtItsDefaultAndMovesOneMillisecondAPoll) {
  dos::reset_machine("key a\n");
  EXPECT_EQ(dos::date_string(), "01-01-2027");
  EXPECT_EQ(dos::time_string(), "10:00:00");
  double t0 = dos::timer_seconds();
  // Ten hours are 36,000 s; the extra millisecond is the timer reading itself, which counts as a
  // poll. The difference below is therefore 0.002: one for inkey and one for the second reading.
  EXPECT_NEAR(t0, 36000.001, 1e-9);
  EXPECT_EQ(dos::inkey(), "a");
  EXPECT_NEAR(dos::timer_seconds() - t0, 0.002, 1e-9);
}

TEST(VirtualClock, AWaitHoldsTheKeysBackForItsVirtualTime) {
  dos::reset_machine("wait 0.5\nkey a\n");
  int empty_polls = 0;
  while (dos::inkey().empty())
    ++empty_polls;
  // Half a second at one millisecond a poll; the poll after these 500 gives the key.
  EXPECT_EQ(empty_polls, 500);
}

TEST(VirtualClock, TakesItsStartFromTheEnvironmentAndRollsOverMidnight) {
  // Set before reset_machine, because the clock takes its start when the headless host is made.
  setenv("TESSERA_CLOCK", "2028-02-28 23:59:59", 1);
  dos::reset_machine("wait 2\nkey a\n");
  EXPECT_EQ(dos::date_string(), "02-28-2028");
  EXPECT_EQ(dos::time_string(), "23:59:59");
  // The script's wait of 2 s ends this one long before its 10 s, two seconds past 23:59:59.
  EXPECT_TRUE(dos::wait_seconds_or_key(10));
  EXPECT_EQ(dos::date_string(), "02-29-2028"); // a leap year
  EXPECT_EQ(dos::time_string(), "00:00:01");
  // The timer counts from midnight, so it has dropped from about 86,399 to about 1.
  EXPECT_LT(dos::timer_seconds(), 1.1);
  for (const char *bad :
       {"2027-02-29 10:00:00", "2027-01-01 24:00:00", "2027-1-1 10:00:00", "tomorrow"}) {
    setenv("TESSERA_CLOCK", bad, 1);
    EXPECT_THROW(dos::make_headless_host(""), dos::SetupError) << bad;
  }
  // Later tests in the same process count on the default start, so the variable must not outlive
  // this test.
  unsetenv("TESSERA_CLOCK");
}

TEST(WaitSecondsOrKey, AKeyDuringTheWaitEndsItAndIsStillReturned) {
  dos::reset_machine("wait 0.25\nkey f1\n");
  double t0 = dos::timer_seconds();
  EXPECT_TRUE(dos::wait_seconds_or_key(1.0));
  double elapsed = dos::timer_seconds() - t0;
  EXPECT_GE(elapsed, 0.25);
  EXPECT_LT(elapsed, 0.26);
  EXPECT_EQ(dos::inkey(), "\0;"s);
}

TEST(WaitSecondsOrKey, RunsItsFullTimeWithoutAKey) {
  dos::reset_machine("wait 3\nkey a\n");
  double t0 = dos::timer_seconds();
  EXPECT_FALSE(dos::wait_seconds_or_key(1.0));
  EXPECT_NEAR(dos::timer_seconds() - t0, 1.0, 0.01);
  EXPECT_FALSE(dos::wait_seconds_or_key(1.0));
  // The script's wait runs on across calls: two waits of 1 s use up two of its 3 s, and the key
  // arrives at the end of the third.
  EXPECT_TRUE(dos::wait_seconds_or_key(1.0)); // the script's wait of 3 s runs out
  EXPECT_NEAR(dos::timer_seconds() - t0, 3.0, 0.01);
  EXPECT_EQ(dos::inkey(), "a");

  // A key already in the buffer ends the wait at once.
  dos::reset_machine("");
  dos::push_key({'k', 0});
  t0 = dos::timer_seconds();
  EXPECT_TRUE(dos::wait_seconds_or_key(1.0));
  EXPECT_LT(dos::timer_seconds() - t0, 0.01);
  EXPECT_EQ(dos::inkey(), "k");
}

std::vector<uint8_t> read_file(const fs::path &p) {
  // A file that can't be opened reads as empty, so the size checks of the callers must come before
  // they index the bytes.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SnapAndDump, AreTakenAtTheFirstPollAfterTheKeyBeforeThem) {
  // The process number keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("host-snap-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string script = "key a\ndump " + (dir / "text.bin").string() + "\nsnap " +
                       (dir / "text.png").string() + "\nkey b\ndump " + (dir / "vga.bin").string() +
                       "\n";
  dos::reset_machine(script);
  EXPECT_EQ(dos::inkey(), "a");
  EXPECT_FALSE(fs::exists(dir / "text.bin"));
  dos::print("X"); // the program's answer to "a" is in the dump
  EXPECT_EQ(dos::inkey(), "b");
  std::vector<uint8_t> text = read_file(dir / "text.bin");
  // 80 columns by 25 rows, two bytes a cell: the character, then its attribute.
  ASSERT_EQ(text.size(), 4000u);
  EXPECT_EQ(text[0], 'X');
  EXPECT_EQ(text[1], 0x07);
  std::vector<uint8_t> png = read_file(dir / "text.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

  // The script's last dump is still to come, so the mode, the pixel and the colour set here are
  // what it records.
  dos::set_mode(dos::Mode::Vga256);
  const uint8_t nine = 9;
  // At 320 pixels a row, offset 321 is the second pixel of the second row.
  dos::write_screen(321, &nine, 1);
  dos::dac_write(9, 1, 2, 3);
  EXPECT_THROW(dos::inkey(), dos::ScriptEnded);
  std::vector<uint8_t> vga = read_file(dir / "vga.bin");
  // The 320x200 pixels come first, then 256 colours of three levels each. Colour 9 starts at 64000
  // + 9 * 3, so its levels 1, 2 and 3 are at 27, 28 and 29.
  ASSERT_EQ(vga.size(), 64000u + 768u);
  EXPECT_EQ(vga[321], 9);
  EXPECT_EQ(vga[64000 + 27], 1);
  EXPECT_EQ(vga[64000 + 29], 3);

  // The other graphics modes dump one byte a pixel too.
  struct ModeSize {
    dos::Mode Mode;
    std::size_t Pixels;
  } modes[] = {
      {dos::Mode::Vga16, 640 * 480}, {dos::Mode::Vga2, 640 * 480}, {dos::Mode::Cga4, 320 * 200}};
  for (const ModeSize &m : modes) {
    dos::reset_machine("key a\ndump " + (dir / "mode.bin").string() + "\nkey b\n");
    dos::set_mode(m.Mode);
    dos::inkey();
    // The first poll only gives "a"; the dump is written on this one, on the way to "b".
    dos::inkey();
    EXPECT_EQ(fs::file_size(dir / "mode.bin"), m.Pixels + 768) << static_cast<int>(m.Mode);
  }
  fs::remove_all(dir);

  dos::reset_machine("snap /nonexistent-folder/x.png\nkey a\n");
  // The script itself is accepted; the folder that does not exist matters only when the poll comes
  // to write the picture.
  EXPECT_THROW(dos::inkey(), dos::SetupError);
}

} // namespace
