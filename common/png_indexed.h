// Indexed PNG pictures under the program's names: the one writer is the platform's
// (platform/png_writer.h), which the hosts' screenshots use as well.
#pragma once

#include "platform/png_writer.h"

namespace tessera {

using dos::encode_indexed_png;
using dos::IndexedImage;
using dos::pixel_shape;
using dos::PixelShape;
using dos::Rgb8;

} // namespace tessera
