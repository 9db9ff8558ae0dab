// Fuzzes the readers of the game's files as render draws them (the first input byte picks the
// kind and the options), in memory; a picture that is drawn must be one the PNG writer takes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "exchange/game_pictures.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  MemorySource source(std::span<const uint8_t>(data + 1, size - 1));
  GamePictureOptions options;
  if ((data[0] & 0x08) != 0) {
    std::array<Rgb8, PALETTE_ENTRIES> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
      palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(~i), 7};
    options.Palette = palette;
  }
  if ((data[0] & 0x30) != 0)
    options.Mode = static_cast<QspMode>(((data[0] >> 4) & 3) - 1);
  const std::optional<GameFileKind> by_content = kind_by_content(source);
  const GameFileKind kind =
      (data[0] & 0x40) != 0 && by_content ? *by_content : static_cast<GameFileKind>(data[0] % 5);
  const GamePicture picture = draw_game_file(source, kind, options);
  if (!picture.Image) {
    if (picture.Problem.empty())
      std::abort();
    return 0;
  }
  // What the PNG writer needs of a picture: its size, 1 to 256 colours, no index past them.
  const IndexedImage &image = *picture.Image;
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height ||
      image.Palette.empty() || image.Palette.size() > 256)
    std::abort();
  for (uint8_t index : image.Pixels)
    if (index >= image.Palette.size())
      std::abort();
  return 0;
}
