// pictor in-process on a headless machine: its prompts, its refusals, and the picture it shows
// in each display mode with the palette it chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/common_state.h"
#include "common/pcx_reader.h"
#include "pictor/pictor.h"
#include "pictor/private/pictor_internal.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/e2e.h"
#include "tests/support/machine.h"
#include "tests/support/pcx_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/terrain_fixture.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;
using pcx_fixture::PcxPicture;

// The headless host, counting beeps.
class CountingHost final : public dos::Host {
public:
  explicit CountingHost(std::unique_ptr<dos::Host> inner) : Inner(std::move(inner)) {}
  void pump(bool idle) override { Inner->pump(idle); }
  void wait(double seconds) override { Inner->wait(seconds); }
  double seconds_since_midnight() override { return Inner->seconds_since_midnight(); }
  std::string date_string() override { return Inner->date_string(); }
  std::string time_string() override { return Inner->time_string(); }
  void beep() override { ++Beeps; }
  int Beeps = 0;

private:
  std::unique_ptr<dos::Host> Inner;
};

// A fresh machine whose drive C: is a temporary folder, and pictor's program-wide state (all of
// it in the program's base) cleared.
struct Machine {
  explicit Machine(const std::string &script) {
    test_kit::boot({.Drives = {{'C', Dir.Path}}, .Program = reset_common_state});
    auto counting = std::make_unique<CountingHost>(dos::make_headless_host(script));
    Host = counting.get();
    dos::set_host(std::move(counting));
  }
  ~Machine() { dos::reset_machine(); }
  fs::path at(const std::string &name) const { return Dir.Path / name; }
  // The screen's text rows, trailing blanks removed.
  std::vector<std::string> text_rows() const {
    const screen_reader::Text screen = screen_reader::text_now();
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r)
      rows.push_back(screen.trimmed_row(r));
    while (!rows.empty() && rows.back().empty())
      rows.pop_back();
    return rows;
  }
  CountingHost *Host = nullptr;
  e2e::TempDir Dir;
};

uint8_t pixel(int x, int y) {
  return static_cast<uint8_t>(x * 7 + y);
}

TEST(Pictor, PromptsThenTheTextScreenAfterwards) {
  fs::path dump = fs::path(BUILD_DIR) / "tests" / "pictor" / "prompts.bin";
  fs::remove(dump); // only this run's dump may pass
  Machine m("line P.PCX\ndump " + dump.string() + "\nline OUT\n");
  pcx_fixture::write_pcx(m.at("P.PCX"), pcx_fixture::indexed_picture(10, 10, pixel));
  const Outcome outcome = convert_pcx_to_qsp();
  EXPECT_EQ(outcome.Kind, OutcomeKind::Written);
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"OUT."});
  std::vector<uint8_t> text = e2e::read_file(dump);
  ASSERT_EQ(text.size(), 4000u);
  std::string screen = screen_reader::Text(text).all_text();
  EXPECT_EQ(screen.substr(0, 6 * 80),
            std::string(80, ' ') + "Remember to enter the .PCX extension" + std::string(44, ' ') +
                "from" + std::string(76, ' ') + "PCX filename: P.PCX" + std::string(61, ' ') +
                "to" + std::string(78, ' ') + "QSP filename: " + std::string(66, ' '));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Text80);
  EXPECT_TRUE(m.text_rows().empty());
  EXPECT_TRUE(fs::exists(m.at("OUT")));
  EXPECT_EQ(m.Host->Beeps, 0);
}

