// Opening a picture for line reading (the preview and the terrain converters start here), and
// the palette editor's preview: the top-left 202 x 142 pixels of a PCX picture drawn into the
// picture area (x 117..318, y 1..142) as indices of the palette being edited. The picture's own
// palette is not used and the display mode is not changed.
#include "convert/picture_preview.h"

#include <algorithm>
#include <cstring>

#include "common/pcx_reader.h"
#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

namespace {
constexpr int PREVIEW_LEFT = 117;
constexpr int PREVIEW_TOP = 1;
constexpr int PREVIEW_WIDTH = 202;
constexpr int PREVIEW_ROWS = 142;
} // namespace

void open_picture() {
  read_pcx_header(Pcx.PicturePath, Pcx.PcxWidth, Pcx.PcxHeight, Pcx.PcxLineBytes, Pcx.PcxPalette);
  dos::seek(Pcx.PcxFile, 129);
  prepare_scan_line_buffer();
}

void preview_picture(const std::string &path) {
  Pcx.PicturePath = path;
  open_picture();
  if (Pcx.PcxHeight > PREVIEW_ROWS)
    Pcx.PcxHeight = PREVIEW_ROWS;
  for (int row = 0; row < Pcx.PcxHeight; ++row) {
    decode_pcx_line(Pcx.PcxFile, Pcx.PcxLineBytes, Pcx.ScanLineBuffer);
    draw_preview_line(row);
  }
  dos::close_all();
}

void draw_preview_line(int row) {
  // Only the decoded bytes the line buffer holds are drawn: a line of fewer bytes than the
  // picture's width (fewer than 8 bits a pixel, or short lines) is drawn as far as it goes.
  const std::vector<uint8_t> &line = Pcx.ScanLineBuffer;
  const int held = static_cast<int>(
      std::min<std::size_t>(line.size() > 4 ? line.size() - 4 : 0,
                            static_cast<std::size_t>(std::max<int>(Pcx.PcxLineBytes, 0))));
  const int w = std::min({static_cast<int>(Pcx.PcxWidth), PREVIEW_WIDTH, held});
  const int y = PREVIEW_TOP + row;
  if (w <= 0 || row < 0 || y >= 200)
    return;
  const std::size_t start = 320 * static_cast<std::size_t>(y) + PREVIEW_LEFT;
  if (start + static_cast<std::size_t>(w) > dos::screen_memory_size())
    return;
  dos::write_screen(start, line.data() + 4, static_cast<std::size_t>(w));
}

} // namespace tessera
