// The background conversions in-process: the encoder's file and refusals, and the
// background-to-PCX writer with its mended failures.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>

#include "common/pcx_reader.h"
#include "common/shared_state.h"
#include "convert/background.h"
#include "formats/background_buffer.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "tests/support/background_fixture.h"
#include "tests/support/machine_fixture.h"

using namespace tessera;

namespace fs = std::filesystem;
using pcx_fixture::PcxFields;

namespace {

// Item 2 as the menu runs it: the background file named after the picture.
Outcome encode(const std::string &picture) {
  return encode_background(picture, replace_last_three(picture, "DZV"));
}

std::vector<uint8_t> expected_background(const std::vector<uint8_t> &pixels) {
  return background_fixture::background_file(pixels);
}

std::set<std::string> folder_names(const fs::path &dir) {
  std::set<std::string> names;
  for (auto &e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

class BackgroundFiles : public Machine {};

TEST_F(BackgroundFiles, EncoderWritesTenLiteralPacketsALine) {
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 3);
  struct Case {
    const char *Name;
    int16_t Xmin, BytesPerLine;
    const char *Dzv;
  };
  const Case cases[] = {
      {"PIC.PCX", 0, 1200, "PIC.DZV"},
      {"MOVED.PCX", 100, 1200, "MOVED.DZV"}, // only width and height are tested
      {"PADDED.PCX", 0, 1202, "PADDED.DZV"}, // only the first 1200 bytes of a line
      {"LOWER.pcx", 0, 1200, "LOWER.DZV"},   // the extension is replaced in capitals
  };
  for (const Case &c : cases) {
    start("");
    PcxFields s;
    s.Xmin = c.Xmin;
    s.BytesPerLine = c.BytesPerLine;
    std::array<uint8_t, 768> tail{};
    // The file is stored with an upper-case extension while the encoder gets c.Name, so the
    // LOWER.pcx case also shows that the path is matched without regard to case.
    put(fs::path(c.Name).stem().string() + ".PCX",
        pcx_fixture::picture(s, pixels, 1200, 47, &tail));
    const Outcome outcome = encode(std::string("C:\\") + c.Name);
    EXPECT_EQ(outcome.Kind, OutcomeKind::Written) << c.Name;
    EXPECT_EQ(outcome.Files, std::vector<std::string>{std::string("C:\\") + c.Dzv});
    EXPECT_TRUE(outcome.Messages.empty());
    const std::vector<uint8_t> file = get(c.Dzv);
    // A line of 1200 pixels takes nine packets of 127 and one of 57, each with a length byte in
    // front: 1210 bytes. With the 4 bytes at the start, 47 lines give 4 + 47 * 1210 = 56874.
    EXPECT_EQ(file.size(), 56874u) << c.Name;
    EXPECT_TRUE(file == expected_background(pixels)) << c.Name;
    // Bytes 2 and 3 hold the file's own length, low byte first: 0x2A and 0xDE make 0xDE2A, which
    // is 56874.
    EXPECT_EQ(file[2] | file[3] << 8, 56874);
    EXPECT_FALSE(dos::is_open(1));
  }
}

TEST_F(BackgroundFiles, EncoderShowsLinesByExclusiveOr) {
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 5);
  std::array<uint8_t, 768> tail{};
  // Entry 3 is the red of colour 1. It gets 3 * 5 = 15, which the 6-bit DAC must show as 15 / 4 =
  // 3; from entry 52 on the products pass 255 and wrap.
  for (int i = 0; i < 768; ++i)
    tail[i] = static_cast<uint8_t>(i * 5);
  put("PIC.PCX", pcx_fixture::picture(PcxFields{}, pixels, 1200, 47, &tail));
  encode("C:\\PIC.PCX");
  ASSERT_EQ(dos::current_mode(), dos::Mode::Vga256);
  for (int n = 0; n < 47; n += 23) {
    for (int x : {0, 1, 160, 318, 319}) {
      const int pixel = pixels[1200 * n + x];
      // Exclusive or with black leaves a pixel as it is, but over the outline's colour 15 it flips
      // the low four bits, so a pixel of 20 shows as 27 there.
      const int shown = x == 0 || x == 319 ? pixel ^ 15 : pixel; // the outline's sides
      EXPECT_EQ(dos::read_pixel(x, 152 + n), shown) << x << "," << n;
    }
  }
  // The picture's palette, 6-bit, in the DAC, and the counter of the last line above the lines.
  EXPECT_EQ(dos::dac()[3], (3 * 5 & 0xFF) / 4);
  // The count starts at 0, so the 47th and last line reads 46.
  EXPECT_EQ(screen_text(19, 2, 25), "Processing line 46  OF 46");
}

TEST_F(BackgroundFiles, EncoderRefusesOtherPicturesAndTakesTheKey) {
  struct Case {
    int Width, Height;
    uint8_t Bits, Planes;
    int16_t BytesPerLine;
    const char *Refusal; // after the picture's path
  };
  const char *const size = " is not a valid backgorund";
  const char *const kind = " is not a 256 colour picture";
  // The sizes miss by one column or one line. The 1-bit and 4-bit cases carry the line length that
  // fits them, 1200 / 8 = 150 and 1200 / 2 = 600, which is also below 1200, so they show that the
  // kind is judged before the line length.
  const Case cases[] = {
      {1199, 47, 8, 1, 1199, size},
      {1201, 47, 8, 1, 1201, size},
      {1200, 46, 8, 1, 1200, size},
      {1200, 48, 8, 1, 1200, size},
      {1200, 47, 1, 1, 150, kind},
      {1200, 47, 1, 4, 150, kind},
      {1200, 47, 8, 3, 1200, kind},
      {1200, 47, 4, 1, 600, kind},
      {1200, 47, 8, 1, 1000, " has lines of fewer than 1200 bytes"},
  };
  for (const Case &c : cases) {
    start("key esc\nkey enter\n");
    put("PIC.DZV", {1, 2, 3}); // an older background stays as it was
    PcxFields s;
    s.BitsPerPixel = c.Bits;
    s.Planes = c.Planes;
    s.BytesPerLine = c.BytesPerLine;
    const std::vector<uint8_t> pixels(static_cast<std::size_t>(c.Width) * c.Height, 9);
    // These files have no 256-colour tail, so the expected messages also show that size, kind and
    // line length are judged before a missing palette is.
    s.Version = 3;
    put("PIC.PCX", pcx_fixture::picture(s, pixels, c.Width, c.Height, nullptr));
    const Outcome outcome = encode("C:\\PIC.PCX");
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused) << c.Width << "x" << c.Height;
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{std::string("C:\\PIC.PCX") + c.Refusal});
    EXPECT_TRUE(outcome.Files.empty());
    EXPECT_EQ(get("PIC.DZV"), (std::vector<uint8_t>{1, 2, 3})) << c.Width << "x" << c.Height;
    EXPECT_EQ(dos::keys_waiting(), 0) << "the key that ended the message stays in the buffer";
    if (c.Width != 1200 || c.Height != 47) {
      EXPECT_EQ(screen_text(19, 2, 36), "C:\\PIC.PCX is not a valid backgorund");
      EXPECT_EQ(screen_text(21, 2, 14), "Press any key ");
    } else {
      EXPECT_EQ(screen_text(21, 2, 10), "C:\\PIC.PCX");
      EXPECT_EQ(screen_text(24, 2, 14), "Press any key ");
    }
  }
}

