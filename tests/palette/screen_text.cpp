/*
 * Copies the live pixels and palette into one dump and reads text cells back from it.
 */
#include "tests/palette/screen_text.h"

#include "platform/display.h"
#include "tests/support/screen_text.h"

namespace palette_test {

std::string Screen::text(int row, int column, int length) const {
  if (!valid())
    return std::string(static_cast<std::size_t>(length), '?');
  return screen_text::cells(Data.data(), row, column, length);
}

Screen current_screen() {
  // dac() reads its entries from offset 64000, so the pixels go in first.
  Bytes b(dos::screen_memory(), dos::screen_memory() + 64000);
  auto d = dos::dac();
  b.insert(b.end(), d.begin(), d.end());
  return Screen(std::move(b));
}

} // namespace palette_test
