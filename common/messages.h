// Small screen helpers the tools share on the 320x200 screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// Shows "Press any key " at the row, column 2, waits for a key and takes it from the buffer so
// that it does not go on to act on the screen that follows.
void press_any_key(int row);
// Clears the bottom text row of the 320x200 screen (the palette editor's description row).
void clear_description_row();
// Breaks `text` into lines of at most `width` characters at blanks (a word longer than the width
// gets a line of its own); lines after the first begin with `indent`, which counts in the width.
// An empty text gives no line.
std::vector<std::string> wrap_words(const std::string &text, std::size_t width,
                                    std::string_view indent = "");

} // namespace tessera