TEST_F(BackgroundFiles, EncoderErrorsLeaveNoHalfWrittenFile) {
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 9);
  const std::vector<uint8_t> picture = pcx_fixture::picture(PcxFields{}, pixels, 1200, 47, nullptr);

  // The background's name is taken by a directory.
  start("key esc\n");
  put("PIC.PCX", picture);
  fs::create_directory(host("PIC.DZV"));
  // The listing is taken after the directory is made, so the later comparison fails on a temporary
  // file that the failed write left.
  const auto before = folder_names(Dir.Path);
  Outcome outcome = encode("C:\\PIC.PCX");
  EXPECT_EQ(outcome.Kind, OutcomeKind::Failed);
  ASSERT_EQ(outcome.Messages.size(), 1u);
  EXPECT_EQ(outcome.Messages[0], "Path/File access error: C:\\PIC.DZV was not written");
  // The screen splits the message at its colon, 22 characters of error on row 21 and 26 about the
  // file on row 22; joined again they must equal the outcome's text.
  EXPECT_EQ(screen_text(21, 2, 22) + ": " + screen_text(22, 2, 26), outcome.Messages[0])
      << "the two lines shown";
  EXPECT_TRUE(outcome.Files.empty());
  EXPECT_TRUE(fs::is_directory(host("PIC.DZV")));
  EXPECT_EQ(folder_names(Dir.Path), before);
  EXPECT_EQ(dos::keys_waiting(), 0);
  fs::remove(host("PIC.DZV"));

  // The disk fills (a file size limit) while an older background is replaced.
  start("key esc\n");
  put("PIC.DZV", {7, 7, 7});
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored, the
  // signal lets the write fail with an error that the encoder can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 20000 bytes lie below the 56874 of a background, so the write cannot finish. Only the soft
  // limit changes, since an unprivileged process could not raise a lowered hard limit again.
  small.rlim_cur = 20000;
  setrlimit(RLIMIT_FSIZE, &small);
  outcome = encode("C:\\PIC.PCX");
  // The limit holds for the whole process, so it goes back before the checks and before the tests
  // that follow write files.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(outcome.Kind, OutcomeKind::Failed);
  EXPECT_EQ(outcome.Messages, std::vector<std::string>{"Disk full: C:\\PIC.DZV was not written"});
  EXPECT_TRUE(outcome.Files.empty());
  EXPECT_EQ(get("PIC.DZV"), (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(folder_names(Dir.Path), (std::set<std::string>{"PIC.DZV", "PIC.PCX"}));
  EXPECT_EQ(dos::keys_waiting(), 0);
}

// make_inputs fills Palette6, so it must run before expected_pcx or a palette check.
class Writer : public Machine {
protected:
  // A palette file of 1,000 bytes whose last 768 hold 6-bit values 0..63, and a background.
  void make_inputs(const std::vector<uint8_t> &pixels) {
    // The filler makes the file 232 + 768 = 1000 bytes, so the palette must be taken from the end.
    // Its 0xAB is above 63 and would stand out among 6-bit values.
    std::vector<uint8_t> prc(232, 0xAB);
    for (int i = 0; i < 768; ++i)
      prc.push_back(static_cast<uint8_t>(i * 7 % 64));
    Palette6.assign(prc.end() - 768, prc.end());
    put("HOLE1.PRC", prc);
    put("HOLE1.DZV", expected_background(pixels));
  }
  std::vector<uint8_t> expected_pcx(const std::vector<uint8_t> &pixels) const {
    return background_fixture::background_pcx(pixels, Palette6);
  }
  std::vector<uint8_t> Palette6;
};

TEST_F(Writer, PictureBytes) {
  const std::vector<uint8_t> pixels = pcx_fixture::pattern(1200, 47, 13);
  make_inputs(pixels);
  const Outcome outcome = write_background_pcx("C:\\HOLE1.PRC", "C:\\HOLE1.DZV", "C:\\HOLE1.PCX");
  EXPECT_EQ(outcome.Kind, OutcomeKind::Written);
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"C:\\HOLE1.PCX"});
  EXPECT_TRUE(outcome.Messages.empty());
  const std::vector<uint8_t> first = get("HOLE1.PCX");
  EXPECT_TRUE(first == expected_pcx(pixels));
  EXPECT_EQ(screen_text(18, 2, 20), "WRITING C:\\HOLE1.PCX");
  EXPECT_TRUE(std::equal(Palette6.begin(), Palette6.end(), Shared.WorkPalette.begin()));
  EXPECT_EQ(Shared.SavedPalette, Shared.WorkPalette);
  // A second run gives the same file.
  write_background_pcx("C:\\HOLE1.PRC", "C:\\HOLE1.DZV", "C:\\HOLE1.PCX");
  EXPECT_TRUE(get("HOLE1.PCX") == first);

  // All pixels below 192: 128 + 56,400 + 1 + 768 bytes; 191 stays one byte, 192 takes two.
  std::vector<uint8_t> low(56400, 191);
  // PCX marks a run by the two top bits of a byte, which values from 192 up have set as well. The
  // single 192 must therefore go out as a run of one, 0xC1 and then 192, and makes the file one
  // byte longer.
  low[5] = 192;
  make_inputs(low);
  write_background_pcx("C:\\HOLE1.PRC", "C:\\HOLE1.DZV", "C:\\HOLE1.PCX");
  EXPECT_EQ(get("HOLE1.PCX").size(), 57297u + 1);
}

