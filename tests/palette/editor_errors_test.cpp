// A command that meets a file or device error does not end the program: the editor loop runs
// in-process with a key script, the failing command's message must stand on the description row
// while the editor waits for a key, with the editor screen and WorkPalette as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/program_state.h"
#include "common/memory_image.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"

using namespace tessera;

namespace palette_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using screen_reader::Rgb;

struct ErrorCase {
  const char *What;
  std::function<void(const e2e::TempDir &, EditorSession &)> Setup;
  const char *Keys;
  const char *Message;
};

TEST(EditorErrors, AFailedCommandShowsItsMessageAndKeepsScreenAndPalette) {
  const ErrorCase cases[] = {
      {"printer that cannot be written",
       [](const e2e::TempDir &d, EditorSession &) {
         setenv("TESSERA_PRINTER", (d.Path / "missing" / "lpt.prn").c_str(), 1);
       },
       "key f6\n", "Device timeout"},
      {"description file on a drive that is not there",
       [](const e2e::TempDir &, EditorSession &s) { s.DescriptionPath = "Q:\\TEST.CDT"; },
       "key ins\ntext x\nkey enter\n", "Path not found"},
      {"undo of that description, whose file cannot be written: nothing is undone",
       [](const e2e::TempDir &, EditorSession &s) { s.DescriptionPath = "Q:\\TEST.CDT"; },
       "key ins\ntext x\nkey enter\nkey esc\nkey ctrl-z\n", "Path not found"},
      {"file picker in a directory removed meanwhile, while the text screen shows",
       [](const e2e::TempDir &d, EditorSession &) {
         fs::create_directory(d.Path / "GONE");
         dos::set_current_host_folder(d.Path / "GONE");
         fs::remove(d.Path / "GONE");
       },
       "key f3\n", "Path not found"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempDir dir;
    test_kit::boot({.Script = std::string("text R\n") + c.Keys,
                    .Drives = {{'C', dir.Path}},
                    .Program = test_kit::tessera_state()});
    EditorSession session{"C:\\TEST.PRC", "C:\\TEST.CDT"};
    for (int k = 0; k < 768; ++k)
      Shared.WorkPalette[k] = static_cast<uint8_t>(k % 61);
    c.Setup(dir, session);
    dos::set_mode(dos::Mode::Vga256);
    apply_work_palette();
    draw_swatches();
    Colours.ColourDescriptions[0] = "first colour";

    // The script ends while the editor waits for the key that dismisses the message.
    EXPECT_THROW(editor_command_loop(session), dos::ScriptEnded);
    unsetenv("TESSERA_PRINTER");
    const screen_reader::Graphics s = screen_reader::graphics_now();
    EXPECT_EQ(s.text(25, 1, 20),
              std::string(c.Message).append(20 - std::string(c.Message).size(), ' '));
    EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
    EXPECT_FALSE(fs::exists(dir.Path / "TVRAKV.VID"));
    EXPECT_EQ(s.pixel(7 * 5 + 3, 7 * 2 + 3), 16 * 2 + 5) << "swatches still shown";
    EXPECT_EQ(s.text(8, 20, 17), "Press F1 for help");
    Bytes expected(768);
    for (int k = 0; k < 768; ++k)
      expected[k] = static_cast<uint8_t>(k % 61);
    expected[0] = 1; // the R before the failing command
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Shared.WorkPalette.begin()));
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(s.dac(i), (Rgb{expected[3 * i], expected[3 * i + 1], expected[3 * i + 2]}));
  }
}

TEST(EditorErrors, APaletteFileTooShortIsReportedAndTheEditorReturnsToTheMenu) {
  e2e::TempDir dir;
  e2e::write_file(dir.Path / "SHORT.PRC", Bytes(767, 4));
  test_kit::boot(
      {.Script = "text z\n", .Drives = {{'C', dir.Path}}, .Program = test_kit::tessera_state()});
  // Returns after the key that dismisses the message.
  run_palette_editor("C:\\SHORT.PRC", "C:\\SHORT.CDT");
  EXPECT_EQ(screen_reader::graphics_now().text(25, 1, 17), "Bad record number");
  EXPECT_EQ(e2e::read_file(dir.Path / "SHORT.PRC"), Bytes(767, 4));
}

// An error that comes while a save is half done (here: a second file that cannot be opened)
// reaches the editor's recovery with the save's file still open. The user's file stays as it was,
// and no temporary is left, for each way the editor writes: a text file replaced (descriptions),
// a binary file replaced (the palette chart), and bytes put in place (the palette tail).
TEST(EditorErrors, AnErrorDuringASaveLeavesTheUsersFileAsItWas) {
  struct SaveCase {
    const char *What;
    const char *File;
    std::function<void(const char *)> Begin; // opens the file and writes part of the new bytes
  };
  const SaveCase cases[] = {
      {"descriptions", "TEST.CDT",
       [](const char *path) {
         dos::open_output(1, path);
         dos::write_text(1, "half of the descriptions");
       }},
      {"palette chart", "VRAKPAL.PCX",
       [](const char *path) {
         dos::open_binary_replace(1, path);
         dos::put_bytes(1, Bytes(2000, 7).data(), 2000);
       }},
      {"palette tail", "TEST.PRC",
       [](const char *path) {
         const int f = dos::open_existing(path);
         dos::seek(f, 1);
         dos::put_bytes(f, Bytes(768, 9).data(), 768);
       }},
  };
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.What);
    e2e::TempDir dir;
    const Bytes users(1000, 3);
    e2e::write_file(dir.Path / c.File, users);
    test_kit::boot(
        {.Script = "", .Drives = {{'C', dir.Path}}, .Program = test_kit::tessera_state()});
    dos::set_mode(dos::Mode::Vga256);
    const EditorSession session{"C:\\TEST.PRC", "C:\\TEST.CDT"};
    const std::string path = std::string("C:\\") + c.File;
    try {
      c.Begin(path.c_str());
      dos::open_input(2, "Q:\\ELSE.TXT");
      ADD_FAILURE() << "the injected error did not come";
    } catch (const dos::DosError &) {
      recover_from_error(session, Shared.WorkPalette);
    }
    EXPECT_FALSE(dos::is_open(1));
    EXPECT_EQ(e2e::read_file(dir.Path / c.File), users);
    for (const auto &entry : fs::directory_iterator(dir.Path))
      EXPECT_NE(entry.path().filename().string().rfind(".tessera-", 0), 0u) << entry.path();
  }
}

} // namespace
} // namespace palette_test
