// The palette listing on the printer (F6): a title line with the palette file, date and time, a
// header and a rule, then the 256 entries five to a line, each as its index and the 6-bit red,
// green and blue of WorkPalette; entry 255 ends the listing alone, followed by a form feed.
#include <cstdio>
#include <string>

#include "common/shared_state.h"
#include "palette/palette_editor.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/keyboard.h"

namespace tessera {

namespace {

// The time of day as hh:mm:ss from the clock's hundredths, the seconds rounded to the nearest
// (a half up); a rounded-up second carries into the minutes and hours.
std::string listing_time() {
  const long hundredths = static_cast<long>(dos::timer_seconds() * 100);
  const long seconds = (hundredths + 50) / 100 % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

} // namespace

void print_palette_entry(int index) {
  const uint8_t *entry = &Shared.WorkPalette[static_cast<std::size_t>(3 * index)];
  std::string text = dos::format_field(4, index) + " |";
  for (int k = 0; k < 3; ++k)
    text += dos::format_field(3, entry[k]);
  dos::write_text(Editor.PrinterFile, text + "|", false);
}

void print_palette() {
  const int f = dos::free_file();
  Editor.PrinterFile = f;
  dos::open_output(f, "LPT1:");
  dos::set_width(f, 255);
  dos::write_text(f, "Palette for " + Shared.PalettePath + " " + dos::date_string() + " " +
                         listing_time());
  std::string header;
  for (int i = 0; i < 5; ++i)
    header += "   #    r  g  b ";
  dos::write_text(f, header);
  dos::write_text(f, std::string(80, '-'));
  for (int j = 0; j <= 50; ++j) {
    for (int i = 0; i < 5; ++i)
      print_palette_entry(5 * j + i);
    dos::write_text(f, "");
  }
  print_palette_entry(255);
  dos::write_text(f, "\x0C", false);
  dos::close_file(f);
}

} // namespace tessera
