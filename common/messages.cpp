// Small screen helpers the tools share.
#include "common/messages.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/keyboard.h"

namespace tessera {

void press_any_key(int row) {
  dos::locate(row, 2);
  dos::print("Press any key ");
  dos::wait_for_key();
  dos::inkey();
}

void clear_description_row() {
  // Rows 192 to 199 are the lowest eight of the screen's 200 pixel rows.
  dos::fill_box(0, 192, 319, 199, 0);
}

std::vector<std::string> wrap_words(const std::string &text, std::size_t width,
                                    std::string_view indent) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // With no blank left, find gives npos, which min cuts to the text's length so the last word
    // ends there.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    const std::size_t lead = lines.empty() ? 0 : indent.size();
    // With width 10 and a two-character indent, two four-letter words fit the first line (4+1+4 =
    // 9) but not a later one (2+4+1+4 = 11).
    if (!line.empty() && lead + line.size() + 1 + word.size() > width) {
      lines.push_back((lines.empty() ? "" : std::string(indent)) + line);
      line = word;
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  // Text made only of blanks leaves this empty and gives no line.
  if (!line.empty())
    lines.push_back((lines.empty() ? "" : std::string(indent)) + line);
  return lines;
}

} // namespace tessera
