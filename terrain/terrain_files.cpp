// What both terrain conversions share: their templates, their refusals and the way they write.
//
// A picture or a template is opened only when it exists, so a missing one is never created empty.
// A refusal is a beep, a message ending in "Press ENTER " and the question-mark line input, whose
// reply is discarded. Terrain files are written whole through a replacement file, so a failed
// write leaves the older file as it was and an older, longer file never keeps a stale tail; the
// menu's conversions show the failure and wait for a key.
#include <algorithm>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/open_picture.h"
#include "common/pcx_reader.h"
#include "formats/terrain_records.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "terrain/private/terrain_internal.h"

namespace tessera {

std::string shown_name(const std::string &path) {
  const dos::PathParts parts = dos::split_dos_path(path);
  return parts.Dir + dos::ascii_upper(parts.Name);
}

std::optional<PcxPicture> open_terrain_picture(const std::string &path, bool keep_empty) {
  if (!dos::file_exists(path))
    return std::nullopt;
  PcxPicture picture = open_picture(path);
  if (dos::file_length(picture.File) != 0)
    return picture;
  dos::close_all();
  if (!keep_empty) {
    try {
      dos::kill_files(path);
    } catch (const dos::DosError &) {
      // A folder that may only be read keeps its empty picture; it is skipped all the same.
    }
  }
  return std::nullopt;
}

std::string terrain_picture_path(const std::string &folder, const std::string &name,
                                 PictureFormats formats, bool &both) {
  std::string pcx = folder + name + ".pcx";
  both = false;
  if (formats == PictureFormats::PcxOnly)
    return pcx;
  const std::string png = folder + name + ".png";
  const bool has_png = dos::file_exists(png);
  if (!dos::file_exists(pcx))
    return has_png ? png : pcx;
  both = has_png;
  return pcx;
}

std::string both_pictures_message(const std::string &folder, const std::string &name) {
  return folder + name + ".pcx and " + folder + name + ".png are both there; keep one of them.";
}

std::optional<PcxPicture> open_terrain_picture(const std::string &path, PictureFormats formats,
                                               PictureSize largest, std::string &refusal,
                                               bool keep_empty) {
  refusal.clear();
  if (formats == PictureFormats::PcxOnly || !is_png_name(path))
    return open_terrain_picture(path, keep_empty);
  if (!dos::file_exists(path))
    return std::nullopt;
  PictureOpening opening = open_picture(path, formats, largest);
  refusal = opening.Refusal;
  return opening.Picture;
}

void copy_line_pixels(uint8_t *row) {
  const std::vector<uint8_t> &line = Pcx.ScanLineBuffer;
  std::size_t held = line.size() > 4 ? line.size() - 4 : 0;
  std::size_t take = std::min<std::size_t>(held, TERRAIN_ROW_PIXELS);
  std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(line.size() - held), take, row);
  std::fill(row + take, row + TERRAIN_ROW_PIXELS, 0);
}

void show_terrain_picture(const std::vector<uint8_t> &picture, int rows) {
  for (int r = 0; r < rows; ++r)
    dos::write_screen(320 * r, picture.data() + r * TERRAIN_ROW_PIXELS, TERRAIN_ROW_PIXELS);
}

Outcome refuse_with_prompt(const std::string &message) {
  dos::beep();
  dos::input_question(message + " Press ENTER ");
  return Outcome::refused(message);
}

std::optional<std::vector<uint8_t>> read_terrain_template(const std::string &path, int count,
                                                          Outcome &outcome) {
  if (!dos::file_exists(path)) {
    outcome.merge(refuse_with_prompt(shown_name(path) + " does not exist."));
    return std::nullopt;
  }
  const int file = dos::open_existing(path);
  if (dos::file_length(file) < count) {
    dos::close_file(file);
    outcome.merge(refuse_with_prompt(shown_name(path) + " is shorter than " +
                                     std::to_string(count) + " bytes."));
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(count), 0);
  dos::get_bytes(file, bytes.data(), bytes.size());
  dos::close_file(file);
  return bytes;
}

void show_write_failure(const WriteFailure &failure) {
  show_write_failure(21, failure.Error, shown_name(failure.Path));
}

} // namespace tessera
