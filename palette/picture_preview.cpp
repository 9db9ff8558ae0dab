// The palette editor's preview: the top-left 202 x 142 pixels of a PCX picture drawn into the
// picture area (x 117..318, y 1..142) as indices of the palette being edited. The picture's own
// palette is not used and the display mode is not changed.
#include "palette/picture_preview.h"

#include <algorithm>
#include <cstring>

#include "common/open_picture.h"
#include "common/pcx_reader.h"
#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

namespace {

constexpr int PREVIEW_LEFT = 117;
constexpr int PREVIEW_TOP = 1;
constexpr int PREVIEW_WIDTH = 202;
constexpr int PREVIEW_ROWS = 142;

// Draws the decoded line in ScanLineBuffer as row `row` of the picture area.
void draw_preview_line(const PcxPicture &picture, int row) {
  // Only the decoded bytes the line buffer holds are drawn: a line of fewer bytes than the
  // picture's width (fewer than 8 bits a pixel, or short lines) is drawn as far as it goes.
  const std::vector<uint8_t> &line = Pcx.ScanLineBuffer;
  const int held = static_cast<int>(
      std::min<std::size_t>(line.size() > 4 ? line.size() - 4 : 0,
                            static_cast<std::size_t>(std::max<int>(picture.LineBytes, 0))));
  const int w = std::min({static_cast<int>(picture.Width), PREVIEW_WIDTH, held});
  const int y = PREVIEW_TOP + row;
  if (w <= 0 || row < 0 || y >= 200)
    return;
  const std::size_t start = 320 * static_cast<std::size_t>(y) + PREVIEW_LEFT;
  if (start + static_cast<std::size_t>(w) > dos::screen_memory_size())
    return;
  dos::write_screen(start, line.data() + 4, static_cast<std::size_t>(w));
}

} // namespace

void preview_picture(const std::string &path) {
  const PcxPicture picture = open_picture(path);
  // A taller picture is read only as far as its last row shown; a run pending there stays.
  const int rows = std::min<int>(picture.Height, PREVIEW_ROWS);
  for (int row = 0; row < rows; ++row) {
    decode_pcx_line(picture.File, picture.LineBytes, Pcx.ScanLineBuffer);
    draw_preview_line(picture, row);
  }
  dos::close_all();
}

} // namespace tessera