TEST(Pictor, RefusedPicturesLeaveTheirMessagesAndNoFile) {
  struct Case {
    const char *Name;
    PcxPicture Picture;
    const char *Reason;
  };
  PcxPicture four_bits = pcx_fixture::indexed_picture(8, 8, pixel);
  four_bits.BitsPerPixel = 4;
  PcxPicture no_width = pcx_fixture::indexed_picture(8, 8, pixel);
  no_width.Xmin = 5;
  no_width.Xmax = 4;
  PcxPicture upside_down = pcx_fixture::indexed_picture(8, 8, pixel);
  upside_down.Ymin = 9;
  const Case cases[] = {
      {"321x200", pcx_fixture::indexed_picture(321, 200, pixel), "320x200 is max size."},
      {"320x201", pcx_fixture::indexed_picture(320, 201, pixel), "320x200 is max size."},
      {"4 bits", four_bits, "Only pictures of 1, 2 or 8 bits per pixel can be shown."},
      {"width 0", no_width, "The picture has no pixels."},
      {"height -1", upside_down, "The picture has no pixels."},
  };
  for (const Case &c : cases) {
    Machine m("line IN.PCX\nline OUT.QSP\n");
    pcx_fixture::write_pcx(m.at("IN.PCX"), c.Picture);
    const Outcome outcome = convert_pcx_to_qsp();
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused) << c.Name;
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{std::string("IN.PCX: ") + c.Reason +
                                                         " Image was not processed."});
    EXPECT_TRUE(outcome.Files.empty());
    std::vector<std::string> rows = m.text_rows();
    ASSERT_EQ(rows.size(), 8u) << c.Name;
    EXPECT_EQ(rows[6], c.Reason) << c.Name;
    EXPECT_EQ(rows[7], "Image was not processed.") << c.Name;
    EXPECT_EQ(m.Host->Beeps, 1) << c.Name;
    EXPECT_EQ(dos::current_mode(), dos::Mode::Text80) << c.Name;
    EXPECT_EQ(fixtures::file_names(m.Dir.Path), std::vector<std::string>{"IN.PCX"}) << c.Name;
  }
}

std::array<uint8_t, 768> dac_now() {
  std::array<uint8_t, 768> d{};
  std::copy(dos::dac().begin(), dos::dac().end(), d.begin());
  return d;
}

std::array<uint8_t, 768> default_dac(dos::Mode mode) {
  dos::set_mode(mode);
  std::array<uint8_t, 768> d = dac_now();
  dos::set_mode(dos::Mode::Text80);
  return d;
}

// Opens the picture as convert_pcx_to_qsp does and shows it; gives the palette it then saves.
std::array<uint8_t, 768> show(const fs::path &file) {
  tessera::PcxPicture picture = read_pcx_header(file.filename().string());
  dos::seek(picture.File, 129);
  const std::array<uint8_t, 768> trailer = show_pcx_picture(picture);
  EXPECT_EQ(dos::free_file(), 1) << "every file closed";
  return trailer;
}

TEST(PictorDisplay, VersionFiveIn256ColoursLoadsThePaletteDividedByFour) {
  Machine m("");
  pcx_fixture::write_pcx(m.at("V5.PCX"), pcx_fixture::indexed_picture(100, 50, pixel));
  const std::array<uint8_t, 768> saved = show(m.at("V5.PCX"));
  std::array<uint8_t, 768> expected = pcx_fixture::sample_palette();
  for (auto &v : expected)
    v = static_cast<uint8_t>(v / 4);
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
  EXPECT_EQ(dac_now(), expected);
  EXPECT_EQ(saved, expected);
  int wrong = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      wrong += dos::read_pixel(x, y) != (x < 100 && y < 50 ? pixel(x, y) : 0);
  EXPECT_EQ(wrong, 0);
}

TEST(PictorDisplay, OtherVersionsAndModesShowTheDefaultPalette) {
  Machine m("");
  // Version 3, 8 bits: the Colormap palette stays as read, the DAC gets the mode's default.
  PcxPicture v3 = pcx_fixture::indexed_picture(16, 4, pixel, false);
  v3.Version = 3;
  for (int i = 0; i < 48; ++i)
    v3.Colormap[i] = static_cast<uint8_t>(200 + i);
  pcx_fixture::write_pcx(m.at("V3.PCX"), v3);
  std::array<uint8_t, 768> vga256 = default_dac(dos::Mode::Vga256);
  const std::array<uint8_t, 768> v3_saved = show(m.at("V3.PCX"));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga256);
  EXPECT_EQ(dac_now(), vga256);
  std::array<uint8_t, 768> as_read{};
  std::copy(v3.Colormap.begin(), v3.Colormap.end(), as_read.begin());
  EXPECT_EQ(v3_saved, as_read);
  EXPECT_EQ(dos::read_pixel(5, 3), pixel(5, 3));

  // Version 5 with a palette tail, but 1 bit a pixel: the tail is not loaded.
  PcxPicture mono = pcx_fixture::packed_picture(1, 1, 16, 2, 2, {0xF0, 0x0F, 0x81, 0x42});
  mono.Palette = pcx_fixture::sample_palette();
  pcx_fixture::write_pcx(m.at("MONO.PCX"), mono);
  std::array<uint8_t, 768> vga2 = default_dac(dos::Mode::Vga2);
  const std::array<uint8_t, 768> mono_saved = show(m.at("MONO.PCX"));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga2);
  EXPECT_EQ(dac_now(), vga2);
  EXPECT_EQ(mono_saved, pcx_fixture::sample_palette());
}

