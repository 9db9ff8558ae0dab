/*
 * Turns the palette switches of a converting command into the PaletteGuard for its pictures.
 * define binds each switch to a field by reference, so the same object must stay in place through
 * parsing, and guard reads the fields only afterwards. With AnyPalette, guard returns early with a
 * guard that has no reference; otherwise the options go to find_reference_palette, whose answer
 * and the Remap choice make the guard, with hint texts added.
 */
#include "app/palette_options.h"

#include <algorithm>

#include "check/course_check.h"
#include "common/byte_source.h"
#include "exchange/palette_formats.h"
#include "platform/dos_names.h"
#include "platform/host.h"

namespace tessera {

// Reports a DosError or a refused format through PaletteProblem instead of throwing, and sets
// PaletteLevels only once a palette was read.
void read_given_palette(const std::string &palette_path, CheckOptions &options) {
  PaletteReading reading;
  try {
    DosFileSource source(palette_path);
    reading = read_palette(source, dos::ascii_lower(dos::dos_extension(palette_path)));
  } catch (const dos::DosError &e) {
    options.PaletteProblem = e.what();
    return;
  }
  if (!reading.Palette) {
    options.PaletteProblem = reading.Problem;
    return;
  }
  // A palette of fewer colours leaves the other entries black, as `palette convert` fills it.
  Palette6 levels{};
  const std::vector<Rgb8> &colours = reading.Palette->Colours;
  // The bound keeps a file with more than PALETTE_ENTRIES colours from writing past levels; colour
  // 2, for instance, fills levels 6 to 8.
  for (std::size_t i = 0; i < std::min<std::size_t>(colours.size(), PALETTE_ENTRIES); ++i)
    for (std::size_t k = 0; k < 3; ++k)
      levels[3 * i + k] = level_6_from_8(colours[i][k]);
  options.PaletteLevels = levels;
}

void PaletteOptions::define(CLI::App &parser) {
  parser
      .add_option("--palette", Palette,
                  "the palette the pictures must agree with: a palette file of any format "
                  "palette convert reads (PRC, .gpl, .pal, .act, .hex, an indexed PNG or PCX) "
                  "(default: the folder's one palette file, else the one most pictures share)")
      ->type_name("FILE");
  CLI::Option *remap = parser.add_flag(
      "--remap", Remap,
      "map a picture whose palette differs onto the reference palette by colour (when each of "
      "its colours is at exactly one entry there) instead of refusing it");
  CLI::Option *any = parser.add_flag("--any-palette", AnyPalette,
                                     "convert every picture as it is, as the menu does, without "
                                     "comparing its palette");
  // guard tests AnyPalette first and would silently ignore Remap, so the parser refuses the two
  // together.
  remap->excludes(any);
  // The range check lets guard narrow the value to uint8_t without loss; without the option the
  // field stays empty and guard sets no entry.
  parser
      .add_option("--transparent-as", TransparentAs,
                  "give the transparent pixels of a PNG (alpha below 255) this entry of the "
                  "palette, 0 to 255, instead of refusing the picture")
      ->type_name("INDEX")
      ->check(CLI::Range(0, 255));
}

std::optional<PaletteGuard> PaletteOptions::guard(CommandRun &run,
                                                  const std::string &folder) const {
  const std::string transparent_hint =
      "--transparent-as INDEX gives them an entry of the course palette";
  if (AnyPalette) {
    PaletteGuard recording;
    recording.TransparentHint = transparent_hint;
    recording.ColoursHint =
        "without --any-palette, --remap maps its colours onto the course palette exactly";
    if (TransparentAs)
      recording.TransparentAs = static_cast<uint8_t>(*TransparentAs);
    return recording;
  }
  CheckOptions options;
  options.Folder = folder;
  if (!Palette.empty()) {
    // PalettePath is the one opened, while ShownPalette keeps the user's spelling; a read problem
    // travels on in options instead of ending the command here.
    options.PalettePath = run.input(Palette);
    options.ShownPalette = Palette;
    read_given_palette(options.PalettePath, options);
  }
  const ReferencePalette reference = find_reference_palette(options);
  if (!reference.Error.empty())
    throw CommandError(run.host_text(reference.Error));
  PaletteGuard guard = palette_guard(Remap ? PaletteRule::Remap : PaletteRule::Refuse, reference);
  guard.DiffersHint = "--remap maps it by colour, --any-palette converts it as it is";
  guard.RemapHint = "--any-palette converts it as it is";
  guard.ExactHint = "--remap maps it exactly";
  guard.TransparentHint = transparent_hint;
  guard.NoReferenceHint = "--palette FILE names one";
  if (TransparentAs)
    guard.TransparentAs = static_cast<uint8_t>(*TransparentAs);
  return guard;
}

} // namespace tessera
