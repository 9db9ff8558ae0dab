// Terrain conversions: hole pictures to hole terrain files (menu item 5) and the land plot
// picture to the land plot file (menu item 4).
//
// A folder argument is prefixed to the fixed file names: "" for the current directory, else a
// DOS folder ending in "\" (or a drive, "A:"). The outcome names the files as the conversion
// spelled them; a refusal carries the message shown (without its "Press ENTER"), a failure the
// error of a file that could not be written, which then stays as it was. An error reading a
// picture ends the program as a file error does (DosError).
#pragma once

#include <functional>
#include <string>

#include "common/outcome.h"
#include "common/palette_guard.h"
#include "common/png_reader.h"
#include "formats/hole_file.h"
#include "formats/land_plot_file.h"

namespace tessera {

constexpr int HOLE_COUNT = 18;

// How a conversion run from the command line differs from the menu's.
struct TerrainRun {
  // A hole file that cannot be written, or a hole picture that cannot be read, is a failure in
  // the outcome and the next hole is tried (else the holes after it are not tried).
  bool KeepGoing = false;
  // An empty picture is skipped as a missing one is, but left in place (else it is deleted).
  bool KeepEmptyPictures = false;
  // Called with the number of each hole as its turn comes (1..18).
  std::function<void(int)> Progress;
  // When set, only the holes it gives true for are converted; the others are left as they are
  // (a course build rewrites only what is out of date).
  std::function<bool(int)> Wanted;
  // Handed each picture before a file is written from it (common/palette_guard.h): a guard that
  // records keeps the pictures' palettes; one that refuses or remaps may stop a picture (a
  // refusal in the outcome; the other holes are still converted) or map its indices onto the
  // reference palette. Without one the pictures convert as always.
  PaletteGuard *Guard = nullptr;
};

// Menu item 5: the template HomeDir\hole.pre, the elevation factor asked for, then the holes of
// the current directory. A hole file that cannot be written is shown with its error and a key
// wait, and ends the conversion (Failed).
Outcome convert_holes(PaletteGuard *guard = nullptr);
// Converts each of H1.pcx .. H18.pcx in `folder` that is 240x80 into H1.H1 .. H18.H18 there,
// under `elevation_factor` (clamped to 0..8) and with the header of the template at
// `template_path`. Written: the hole files. Refused: a missing or short template (nothing
// converted), a picture of another size (the others converted), or no hole picture at all. Failed:
// a hole file that could not be written (the holes after it tried only with run.KeepGoing). With
// PcxOrPng, Hn.png is read where there is no Hn.pcx (a PNG that cannot be read or is not indexed
// is refused, the others converted); an Hn.pcx and an Hn.png both there are refused naming them,
// before anything is converted.
Outcome convert_holes(float elevation_factor, const std::string &folder,
                      const std::string &template_path,
                      PictureFormats formats = PictureFormats::PcxOnly, const TerrainRun &run = {});

// Whether two elevation factors give every palette index the same elevation byte, so that a
// hole file made under one is the file the other makes.
bool same_elevations(float a, float b);

// Menu item 4: landplot.pcx in the current directory with the template landplot.pre there.
// landplot.ldm that cannot be written is shown with its error and a key wait (Failed).
Outcome convert_land_plot(PaletteGuard *guard = nullptr);
// Converts landplot.pcx (240x120) of `folder` into landplot.ldm there, with the header of the
// template at `template_path`. Written: landplot.ldm. Refused: a missing, empty or other-sized
// picture, or a missing or short template. Failed: landplot.ldm could not be written. With
// PcxOrPng, landplot.png is read where there is no landplot.pcx; both there are refused.
Outcome convert_land_plot(const std::string &folder, const std::string &template_path,
                          PictureFormats formats = PictureFormats::PcxOnly,
                          const TerrainRun &run = {});

} // namespace tessera
