// The terrain conversions run in-process on a headless machine, where the screen and the DAC
// they leave can be looked at: what the user sees while a hole or the land plot is written, the
// palettes, the prompts and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/program_state.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "terrain/private/terrain_internal.h"
#include "terrain/terrain.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_reader.h"
#include "tests/support/terrain_fixture.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;
using pcx_fixture::indexed_picture;

// A fresh machine whose drive C: is a temporary folder, current and the home directory.
struct Machine {
  explicit Machine(const std::string &script) {
    test_kit::boot(
        {.Script = script, .Drives = {{'C', Dir.Path}}, .Program = test_kit::tessera_state()});
  }
  ~Machine() { dos::reset_machine(); }
  // Lets the script carry out what follows the last key read (a snap or a dump).
  void finish_script() {
    try {
      for (int i = 0; i < 4; ++i)
        dos::inkey();
    } catch (const dos::ScriptEnded &) {
    }
  }
  fs::path at(const std::string &name) const { return Dir.Path / name; }
  e2e::TempDir Dir;
};

std::array<uint8_t, 768> six_bit(std::array<uint8_t, 768> p) {
  for (auto &c : p)
    c = static_cast<uint8_t>(c / 4);
  return p;
}

std::array<uint8_t, 768> dac_now() {
  std::array<uint8_t, 768> d{};
  std::copy(dos::dac().begin(), dos::dac().end(), d.begin());
  return d;
}

uint8_t hole_pixel(int x, int y) {
  return static_cast<uint8_t>(32 * (x / 30) + (y * 31) / 79);
}

// Where a test leaves a picture of the screen to look at; a copy from an earlier run is removed
// first, so that a check on the file sees this run's.
std::string snap_path(const std::string &name) {
  fs::path path = fs::path(BUILD_DIR) / "tests" / "terrain" / name;
  fs::remove(path);
  return path.string();
}

TEST(HolesOnScreen, TheLastHoleStaysShownWithItsPalette) {
  const std::string snap = snap_path("hole_shown.png");
  Machine m("line 1\nsnap " + snap + "\n");
  e2e::write_file(m.at("hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  pcx_fixture::write_pcx(m.at("H18.pcx"), indexed_picture(240, 80, hole_pixel));
  const Outcome outcome = convert_holes();
  EXPECT_EQ(outcome.Kind, OutcomeKind::Written);
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"H18.H18"});
  EXPECT_TRUE(outcome.Messages.empty());

  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
  EXPECT_EQ(dac_now(), six_bit(pcx_fixture::sample_palette()));
  const uint8_t *screen = dos::screen_memory();
  int wrong = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (y < 80 && x < 240)
        wrong += screen[320 * y + x] != hole_pixel(x, y);
      else if (y < 152 || y >= 160)
        outside += screen[320 * y + x] != 0;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(screen_reader::graphics_now().all_text().substr(19 * 40, 40),
            "Working on hole # 18                    ");
  EXPECT_EQ(fs::file_size(m.at("H18.H18")), 39505u);
  m.finish_script();
  EXPECT_TRUE(fs::exists(snap));
}

TEST(HolesOnScreen, ASkippedPictureLeavesItsPaletteAndNoPicture) {
  Machine m("line 1\n");
  e2e::write_file(m.at("hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  pcx_fixture::write_pcx(m.at("H17.pcx"), indexed_picture(240, 80, hole_pixel));
  pcx_fixture::PcxPicture odd = indexed_picture(239, 80, hole_pixel);
  std::array<uint8_t, 768> reversed{};
  for (int i = 0; i < 768; ++i)
    reversed[i] = static_cast<uint8_t>(255 - i % 256);
  odd.Palette = reversed;
  pcx_fixture::write_pcx(m.at("H18.pcx"), odd);
  const Outcome outcome = convert_holes();
  EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"H17.H17"});
  EXPECT_EQ(outcome.Messages, std::vector<std::string>{"H18.pcx must be 240x80."});

  EXPECT_EQ(dac_now(), six_bit(reversed));
  EXPECT_TRUE(fs::exists(m.at("H17.H17")));
  EXPECT_FALSE(fs::exists(m.at("H18.H18")));
  const uint8_t *screen = dos::screen_memory();
  int shown = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 240; ++x)
      shown += screen[320 * y + x] != 0;
  EXPECT_EQ(shown, 0);
}

