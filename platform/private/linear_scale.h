// The window's linear step done by the processor, for SDL's software renderer: its own linear
// stretch rounds its weights more coarsely than a graphics card's filter, which shows as seams
// up to four levels off. This one samples as a texture filter does (pixel centres, edges
// clamped, weights in 1/256), so both renderers show the same picture within a level.
#pragma once

#include "platform/private/scaler.h"

#include <cstdint>
#include <span>
#include <vector>

namespace dos {

// The source_w x source_h picture (0x00RRGGBB pixels) enlarged by the layout's whole multiples
// with nearest neighbour, then taken linearly to layout.Dest's size, into `out` (Dest.W x Dest.H).
void scale_linear(std::span<const uint32_t> source, int source_w, int source_h,
                  const PictureLayout &layout, std::vector<uint32_t> &out);

} // namespace dos
