// The outcomes of the editor's file commands, in-process on a fresh machine: what each says it
// wrote, refused or failed on, and what is then on the disk. The palette picture and the listing
// are also called with inputs of their own, as the command line calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/program_state.h"
#include "common/palette_file.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/program_state.h"

using namespace tessera;

namespace palette_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The colours come round again 64 entries on, since 64 entries of three components move k * 7 by
// 1344, which is 21 times 64. The first four components are then set by hand to values that the
// picture's rule treats differently: 0 stays 0, 1 becomes 7, 63 becomes 255, and 100 would become
// 403 and is held at 255. Entries 0 and 1 therefore do not match entries 64 and 65.
Palette6 test_palette() {
  Palette6 p{};
  for (int k = 0; k < 768; ++k)
    p[static_cast<std::size_t>(k)] = static_cast<uint8_t>((k * 7) % 64);
  p[0] = 0;
  p[1] = 1;
  p[2] = 63;
  p[3] = 100; // from a palette file: the level stops at 255
  return p;
}

// The bytes step by 11 and wrap at 256, so neighbours differ and a copy that starts one byte off
// shows. A longer template begins with the same bytes as a shorter one.
Bytes template_bytes(std::size_t size) {
  Bytes b(size);
  for (std::size_t k = 0; k < size; ++k)
    b[k] = static_cast<uint8_t>(k * 11 + 3);
  return b;
}

// The palette picture as it must be: the template's first 2529 bytes, then 0 for 0 and 4c + 3
// (at most 255) for every other component.
Bytes expected_chart(const Bytes &tpl, const Palette6 &palette) {
  // tpl must hold at least 2529 bytes, or the end iterator would lie outside it. The result has
  // 3297 bytes, 2529 and 3 times 256.
  Bytes b(tpl.begin(), tpl.begin() + 2529);
  for (uint8_t c : palette)
    b.push_back(static_cast<uint8_t>(c == 0 ? 0 : std::min(4 * c + 3, 255)));
  return b;
}

// One row of a table. The test boots a machine, runs Files on the host folder behind C:, then
// Command, and compares the Outcome with Kind, Written and Messages before Check looks at the
// folder. Written and Messages hold names as the program gives them, while Files and Check get
// host paths. The functions may capture the test's locals by reference, since the table does not
// outlive them.
struct OutcomeCase {
  const char *What;
  std::function<void(const fs::path &)> Files; // what lies on drive C: before
  std::function<Outcome()> Command;
  OutcomeKind Kind;
  std::vector<std::string> Written;
  std::vector<std::string> Messages;
  std::function<void(const fs::path &)> Check; // what lies on drive C: after
};

class FileOutcomes : public ::testing::Test {
protected:
  // The printer path is in the process environment, which outlasts a test, so it has to be taken
  // out here.
  void TearDown() override {
    unsetenv("TESSERA_PRINTER");
    dos::reset_machine();
  }
  // A fresh machine with drive C: on its own folder and HomeDir C:; `keys` for commands that
  // read keys.
  fs::path boot(const std::string &keys = "") {
    // Replaces the folder of the previous boot, so that the cases of a table do not meet each
    // other's files. A path returned by an earlier boot must not be used after this.
    Dir.emplace();
    test_kit::boot(
        {.Script = keys, .Drives = {{'C', Dir->Path}}, .Program = test_kit::tessera_state()});
    // Set again at each boot, with overwriting on, because one case points the variable into a
    // folder that does not exist.
    setenv("TESSERA_PRINTER", (Dir->Path / "printer.prn").c_str(), 1);
    return Dir->Path;
  }
  // All three parts are compared in full, so an extra message or a missing file name fails the
  // case as well.
  void expect(const OutcomeCase &c, const Outcome &o) {
    EXPECT_EQ(o.Kind, c.Kind);
    EXPECT_EQ(o.Files, c.Written);
    EXPECT_EQ(o.Messages, c.Messages);
  }
  std::optional<e2e::TempDir> Dir;
};

