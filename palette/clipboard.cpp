// The clipboard in the palette editor: the colour under the cursor copied as text other
// programs take ("#RRGGBB", a tab, its description), and a colour pasted from such a text or
// from "R G B" into the entry under the cursor.
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "common/shared_state.h"
#include "palette/private/edit_history.h"
#include "palette/private/editor_internal.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/palette.h"

namespace tessera {

namespace {

// Wider than the plain blank trimmed later: the line end that often follows copied text must go
// before the colour is parsed.
constexpr std::string_view BLANKS = " \t\r\n";

std::optional<uint8_t> hex_pair(std::string_view two) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
  // from_chars stops quietly at the first character that is not a hex digit, so "1G" would give 1
  // without the check on end.
  if (ec != std::errc() || end != two.data() + two.size() || two.size() != 2)
    return std::nullopt;
  return static_cast<uint8_t>(value);
}

std::optional<uint8_t> decimal_level(std::string_view digits) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The range is checked before the cast, which would turn 256 into 0; a minus sign fails because
  // the target is unsigned.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value > 255)
    return std::nullopt;
  return static_cast<uint8_t>(value);
}

} // namespace

std::optional<std::array<uint8_t, 3>> colour_from_text(std::string_view text) {
  text = dos::trim(text, BLANKS);
  // The outer trim has to come first: with a leading tab still there, this cut would leave
  // nothing.
  text = text.substr(0, text.find('\t')); // a name after a tab is not the colour's
  text = dos::trim(text, " ");
  std::array<uint8_t, 3> rgb{};
  if (!text.empty() && text.front() == '#') {
    if (text.size() != 7)
      return std::nullopt;
    for (std::size_t k = 0; k < 3; ++k) {
      // Pairs start at offsets 1, 3 and 5, so "#FF8000" gives 255, 128, 0.
      const std::optional<uint8_t> level = hex_pair(text.substr(1 + 2 * k, 2));
      if (!level)
        return std::nullopt;
      rgb[k] = *level;
    }
    return rgb;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t blank = text.find(' ');
    const std::optional<uint8_t> level = decimal_level(text.substr(0, blank));
    // The first two numbers need a blank after them and the third must have none: "1 2" fails at k
    // = 1, "1 2 3 4" at k = 2.
    if (!level || (k < 2) == (blank == std::string_view::npos))
      return std::nullopt;
    rgb[k] = *level;
    text = k < 2 ? dos::trim_left(text.substr(blank)) : std::string_view();
  }
  return rgb;
}

void copy_to_clipboard(const EditorSession &session) {
  const auto index = static_cast<std::size_t>(session.CurrentIndex);
  const uint8_t *entry = &Shared.WorkPalette[3 * index];
  // Room for "#", six digits and the terminating zero.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", dos::level_8_from_6(entry[0]),
                dos::level_8_from_6(entry[1]), dos::level_8_from_6(entry[2]));
  std::string text = colour;
  const std::string &description = Colours.ColourDescriptions[index];
  if (!description.empty())
    text += "\t" + dos::utf8_from_cp437(description);
  dos::host().set_clipboard_text(text);
}

// The text is parsed completely before anything is stored, so a refused one only beeps and leaves
// the entry unchanged.
void paste_from_clipboard(EditorSession &session) {
  const std::optional<std::array<uint8_t, 3>> rgb = colour_from_text(dos::host().clipboard_text());
  if (!rgb) {
    dos::beep();
    return;
  }
  // Going from 256 levels to 64 merges neighbouring ones, so copying the entry again may give a
  // different text from the one pasted.
  store_colour(session.CurrentIndex, dos::level_6_from_8((*rgb)[0]), dos::level_6_from_8((*rgb)[1]),
               dos::level_6_from_8((*rgb)[2]));
}

} // namespace tessera
