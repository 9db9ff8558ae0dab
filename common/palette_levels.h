// The machine's palette types and the rules between their levels (platform/palette.h) under the
// program's names: Palette6 for 6-bit levels (the DAC, palette files, WorkPalette), Palette8 for
// 8-bit levels (pictures, exchange files).
#pragma once

#include "platform/palette.h"

namespace tessera {

using dos::Palette6;
using dos::Palette8;

using dos::level_6_from_8;
using dos::level_8_from_6;
using dos::pcx_level_8_from_6;
using dos::replicated_level_8_from_6;
using dos::times4_level_8_from_6;

using dos::to_6bit;
using dos::to_8bit;
using dos::to_pcx_8bit;

} // namespace tessera