// The table covers three ends: Written when the picture is complete, Refused when the template is
// missing or too short, and Failed when the picture cannot be created. A refusal names the
// template without its folder, a failure gives the full path.
TEST_F(FileOutcomes, PaletteChartWritesOrRefusesOrFailsAndSaysWhich) {
  const Palette6 palette = test_palette();
  const Bytes tpl = template_bytes(2600);
  // Longer than the 3297 bytes of a picture, so a write that did not cut the file would leave 0xEE
  // bytes at its end.
  const Bytes older(5000, 0xEE);
  const auto nothing_new = [](const fs::path &d) { EXPECT_FALSE(fs::exists(d / "VRAKPAL.PCX")); };
  const OutcomeCase cases[] = {
      {"written over an older, longer picture",
       [&](const fs::path &d) {
         e2e::write_file(d / "VRAKPAL.PRE", tpl);
         e2e::write_file(d / "VRAKPAL.PCX", older);
       },
       [&] { return write_palette_chart(palette, "C:\\VRAKPAL.PRE", "C:\\VRAKPAL.PCX"); },
       OutcomeKind::Written,
       {"C:\\VRAKPAL.PCX"},
       {},
       [&](const fs::path &d) {
         EXPECT_EQ(e2e::read_file(d / "VRAKPAL.PCX"), expected_chart(tpl, palette));
         EXPECT_EQ(e2e::read_file(d / "VRAKPAL.PRE"), tpl);
       }},
      {"template and picture of the caller's choosing",
       [&](const fs::path &d) {
         fs::create_directory(d / "ART");
         // 2529 bytes are just enough; the case below with 2528 is refused.
         e2e::write_file(d / "ART" / "MINE.PRE", template_bytes(2529));
       },
       [&] { return write_palette_chart(palette, "C:\\ART\\MINE.PRE", "C:\\ART\\OUT.PCX"); },
       OutcomeKind::Written,
       {"C:\\ART\\OUT.PCX"},
       {},
       [&](const fs::path &d) {
         EXPECT_EQ(e2e::read_file(d / "ART" / "OUT.PCX"),
                   expected_chart(template_bytes(2529), palette));
       }},
      {"missing template",
       [](const fs::path &) {},
       [&] { return write_palette_chart(palette, "C:\\VRAKPAL.PRE", "C:\\VRAKPAL.PCX"); },
       OutcomeKind::Refused,
       {},
       {"VRAKPAL.PRE missing: nothing written"},
       [&](const fs::path &d) {
         nothing_new(d);
         EXPECT_FALSE(fs::exists(d / "VRAKPAL.PRE")) << "not created empty";
       }},
      {"missing template named by the caller",
       [](const fs::path &) {},
       [&] { return write_palette_chart(palette, "C:\\ART\\MINE.PRE", "C:\\VRAKPAL.PCX"); },
       OutcomeKind::Refused,
       {},
       {"MINE.PRE missing: nothing written"},
       nothing_new},
      {"template one byte short leaves an older picture alone",
       [&](const fs::path &d) {
         e2e::write_file(d / "VRAKPAL.PRE", template_bytes(2528));
         e2e::write_file(d / "VRAKPAL.PCX", older);
       },
       [&] { return write_palette_chart(palette, "C:\\VRAKPAL.PRE", "C:\\VRAKPAL.PCX"); },
       OutcomeKind::Refused,
       {},
       {"VRAKPAL.PRE too short: nothing written"},
       [&](const fs::path &d) { EXPECT_EQ(e2e::read_file(d / "VRAKPAL.PCX"), older); }},
      {"picture in a directory that is not there",
       [&](const fs::path &d) { e2e::write_file(d / "VRAKPAL.PRE", tpl); },
       [&] { return write_palette_chart(palette, "C:\\VRAKPAL.PRE", "C:\\NONE\\OUT.PCX"); },
       OutcomeKind::Failed,
       {},
       {"Path not found: C:\\NONE\\OUT.PCX"},
       [](const fs::path &d) { EXPECT_FALSE(fs::exists(d / "NONE")); }},
      {"the editor's K: the template and picture in HomeDir",
       [&](const fs::path &d) { e2e::write_file(d / "VRAKPAL.PRE", tpl); },
       [&] {
         // This command takes no arguments: the palette comes from the shared state and both files
         // lie in HomeDir, which is C: here. The palette is set after boot, since boot brings in a
         // program state of its own.
         Shared.WorkPalette = palette;
         Outcome o = save_palette_pcx();
         EXPECT_EQ(Shared.WorkPalette, palette) << "WorkPalette keeps its 6-bit values";
         return o;
       },
       OutcomeKind::Written,
       {"C:\\VRAKPAL.PCX"},
       {},
       [&](const fs::path &d) {
         EXPECT_EQ(e2e::read_file(d / "VRAKPAL.PCX"), expected_chart(tpl, palette));
       }},
  };
  // Each case needs its own boot because the names repeat: a VRAKPAL.PCX left by one case would
  // fail the checks that no picture was made.
  for (const OutcomeCase &c : cases) {
    SCOPED_TRACE(c.What);
    const fs::path d = boot();
    c.Files(d);
    expect(c, c.Command());
    c.Check(d);
  }
}