TEST(PictorDisplay, PlanarAndPackedPicturesInTheirModes) {
  Machine m("");
  // 1 bit, 1 plane: 640x480 with 2 colours.
  PcxPicture mono = pcx_fixture::packed_picture(1, 1, 16, 2, 2, {0xF0, 0x0F, 0x81, 0x42});
  mono.Version = 3;
  pcx_fixture::write_pcx(m.at("MONO.PCX"), mono);
  show(m.at("MONO.PCX"));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(dos::read_pixel(x, y), (mono.Lines[2 * y + x / 8] >> (7 - x % 8)) & 1)
          << x << "," << y;
  EXPECT_EQ(dos::read_pixel(16, 0), 0);

  // 1 bit, 4 planes: 640x480 with 16 colours; a pixel's bit in plane p is bit p of its colour.
  PcxPicture planes =
      pcx_fixture::packed_picture(1, 4, 8, 1, 1, {0b10000001, 0b01000001, 0b00100001, 0b00010001});
  planes.Version = 3;
  pcx_fixture::write_pcx(m.at("PLANES.PCX"), planes);
  show(m.at("PLANES.PCX"));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Vga16);
  const int colours[8] = {1, 2, 4, 8, 0, 0, 0, 15};
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(dos::read_pixel(x, 0), colours[x]) << x;

  // 2 bits: 320x200 with 4 colours, four pixels a byte from the high bits.
  PcxPicture packed = pcx_fixture::packed_picture(2, 1, 4, 1, 2, {0b00011011, 0});
  packed.Version = 3;
  pcx_fixture::write_pcx(m.at("CGA.PCX"), packed);
  show(m.at("CGA.PCX"));
  EXPECT_EQ(dos::current_mode(), dos::Mode::Cga4);
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(dos::read_pixel(x, 0), x) << x;
}

} // namespace

// A full disk while the image or its palette is written: the older QSP file as it was and no
// scratch file left. The program ends with "Disk full"; the conversion called with its names
// gives it as its failure.
TEST(Pictor, AFullDiskLeavesTheOlderFile) {
  for (std::size_t limit : {std::size_t{2000}, std::size_t{3500}}) { // image 3,207, whole 3,975
    for (const bool program : {true, false}) {
      Machine m("line IN.PCX\nline OUT.QSP\n");
      pcx_fixture::write_pcx(m.at("IN.PCX"), pcx_fixture::indexed_picture(320, 10, pixel));
      e2e::write_file(m.at("OUT.QSP"), {1, 2, 3});
      std::string error;
      Outcome outcome;
      {
        faults::FileSizeLimit full(limit);
        try {
          outcome = program ? convert_pcx_to_qsp() : convert_pcx_to_qsp("IN.PCX", "OUT.QSP");
        } catch (const dos::DosError &e) {
          error = e.what();
        }
      }
      if (program) {
        EXPECT_EQ(error, "Disk full") << limit;
      } else {
        EXPECT_EQ(error, "") << limit;
        EXPECT_EQ(outcome.Kind, OutcomeKind::Failed);
        EXPECT_EQ(outcome.Messages, std::vector<std::string>{"Disk full: OUT.QSP was not written"});
      }
      EXPECT_EQ(e2e::read_file(m.at("OUT.QSP")), (std::vector<uint8_t>{1, 2, 3})) << limit;
      EXPECT_EQ(fixtures::file_names(m.Dir.Path), (std::vector<std::string>{"IN.PCX", "OUT.QSP"}))
          << limit;
    }
  }
}

// Called with its names, the conversion reads no prompt and names the file it wrote as spelled.
TEST(Pictor, ConvertsTheNamesGiven) {
  Machine m(""); // no key to read
  pcx_fixture::write_pcx(m.at("IN.PCX"), pcx_fixture::indexed_picture(100, 50, pixel));
  const Outcome outcome = convert_pcx_to_qsp("IN.PCX", "PIC");
  EXPECT_EQ(outcome.Kind, OutcomeKind::Written);
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"PIC."});
  EXPECT_EQ(fs::file_size(m.at("PIC")), 16775u);
  EXPECT_EQ(dos::current_mode(), dos::Mode::Text80);

  // An empty name typed at the first prompt ends the program without a file.
  Machine empty("line\nline OUT.QSP\n");
  EXPECT_EQ(convert_pcx_to_qsp().Kind, OutcomeKind::Refused);
  EXPECT_TRUE(fixtures::file_names(empty.Dir.Path).empty());
}
