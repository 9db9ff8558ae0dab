// Line input at the cursor: echo, Backspace, and the question-mark and whole-number forms.
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "tests/support/screen_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One row of the text screen (1-based) without its trailing blanks.
std::string row_text(int row) {
  return screen_reader::text_now().trimmed_row(row);
}

// In the first case "abc" loses two letters to the counted Backspace and gains "Z", giving "aZ".
// In the third, Esc drops the whole "abc", so only "d" is left.
TEST(LineInput, EchoesAtTheCursorAndErases) {
  struct Case {
    const char *Script;
    const char *Reply;
    const char *Row; // row 3 afterwards
  } cases[] = {
      {"text abc\nkey backspace 2\ntext Z\nkey enter\n", "aZ", "    Name: aZ"},
      {"key backspace\ntext a\nkey enter\n", "a", "    Name: a"}, // nothing to erase
      {"text abc\nkey esc\ntext d\nkey enter\n", "d", "    Name: d"},
      {"key f1\nkey up\ntext q\nkey enter\n", "q", "    Name: q"}, // extended keys ignored
  };
  for (const Case &c : cases) {
    dos::reset_machine(c.Script);
    // Column 5 puts four blanks before the prompt; row_text trims only at the end of the row, so
    // the expected rows carry them.
    dos::locate(3, 5);
    EXPECT_EQ(dos::input_line("Name: "), c.Reply) << c.Script;
    EXPECT_EQ(row_text(3), c.Row) << c.Script;
    EXPECT_EQ(dos::cursor_row(), 4);
    EXPECT_EQ(dos::cursor_column(), 1);
  }
}

TEST(LineInput, PlainFormTakesTheWholeLine) {
  // One blank after "line" belongs to the script's syntax, so the reply keeps one leading blank,
  // its comma and its trailing blank.
  dos::reset_machine("line  a, b \n");
  EXPECT_EQ(dos::input_line(""), " a, b ");
}

TEST(InputQuestion, RefusesACommaWithRedoFromStart) {
  // The second reply is " 7 ": the caller gets it without its blanks, while row 3 shows the echo
  // as typed, with two blanks after the question mark.
  dos::reset_machine("line 1,2\nline  7 \n");
  EXPECT_EQ(dos::input_question("Factor "), "7");
  EXPECT_EQ(row_text(1), "Factor ? 1,2");
  EXPECT_EQ(row_text(2), "Redo from start");
  EXPECT_EQ(row_text(3), "Factor ?  7");
  EXPECT_EQ(dos::cursor_row(), 4);
}

TEST(InputInteger, TakesOnlyWholeNumbersInSixteenBits) {
  struct Case {
    const char *Reply;
    std::optional<int> Value; // nullopt: refused
  } cases[] = {
      {"", 0},
      {"-32768", -32768},
      {"32767", 32767},
      {" 42 ", 42},
      {"+7", 7},
      {"007", 7},
      {"-0", 0},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"3.5", std::nullopt},
      {"abc", std::nullopt},
      {"1e3", std::nullopt},
      {"4 2", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"-", std::nullopt},
      {"1,2", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case &c : cases) {
    // A refused reply is followed by a good one.
    dos::reset_machine(std::string("line ") + c.Reply + "\nline 5\n");
    int16_t got = dos::input_integer("Enter r value ");
    // None of the accepted values is 5, so a 5 here shows that the reply was refused and the
    // second line read.
    EXPECT_EQ(got, c.Value.value_or(5)) << c.Reply;
    EXPECT_EQ(row_text(2), c.Value ? "" : "Redo from start") << c.Reply;
  }
}

} // namespace