TEST_F(FileOutcomes, EditorFileCommandsSayWhatTheyWroteOrWhereTheyFailed) {
  const Palette6 palette = test_palette();
  const Bytes prc_head(300, 0x5A);
  const auto write_prc = [&](const fs::path &d) {
    Bytes prc = prc_head;
    // The file becomes 1068 bytes, 300 of head and a tail of 768 nines. The save has to replace
    // the tail and keep the head.
    prc.resize(300 + 768, 9);
    e2e::write_file(d / "TEST.PRC", prc);
  };
  // The cases capture this by reference, so a change made by one would carry over to the next.
  EditorSession session{"C:\\TEST.PRC", "C:\\TEST.CDT"};
  const OutcomeCase cases[] = {
      {"closing save over the palette tail",
       write_prc,
       [&] { return save_palette_file("C:\\TEST.PRC"); },
       OutcomeKind::Written,
       {"C:\\TEST.PRC"},
       {},
       [&](const fs::path &d) {
         // The components are expected as they are held, without the picture's 4c + 3; even the
         // 100 in entry 1 is written as 100.
         Bytes expected = prc_head;
         expected.insert(expected.end(), palette.begin(), palette.end());
         EXPECT_EQ(e2e::read_file(d / "TEST.PRC"), expected);
       }},
      {"closing save of a palette file removed meanwhile",
       [](const fs::path &) {},
       [&] { return save_palette_file("C:\\TEST.PRC"); },
       OutcomeKind::Failed,
       {},
       {"File not found: C:\\TEST.PRC"},
       [](const fs::path &d) { EXPECT_FALSE(fs::exists(d / "TEST.PRC")) << "not created"; }},
      {"listing on the printer",
       [](const fs::path &) {},
       [&] { return print_palette(session); },
       OutcomeKind::Written,
       {"LPT1:"},
       {},
       [&](const fs::path &d) {
         const Bytes printed = e2e::read_file(d / "printer.prn");
         const std::string text(printed.begin(), printed.end());
         // rfind with start 0 can match only at the very beginning, so this is a prefix test. The
         // stamp after the path is not compared.
         EXPECT_EQ(text.rfind("Palette for C:\\TEST.PRC ", 0), 0u) << text.substr(0, 40);
         // The last 17 characters are the 16 of entry 255 and the form feed that ends the page.
         EXPECT_EQ(text.substr(text.size() - 17), "=255 | 43 50 57|\x0C");
       }},
      {"printer that cannot be written",
       [](const fs::path &d) { setenv("TESSERA_PRINTER", (d / "missing" / "lpt.prn").c_str(), 1); },
       [&] { return print_palette(session); },
       OutcomeKind::Failed,
       {},
       {"Device timeout: LPT1:"},
       [](const fs::path &d) { EXPECT_FALSE(fs::exists(d / "missing")); }},
      {"description edited and the file rewritten",
       [](const fs::path &) {},
       [&] { return edit_description(session); },
       OutcomeKind::Written,
       {"C:\\TEST.CDT"},
       {},
       [](const fs::path &d) {
         // No description file existed before, yet 256 lines are expected: the typed text for the
         // first entry and 255 empty ones.
         std::string expected = "new\r\n";
         for (int i = 1; i < 256; ++i)
           expected += "\r\n";
         const Bytes written = e2e::read_file(d / "TEST.CDT");
         EXPECT_EQ(std::string(written.begin(), written.end()), expected);
       }},
      {"description file on a drive that is not there",
       [&](const fs::path &) { session.DescriptionPath = "Q:\\TEST.CDT"; },
       [&] { return edit_description(session); },
       OutcomeKind::Failed,
       {},
       {"Path not found: Q:\\TEST.CDT"},
       [](const fs::path &) {}},
  };
  for (const OutcomeCase &c : cases) {
    SCOPED_TRACE(c.What);
    const fs::path d = boot("text new\nkey enter\n");
    // Must come before Files, because the last case moves the path to drive Q: there.
    session.DescriptionPath = "C:\\TEST.CDT";
    Shared.WorkPalette = palette;
    c.Files(d);
    const Outcome o = c.Command();
    expect(c, o);
    if (o.Kind == OutcomeKind::Failed) {
      // A Failed case must list a message, or front would have nothing to return. The text before
      // the first colon is what failure_text has to give, so "Device timeout: LPT1:" becomes
      // "Device timeout".
      const std::string &message = c.Messages.front();
      EXPECT_EQ(failure_text(o), message.substr(0, message.find(':')))
          << "the editor shows the error alone";
    }
    c.Check(d);
  }
}