TEST(HolesOnScreen, FactorPromptRefusesAReplyWithAComma) {
  fs::path dump = snap_path("factor_prompt.bin");
  Machine m("line 1,2\ndump " + dump.string() + "\nline 8\n");
  e2e::write_file(m.at("hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  pcx_fixture::write_pcx(m.at("H1.pcx"), indexed_picture(240, 80, hole_pixel));
  EXPECT_EQ(convert_holes().Files, std::vector<std::string>{"H1.H1"});
  // The second reply is the factor: the elevation section is that of factor 8.
  const std::vector<uint8_t> hole = e2e::read_file(m.at("H1.H1"));
  ASSERT_EQ(hole.size(), static_cast<std::size_t>(HOLE_FILE_BYTES));
  int wrong = 0;
  for (int i = 0; i < 240 * 80; ++i)
    wrong += hole[20143 + 121 * (i / 120) + 1 + i % 120] !=
             hole_elevation(hole_pixel(i % 240, i / 240), 8.0f);
  EXPECT_EQ(wrong, 0);
  std::vector<uint8_t> screen = e2e::read_file(dump);
  ASSERT_EQ(screen.size(), 64000u + 768u);
  std::string text = screen_reader::Graphics(screen).all_text();
  EXPECT_EQ(text.substr(40, 120), "Enter an elevation factor ? 1,2         "
                                  "Redo from start                         "
                                  "Enter an elevation factor ?             ");
}

TEST(HolesOnScreen, AMissingTemplateIsRefusedBeforeTheFactorPrompt) {
  for (bool short_template : {false, true}) {
    Machine m("line\n");
    if (short_template)
      e2e::write_file(m.at("hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES - 1));
    pcx_fixture::write_pcx(m.at("H1.pcx"), indexed_picture(240, 80, hole_pixel));
    const Outcome outcome = convert_holes();
    std::string text = screen_reader::graphics_now().all_text();
    std::string refusal =
        short_template ? "C:\\HOLE.PRE is shorter than 783 bytes." : "C:\\HOLE.PRE does not exist.";
    std::string expected = refusal + " Press ENTER ? ";
    EXPECT_EQ(text.substr(40, expected.size()), expected) << short_template;
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{refusal});
    EXPECT_TRUE(outcome.Files.empty());
    EXPECT_EQ(text.find("elevation"), std::string::npos);
    std::vector<std::string> files = {"H1.pcx"};
    if (short_template)
      files.emplace_back("hole.pre");
    EXPECT_EQ(fixtures::file_names(m.Dir.Path), files);
  }
}

uint8_t land_pixel(int x, int y) {
  return static_cast<uint8_t>((x + 2 * y) % 256);
}

TEST(LandPlotOnScreen, ThePictureAndTheWritingLineStay) {
  Machine m("snap " + snap_path("land_plot_shown.png") + "\n");
  e2e::write_file(m.at("landplot.pre"), fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  pcx_fixture::write_pcx(m.at("landplot.pcx"), indexed_picture(240, 120, land_pixel));
  const Outcome outcome = convert_land_plot();
  EXPECT_EQ(outcome.Kind, OutcomeKind::Written);
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"landplot.ldm"});
  EXPECT_TRUE(outcome.Messages.empty());

  EXPECT_EQ(dac_now(), six_bit(pcx_fixture::sample_palette()));
  const uint8_t *screen = dos::screen_memory();
  int wrong = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 240; ++x)
      wrong += screen[320 * y + x] != land_pixel(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(screen_reader::graphics_now().all_text().substr(16 * 40, 40),
            " Writing LANDPLOT.LDM                   ");
  EXPECT_EQ(fs::file_size(m.at("landplot.ldm")), 30323u);
  m.finish_script();
}

TEST(LandPlotOnScreen, RefusalsShowTheirMessage) {
  const struct {
    int Width, Height; // 0: no picture
    int TemplateBytes;
    const char *Message;
  } cases[] = {
      {0, 0, 835, "LANDPLOT.PCX does not exist. Press ENTER ? "},
      {241, 120, 835, "LANDPLOT.PCX must be 240x120. Press ENTER ? "},
      {240, 120, 0, "LANDPLOT.PRE does not exist. Press ENTER ? "},
      {240, 120, 834, "LANDPLOT.PRE is shorter than 835 bytes. Press ENTER ? "},
  };
  for (const auto &c : cases) {
    Machine m("line\n");
    if (c.TemplateBytes > 0)
      e2e::write_file(m.at("landplot.pre"), fixtures::template_bytes(c.TemplateBytes));
    if (c.Width > 0)
      pcx_fixture::write_pcx(m.at("landplot.pcx"), indexed_picture(c.Width, c.Height, land_pixel));
    const Outcome outcome = convert_land_plot();
    std::string text = screen_reader::graphics_now().all_text();
    EXPECT_EQ(text.substr(0, std::string(c.Message).size()), c.Message);
    EXPECT_FALSE(fs::exists(m.at("landplot.ldm"))) << c.Message;
    // The refusal is the message without its key wait.
    const std::string shown(c.Message);
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
    EXPECT_EQ(outcome.Messages,
              std::vector<std::string>{shown.substr(0, shown.find(" Press ENTER"))});
    EXPECT_TRUE(outcome.Files.empty());
  }
}

} // namespace

// A file that cannot be written (a full disk, a read-only folder, a folder of its name) leaves
// every file as it was: no scratch file, no half-written terrain file in place of the older one.
// From the menu the error is shown with the file's name and a key wait, and the conversion
// returns; called with its inputs it gives the same failure without the wait. After the first
// hole that fails, the next is not tried.
TEST(WriteFailures, EveryFileStaysAsItWas) {
  enum class Fault { FullDisk, ReadOnly, FolderInTheWay };
  const struct {
    Fault What;
    const char *Error;
  } faults[] = {
      {Fault::FullDisk, "Disk full"},
      {Fault::ReadOnly, "Permission denied"},
      {Fault::FolderInTheWay, "Path/File access error"},
  };
  std::string skipped;
  for (const auto &f : faults) {
    for (const bool holes : {false, true}) {
      for (const bool menu : {true, false}) {
        const std::string older_name = holes ? "H1.H1" : "landplot.ldm";
        SCOPED_TRACE(older_name + ", " + f.Error + (menu ? ", from the menu" : ", with inputs"));
        // From the menu: the factor, then the key that ends the message.
        Machine m(menu ? (holes ? "line 1\nkey x\n" : "key x\n") : "");
        if (f.What == Fault::FolderInTheWay) {
          fs::create_directory(m.at(older_name));
          e2e::write_file(m.at(older_name + "/keep"), {4, 5});
        } else {
          e2e::write_file(m.at(older_name), {1, 2, 3});
        }
        if (holes) {
          e2e::write_file(m.at("hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
          pcx_fixture::write_pcx(m.at("H1.pcx"), indexed_picture(240, 80, hole_pixel));
          pcx_fixture::write_pcx(m.at("H2.pcx"), indexed_picture(240, 80, hole_pixel));
        } else {
          e2e::write_file(m.at("landplot.pre"), fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
          pcx_fixture::write_pcx(m.at("landplot.pcx"), indexed_picture(240, 120, hole_pixel));
        }
        const std::vector<std::string> before = fixtures::file_names(m.Dir.Path);
        Outcome outcome;
        {
          std::optional<faults::FileSizeLimit> full;
          std::optional<faults::ReadOnlyFolder> read_only;
          if (f.What == Fault::FullDisk)
            full.emplace(20000);
          if (f.What == Fault::ReadOnly) {
            read_only.emplace(m.Dir.Path);
            if (!read_only->why_not().empty()) {
              skipped = read_only->why_not();
              continue;
            }
            // The drive keeps a handle of its folder: map it again so that the handle is taken
            // through the read-only mount, as for a folder that was read-only from the start.
            dos::map_drive('C', m.Dir.Path);
          }
          if (menu)
            outcome = holes ? convert_holes() : convert_land_plot();
          else
            outcome = holes ? convert_holes(1.0f, "", "C:\\hole.pre")
                            : convert_land_plot("", "landplot.pre");
        }
        EXPECT_EQ(outcome.Kind, OutcomeKind::Failed);
        EXPECT_EQ(outcome.Messages, std::vector<std::string>{std::string(f.Error) + ": " +
                                                             older_name + " was not written"});
        EXPECT_TRUE(outcome.Files.empty()) << "H2 is not tried after H1 failed";
        if (menu) {
          const screen_reader::Graphics shown = screen_reader::graphics_now();
          EXPECT_TRUE(shown.shows(21, 2, f.Error));
          EXPECT_TRUE(shown.shows(22, 2, shown_name(older_name) + " was not written"));
          EXPECT_TRUE(shown.shows(24, 2, "Press any key "));
          EXPECT_EQ(shown.dac(15), (screen_reader::Rgb{63, 63, 63})) << "default colours";
          EXPECT_THROW(dos::inkey(), dos::ScriptEnded) << "the key wait took the last key";
        }
        if (f.What == Fault::FolderInTheWay)
          EXPECT_EQ(e2e::read_file(m.at(older_name + "/keep")), (std::vector<uint8_t>{4, 5}));
        else
          EXPECT_EQ(e2e::read_file(m.at(older_name)), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(fixtures::file_names(m.Dir.Path), before);
      }
    }
  }
  if (!skipped.empty())
    GTEST_SKIP() << "read-only folder not tried: " << skipped;
}

// Called with their inputs, the conversions work on the folder and template given, without the
// factor prompt; what they wrote and refused is in their outcome.
TEST(Conversions, TakeTheirFolderAndTemplate) {
  Machine m(""); // no key to read: a prompt would end the script
  fs::create_directories(m.at("COURSE"));
  fs::create_directories(m.at("ART"));
  e2e::write_file(m.at("ART/hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
  e2e::write_file(m.at("ART/land.pre"), fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
  pcx_fixture::write_pcx(m.at("COURSE/H3.pcx"), indexed_picture(240, 80, hole_pixel));
  pcx_fixture::write_pcx(m.at("COURSE/H7.pcx"), indexed_picture(240, 80, hole_pixel));
  pcx_fixture::write_pcx(m.at("COURSE/H9.pcx"), indexed_picture(240, 81, hole_pixel));
  pcx_fixture::write_pcx(m.at("COURSE/landplot.pcx"), indexed_picture(240, 120, land_pixel));
  e2e::write_file(m.at("COURSE/H5.pcx"), {});

  Outcome holes = convert_holes(2.5f, "C:\\COURSE\\", "C:\\ART\\hole.pre");
  EXPECT_EQ(holes.Kind, OutcomeKind::Refused);
  EXPECT_EQ(holes.Files, (std::vector<std::string>{"C:\\COURSE\\H3.H3", "C:\\COURSE\\H7.H7"}));
  EXPECT_EQ(holes.Messages, std::vector<std::string>{"C:\\COURSE\\H9.pcx must be 240x80."});
  const std::vector<uint8_t> h3 = e2e::read_file(m.at("COURSE/H3.H3"));
  ASSERT_EQ(h3.size(), static_cast<std::size_t>(HOLE_FILE_BYTES));
  EXPECT_EQ(h3[20144], hole_elevation(hole_pixel(0, 0), 2.5f));

  const Outcome land = convert_land_plot("C:\\COURSE\\", "C:\\ART\\land.pre");
  EXPECT_EQ(land.Kind, OutcomeKind::Written);
  EXPECT_EQ(land.Files, std::vector<std::string>{"C:\\COURSE\\landplot.ldm"});
  EXPECT_EQ(fs::file_size(m.at("COURSE/landplot.ldm")), 30323u);

  EXPECT_EQ(fixtures::file_names(m.Dir.Path),
            (std::vector<std::string>{
                "ART/hole.pre", "ART/land.pre", "COURSE/H3.H3", "COURSE/H3.pcx", "COURSE/H7.H7",
                "COURSE/H7.pcx", "COURSE/H9.pcx", "COURSE/landplot.ldm", "COURSE/landplot.pcx"}))
      << "nothing in the current folder, the empty H5.pcx gone, no scratch file left";

  // A folder without hole pictures.
  const Outcome none = convert_holes(1.0f, "C:\\ART\\", "C:\\ART\\hole.pre");
  EXPECT_EQ(none.Kind, OutcomeKind::Refused);
  EXPECT_EQ(none.Messages,
            std::vector<std::string>{"No hole pictures C:\\ART\\H1.pcx to C:\\ART\\H18.pcx"});
  EXPECT_TRUE(none.Files.empty());
}
