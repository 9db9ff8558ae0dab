// The colour keys of the palette editor on a table of cases, run in-process on a fresh machine:
// each key is given with the current colour loaded from WorkPalette, as the command loop does.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/program_state.h"
#include "common/palette_file.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/host.h"

using namespace tessera;

namespace {

using Rgb = std::array<int, 3>;

// Gives colour_command one key at a time and compares the two places a colour reaches:
// Shared.WorkPalette and the DAC. The fixture starts from a reset machine and program state in the
// 256-colour mode; set_entry prepares WorkPalette, and press_at loads the session's components
// from it before the key. A pending mark lives in the global Editor, not in the session, so the
// table tests call SetUp again for each row.
class ColourOperations : public ::testing::Test {
protected:
  void SetUp() override {
    dos::reset_machine();
    reset_program_state();
    dos::set_mode(dos::Mode::Vga256);
    // The table tests call SetUp several times within one test, so the session must be renewed
    // here or it would carry the previous row's index and components.
    Session = EditorSession{};
  }

  // Leaves the DAC alone, so a DAC entry that matches afterwards was written by the command.
  static void set_entry(int index, Rgb c) {
    for (int k = 0; k < 3; ++k)
      Shared.WorkPalette[3 * index + k] = static_cast<uint8_t>(c[k]);
  }
  static Rgb entry(int index) {
    const auto &p = Shared.WorkPalette;
    return {p[3 * index], p[3 * index + 1], p[3 * index + 2]};
  }
  static Rgb dac_entry(int index) {
    auto d = dos::dac();
    return {d[3 * index], d[3 * index + 1], d[3 * index + 2]};
  }
  // Moves to an index and presses a key with the components loaded as the loop loads them.
  void press_at(int index, int16_t key) {
    Session.CurrentIndex = static_cast<int16_t>(index);
    Session.CurrentRed = Shared.WorkPalette[3 * index];
    Session.CurrentGreen = Shared.WorkPalette[3 * index + 1];
    Session.CurrentBlue = Shared.WorkPalette[3 * index + 2];
    // The key must count as handled even when it changes nothing, as with Enter and no mark. A
    // failure here leaves only press_at; the calling test runs on.
    ASSERT_TRUE(colour_command(Session, key));
  }