TEST(PaletteListing, LinesOfTheListingFromAnyPaletteAndStamp) {
  const Palette6 palette = test_palette();
  const std::vector<std::string> lines =
      palette_listing("C:\\ART\\HOLE1.PRC", palette, "03-04-2027 05:06:07");
  // A title, a heading, a rule, 51 rows of five for entries 0 to 254 and a last line for entry 255
  // make 55.
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_EQ(lines[0], "Palette for C:\\ART\\HOLE1.PRC 03-04-2027 05:06:07");
  // Five columns of 16 characters.
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(lines[1].substr(0, 16), "   #    r  g  b ");
  EXPECT_EQ(lines[2], std::string(80, '-'));
  // Components are printed as held: 100 appears as 100, not as the 36 that its low 6 bits give.
  EXPECT_EQ(lines[3].substr(0, 32), "   0 |  0  1 63|   1 |100 28 35|");
  for (std::size_t n = 3; n < 54; ++n)
    EXPECT_EQ(lines[n].size(), 80u) << n;
  // The palette repeats every 64 entries (but for entry 1): the repeats are marked.
  EXPECT_EQ(lines[53].substr(64), "=254 | 22 29 36|");
  // Entry 255 has the colour of entry 63, three times 64 entries earlier, and so gets the mark.
  EXPECT_EQ(lines[54], "=255 | 43 50 57|");
}

// Entries whose colour repeats an earlier entry's, as the screen shows it (the DAC keeps the low
// 6 bits of each value), have "=" where the index leaves its first column blank.
TEST(PaletteListing, RepeatedColoursAreMarked) {
  Palette6 palette{};
  // Red runs from 0 to 63 and green counts the blocks of 64, so no two entries agree: entry 10 is
  // (10, 0, 7) and entry 74 is (10, 1, 7). Marks can then come only from the entries changed
  // below.
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<std::size_t>(3 * i)] = static_cast<uint8_t>(i % 64);
    palette[static_cast<std::size_t>(3 * i + 1)] = static_cast<uint8_t>(i / 64);
    palette[static_cast<std::size_t>(3 * i + 2)] = 7;
  }
  const auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    palette[static_cast<std::size_t>(3 * i)] = r;
    palette[static_cast<std::size_t>(3 * i + 1)] = g;
    palette[static_cast<std::size_t>(3 * i + 2)] = b;
  };
  set(7, 3, 0, 7);    // the colour of entry 3
  set(9, 3, 0, 7);    // and again
  set(200, 74, 0, 7); // 74 shows as 10: the colour of entry 10
  const std::vector<std::string> lines = palette_listing("C:\\P.PRC", palette, "stamp");
  EXPECT_EQ(lines[3], "   0 |  0  0  7|   1 |  1  0  7|   2 |  2  0  7|   3 |  3  0  7|"
                      "   4 |  4  0  7|");
  // Entry 9 equals both 3 and 7 and still has a single mark.
  EXPECT_EQ(lines[4], "   5 |  5  0  7|   6 |  6  0  7|=  7 |  3  0  7|   8 |  8  0  7|"
                      "=  9 |  3  0  7|");
  EXPECT_EQ(lines[43].substr(0, 16), "=200 | 74  0  7|");
  int marks = 0;
  // The count covers the rows not compared above. Entry 3 has no mark, being the first with its
  // colour.
  for (std::size_t n = 3; n < lines.size(); ++n)
    marks += static_cast<int>(std::count(lines[n].begin(), lines[n].end(), '='));
  EXPECT_EQ(marks, 3);
}

} // namespace
} // namespace palette_test
