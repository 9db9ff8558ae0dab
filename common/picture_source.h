// What a PNG picture says that the PCX it is opened as cannot: whether its pixels were colours
// (an RGB or grey picture, given to the conversions as the indexed picture of its own colours)
// and which of its entries are transparent. The palette guard reads it to map colours exactly,
// to refuse transparent pixels or to give them an entry of the course palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/palette_levels.h"

namespace tessera {

struct PictureSource {
  // The file held colours, not indices: its palette is the list of its colours at 6-bit levels
  // in the order they first occur, each entry the 8-bit colour of its first pixel.
  bool TrueColour = false;
  Palette8 Colours{}; // of a picture of colours: the 8-bit colour of each entry's first pixel
  std::string Kind;   // "an RGB picture", "an RGB picture with alpha", ...
  int Width = 0;      // to name pixels by position
  // Each entry's alpha: 255 where it is opaque. A picture with alpha gives all its pixels of an
  // alpha below 255 one entry, with the alpha of the first of them.
  std::array<uint8_t, 256> Alpha = filled_alpha();

  bool transparent(int entry) const { return Alpha[static_cast<std::size_t>(entry)] < 255; }

private:
  static constexpr std::array<uint8_t, 256> filled_alpha() {
    std::array<uint8_t, 256> alpha{};
    alpha.fill(255);
    return alpha;
  }
};

} // namespace tessera
