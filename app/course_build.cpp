// The course build of one folder: plan from the check and the files' times, then the
// conversions of what is out of date.
#include "app/course_build.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

#include "convert/background.h"
#include "platform/build_record.h"
#include "platform/dos_names.h"
#include "platform/file_stamp.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "terrain/terrain.h"

namespace tessera {

namespace {

enum class Product { Hole, LandPlot, Background };

// A game file the folder's pictures make, and what decides whether it is out of date.
struct Target {
  Product Kind = Product::Hole;
  int Hole = 0;
  std::string Picture; // host name in the folder
  std::string Output;  // host name in the folder
  bool Build = false;
};

// The host path of the file `name` in the folder as the user gave it.
std::string in_folder(const std::string &folder, const std::string &name) {
  if (folder == "." || folder.empty())
    return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

const FileReport *report_of(const CourseReport &report, const std::string &name) {
  for (const FileReport &file : report.Files)
    if (dos::ascii_upper(file.File) == dos::ascii_upper(name))
      return &file;
  return nullptr;
}

// The hole of a hole picture's name (H7.pcx gives 7), 0 for another name.
int hole_of(const std::string &name) {
  const std::string upper = dos::ascii_upper(name);
  for (int hole = 1; hole <= HOLE_COUNT; ++hole)
    for (const char *ext : {".PCX", ".PNG"})
      if (upper == "H" + std::to_string(hole) + ext)
        return hole;
  return 0;
}

// The factor a hole file's elevations follow, as the check found it; none when they follow
// every factor alike, or when the check could not tell one.
std::optional<double> factor_of(const FileReport &file) {
  for (const Finding &f : file.Right)
    if (f.Code == code::TERRAIN_AGREES)
      for (const auto &[key, value] : f.Data)
        if (key == "factor")
          if (const double *factor = std::get_if<double>(&value))
            return *factor;
  return std::nullopt;
}

std::string decimal(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The factor the existing hole files agree on; `why` says why there is none.
std::optional<std::string> inferred_factor(const CourseReport &report, std::string &why) {
  std::map<std::string, int> counts;
  for (const FileReport &file : report.Files)
    if (file.Role == "hole file")
      if (const std::optional<double> factor = factor_of(file))
        ++counts[decimal(*factor)];
  if (counts.size() == 1)
    return counts.begin()->first;
  if (counts.empty()) {
    why = "no hole file shows its elevation factor: give it with --factor F";
    return std::nullopt;
  }
  why = "the hole files follow different elevation factors (";
  for (auto i = counts.begin(); i != counts.end(); ++i)
    why += (i == counts.begin() ? "" : ", ") + i->first + " in " + std::to_string(i->second);
  why += "): --factor F says which to build with";
  return std::nullopt;
}

// The folder's files by their host names (upper-cased), as listed: their DOS names and times.
std::map<std::string, dos::FileEntry> listed_files(const std::string &folder_dos) {
  std::map<std::string, dos::FileEntry> files;
  for (dos::FileEntry &entry : dos::list_files(folder_dos))
    files[dos::ascii_upper(entry.HostName)] = std::move(entry);
  return files;
}

// What the build of `folder` depends on: the program, the options, the folder's files, the
// program's templates and the palette given.
std::string build_state(const std::string &folder, const BuildSettings &settings) {
  const PaletteOptions &p = settings.Palettes;
  std::string text = "tessera " TESSERA_VERSION "\nfactor " + settings.Factor + "\npalette " +
                     p.Palette + "\nremap " + std::to_string(int{p.Remap}) + " any " +
                     std::to_string(int{p.AnyPalette}) + " transparent " +
                     (p.TransparentAs ? std::to_string(*p.TransparentAs) : "-") + "\n";
  text += dos::host_fingerprint(folder);
  if (const std::string data = program_data_folder(); !data.empty())
    text += dos::host_fingerprint(data);
  if (!p.Palette.empty())
    text += dos::host_fingerprint(p.Palette);
  return text;
}

// The record's key: the folder's canonical path, the first field of its fingerprint.
std::string key_of(const std::string &state) {
  const std::size_t start = state.find('\n', state.find("transparent")) + 1;
  return "build " + state.substr(start, state.find('\t', start) - start);
}

constexpr char SEPARATOR = '\x1e';

// Takes the outcome of the last build into `result` when the record says nothing changed since.
bool recall(const std::string &now, FolderBuild &result) {
  const std::optional<std::string> record = dos::read_record(key_of(now));
  if (!record || !record->starts_with(now) || record->size() <= now.size() ||
      (*record)[now.size()] != SEPARATOR)
    return false;
  // The payload: the factor, its source and the count of outputs, a line each, then the JSON.
  std::string_view payload = std::string_view(*record).substr(now.size() + 1);
  const auto line = [&payload](std::string &into) {
    const std::size_t end = payload.find('\n');
    if (end == std::string_view::npos)
      return false;
    into.assign(payload.substr(0, end));
    payload.remove_prefix(end + 1);
    return true;
  };
  std::string count;
  if (!line(result.Factor) || !line(result.FactorSource) || !line(count) || payload.empty())
    return false;
  result.CheckJson.assign(payload.substr(0, payload.find('\0')));
  result.UpToDate = std::atoi(count.c_str());
  return !result.CheckJson.empty();
}

class FolderBuilder {
public:
  FolderBuilder(CommandRun &run, const std::string &folder, const BuildSettings &settings)
      : Run(run), Settings(settings) {
    Result.Folder = folder;
  }

  FolderBuild build() {
    try {
      std::string judged = state();
      if (recall(judged, Result))
        return Result;
      FolderDos = Run.folder(Result.Folder);
      Result.Check = check();
      if (!Result.Check.Error.empty()) {
        Result.Error = Run.host_text(Result.Check.Error);
        return Result;
      }
      plan();
      if (!Result.Error.empty())
        return Result;
      if (Settings.DryRun) {
        for (const Target &t : Targets)
          if (t.Build)
            Result.Written.push_back(in_folder(Result.Folder, t.Output));
        return Result;
      }
      convert();
      if (!Result.Written.empty()) {
        judged = state();
        Result.Check = check(); // the findings on what is there now
      }
      // Recorded only when nothing changed while the check read the files.
      if (!Settings.DryRun && Result.ok() && state() == judged)
        remember(judged);
    } catch (const CommandError &e) {
      Result.Error = Run.host_text(e.what());
    } catch (const dos::DosError &e) {
      dos::abandon_all_files();
      Result.Error = Run.host_text(e.what());
    }
    return Result;
  }

private:
  std::string state() const { return build_state(Result.Folder, Settings); }

  void remember(const std::string &judged) const {
    const int targets = static_cast<int>(Targets.size());
    dos::write_record(key_of(judged), judged + SEPARATOR + Result.Factor + "\n" +
                                          Result.FactorSource + "\n" + std::to_string(targets) +
                                          "\n" + course_json(Result.Check));
  }

  CourseReport check() {
    CheckOptions options;
    options.Folder = FolderDos;
    options.Remap = Settings.Palettes.Remap; // a picture --remap converts is right
    options.Memory = &Memory;                // the check after writing reads only what has changed
    if (!Settings.Palettes.Palette.empty()) {
      options.PalettePath = Run.input(Settings.Palettes.Palette);
      options.ShownPalette = Settings.Palettes.Palette;
      read_given_palette(options.PalettePath, options);
    }
    if (const std::string data = program_data_folder(); !data.empty())
      options.TemplatePlaces.push_back({Run.folder(data), data + "/"});
    return check_course(options);
  }

  // The targets of the folder's pictures, and which of them are out of date.
  void plan() {
    const std::map<std::string, dos::FileEntry> files = listed_files(FolderDos);
    // The time of the folder's file of host name `host` as listed; none for one not there.
    const auto time_of = [&](const std::string &host) -> std::optional<int64_t> {
      const auto found = files.find(dos::ascii_upper(host));
      return found == files.end() ? std::nullopt : found->second.ModifiedNs;
    };
    // What every output depends on besides its picture: the palettes it is judged against.
    std::optional<int64_t> palettes;
    const auto newest = [](std::optional<int64_t> a, std::optional<int64_t> b) {
      return a && b ? std::optional(std::max(*a, *b)) : a ? a : b;
    };
    for (const FileReport &file : Result.Check.Files)
      if (file.Role == "course palette" || file.Role == "palette file")
        palettes = newest(palettes, time_of(file.File));
    if (!Settings.Palettes.Palette.empty())
      palettes = newest(palettes, dos::modified_time(Run.input(Settings.Palettes.Palette)));

    bool holes = false;
    for (const FileReport &file : Result.Check.Files) {
      Target t;
      t.Picture = file.File;
      if (file.Role == "hole picture" && hole_of(file.File) > 0) {
        t.Hole = hole_of(file.File);
        const std::string name = "H" + std::to_string(t.Hole);
        t.Output = name + "." + name;
        holes = true;
      } else if (file.Role == "land plot picture") {
        t.Kind = Product::LandPlot;
        t.Output = "landplot.ldm";
      } else if (file.Role == "background picture") {
        t.Kind = Product::Background;
        t.Output = derived_host_name(file.File, "DZV");
      } else {
        continue;
      }
      // An existing output keeps the spelling the folder gives it.
      for (const FileReport &other : Result.Check.Files)
        if (dos::ascii_upper(other.File) == dos::ascii_upper(t.Output))
          t.Output = other.File;
      // Two pictures of one hole (H3.pcx and H3.png) make one target, which the conversion then
      // refuses: which of them is meant is not guessed.
      if (std::any_of(Targets.begin(), Targets.end(), [&](const Target &other) {
            return dos::ascii_upper(other.Output) == dos::ascii_upper(t.Output);
          }))
        continue;
      Targets.push_back(t);
    }
    if (holes && !choose_factor())
      return;

    const std::optional<int64_t> hole_template = template_time("hole.pre");
    const std::optional<int64_t> plot_template = template_time("landplot.pre");
    for (Target &t : Targets) {
      const std::optional<int64_t> made = time_of(t.Output);
      const FileReport *judged = report_of(Result.Check, t.Output);
      std::optional<int64_t> inputs = newest(time_of(t.Picture), palettes);
      if (t.Kind == Product::Hole)
        inputs = newest(inputs, hole_template);
      if (t.Kind == Product::LandPlot)
        inputs = newest(inputs, plot_template);
      t.Build = !made || !judged || !judged->Wrong.empty() || (inputs && *inputs > *made);
      if (!t.Build && t.Kind == Product::Hole)
        if (const std::optional<double> factor = factor_of(*judged))
          t.Build = !same_elevations(std::strtof(Result.Factor.c_str(), nullptr),
                                     static_cast<float>(*factor));
      if (!t.Build)
        ++Result.UpToDate;
    }
  }

  bool choose_factor() {
    if (!Settings.Factor.empty()) {
      Result.Factor = Settings.Factor;
      Result.FactorSource = "given";
      return true;
    }
    std::string why;
    if (const std::optional<std::string> factor = inferred_factor(Result.Check, why)) {
      Result.Factor = *factor;
      Result.FactorSource = "from the hole files";
      return true;
    }
    Result.Error = why;
    Result.Usage = true;
    return false;
  }

  std::optional<int64_t> template_time(const std::string &name) {
    return dos::modified_time(Run.template_file(std::nullopt, FolderDos, name));
  }

  // The outputs out of date, written in their order: the holes, the land plot, the backgrounds.
  void convert() {
    Outcome all;
    std::vector<std::string> refusals, notes;
    const auto take = [&](const Outcome &outcome) {
      for (const std::string &file : outcome.Files)
        all.wrote(file);
      // A written outcome's messages are notes; the others say what was refused or failed.
      for (const std::string &message : outcome.Messages)
        (outcome.ok() ? notes : refusals).push_back(message);
    };
    const auto wanted = [&](Product kind, int hole = 0) {
      return std::any_of(Targets.begin(), Targets.end(), [&](const Target &t) {
        return t.Build && t.Kind == kind && (hole == 0 || t.Hole == hole);
      });
    };
    // The reference palette is found once; each conversion gets a fresh guard of it.
    const bool any =
        std::any_of(Targets.begin(), Targets.end(), [](const Target &t) { return t.Build; });
    const std::optional<PaletteGuard> fresh =
        any ? Settings.Palettes.guard(Run, FolderDos) : std::nullopt;
    if (wanted(Product::Hole)) {
      std::optional<PaletteGuard> guard = fresh;
      TerrainRun rules;
      rules.KeepGoing = true;
      rules.KeepEmptyPictures = true;
      rules.Guard = guard ? &*guard : nullptr;
      rules.Wanted = [&](int hole) { return wanted(Product::Hole, hole); };
      for (const Target &t : Targets)
        if (t.Kind == Product::Hole && t.Build)
          Run.folder_output(FolderDos, t.Output);
      take(convert_holes(std::strtof(Result.Factor.c_str(), nullptr), FolderDos,
                         Run.template_file(std::nullopt, FolderDos, "hole.pre"),
                         PictureFormats::PcxOrPng, rules));
    }
    if (wanted(Product::LandPlot)) {
      std::optional<PaletteGuard> guard = fresh;
      TerrainRun rules;
      rules.KeepEmptyPictures = true;
      rules.Guard = guard ? &*guard : nullptr;
      Run.folder_output(FolderDos, "landplot.ldm");
      take(convert_land_plot(FolderDos, Run.template_file(std::nullopt, FolderDos, "landplot.pre"),
                             PictureFormats::PcxOrPng, rules));
    }
    for (const Target &t : Targets)
      if (t.Kind == Product::Background && t.Build) {
        std::optional<PaletteGuard> guard = fresh;
        const std::string picture = Run.input(in_folder(Result.Folder, t.Picture));
        const std::string output = Run.output(in_folder(Result.Folder, t.Output));
        take(encode_background(picture, output, PictureFormats::PcxOrPng,
                               guard ? &*guard : nullptr));
      }
    const Outcome finished = Run.finish(all);
    Result.Written = finished.Files;
    for (std::size_t i = all.Messages.size(); i < finished.Messages.size(); ++i)
      refusals.push_back(finished.Messages[i]); // outputs that could not be put in place
    for (const std::string &message : refusals)
      Result.Problems.push_back(Run.host_text(message));
    for (const std::string &message : notes)
      Result.Notes.push_back(Run.host_text(message));
    // What was out of date and is still there as it was: its picture was refused.
    const std::map<std::string, dos::FileEntry> names = listed_files(FolderDos);
    for (const Target &t : Targets) {
      const std::string shown = in_folder(Result.Folder, t.Output);
      if (t.Build && names.contains(dos::ascii_upper(t.Output)) &&
          std::find(Result.Written.begin(), Result.Written.end(), shown) == Result.Written.end())
        Result.Kept.push_back(shown);
    }
  }

  CommandRun &Run;
  const BuildSettings &Settings;
  FolderBuild Result;
  std::string FolderDos;
  std::vector<Target> Targets;
  CheckMemory Memory;
};

} // namespace

std::optional<FolderBuild> recalled_build(const std::string &folder,
                                          const BuildSettings &settings) {
  FolderBuild build;
  build.Folder = folder;
  if (recall(build_state(folder, settings), build))
    return build;
  return std::nullopt;
}

FolderBuild build_folder(CommandRun &run, const std::string &folder,
                         const BuildSettings &settings) {
  return FolderBuilder(run, folder, settings).build();
}

} // namespace tessera