TEST_F(Writer, MissingOrEmptyBackgroundWritesNothing) {
  for (bool empty : {false, true}) {
    start("key esc\nkey enter\n");
    make_inputs(std::vector<uint8_t>(56400, 3));
    fs::remove(host("HOLE1.DZV"));
    if (empty)
      put("HOLE1.DZV", {});
    put("HOLE1.PCX", {1, 2, 3});
    // The shared buffer is filled with pixels first, so that the refusal has to come from the
    // file's state and not from an empty buffer.
    std::fill(Background.buffer().begin(), Background.buffer().end(), 77);
    const Outcome outcome = write_background_pcx("C:\\HOLE1.PRC", "C:\\HOLE1.DZV", "C:\\HOLE1.PCX");
    EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
    EXPECT_EQ(outcome.Messages, std::vector<std::string>{
                                    "No background C:\\HOLE1.DZV: C:\\HOLE1.PCX was not written"});
    EXPECT_TRUE(outcome.Files.empty());
    EXPECT_EQ(get("HOLE1.PCX"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::exists(host("HOLE1.DZV")), empty) << "no empty background left behind";
    EXPECT_EQ(dos::keys_waiting(), 0);
    // The palette is taken over even though the picture is refused, and both shared copies agree.
    EXPECT_TRUE(std::equal(Palette6.begin(), Palette6.end(), Shared.WorkPalette.begin()));
    EXPECT_EQ(Shared.SavedPalette, Shared.WorkPalette);
    EXPECT_EQ(screen_text(23, 2, 14), "Press any key ");
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(dos::read_pixel(x, 191), 15) << "the message leaves the frame whole at x " << x;
  }
}

TEST_F(Writer, ABackgroundTooLargeWritesNothing) {
  start("key esc\n");
  make_inputs(std::vector<uint8_t>(56400, 3));
  // 3 << 30 is 3,221,225,472 bytes, more than a signed 32-bit length can hold. resize_file writes
  // no data, so the file takes hardly any disk space where sparse files are supported.
  fs::resize_file(host("HOLE1.DZV"), std::uintmax_t{3} << 30);
  put("HOLE1.PCX", {1, 2, 3});
  const Outcome outcome = write_background_pcx("C:\\HOLE1.PRC", "C:\\HOLE1.DZV", "C:\\HOLE1.PCX");
  EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
  EXPECT_EQ(outcome.Messages, std::vector<std::string>{"HOLE1.DZV too large for a background: "
                                                       "C:\\HOLE1.PCX was not written"});
  EXPECT_EQ(screen_text(20, 2, 36), "HOLE1.DZV too large for a background");
  EXPECT_EQ(screen_text(21, 2, 28), "C:\\HOLE1.PCX was not written");
  EXPECT_EQ(screen_text(23, 2, 14), "Press any key ");
  EXPECT_EQ(dos::keys_waiting(), 0);
  EXPECT_EQ(get("HOLE1.PCX"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(std::equal(Palette6.begin(), Palette6.end(), Shared.WorkPalette.begin()));
  EXPECT_EQ(Shared.SavedPalette, Shared.WorkPalette);
}

TEST_F(Writer, PictureThatCannotBeWrittenIsReported) {
  start("key esc\n");
  make_inputs(std::vector<uint8_t>(56400, 200));
  fs::create_directory(host("HOLE1.PCX"));
  const auto before = folder_names(Dir.Path);
  Outcome outcome = write_background_pcx("C:\\HOLE1.PRC", "C:\\HOLE1.DZV", "C:\\HOLE1.PCX");
  EXPECT_EQ(outcome.Kind, OutcomeKind::Failed);
  ASSERT_EQ(outcome.Messages.size(), 1u);
  EXPECT_EQ(outcome.Messages[0], "Path/File access error: C:\\HOLE1.PCX was not written");
  EXPECT_EQ(screen_text(20, 2, 22) + ": " + screen_text(21, 2, 28), outcome.Messages[0])
      << "the two lines shown";
  EXPECT_TRUE(outcome.Files.empty());
  EXPECT_TRUE(fs::is_directory(host("HOLE1.PCX")));
  EXPECT_EQ(folder_names(Dir.Path), before);
  EXPECT_EQ(dos::keys_waiting(), 0);
  // The palette was already taken over when the write failed, so it stays changed.
  EXPECT_TRUE(std::equal(Palette6.begin(), Palette6.end(), Shared.WorkPalette.begin()));
}

} // namespace
