// Rendering the game's files to indexed PNG pictures.
#include "exchange/render.h"

#include "common/byte_source.h"
#include "common/png_indexed.h"
#include "common/write_failure.h"
#include "exchange/palette_convert.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace tessera {

// Builds the whole PNG in memory before the output path is used, so a failure in loading, drawing
// or encoding leaves that path alone. One Outcome passes through the steps in order: palette,
// kind, drawing, encoding, writing; the first step that fails returns it with its message. Trouble
// with the input is recorded with refuse, a failed encoding with fail. qsp_mode_named gives the
// value that RenderOptions::Mode can carry.
Outcome render_file(const std::string &input, const std::string &output,
                    const RenderOptions &options) {
  Outcome outcome;
  GamePictureOptions picture_options;
  picture_options.Mode = options.Mode;
  if (options.PalettePath) {
    picture_options.Palette = load_palette_file(*options.PalettePath, outcome);
    if (!picture_options.Palette)
      return outcome;
  }

  GamePicture picture;
  try {
    DosFileSource source(input);
    const std::optional<GameFileKind> named =
        kind_by_extension(dos::ascii_lower(dos::dos_extension(input)));
    // The name wins over the content: a file whose extension names a kind is drawn as that kind or
    // refused below, never tried as another.
    const std::optional<GameFileKind> kind = named ? named : kind_by_content(source);
    if (!kind) {
      outcome.refuse(input + ": it is none of the files tessera draws (a background .DZV, a "
                             "hole file Hn.Hn, landplot.ldm, a QSP picture or a memory image)");
      return outcome;
    }
    // The palette is already loaded here, so an unreadable palette is reported before this
    // mismatch is.
    if (*kind == GameFileKind::Hole && options.PalettePath) {
      outcome.refuse(input + ": a hole file holds classes and elevations, not palette "
                             "indices; it is drawn without --palette");
      return outcome;
    }
    picture = draw_game_file(source, *kind, picture_options);
  } catch (const dos::DosError &e) {
    outcome.refuse(input + ": " + e.what());
    return outcome;
  }
  if (!picture.Image) {
    outcome.refuse(input + ": not a " + kind_description(picture.Kind) + ": " + picture.Problem);
    return outcome;
  }

  std::string error;
  const std::vector<uint8_t> png = encode_indexed_png(*picture.Image, error);
  // An empty vector is the sign of failure; the reason is in error.
  if (png.empty()) {
    outcome.fail(input + ": the picture could not be made: " + error);
    return outcome;
  }
  if (write_whole_file(output, png, outcome))
    return outcome;
  // Notes are added only after the write, so they describe a picture that exists.
  for (const std::string &note : picture.Notes)
    outcome.Messages.push_back(input + ": " + note);
  return outcome;
}

std::optional<QspMode> qsp_mode_named(const std::string &name) {
  if (name == "256")
    return QspMode::Vga256;
  if (name == "4")
    return QspMode::Cga4;
  if (name == "2" || name == "16")
    return QspMode::Vga2;
  return std::nullopt;
}

} // namespace tessera
