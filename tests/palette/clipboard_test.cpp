// The colours a clipboard text gives the editor's paste, and the texts it refuses.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "palette/private/edit_history.h"

namespace {

// Runs colour_from_text over a table of texts: a '#' with exactly six hex digits, or three
// blank-separated numbers up to 255, gives 8-bit levels, and what follows a tab on the line is
// ignored.
TEST(ClipboardColour, TheTextsTakenAndTheOnesRefused) {
  using Levels = std::array<uint8_t, 3>;
  struct Case {
    const char *Text;
    // Empty means the text is refused, which keeps a refusal distinct from black, {0, 0, 0}.
    std::optional<Levels> Colour;
  };
  const Case cases[] = {
      {"#FF8000", Levels{255, 128, 0}},
      {"#ff80a0", Levels{255, 128, 160}},
      {"  #FF8000\r\n", Levels{255, 128, 0}},
      {"#FF8000\tGrass dark", Levels{255, 128, 0}},
      {"255 0 64", Levels{255, 0, 64}},
      {" 12  34   56\tname", Levels{12, 34, 56}}, // a GIMP palette line
      {"", std::nullopt},
      {"#FF80", std::nullopt},
      {"#FF80001", std::nullopt},
      {"#GG8000", std::nullopt},
      {"FF8000", std::nullopt},
      {"256 0 0", std::nullopt},
      {"1 2", std::nullopt},
      {"1 2 3 4", std::nullopt},
      {"-1 2 3", std::nullopt},
      {"1,2,3", std::nullopt},
      {"#FF8000\n#000000", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(tessera::colour_from_text(c.Text), c.Colour) << c.Text;
}

} // namespace
