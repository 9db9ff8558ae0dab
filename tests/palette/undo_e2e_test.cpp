// Undo, redo and the clipboard in the editor end to end: every kind of change undone and redone
// against screen dumps (the screen and the DAC) taken before and after it, redo dropped by a new
// change, the title's unsaved mark, and colours and code page 437 text through the clipboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/editor_fixture.h"

namespace palette_test {
namespace {

std::size_t count_of(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

std::string original_descriptions() {
  std::string cdt;
  for (int i = 0; i < 256; ++i)
    cdt += description_of(i) + "\r\n";
  return cdt;
}

// 6-bit to 8-bit levels as the program widens them.
int level(int c) {
  return c == 0 ? 0 : 4 * c + 3;
}

std::string text_of(const Bytes &b) {
  return {b.begin(), b.end()};
}

TEST(EditorUndo, EachKindOfChangeIsOneStepBackAndForth) {
  struct Case {
    const char *What;
    std::string Setup;  // keys before the change, which change nothing
    std::string Change; // the keys of one change
  };
  const Case cases[] = {
      {"a colour key", "", "key pgup\n"},
      {"the user shift", "key right\n", "text U\n"},
      {"a spread", "key right 5\nkey G 5\nkey left 5\ntext S\nkey right 5\n", "key enter\n"},
      {"an exchange", "text X\nkey down 2\n", "key enter\n"},
      {"a copy", "text C\nkey right 3\n", "key enter\n"},
      {"a palette file loaded with L", "", "text L\nkey down 3\nkey enter\n"},
      {"F7 back to the file's palette", "text R\nkey right\ntext G\n", "key f7\n"},
      {"a description edited", "key right 2\n", "key ins\ntext Neu\nkey enter\n"},
      {"a colour pasted", "clipboard #FF8000\nkey down\n", "key ctrl-v\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Workspace ws;
    Bytes other(32, 0);
    for (int k = 0; k < 768; ++k)
      other.push_back(static_cast<uint8_t>((k * 7 + 3) % 64));
    e2e::write_file(ws.Dir.Path / "V.PRC", other);
    auto r = ws.run(open_editor() + c.Setup + "dump before.bin\n" + c.Change +
                    "dump after.bin\nkey ctrl-z\ndump undone.bin\nkey ctrl-y\ndump redone.bin\n" +
                    "key ctrl-z\n" + close_editor("N") + leave_menu);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const Bytes before = ws.file("before.bin"), after = ws.file("after.bin");
    ASSERT_EQ(before.size(), 64000u + 768u);
    EXPECT_NE(before, after) << "the change changed nothing";
    EXPECT_EQ(ws.file("undone.bin"), before);
    EXPECT_EQ(ws.file("redone.bin"), after);
    EXPECT_EQ(r.Trace.find("beep"), std::string::npos) << r.Trace;
    // Undone last: the description file is as it was, and the palette file never changed.
    EXPECT_EQ(text_of(ws.file("TEST.CDT")), original_descriptions());
    EXPECT_EQ(ws.palette_in_file(), original_palette());
  }
}

TEST(EditorUndo, ANewChangeDropsRedoAndUndoStopsAtTheStart) {
  Workspace ws;
  auto r = ws.run(open_editor() + "key right\ndump start.bin\n" +
                  "text R\ntext G\nkey ctrl-z\ntext B\nkey ctrl-y\ndump changed.bin\n" +
                  "key ctrl-z 3\ndump back.bin\n" + close_editor("N") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Bytes changed = ws.file("changed.bin");
  const Rgb was = rgb_of(original_palette(), 1);
  // R and B stay, G was undone and its redo dropped by B: Ctrl+Y found nothing.
  EXPECT_EQ(rgb_of(Bytes(changed.end() - 768, changed.end()), 1),
            (Rgb{was[0] + 1, was[1], was[2] + 1}));
  EXPECT_EQ(ws.file("back.bin"), ws.file("start.bin"));
  EXPECT_EQ(count_of(r.Trace, "beep"), 2u) << r.Trace; // the redo, and the third undo
}

TEST(EditorUndo, TheTitleMarksUnsavedChangesUntilUndoneToTheFile) {
  Workspace ws;
  auto r = ws.run(open_editor() + "text R\ntext R\nkey ctrl-z\nkey ctrl-z\nkey ctrl-y\n" +
                  close_editor("Y") + leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::string titles;
  for (std::size_t at = r.Trace.find("title"); at != std::string::npos;
       at = r.Trace.find("title", at + 1))
    titles += r.Trace.substr(at, r.Trace.find('\n', at) - at) + "|";
  EXPECT_EQ(titles, "title TEST.PRC|title TEST.PRC *|title TEST.PRC|title TEST.PRC *|title|");
  Bytes saved = original_palette();
  saved[0] = static_cast<uint8_t>(saved[0] + 1);
  EXPECT_EQ(ws.palette_in_file(), saved);
}

TEST(EditorClipboard, CopiesTheColourWithItsTextAndPastesWhatItTakes) {
  Workspace ws;
  Bytes expected = original_palette();
  // Entry 0 has its description ("colour 0") typed over with letters of the code page and one
  // it lacks (the euro sign is refused with a beep); it is copied, entry 1 gets it pasted, entry 2
  // gets a colour in decimals, entry 3 a text that is no colour.
  auto r = ws.run(open_editor() + "key ins\ntext Grüße €é\nkey enter\nkey ctrl-c\n" +
                  "key right\nkey ctrl-v\n" + "key right\nclipboard  255 0 64\nkey ctrl-v\n" +
                  "key right\nclipboard #12345\nkey ctrl-v\ndump end.bin\n" + close_editor("Y") +
                  leave_menu);
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Rgb first = rgb_of(expected, 0);
  char copied[64];
  std::snprintf(copied, sizeof copied, "clipboard #%02X%02X%02X\tGrüße é0\n", level(first[0]),
                level(first[1]), level(first[2]));
  EXPECT_NE(r.Trace.find(copied), std::string::npos) << r.Trace;
  EXPECT_EQ(count_of(r.Trace, "beep"), 2u) << r.Trace; // the euro sign, the bad paste
  set_rgb(expected, 1, first);
  set_rgb(expected, 2, {63, 0, 16});
  EXPECT_EQ(ws.palette_in_file(), expected);
  const std::string cdt = text_of(ws.file("TEST.CDT"));
  EXPECT_EQ(cdt.substr(0, cdt.find("\r\n")), "Gr\x81\xE1"
                                             "e \x82"
                                             "0");
}

} // namespace
} // namespace palette_test
