// What the terrain conversions share inside this folder (and what its tests look at): the
// templates, the refusals and the way files are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "common/pcx_reader.h"
#include "common/png_reader.h"
#include "common/write_failure.h"
#include "platform/host.h"

namespace tessera {

// The factor a reply to the factor prompt gives: the leading decimal number (0 without one),
// rounded to single precision and clamped to 0..8.
float elevation_factor_from_reply(std::string_view reply);
// Elevation byte of a pixel with palette index `index` under the factor.
uint8_t hole_elevation(uint8_t index, float elevation_factor);

// The name a message gives a file: its folder as given, its name in capitals
// ("C:\ART\hole.pre" gives "C:\ART\HOLE.PRE").
std::string shown_name(const std::string &path);
// Opens the picture at `path` with open_picture when it exists and is not empty: a missing
// picture is not created, an empty one is deleted unless `keep_empty`.
std::optional<PcxPicture> open_terrain_picture(const std::string &path, bool keep_empty = false);
// The picture `name` of `folder` a conversion reads: name.pcx, or with PcxOrPng name.png when
// there is no name.pcx. `both` is set when both are there.
std::string terrain_picture_path(const std::string &folder, const std::string &name,
                                 PictureFormats formats, bool &both);
// The refusal of a folder that holds name.pcx and name.png.
std::string both_pictures_message(const std::string &folder, const std::string &name);
// Opens the picture at `path` (from terrain_picture_path) for a conversion that takes pictures
// up to `largest`: a PCX as open_terrain_picture does, a PNG as open_picture does. Nullopt
// without a picture, with the message in `refusal` for a PNG refused.
std::optional<PcxPicture> open_terrain_picture(const std::string &path, PictureFormats formats,
                                               PictureSize largest, std::string &refusal,
                                               bool keep_empty = false);
// The first `count` bytes of the template at `path`. A template that is missing or shorter is
// refused on screen (a beep, a message naming it, a wait for a line) and nullopt is returned
// with the refusal in `outcome`; nothing is created.
std::optional<std::vector<uint8_t>> read_terrain_template(const std::string &path, int count,
                                                          Outcome &outcome);
// Copies the first 240 decoded bytes of ScanLineBuffer to `row`; bytes the buffer does not
// hold (a line of fewer bytes) are 0.
void copy_line_pixels(uint8_t *row);
// Puts rows of 240 palette indices at the top-left corner of the 320x200x256 screen.
void show_terrain_picture(const std::vector<uint8_t> &picture, int rows);
// A beep, the message, " Press ENTER ", "? " and a line read and discarded; the refusal.
Outcome refuse_with_prompt(const std::string &message);
// Shows a terrain file's write failure as the background tools do, naming the file as the
// terrain tools show it.
void show_write_failure(const WriteFailure &failure);

} // namespace tessera
