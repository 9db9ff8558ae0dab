// Memory images of the screen written from and read into screen memory, in-process on the
// emulated machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "formats/screen_image.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tests/support/machine_fixture.h"

namespace {

using MemoryImage = Machine;

// Saves parts of the emulated screen as memory image files and loads such files back into screen
// memory. Writing takes an offset and a length, while reading takes both from the file's header. A
// file that cannot be loaded throws and must leave the screen as it was.
TEST_F(MemoryImage, WritesAHeaderAndTheScreenBytes) {
  dos::set_mode(dos::Mode::Vga256);
  std::vector<uint8_t> picture(64000);
  for (int i = 0; i < 64000; ++i)
    picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
  dos::write_screen(0, picture.data(), picture.size());
  const uint8_t *memory = dos::screen_memory();
  write_memory_image("C:\\FULL.VID", 0, 64000);
  write_memory_image("C:\\TOP.QSP", 0, 320 * 3);
  auto full = get("FULL.VID");
  ASSERT_EQ(full.size(), 64007u);
  EXPECT_EQ(std::vector<uint8_t>(full.begin(), full.begin() + 7),
            (std::vector<uint8_t>{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA}));
  EXPECT_TRUE(std::equal(full.begin() + 7, full.end(), memory));
  auto top = get("TOP.QSP");
  ASSERT_EQ(top.size(), 7u + 960);
  // 960 is 0x03C0, stored as 0xC0 and then 0x03.
  EXPECT_EQ(top[5] | top[6] << 8, 960);
  EXPECT_TRUE(std::equal(top.begin() + 7, top.end(), memory));
}

TEST_F(MemoryImage, ReadPutsTheDataWhereTheHeaderSaysAndIgnoresTrailingBytes) {
  dos::set_mode(dos::Mode::Vga256);
  // 640 bytes at offset 320 (rows 1 and 2), then a palette tail of 768 bytes of 99.
  std::vector<uint8_t> file = {0xFD, 0x00, 0xA0, 0x40, 0x01, 0x80, 0x02};
  // Values run from 1 to 200, never 0, so a loaded pixel cannot be mistaken for the blank screen.
  for (int i = 0; i < 640; ++i)
    file.push_back(static_cast<uint8_t>(1 + i % 200));
  file.insert(file.end(), 768, 99);
  put("PART.BL", file);
  // A copy taken before the read, to show that the palette-sized tail does not reach the DAC.
  auto dac_before = std::vector<uint8_t>(dos::dac().begin(), dos::dac().end());
  read_memory_image("C:\\PART.BL");
  auto shown = screen();
  for (int i = 0; i < 64000; ++i) {
    // Offset 320 expects 1, 519 expects 200 and 520 expects 1 again. Were the tail stored too,
    // offset 960 would hold 99 instead of 0.
    int expected = i >= 320 && i < 960 ? 1 + (i - 320) % 200 : 0;
    ASSERT_EQ(shown[i], expected) << "pixel offset " << i;
  }
  EXPECT_EQ(std::vector<uint8_t>(dos::dac().begin(), dos::dac().end()), dac_before);
}

TEST_F(MemoryImage, RefusesMissingForeignAndShortFiles) {
  dos::set_mode(dos::Mode::Vga256);
  // The length matches the four data bytes, so only the signature is wrong. SHORT.BL has the right
  // signature but promises five bytes and holds four.
  put("WRONG.BL", {0xFE, 0x00, 0xA0, 0x00, 0x00, 0x04, 0x00, 1, 2, 3, 4});
  put("SHORT.BL", {0xFD, 0x00, 0xA0, 0x00, 0x00, 0x05, 0x00, 1, 2, 3, 4});
  for (const char *name : {"C:\\MISSING.BL", "C:\\WRONG.BL", "C:\\SHORT.BL"}) {
    EXPECT_THROW(read_memory_image(name), dos::DosError) << name;
    // Both existing files carry 1 as their first data byte, so a 0 here shows that it was not
    // stored before the refusal.
    EXPECT_EQ(dos::screen_memory()[0], 0) << name;
  }
  // The failed read must not have created the file.
  EXPECT_FALSE(dos::file_exists("C:\\MISSING.BL"));
}

} // namespace