  EditorSession Session;
};

constexpr int16_t PGUP = 329, PGDN = 337, ENTER = 13;

struct StepCase {
  const char *What;
  int16_t Key;
  Rgb Before;
  Rgb After;
  bool Stores; // false: nothing may reach WorkPalette or the DAC
};

TEST_F(ColourOperations, KeysFollowTheirWrapGuardAndClampRules) {
  const StepCase cases[] = {
      {"r wraps 0 to 63", 'r', {0, 5, 5}, {63, 5, 5}, true},
      {"R wraps 63 to 0", 'R', {63, 5, 5}, {0, 5, 5}, true},
      {"G steps green", 'G', {1, 2, 3}, {1, 3, 3}, true},
      {"g wraps green", 'g', {1, 0, 3}, {1, 63, 3}, true},
      {"B wraps blue", 'B', {1, 2, 63}, {1, 2, 0}, true},
      {"b steps blue", 'b', {1, 2, 3}, {1, 2, 2}, true},
      {"Y raises red and green", 'Y', {10, 20, 30}, {11, 21, 30}, true},
      {"Y with red at 63 does nothing", 'Y', {63, 10, 5}, {63, 10, 5}, false},
      {"y lowers red and green", 'y', {10, 20, 30}, {9, 19, 30}, true},
      {"y with green at 0 does nothing", 'y', {10, 0, 5}, {10, 0, 5}, false},
      {"PgUp raises each below 63", PGUP, {63, 10, 62}, {63, 11, 63}, true},
      {"PgUp at white still stores", PGUP, {63, 63, 63}, {63, 63, 63}, true},
      {"PgDn lowers each above 0", PGDN, {0, 1, 63}, {0, 0, 62}, true},
      {"U adds the default shift and clamps", 'U', {62, 63, 0}, {63, 63, 0}, true},
      {"u subtracts the default shift and clamps", 'u', {1, 0, 63}, {0, 0, 63}, true},
      {"r on 100 from a file gives 99", 'r', {100, 0, 0}, {99, 0, 0}, true},
      {"R on 100 from a file gives 0", 'R', {100, 0, 0}, {0, 0, 0}, true},
      {"PgUp leaves 100", PGUP, {100, 0, 0}, {100, 1, 1}, true},
      {"U clamps 100 to 63", 'U', {100, 0, 0}, {63, 1, 0}, true},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    // Must follow SetUp, which resets the program state. With this shift, U takes {62, 63, 0} to
    // 64, 64, -1 before the clamp, and u takes {1, 0, 63} to -1, -1, 64.
    Colours.UserShift = {2, 1, -1};
    set_entry(77, c.Before);
    // No row expects 9, 9, 9, so this value shows whether the key wrote the DAC.
    dos::dac_write(77, 9, 9, 9);
    press_at(77, c.Key);
    EXPECT_EQ(entry(77), c.After);
    if (c.Stores) {
      // The DAC keeps six bits while WorkPalette keeps the whole byte: 99 stays 99 in the palette
      // but reads back as 99 & 63 = 35.
      Rgb masked{c.After[0] & 63, c.After[1] & 63, c.After[2] & 63};
      EXPECT_EQ(dac_entry(77), masked);
    } else {
      EXPECT_EQ(dac_entry(77), (Rgb{9, 9, 9}));
    }
    // The neighbours catch a write at a wrong offset.
    EXPECT_EQ(entry(76), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry(78), (Rgb{0, 0, 0}));
  }
}

TEST_F(ColourOperations, UserShiftSumCannotOverflowBeforeTheClamp) {
  // Both extremes leave the 16-bit range: U computes 63 + 32767 = 32830, and u computes 0 + 32768
  // for green. A sum wrapped to 16 bits would change sign and clamp to the wrong end.
  Colours.UserShift = {32767, -32768, 0};
  set_entry(3, {63, 0, 7});
  press_at(3, 'U');
  EXPECT_EQ(entry(3), (Rgb{63, 0, 7}));
  press_at(3, 'u');
  EXPECT_EQ(entry(3), (Rgb{0, 63, 7}));
}

struct SpreadCase {
  const char *What;
  int Marked;
  Rgb MarkedColour;
  int End;
  Rgb EndColour;
  std::array<Rgb, 2> Between; // the entries just above the lower index
};

TEST_F(ColourOperations, SpreadRampsWithTheFloorRuleInBothDirections) {
  // The falling row tells floor from truncation: halfway from 63 to 0 is 63 + floor(-63 / 2) = 63
  // - 32 = 31, where truncation would give 32. Only one entry lies between 20 and 22, so its
  // second Between value is not read.
  const SpreadCase cases[] = {
      {"rising", 10, {0, 0, 0}, 13, {63, 30, 9}, {{{21, 10, 3}, {42, 20, 6}}}},
      {"marked at the higher index", 13, {63, 30, 9}, 10, {0, 0, 0}, {{{21, 10, 3}, {42, 20, 6}}}},
      {"falling rounds down", 20, {63, 63, 63}, 22, {0, 0, 0}, {{{31, 31, 31}, {0, 0, 0}}}},
  };
  for (const SpreadCase &c : cases) {
    SCOPED_TRACE(c.What);
    SetUp();
    set_entry(c.Marked, c.MarkedColour);
    press_at(c.Marked, 'S');
    set_entry(c.Marked, {5, 5, 5}); // changed after marking: the ramp keeps the marked colour
    set_entry(c.End, c.EndColour);
    press_at(c.End, ENTER);
    const int low = std::min(c.Marked, c.End), high = std::max(c.Marked, c.End);
    for (int i = low + 1; i < high; ++i) {
      EXPECT_EQ(entry(i), c.Between[static_cast<std::size_t>(i - low - 1)]) << "entry " << i;
      EXPECT_EQ(dac_entry(i), entry(i)) << "entry " << i;
    }
    EXPECT_EQ(entry(c.Marked), (Rgb{5, 5, 5})) << "the ends are not written";
    EXPECT_EQ(entry(c.End), c.EndColour);
    EXPECT_EQ(Editor.MarkMode, MARK_NONE);
    EXPECT_EQ(Session.CurrentIndex, c.End);
  }
}

TEST_F(ColourOperations, SpreadBetweenNeighboursOrOntoTheMarkChangesNothing) {
  for (int end : {40, 41, 39}) {
    SCOPED_TRACE(end);
    SetUp();
    // Each entry gets its own grey, so a colour written to a neighbour would show.
    for (int i = 38; i <= 42; ++i)
      set_entry(i, {i, i, i});
    const Palette6 before = Shared.WorkPalette;
    press_at(40, 's');
    press_at(end, ENTER);
    EXPECT_EQ(Shared.WorkPalette, before);
    EXPECT_EQ(Editor.MarkMode, MARK_NONE);
  }
}

TEST_F(ColourOperations, ExchangeUsesTheColourOfTheMarkingMoment) {
  set_entry(3, {1, 2, 3});
  press_at(3, 'X');
  // This colour is lost: entry 7 receives the marked {1, 2, 3}, not the nines.
  set_entry(3, {9, 9, 9});
  set_entry(7, {4, 5, 6});
  press_at(7, ENTER);
  EXPECT_EQ(entry(3), (Rgb{4, 5, 6}));
  EXPECT_EQ(entry(7), (Rgb{1, 2, 3}));
  EXPECT_EQ(dac_entry(3), (Rgb{4, 5, 6}));
  EXPECT_EQ(dac_entry(7), (Rgb{1, 2, 3}));
  EXPECT_EQ(Editor.MarkMode, MARK_NONE);
  EXPECT_EQ(Session.CurrentIndex, 7);
  // Entry 7 now holds red 1, so the session lags behind WorkPalette until the components are
  // loaded again, as press_at does before each key.
  EXPECT_EQ(Session.CurrentRed, 4) << "Enter puts back the components it started with";
}

TEST_F(ColourOperations, CopyAndAPendingMarkThatSurvivesOtherKeys) {
  set_entry(3, {1, 2, 3});
  press_at(3, 'c');
  // Changes the later target, entry 200, which the copy must then overwrite completely.
  press_at(200, 'R');
  press_at(9, PGUP);
  press_at(200, ENTER);
  EXPECT_EQ(entry(200), (Rgb{1, 2, 3}));
  EXPECT_EQ(Editor.MarkMode, MARK_NONE);
  const Palette6 after = Shared.WorkPalette;
  press_at(100, ENTER); // no mark pending: nothing
  EXPECT_EQ(Shared.WorkPalette, after);
}

TEST_F(ColourOperations, ANewMarkReplacesThePendingOne) {
  set_entry(1, {10, 10, 10});
  set_entry(2, {20, 20, 20});
  press_at(1, 'S');
  press_at(2, 'C');
  press_at(50, ENTER);
  EXPECT_EQ(entry(50), (Rgb{20, 20, 20}));
  // A spread from entry 1 to entry 50 would have left 5 here: 10 + floor(-10 * 24 / 49).
  EXPECT_EQ(entry(25), (Rgb{0, 0, 0})) << "no spread happened";
}

TEST_F(ColourOperations, PcxLevelsOfTheWorkPaletteLeaveItSixBit) {
  set_entry(0, {0, 1, 63});
  set_entry(255, {32, 2, 100});
  const Palette6 before = Shared.WorkPalette;
  const Palette8 levels = to_pcx_8bit(Shared.WorkPalette);
  const auto level = [&](int i) {
    return Rgb{levels[3 * i], levels[3 * i + 1], levels[3 * i + 2]};
  };
  // The expected levels fit 4 * v + 3 with two exceptions: 0 stays 0, and 100, above the six-bit
  // range, stops at 255. So 1 gives 7 and 32 gives 131.
  EXPECT_EQ(level(0), (Rgb{0, 7, 255}));
  EXPECT_EQ(level(255), (Rgb{131, 11, 255}));
  EXPECT_EQ(level(128), (Rgb{0, 0, 0}));
  EXPECT_EQ(Shared.WorkPalette, before);
}

} // namespace
