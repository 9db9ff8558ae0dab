// The course build: for one course folder, the course check, then every game file its pictures
// make (the hole files, the land plot file, the background file of each background picture),
// each written only where it is missing or out of date, through the same conversions, palette
// guard and file rules as the single commands.
//
// An output is out of date when it is missing, when the check calls it wrong (it differs from
// its picture, its header is not its template's, it is cut short ...), when it is older than
// any of its inputs (its picture, its template, the folder's palette files, the palette given),
// or, for a hole file, when its elevations follow another factor than the one wanted.
//
// A build that ends with everything built and nothing wrong leaves a record of the folder's files
// as they were when the check judged them (platform/build_record.h); while they, the program's
// templates, the palette given and the options stay the same, the next build has nothing to do
// and ends without reading them again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/palette_options.h"
#include "check/course_check.h"
#include "common/command_run.h"

namespace tessera {

struct BuildSettings {
  std::string Factor; // as given with --factor, "" for none
  bool DryRun = false;
  PaletteOptions Palettes;
};

// What the build of one folder did (or, with DryRun, would do).
struct FolderBuild {
  std::string Folder;       // as the user gave it
  std::string Factor;       // the elevation factor of the hole files, "" when none was wanted
  std::string FactorSource; // "given", "from the hole files"
  std::vector<std::string> Written;  // host paths, in the order written
  std::vector<std::string> Kept;     // outputs out of date whose picture was refused: left as
                                     // they were
  int UpToDate = 0;                  // outputs that needed nothing
  std::vector<std::string> Problems; // refusals and failures, one line each, as the user reads
  std::vector<std::string> Notes;    // what a conversion said about a file it wrote
  CourseReport Check;                // the check's findings after the build
  std::string CheckJson; // their JSON, kept from an earlier run when nothing changed since
  std::string Error;     // the build could not be made at all
  bool Usage = false;    // ... because the command line lacks something (--factor)
  bool ok() const { return Error.empty() && Problems.empty() && Check.clean(); }
};

// The outcome of the folder's last build, when nothing it depends on has changed since; needs no
// machine, so that a build with nothing to do starts none.
std::optional<FolderBuild> recalled_build(const std::string &folder, const BuildSettings &settings);

// Builds the course folder `folder` (a host folder as given) within `run`'s machine.
FolderBuild build_folder(CommandRun &run, const std::string &folder, const BuildSettings &settings);

// The report of a folder build: a few lines for people (`quiet`: without the files written),
// or a JSON object (docs/build.md).
std::string build_text(const FolderBuild &build, bool quiet, bool dry_run);
std::string build_json(const FolderBuild &build, bool dry_run);

} // namespace tessera
