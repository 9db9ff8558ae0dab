// The palette listing (F6): a title line with the palette file, date and time, a header and a
// rule, then the 256 entries five to a line, each as its index and the 6-bit red, green and blue
// of the palette, marked with "=" where its colour repeats an earlier entry's; entry 255 ends the
// listing alone. The editor sends it to the printer, with a form feed after the last entry.
#include <cstdio>
#include <string>

#include "common/palette_match.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/keyboard.h"

namespace tessera {

namespace {

constexpr const char *PRINTER = "LPT1:";
constexpr char REPEAT_MARK = '=';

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

// One entry, 16 characters: "####", " |", then "###" for each component, "|". The index never
// fills its first character; an entry whose colour repeats an earlier entry's has REPEAT_MARK
// there.
std::string listing_entry(const Palette6 &palette, int index, const IndexSet &repeats) {
  const uint8_t *entry = &palette[static_cast<std::size_t>(3 * index)];
  std::string text = dos::format_field(4, index) + " |";
  if (repeats[static_cast<std::size_t>(index)])
    text[0] = REPEAT_MARK;
  for (int k = 0; k < 3; ++k)
    text += dos::format_field(3, entry[k]);
  return text + "|";
}

} // namespace

std::string listing_stamp() {
  // Each read moves the clock on: the time is taken first, so that just past midnight the date
  // is that of the same moment.
  const std::string time = listing_time();
  return dos::date_string() + " " + time;
}

std::vector<std::string> palette_listing(std::string_view palette_path, const Palette6 &palette,
                                         std::string_view stamp) {
  std::vector<std::string> lines;
  lines.push_back("Palette for " + std::string(palette_path) + " " + std::string(stamp));
  std::string header;
  for (int i = 0; i < 5; ++i)
    header += "   #    r  g  b ";
  lines.push_back(header);
  lines.emplace_back(80, '-');
  // Repeated colours as the screen shows them: the DAC keeps the low 6 bits of each value.
  const IndexSet repeats = repeating_entries(levels_of_palette_file(palette));
  for (int j = 0; j <= 50; ++j) {
    std::string line;
    for (int i = 0; i < 5; ++i)
      line += listing_entry(palette, 5 * j + i, repeats);
    lines.push_back(line);
  }
  lines.push_back(listing_entry(palette, 255, repeats));
  return lines;
}

Outcome print_palette(const EditorSession &session) {
  try {
    const int f = dos::free_file();
    dos::open_output(f, PRINTER);
    dos::set_width(f, 255);
    const std::vector<std::string> lines =
        palette_listing(session.PalettePath, Shared.WorkPalette, listing_stamp());
    for (std::size_t n = 0; n + 1 < lines.size(); ++n)
      dos::write_text(f, lines[n]);
    dos::write_text(f, lines.back() + "\x0C", false);
    dos::close_file(f);
    return Outcome::written(PRINTER);
  } catch (const dos::DosError &err) {
    return failure_on(PRINTER, err);
  }
}

} // namespace tessera
