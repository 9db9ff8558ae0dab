// The terrain conversions run in-process on a headless machine, where the screen and the DAC
// they leave can be looked at: what the user sees while a hole or the land plot is written, the
// palettes, the prompts and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_state.h"
#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "terrain/terrain.h"
#include "tests/support/e2e.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/terrain/fixtures.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;
using pcx_fixture::indexed_picture;

// A fresh machine whose drive C: is a temporary folder, current and the home directory.
struct Machine {
  explicit Machine(const std::string &script) {
    dos::reset_machine(script);
    reset_program_state();
    dos::map_drive('C', Dir.Path);
    dos::set_current_host_folder(Dir.Path);
    Shared.HomeDir = "C:";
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
  convert_holes();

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
  convert_holes();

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
  convert_holes();
  EXPECT_EQ(Terrain.ElevationFactor, 8.0f);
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
    convert_holes();
    std::string text = screen_reader::graphics_now().all_text();
    std::string expected = short_template ? "C:\\HOLE.PRE is shorter than 783 bytes. Press ENTER ? "
                                          : "C:\\HOLE.PRE does not exist. Press ENTER ? ";
    EXPECT_EQ(text.substr(40, expected.size()), expected) << short_template;
    EXPECT_EQ(text.find("elevation"), std::string::npos);
    std::vector<std::string> files = {"H1.pcx"};
    if (short_template)
      files.push_back("hole.pre");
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
  convert_land_plot();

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
    convert_land_plot();
    std::string text = screen_reader::graphics_now().all_text();
    EXPECT_EQ(text.substr(0, std::string(c.Message).size()), c.Message);
    EXPECT_FALSE(fs::exists(m.at("landplot.ldm"))) << c.Message;
  }
}

} // namespace

// A full disk ends the conversion with "Disk full" and leaves the files as they were: no scratch
// file, no half-written terrain file in place of the older one.
TEST(FullDisk, EveryFileStaysAsItWas) {
  const struct {
    const char *Name;
    bool Holes;
    std::size_t Limit;
  } cases[] = {
      {"land plot, while staging", false, 20000},
      {"land plot, while writing", false, 29500},
      {"hole", true, 30000},
  };
  for (const auto &c : cases) {
    Machine m("line 1\n");
    const std::string older_name = c.Holes ? "H1.H1" : "landplot.ldm";
    e2e::write_file(m.at(older_name), {1, 2, 3});
    if (c.Holes) {
      e2e::write_file(m.at("hole.pre"), fixtures::template_bytes(HOLE_TEMPLATE_BYTES));
      pcx_fixture::write_pcx(m.at("H1.pcx"), indexed_picture(240, 80, hole_pixel));
    } else {
      e2e::write_file(m.at("landplot.pre"), fixtures::template_bytes(LAND_PLOT_TEMPLATE_BYTES));
      pcx_fixture::write_pcx(m.at("landplot.pcx"), indexed_picture(240, 120, hole_pixel));
    }
    std::vector<std::string> before = fixtures::file_names(m.Dir.Path);
    std::string error;
    {
      fixtures::FileSizeLimit full(c.Limit);
      try {
        c.Holes ? convert_holes() : convert_land_plot();
      } catch (const dos::DosError &e) {
        error = e.what();
      }
    }
    EXPECT_EQ(error, "Disk full") << c.Name;
    EXPECT_EQ(e2e::read_file(m.at(older_name)), (std::vector<uint8_t>{1, 2, 3})) << c.Name;
    EXPECT_EQ(fixtures::file_names(m.Dir.Path), before) << c.Name;
  }
}
