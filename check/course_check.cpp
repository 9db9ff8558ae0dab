// The findings of the course check, file by file, against the reference palette.
#include "check/course_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "check/private/check_internal.h"
#include "common/picture_colours.h"
#include "common/unread_entries.h"
#include "formats/background_buffer.h"
#include "formats/background_file.h"
#include "formats/hole_file.h"
#include "formats/land_plot_file.h"
#include "platform/dos_names.h"
#include "platform/format.h"
#include "platform/host.h"
#include "platform/parallel.h"

namespace tessera {

using namespace check_detail;

namespace {

constexpr int PALETTE_TEMPLATE_BYTES = 2529;

// Files judged on one thread at least: a thread costs more to start than judging a few.
constexpr std::size_t FILES_A_THREAD = 4;

std::string bytes_text(uint64_t n) {
  return dos::thousands(n) + (n == 1 ? " byte" : " bytes");
}

std::string pixels_text(uint64_t n) {
  return dos::thousands(n) + (n == 1 ? " pixel" : " pixels");
}

std::string size_text(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// "entry 37" or "entries 34 and 35".
std::string entries_text(const std::vector<int> &entries) {
  return (entries.size() == 1 ? "entry " : "entries ") + index_list(entries);
}

int64_t i64(uint64_t n) {
  return static_cast<int64_t>(n);
}

// A row for a template that is nowhere.
FileReport missing_template(const char *name, const char *role, const char *message) {
  FileReport r{name, role, {}, {}};
  r.wrong(code::TEMPLATE_MISSING, message);
  return r;
}

// A word of a command line as a POSIX shell reads it: quoted when it holds anything but
// letters, digits and the few marks a path needs.
std::string shell_word(const std::string &word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("/._-+:,=@%").find(c) != std::string_view::npos;
  });
  if (plain)
    return word;
  std::string quoted = "'";
  for (const char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The first of `count` pixels of a `width`-wide picture at which two maps differ, as data.
FindingData first_difference(std::size_t count, std::size_t first, int width) {
  return {{"pixels", i64(count)},
          {"x", i64(first % static_cast<std::size_t>(width))},
          {"y", i64(first / static_cast<std::size_t>(width))}};
}

// How the command line's conversions take a picture's indices (app/palette_options.h): as they
// are when its palette agrees with the reference at the entries it uses (the menu gives the same
// bytes); mapped by colour with --remap when each colour it uses is at one entry of the
// reference; not at all (refused) when that cannot be done.
enum class Mapping { AsIs, Remap, Refused };

bool is_course_picture(Role kind) {
  return kind == Role::HolePicture || kind == Role::LandPlotPicture ||
         kind == Role::BackgroundPicture;
}

// The sizes a course picture must have.
struct RequiredSize {
  int Width, Height;
  const char *What;
};
RequiredSize required_size(Role kind) {
  switch (kind) {
  case Role::HolePicture:
    return {HOLE_MAP_WIDTH, HOLE_MAP_ROWS, "a hole picture"};
  case Role::LandPlotPicture:
    return {LAND_PLOT_MAP_WIDTH, LAND_PLOT_MAP_ROWS, "a land plot picture"};
  default:
    return {BACKGROUND_WIDTH, BACKGROUND_LINES, "a background picture"};
  }
}

// The palette pictures are compared with.
struct Reference {
  std::optional<Palette6> Levels;
  std::string Name;  // in findings: "COURSE.PRC", "the palette of H1.pcx"
  std::string Words; // in the report's head
  std::string Path;  // the file it came from (DOS), when it is one of the folder's
};

// A background decoded through all of its packets: the stored bytes (at most the buffer's
// 64,002) and the length the whole stream decodes to.
struct DecodedBackground {
  std::vector<uint8_t> Bytes;
  uint64_t Length = 0;
};
DecodedBackground decode_background(const std::vector<uint8_t> &file) {
  DecodedBackground d;
  d.Bytes.assign(BACKGROUND_BUFFER_BYTES, 0);
  d.Length = decode_background_file(file, d.Bytes, BackgroundDecoding::WholeFile).Length;
  d.Bytes.resize(std::min<std::size_t>(d.Bytes.size(), static_cast<std::size_t>(d.Length)));
  return d;
}

// The elevation factor a hole file's elevations follow from its picture's levels: the shortest
// decimal that gives every pixel's elevation exactly, "" when no factor does, "any" when every
// pixel lies at ground level.
std::string elevation_factor_of(const std::vector<uint8_t> &levels_of_pixels,
                                const uint8_t *elevations) {
  std::array<int, 32> seen;
  seen.fill(-1);
  for (std::size_t i = 0; i < levels_of_pixels.size(); ++i) {
    const int level = levels_of_pixels[i];
    const int e = elevations[i];
    if (seen[static_cast<std::size_t>(level)] >= 0 && seen[static_cast<std::size_t>(level)] != e)
      return "";
    seen[static_cast<std::size_t>(level)] = e;
  }
  double lo = 0.0, hi = 8.0;
  bool any_slope = false;
  for (int level = 0; level < 32; ++level) {
    const int e = seen[static_cast<std::size_t>(level)];
    if (e < 0)
      continue;
    const int d = level - 15;
    if (d == 0) {
      if (e != 128)
        return "";
      continue;
    }
    any_slope = true;
    double a = (e - 128 - 0.5) / d, b = (e - 128 + 0.5) / d;
    if (e == 255 && d > 0)
      b = 8.0; // clamped: any factor at least as large
    if (a > b)
      std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
  if (!any_slope)
    return "any";
  if (lo > hi + 1e-9)
    return "";
  const auto fits = [&](float factor) {
    for (int level = 0; level < 32; ++level) {
      const int e = seen[static_cast<std::size_t>(level)];
      if (e < 0)
        continue;
      const long x = dos::round_half_even((level - 15) * static_cast<double>(factor) + 128.0);
      if (std::min(x, 255L) != e)
        return false;
    }
    return true;
  };
  const double mid = (lo + hi) / 2;
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double candidate = std::round(mid * scale) / scale;
    if (candidate >= lo - 1e-12 && candidate <= hi + 1e-12 && fits(static_cast<float>(candidate))) {
      char text[32];
      std::snprintf(text, sizeof text, "%.*f", decimals, candidate);
      return text;
    }
  }
  return "";
}

class Checker {
public:
  Checker(const CheckOptions &options, CourseReport &report) : Options(options), Report(report) {}

  // Reads the folder and chooses the reference palette; false (with the report's error) when
  // the folder or the palette given cannot be used.
  bool prepare() {
    try {
      Files = read_course_folder(Options.Folder, "", Options.Memory, Options.Threads);
    } catch (const dos::DosError &) {
      fail(code::FOLDER_MISSING, Report.Folder + ": no such folder", Report.Folder);
      return false;
    }
    index_files();
    classify_backgrounds();
    index_files();
    if (!choose_reference())
      return false;
    map_colour_pictures();
    for (const CourseFile &f : Files)
      if (is_course_picture(f.Kind) && f.Picture && f.Picture->Decoded &&
          (!f.Picture->true_colour() || f.Picture->MappedFromColours))
        UsedAnywhere |= f.Picture->Used;
    for (const CourseFile &f : Files)
      if (f.Kind == Role::Background)
        for (const uint8_t v : decode_background(f.Bytes).Bytes)
          UsedAnywhere[v] = true;
    Report.Reference = Ref.Words;
    return true;
  }

  const Reference &reference() const { return Ref; }

  void run() {
    if (!prepare())
      return;

    std::vector<const CourseFile *> order;
    for (const CourseFile &f : Files)
      order.push_back(&f);
    std::stable_sort(order.begin(), order.end(), [](const CourseFile *a, const CourseFile *b) {
      return sort_key(*a) < sort_key(*b);
    });
    // What is read from elsewhere is read first; then each file is judged from memory alone,
    // side by side.
    find_templates();
    std::vector<FileReport> judged(order.size());
    dos::for_each_on_threads(order.size(), threads_for(order.size()),
                             [&](std::size_t i) { judged[i] = check_file(*order[i]); });
    for (FileReport &r : judged)
      Report.Files.push_back(std::move(r));
    add_unread();
    add_templates();
  }

private:
  const CheckOptions &Options;
  CourseReport &Report;
  std::vector<CourseFile> Files;
  std::vector<CourseFile> Elsewhere; // templates found in the template places
  IndexSet UsedAnywhere;
  Reference Ref;

  // Threads for judging or decoding `files` files: one for every few, as many as allowed.
  unsigned threads_for(std::size_t files) const {
    return static_cast<unsigned>(
        std::clamp<std::size_t>(files / FILES_A_THREAD, 1, std::max(1u, Options.Threads)));
  }

  static std::tuple<int, int, std::string, int> sort_key(const CourseFile &f) {
    switch (f.Kind) {
    case Role::PaletteFile:
      return {0, 0, f.Name, 0};
    case Role::Descriptions:
      return {1, 0, f.Name, 0};
    case Role::HolePicture:
      return {2, f.Hole, "", 0};
    case Role::HoleFile:
      return {2, f.Hole, "", 1};
    case Role::LandPlotPicture:
      return {3, 0, "", 0};
    case Role::LandPlotFile:
      return {3, 0, "", 1};
    case Role::BackgroundPicture:
      return {4, 0, f.Base, 0};
    case Role::Background:
      return {4, 0, f.Base, 1};
    case Role::PaletteChart:
    case Role::OtherPicture:
      return {5, 0, f.Name, 0};
    case Role::HoleTemplate:
      return {6, 0, "", 0};
    case Role::LandPlotTemplate:
      return {6, 1, "", 0};
    case Role::PaletteTemplate:
      return {6, 2, "", 0};
    }
    return {7, 0, f.Name, 0};
  }

  // The first file of each role, of each role and base name, and of each role and hole, so that
  // finding a file's partner costs no walk through a folder of thousands.
  std::map<std::tuple<Role, std::string, int>, const CourseFile *> Index;
  void index_files() {
    Index.clear();
    for (const CourseFile &f : Files) {
      Index.try_emplace({f.Kind, "", 0}, &f);
      Index.try_emplace({f.Kind, f.Base, 0}, &f);
      Index.try_emplace({f.Kind, "", f.Hole}, &f);
    }
  }

  const CourseFile *find(Role kind, const std::string &base = "") const {
    const auto it = Index.find({kind, base, 0});
    return it == Index.end() ? nullptr : it->second;
  }
  const CourseFile *find_hole(Role kind, int hole) const {
    const auto it = Index.find({kind, "", hole});
    return it == Index.end() ? nullptr : it->second;
  }

  // A picture of the size of a background, or of the name of a background file, is one.
  void classify_backgrounds() {
    for (CourseFile &f : Files) {
      if (f.Kind != Role::OtherPicture)
        continue;
      const bool background_size = f.Picture && f.Picture->Width == BACKGROUND_WIDTH &&
                                   f.Picture->Height == BACKGROUND_LINES;
      if (background_size || find(Role::Background, f.Base))
        f.Kind = Role::BackgroundPicture;
    }
  }

  std::vector<const CourseFile *> palette_files() const {
    std::vector<const CourseFile *> found;
    for (const CourseFile &f : Files)
      if (f.Kind == Role::PaletteFile)
        found.push_back(&f);
    return found;
  }

  static std::optional<Palette6> palette_file_levels(const CourseFile &f) {
    if (f.Bytes.size() < 768)
      return std::nullopt;
    Palette6 stored{};
    std::copy_n(f.Bytes.end() - 768, 768, stored.begin());
    return levels_of_palette_file(stored);
  }

  // Each RGB picture whose colours are each at exactly one entry of the reference becomes the
  // picture of the reference's indices that --remap makes of it; its transparent pixels keep
  // the entry of their own.
  void map_colour_pictures() {
    if (!Ref.Levels)
      return;
    for (CourseFile &f : Files) {
      if (!f.Picture || !f.Picture->Decoded || !f.Picture->true_colour())
        continue;
      PictureData &p = *f.Picture;
      const IndexSet opaque = p.Used & ~transparent_entries(*p.Source, p.Used);
      const PaletteRemap remap = remap_by_colour(p.Levels, opaque, *Ref.Levels);
      if (!remap.ok())
        continue;
      apply_remap(remap, p.Pixels);
      p.Used.reset();
      for (int i = 0; i < 256; ++i)
        if (opaque[static_cast<std::size_t>(i)])
          p.Used[remap.Table[static_cast<std::size_t>(i)]] = true;
      p.Levels = *Ref.Levels;
      p.MappedFromColours = true;
    }
  }

  // The palette given, else the folder's one palette file, else the one most pictures agree
  // with. False when the given palette cannot be used (the report's error says why).
  bool choose_reference() {
    if (!Options.PalettePath.empty())
      return given_reference();
    const std::vector<const CourseFile *> prc = palette_files();
    if (prc.size() == 1) {
      if (const std::optional<Palette6> levels = palette_file_levels(*prc.front())) {
        Ref = {levels, prc.front()->Shown, prc.front()->Shown + ", the folder's one palette file",
               prc.front()->Path};
        return true;
      }
    }
    std::string why = prc.empty() ? "no palette file in the folder"
                      : prc.size() == 1
                          ? prc.front()->Shown + " is too short"
                          : std::to_string(prc.size()) + " palette files in the folder";
    // In the report's order, so that a tie goes to the first hole.
    std::vector<const CourseFile *> pictures;
    for (const CourseFile &f : Files)
      if (is_course_picture(f.Kind) && f.Picture && f.Picture->Decoded &&
          !f.Picture->true_colour()) // its palette is only the list of its colours
        pictures.push_back(&f);
    std::stable_sort(
        pictures.begin(), pictures.end(),
        [](const CourseFile *a, const CourseFile *b) { return sort_key(*a) < sort_key(*b); });
    // Pictures of one palette that use the same entries vote alike, and candidates of one
    // palette get the same count: each is counted once, so that a folder of thousands of
    // pictures sharing a few palettes costs a few comparisons, not the square of their number.
    const auto key_of = [](const Palette6 &levels) {
      return std::string(reinterpret_cast<const char *>(levels.data()), levels.size());
    };
    std::map<std::string, std::pair<const PictureData *, std::size_t>> voters;
    for (const CourseFile *p : pictures) {
      auto &voter = voters[key_of(p->Picture->Levels) + p->Picture->Used.to_string()];
      voter.first = &*p->Picture;
      ++voter.second;
    }
    std::set<std::string> counted;
    const CourseFile *best = nullptr;
    std::size_t best_count = 0;
    for (const CourseFile *candidate : pictures) {
      if (!counted.insert(key_of(candidate->Picture->Levels)).second)
        continue;
      std::size_t count = 0;
      for (const auto &[key, voter] : voters)
        if (agrees_on(voter.first->Levels, candidate->Picture->Levels, voter.first->Used))
          count += voter.second;
      if (count > best_count) {
        best = candidate;
        best_count = count;
      }
    }
    if (!best) {
      Ref.Words = "none (" + why + ", and no picture to take one from)";
      return true;
    }
    Ref = {best->Picture->Levels, "the palette of " + best->Shown,
           "the palette of " + best->Shown + ", which " + std::to_string(best_count) + " of the " +
               std::to_string(pictures.size()) + " pictures agree with (" + why + ")",
           ""};
    return true;
  }

  bool given_reference() {
    const std::string &path = Options.PalettePath;
    const std::string shown = Options.ShownPalette.empty() ? path : Options.ShownPalette;
    if (!Options.PaletteProblem.empty()) {
      fail(code::PALETTE_UNUSABLE, shown + ": " + Options.PaletteProblem, shown);
      return false;
    }
    if (Options.PaletteLevels) {
      Ref = {Options.PaletteLevels, shown, shown + ", as given", path};
      return true;
    }
    const auto [folder, name] = dos::split_dos_path(path);
    const Role kind = dos::ascii_upper(dos::dos_extension(name)) == "PCX" ? Role::OtherPicture
                                                                          : Role::PaletteFile;
    std::optional<CourseFile> file;
    try {
      file = read_course_file(folder, name, kind, "");
    } catch (const dos::DosError &) {
    }
    if (!file) {
      fail(code::PALETTE_MISSING, shown + ": not found", shown);
      return false;
    }
    if (!file->ReadError.empty()) {
      fail(code::PALETTE_UNUSABLE, shown + ": " + file->ReadError, shown);
      return false;
    }
    if (kind == Role::PaletteFile) {
      const std::optional<Palette6> levels = palette_file_levels(*file);
      if (!levels) {
        fail(code::PALETTE_UNUSABLE,
             shown + ": " + bytes_text(file->Size) + ", a palette file has at least 768", shown);
        return false;
      }
      Ref = {levels, shown, shown + ", as given", file->Path};
    } else {
      if (file->Unread || !file->Picture || !file->Picture->Pcx) {
        fail(code::PALETTE_UNUSABLE, shown + ": not a PCX picture", shown);
        return false;
      }
      Ref = {file->Picture->Levels, shown, shown + " (its palette), as given", file->Path};
    }
    return true;
  }

  // How the conversions map `p`, and its pixels as they are written (remapped where --remap
  // maps them).
  struct MappedPixels {
    Mapping How = Mapping::AsIs;
    std::vector<uint8_t> Pixels;
  };
  MappedPixels mapped(const CourseFile &f) const {
    const PictureData &p = *f.Picture;
    MappedPixels m{Mapping::AsIs, p.Pixels};
    if (!Ref.Levels || is_reference(f) || agrees_on(p.Levels, *Ref.Levels, p.Used))
      return m;
    const PaletteRemap remap = remap_by_colour(p.Levels, p.Used, *Ref.Levels);
    if (!remap.ok()) {
      m.How = Mapping::Refused;
      return m;
    }
    m.How = Mapping::Remap;
    apply_remap(remap, m.Pixels);
    return m;
  }

  // The command line that converts the picture of `kind` (a background's picture is named
  // `picture`) as the check judges it, with --remap where the picture needs it and the reference
  // palette where the user gave one. "F" stands for an elevation factor that is not known.
  std::string command_for(Role kind, Mapping how, const std::string &factor,
                          const std::string &picture = "") const {
    const std::string folder = Options.ShownFolder.empty() ? Report.Folder : Options.ShownFolder;
    std::string line = "tessera ";
    if (kind == Role::HolePicture) {
      line += "holes " + shell_word(folder) + " --factor " + (factor.empty() ? "F" : factor);
    } else if (kind == Role::LandPlotPicture) {
      line += "landplot " + shell_word(folder);
    } else {
      const bool here = folder.empty() || folder == ".";
      const bool ends = !here && (folder.back() == '/' || folder.back() == '\\');
      line += "background " + shell_word(here ? picture : folder + (ends ? "" : "/") + picture);
    }
    if (!Options.PalettePath.empty())
      line += " --palette " +
              shell_word(Options.ShownPalette.empty() ? Options.PalettePath : Options.ShownPalette);
    if (how == Mapping::Remap)
      line += " --remap";
    return line;
  }

  // What fixes a game file made from a picture the conversions map as `how`: the command line,
  // and the menu item only where the menu writes the same bytes (a picture that needs no remap).
  std::string advice(Role kind, Mapping how, const std::string &factor, const std::string &picture,
                     const std::string &picture_shown = "") const {
    const char *again = kind == Role::HolePicture       ? "convert the holes again"
                        : kind == Role::LandPlotPicture ? "convert it again"
                                                        : "encode it again";
    const char *item = kind == Role::HolePicture       ? "menu item 5"
                       : kind == Role::LandPlotPicture ? "menu item 4"
                                                       : "menu item 2";
    const std::string line = command_for(kind, how, factor, picture);
    std::string text;
    switch (how) {
    case Mapping::AsIs:
      text = std::string(again) + ": " + line + " (or " + item + ")";
      break;
    case Mapping::Remap:
      text =
          std::string(again) + ": " + line + " (" + item + " would take its indices as they are)";
      break;
    case Mapping::Refused:
      text = "mend the colours of " + picture_shown + ", then " + again;
      break;
    }
    if (kind == Role::HolePicture && factor.empty() && how != Mapping::Refused)
      text += ", F being the elevation factor";
    return text;
  }

  // The elevation factor most of the folder's hole files follow from their pictures (as the
  // conversions map them), for advice on a hole whose own file gives none; "" when none does.
  // Each thread that judges a file may ask; the first works it out.
  std::string folder_factor() {
    std::call_once(FolderFactorKnown, [this] { FolderFactor = work_out_folder_factor(); });
    return FolderFactor;
  }
  std::once_flag FolderFactorKnown;
  std::string FolderFactor;
  std::string work_out_folder_factor() const {
    std::string most_followed;
    std::map<std::string, int> counts;
    for (const CourseFile &f : Files) {
      if (f.Kind != Role::HoleFile || f.Size != HOLE_FILE_BYTES || f.Bytes.size() != f.Size)
        continue;
      const CourseFile *picture = comparable_hole_picture(f.Hole);
      if (!picture || mapped(*picture).How == Mapping::Refused)
        continue;
      const HoleMaps maps = decode_hole_file(f.Bytes);
      std::vector<uint8_t> levels;
      for (const uint8_t v : mapped(*picture).Pixels)
        levels.push_back(static_cast<uint8_t>(v % 32));
      const std::string factor = elevation_factor_of(levels, maps.Elevations.data());
      if (!factor.empty() && factor != "any")
        ++counts[factor];
    }
    int most = 0;
    for (const auto &[factor, n] : counts)
      if (n > most) {
        most = n;
        most_followed = factor;
      }
    return most_followed;
  }

  const CourseFile *comparable_hole_picture(int hole) const {
    const CourseFile *picture = find_hole(Role::HolePicture, hole);
    if (!picture || !picture->Picture || !picture->Picture->Decoded ||
        picture->Picture->Width != HOLE_MAP_WIDTH || picture->Picture->Height != HOLE_MAP_ROWS)
      return nullptr;
    return picture;
  }

  void fail(std::string_view code, std::string message, std::string file) {
    Report.ErrorCode = code;
    Report.Error = std::move(message);
    Report.ErrorFile = std::move(file);
  }

  bool is_reference(const CourseFile &f) const {
    return !Ref.Path.empty() && dos_same(Ref.Path, f.Path);
  }
  static bool dos_same(const std::string &a, const std::string &b) {
    return dos::ascii_upper(a) == dos::ascii_upper(b);
  }

  FileReport check_file(const CourseFile &f) {
    FileReport r{f.Shown, "", {}, {}};
    if (!f.ReadError.empty()) {
      r.Role = role_text(f);
      r.wrong(code::UNREADABLE, "cannot be read: " + f.ReadError);
      return r;
    }
    switch (f.Kind) {
    case Role::PaletteFile:
      check_palette_file(f, r);
      break;
    case Role::Descriptions:
      check_descriptions(f, r);
      break;
    case Role::HolePicture:
    case Role::LandPlotPicture:
    case Role::BackgroundPicture:
      check_course_picture(f, r);
      break;
    case Role::PaletteChart:
    case Role::OtherPicture:
      check_other_picture(f, r);
      break;
    case Role::Background:
      check_background(f, r);
      break;
    case Role::HoleFile:
      check_hole_file(f, r);
      break;
    case Role::LandPlotFile:
      check_land_plot_file(f, r);
      break;
    case Role::HoleTemplate:
    case Role::LandPlotTemplate:
    case Role::PaletteTemplate:
      check_template(f, r);
      break;
    }
    r.Role = role_text(f);
    return r;
  }

  std::string role_text(const CourseFile &f) const {
    switch (f.Kind) {
    case Role::PaletteFile:
      return is_reference(f) || palette_files().size() == 1 ? "course palette" : "palette file";
    case Role::Descriptions:
      return find(Role::PaletteFile, f.Base) ? "colour descriptions" : "starter descriptions";
    case Role::HolePicture:
      return "hole picture";
    case Role::HoleFile:
      return "hole file";
    case Role::LandPlotPicture:
      return "land plot picture";
    case Role::LandPlotFile:
      return "land plot file";
    case Role::BackgroundPicture:
      return "background picture";
    case Role::Background:
      return "background";
    case Role::PaletteChart:
      return "palette chart";
    case Role::OtherPicture:
      return "picture";
    case Role::HoleTemplate:
      return "hole template";
    case Role::LandPlotTemplate:
      return "land plot template";
    case Role::PaletteTemplate:
      return "palette template";
    }
    return "";
  }

  void check_palette_file(const CourseFile &f, FileReport &r) const {
    const std::optional<Palette6> levels = palette_file_levels(f);
    if (!levels) {
      r.wrong(code::LENGTH, bytes_text(f.Size) + ", a palette file has at least 768",
              {{"bytes", i64(f.Size)}, {"least", int64_t{768}}});
      return;
    }
    if (f.Size > 768)
      r.right(code::PALETTE_AT_END, bytes_text(f.Size) + "; the palette is its last 768",
              {{"bytes", i64(f.Size)}});
    std::vector<int> above;
    for (int i = 0; i < 256; ++i) {
      const auto at = f.Bytes.end() - 768 + 3 * i;
      if (at[0] > 63 || at[1] > 63 || at[2] > 63)
        above.push_back(i);
    }
    if (!above.empty())
      r.wrong(code::LEVELS_ABOVE_63,
              entries_text(above) + (above.size() == 1 ? " holds" : " hold") +
                  " levels above 63; the screen shows only their low 6 bits",
              {{"entries", above}});
    const std::vector<RepeatedColour> repeated = repeated_colours(*levels);
    std::vector<int> unused_repeats;
    std::size_t colours = 256;
    for (const RepeatedColour &group : repeated) {
      colours -= group.Repeats.size();
      bool used = UsedAnywhere[static_cast<std::size_t>(group.First)];
      for (const int i : group.Repeats)
        used = used || UsedAnywhere[static_cast<std::size_t>(i)];
      if (used) {
        r.wrong(code::REPEATED_COLOUR,
                entries_text(group.Repeats) + (group.Repeats.size() == 1 ? " has" : " have") +
                    " the colour of " + std::to_string(group.First),
                {{"entry", int64_t{group.First}}, {"entries", group.Repeats}});
      } else {
        unused_repeats.insert(unused_repeats.end(), group.Repeats.begin(), group.Repeats.end());
      }
    }
    if (repeated.empty()) {
      r.right(code::COLOURS, "256 colours, each at one entry", {{"colours", int64_t{256}}});
    } else {
      r.right(code::COLOURS, std::to_string(colours) + " colours over 256 entries",
              {{"colours", i64(colours)}});
      if (!unused_repeats.empty()) {
        std::sort(unused_repeats.begin(), unused_repeats.end());
        r.right(code::UNUSED_REPEATS,
                entries_text(unused_repeats) + " repeat" + (unused_repeats.size() == 1 ? "s" : "") +
                    " the colour of another; no picture uses them",
                {{"entries", unused_repeats}});
      }
    }
    if (is_reference(f)) {
      r.right(code::REFERENCE, "the reference palette");
    } else if (Ref.Levels) {
      const std::size_t differing = differing_entries(*levels, *Ref.Levels).size();
      r.right(code::COMPARED,
              differing == 0 ? "the colours of the reference palette"
                             : "differs from the reference palette at " +
                                   std::to_string(differing) + " entries",
              {{"differing", i64(differing)}});
    }
  }

  void check_descriptions(const CourseFile &f, FileReport &r) const {
    std::size_t lines = 0;
    const std::vector<uint8_t> &b = f.Bytes;
    for (const uint8_t c : b)
      lines += c == '\n';
    if (!b.empty() && b.back() != '\n')
      ++lines; // a last line without its line end
    if (lines < 256) {
      r.wrong(code::DESCRIPTIONS_SHORT,
              std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                  ", a description file has 256 (one per entry)",
              {{"lines", i64(lines)}, {"least", int64_t{256}}});
    } else {
      r.right(code::DESCRIPTIONS,
              lines == 256 ? "256 descriptions"
                           : std::to_string(lines) + " lines; the first 256 are used",
              {{"lines", i64(lines)}});
    }
    if (const CourseFile *prc = find(Role::PaletteFile, f.Base))
      r.right(code::DESCRIBES, "the descriptions of " + prc->Shown, {{"palette", prc->Shown}});
  }

  // What is wrong with a picture as a picture of its kind; true when its pixels can be used.
  static bool picture_shape(const CourseFile &f, const RequiredSize &want, FileReport &r) {
    if (f.Unread) {
      r.wrong(code::TOO_LARGE, bytes_text(f.Size) + ", too large for " + want.What + "; not read",
              {{"bytes", i64(f.Size)}, {"most", i64(MAX_PICTURE_BYTES)}});
      return false;
    }
    if (f.Picture->Png && !f.Picture->Refusal.empty()) {
      r.wrong(code::PNG_REFUSED, f.Picture->Refusal);
      return false;
    }
    if (f.Size == 0) {
      r.wrong(code::EMPTY, f.Kind == Role::HolePicture ? "empty; menu item 5 deletes it"
                           : f.Kind == Role::LandPlotPicture
                               ? "empty; menu item 4 takes it for missing and deletes it"
                               : "empty");
      return false;
    }
    const PictureData &p = *f.Picture;
    if (!p.Pcx) {
      r.wrong(code::NOT_A_PICTURE, "not a PCX picture");
      return false;
    }
    if (p.TooShortForPalette) {
      r.wrong(code::PALETTE_CUT,
              bytes_text(f.Size) + ", too short for the palette a version-5 picture ends with",
              {{"bytes", i64(f.Size)}});
      return false;
    }
    bool usable = true;
    if (p.Bits != 8 || p.Planes != 1) {
      r.wrong(code::DEPTH,
              std::to_string(p.Bits) + (p.Bits == 1 ? " bit" : " bits") + " a pixel in " +
                  std::to_string(p.Planes) + (p.Planes == 1 ? " plane" : " planes") + "; " +
                  want.What + " has 8 bits in one plane",
              {{"bits", int64_t{p.Bits}}, {"planes", int64_t{p.Planes}}});
      usable = false;
    }
    if (p.Width != want.Width || p.Height != want.Height) {
      r.wrong(code::SIZE,
              size_text(p.Width, p.Height) + ", " + want.What + " must be " +
                  size_text(want.Width, want.Height),
              {{"width", int64_t{p.Width}},
               {"height", int64_t{p.Height}},
               {"required_width", int64_t{want.Width}},
               {"required_height", int64_t{want.Height}}});
      usable = false;
    }
    if (usable && p.LineBytes < p.Width) {
      r.wrong(code::LINE_BYTES,
              "lines of " + std::to_string(p.LineBytes) + " bytes, fewer than its " +
                  std::to_string(p.Width) + " pixels",
              {{"line_bytes", int64_t{p.LineBytes}}, {"width", int64_t{p.Width}}});
      usable = false;
    }
    if (!p.Tail)
      r.wrong(code::HEADER_PALETTE,
              "no 256-colour palette at its end: the converters take the 16 colours "
              "of its header");
    if (p.Decoded && p.MissingBytes > 0)
      r.wrong(code::PIXELS_CUT,
              "its pixel data end " + bytes_text(static_cast<uint64_t>(p.MissingBytes)) + " early",
              {{"missing_bytes", int64_t{p.MissingBytes}}});
    return usable && p.Decoded;
  }

  void check_course_picture(const CourseFile &f, FileReport &r) const {
    // A PCX and a PNG of one hole (or of the land plot): the conversions take neither.
    if (f.Kind != Role::BackgroundPicture) {
      for (const CourseFile &other : Files)
        if (&other != &f && other.Kind == f.Kind && other.Base == f.Base) {
          const bool png = f.Picture && f.Picture->Png;
          r.wrong(code::PCX_AND_PNG,
                  (png ? other.Shown : f.Shown) + " and " + (png ? f.Shown : other.Shown) +
                      " are both there; keep one of them",
                  {{"other", other.Shown}});
        }
    }
    if (!picture_shape(f, required_size(f.Kind), r))
      return;
    const PictureData &p = *f.Picture;
    check_transparency(p, r);
    if (p.true_colour() && !check_colours(p, r))
      return;
    const std::size_t used = p.Used.count();
    const std::string shape = size_text(p.Width, p.Height) + ", " + std::to_string(used) +
                              (used == 1 ? " colour" : " colours");
    const FindingData shape_data{
        {"width", int64_t{p.Width}}, {"height", int64_t{p.Height}}, {"colours", i64(used)}};
    if (!Ref.Levels || is_reference(f)) {
      r.right(is_reference(f) ? code::REFERENCE : code::PICTURE,
              shape + (is_reference(f) ? "; the reference palette" : ""), shape_data);
      return;
    }
    const std::vector<int> differing = differing_entries(p.Levels, *Ref.Levels);
    std::size_t used_differing = 0;
    for (const int i : differing)
      used_differing += p.Used[static_cast<std::size_t>(i)];
    if (used_differing == 0) {
      r.right(code::PALETTE_AGREES, shape + " as in " + Ref.Name, shape_data);
      if (!differing.empty())
        r.right(code::UNUSED_ENTRIES_DIFFER,
                "its palette differs at " + std::to_string(differing.size()) +
                    " entries it does not use",
                {{"entries", i64(differing.size())}});
      return;
    }
    const PaletteRemap remap = remap_by_colour(p.Levels, p.Used, *Ref.Levels);
    std::vector<int> used_entries;
    for (const int i : differing)
      if (p.Used[static_cast<std::size_t>(i)])
        used_entries.push_back(i);
    FindingData data{{"differing", i64(differing.size())},
                     {"used", i64(used_differing)},
                     {"entries", used_entries},
                     {"missing", remap.Missing},
                     {"ambiguous", remap.Ambiguous}};
    if (remap.ok() && Options.Remap) {
      // What the conversions with --remap write from it: right, and said so.
      r.right(code::PALETTE_REMAPS,
              shape + "; its palette differs from " + Ref.Name + " at " +
                  std::to_string(used_differing) +
                  " entries it uses, each colour at one entry there: --remap maps it exactly",
              std::move(data));
      return;
    }
    r.right(code::PICTURE, shape, shape_data);
    std::string text = "palette differs from " + Ref.Name + " at " +
                       std::to_string(differing.size()) + " entries; the picture uses " +
                       std::to_string(used_differing) + " of them";
    if (remap.ok())
      text += "; each colour it uses is at one entry of " + Ref.Name +
              ", so its indices can be mapped back";
    else if (!remap.Missing.empty())
      text +=
          "; " + std::to_string(remap.Missing.size()) + " of its colours are not in " + Ref.Name;
    else
      text += "; " + std::to_string(remap.Ambiguous.size()) + " of its colours are at several " +
              "entries of " + Ref.Name;
    r.wrong(code::PALETTE_DIFFERS, text, std::move(data));
  }

  // Finding "transparent": pixels of a PNG whose entry or alpha is below 255, which the
  // conversions refuse unless --transparent-as gives them an entry.
  static void check_transparency(const PictureData &p, FileReport &r) {
    if (!p.Source)
      return;
    const std::string text = transparent_text(*p.Source, p.Pixels);
    if (text.empty())
      return;
    // The first transparent pixel and how many there are, as the text counts them; the entry
    // only where the picture has indices of its own.
    const EntryPixels counts = count_entry_pixels(p.Pixels);
    std::size_t pixels = 0;
    std::size_t first = p.Pixels.size();
    int entry = -1;
    for (int e = 0; e < 256; ++e) {
      const auto at = static_cast<std::size_t>(e);
      if (counts.Count[at] == 0 || !p.Source->transparent(e))
        continue;
      pixels += counts.Count[at];
      if (counts.First[at] < first) {
        first = counts.First[at];
        entry = e;
      }
    }
    const std::size_t width = std::max<std::size_t>(1, static_cast<std::size_t>(p.Width));
    FindingData data{{"pixels", i64(pixels)}, {"x", i64(first % width)}, {"y", i64(first / width)}};
    if (!p.Source->TrueColour)
      data.emplace_back("entry", int64_t{entry});
    r.wrong(code::TRANSPARENT,
            text +
                "; the conversions refuse them unless --transparent-as INDEX gives them an entry",
            std::move(data));
  }

  // An RGB picture: how its colours map onto the reference. True when it maps exactly, so that
  // it is judged further as the picture --remap makes of it.
  bool check_colours(const PictureData &p, FileReport &r) const {
    const std::string kind = p.Source->Kind;
    if (p.MappedFromColours) {
      r.right(code::COLOURS_MAPPED, kind + ", each of its colours at exactly one entry of " +
                                        Ref.Name + ": --remap maps it exactly");
      return true;
    }
    if (!Ref.Levels) {
      r.wrong(code::COLOURS_UNMAPPED, kind + ", and no reference palette to map its colours onto");
      return false;
    }
    const IndexSet opaque = p.Used & ~transparent_entries(*p.Source, p.Used);
    const PaletteRemap remap = remap_by_colour(p.Levels, opaque, *Ref.Levels);
    r.wrong(code::COLOURS_UNMAPPED,
            kind + " that " +
                colour_mismatch_text(p.Levels, *p.Source, p.Pixels, remap, *Ref.Levels, Ref.Name),
            {{"missing", remap.Missing}, {"ambiguous", remap.Ambiguous}});
    return false;
  }

  static void check_other_picture(const CourseFile &f, FileReport &r) {
    if (f.Unread) {
      r.right(code::NOT_READ, bytes_text(f.Size) + "; not read", {{"bytes", i64(f.Size)}});
      return;
    }
    const PictureData &p = *f.Picture;
    if (p.Png && !p.Refusal.empty()) {
      r.wrong(code::PNG_REFUSED, p.Refusal);
      return;
    }
    if (!p.Pcx) {
      r.wrong(code::NOT_A_PICTURE, "not a PCX picture");
      return;
    }
    r.right(f.Kind == Role::PaletteChart ? code::PALETTE_CHART : code::PICTURE,
            size_text(p.Width, p.Height) +
                (f.Kind == Role::PaletteChart
                     ? ", the palette picture the editor's K writes"
                     : ", not a size the course uses (holes 240x80, the land plot "
                       "240x120, backgrounds 1200x47)"),
            {{"width", int64_t{p.Width}}, {"height", int64_t{p.Height}}});
  }

  // A game file shorter than its kind: what a write that did not finish leaves (the game files
  // are made again from their pictures, so they are not flushed to the disk as they are saved).
  static void cut_short(FileReport &r, uint64_t size, uint64_t need, const std::string &what,
                        const std::string &again) {
    r.wrong(code::CUT_SHORT,
            (size == 0 ? std::string("empty") : bytes_text(size)) + ", " + what + " has " +
                dos::thousands(need) + ": cut short; " + again,
            {{"bytes", i64(size)}, {"required", i64(need)}});
  }

  void check_background(const CourseFile &f, FileReport &r) const {
    if (f.Size == 0) {
      r.wrong(code::CUT_SHORT,
              "empty, a background file holds 47 lines: cut short; encode it "
              "again",
              {{"bytes", int64_t{0}}, {"required", i64(BACKGROUND_PIXELS)}});
      return;
    }
    if (!has_background_signature(f.Bytes))
      r.wrong(code::NO_SIGNATURE, "does not begin with \"bs\", as a background file does");
    if (f.Size > f.Bytes.size()) {
      // Only the start was read: far more than the packets of a whole background take.
      r.wrong(code::TOO_LARGE, bytes_text(f.Size) + ", far more than a background file holds",
              {{"bytes", i64(f.Size)}, {"most", i64(f.Bytes.size())}});
      return;
    }
    const DecodedBackground d = decode_background(f.Bytes);
    if (d.Length == BACKGROUND_PIXELS)
      r.right(code::LINES, "47 lines of 1200 pixels",
              {{"lines", int64_t{BACKGROUND_LINES}}, {"width", int64_t{BACKGROUND_WIDTH}}});
    else if (d.Length < BACKGROUND_PIXELS && has_background_signature(f.Bytes))
      // Decoded through its last byte: the file ends before the background does.
      r.wrong(code::CUT_SHORT,
              "decodes to " + bytes_text(d.Length) + "; a background holds " +
                  dos::thousands(BACKGROUND_PIXELS) +
                  " (47 lines of 1200): cut short; encode it "
                  "again",
              {{"bytes", i64(d.Length)}, {"required", i64(BACKGROUND_PIXELS)}});
    else
      r.wrong(code::DECODED_LENGTH,
              "decodes to " + bytes_text(d.Length) + "; a background holds " +
                  dos::thousands(BACKGROUND_PIXELS) + " (47 lines of 1200)",
              {{"bytes", i64(d.Length)}, {"required", i64(BACKGROUND_PIXELS)}});
    const CourseFile *picture = find(Role::BackgroundPicture, f.Base);
    if (picture && picture->Picture && picture->Picture->Decoded &&
        picture->Picture->Width == BACKGROUND_WIDTH &&
        picture->Picture->Height == BACKGROUND_LINES && d.Length == BACKGROUND_PIXELS) {
      const MappedPixels m = mapped(*picture);
      compare_pixels(r, d.Bytes, m, *picture, Role::BackgroundPicture, BACKGROUND_WIDTH);
    }
    if (const CourseFile *prc = find(Role::PaletteFile, f.Base))
      r.right(code::DRAWN_WITH, "menu item 3 draws it in the colours of " + prc->Shown,
              {{"palette", prc->Shown}});
    else
      r.right(code::NO_PALETTE_FILE,
              "no palette file of its name, which menu item 3 draws it with");
  }

  // The template for `kind` (the folder's, else the first template place's), if any.
  const CourseFile *template_for(Role kind) const {
    if (const CourseFile *f = find(kind))
      return f;
    for (const CourseFile &f : Elsewhere)
      if (f.Kind == kind)
        return &f;
    return nullptr;
  }

  void check_hole_file(const CourseFile &f, FileReport &r) {
    if (f.Size < HOLE_FILE_BYTES) {
      cut_short(r, f.Size, HOLE_FILE_BYTES, "a hole file", "convert the holes again");
      return;
    }
    if (f.Size != HOLE_FILE_BYTES) {
      r.wrong(code::LENGTH,
              bytes_text(f.Size) + ", a hole file has " + dos::thousands(HOLE_FILE_BYTES),
              {{"bytes", i64(f.Size)}, {"required", i64(HOLE_FILE_BYTES)}});
      return;
    }
    const std::vector<uint8_t> &b = f.Bytes;
    const HoleFileFaults faults = hole_file_faults(b);
    // The records are taken in pairs, the k-th class record before the k-th elevation record,
    // and the first without its marker is named.
    const auto record_of = [](std::size_t at, int section) {
      return (at - static_cast<std::size_t>(section)) / TERRAIN_RECORD_BYTES;
    };
    std::optional<std::size_t> missing = faults.ElevationMarkerMissing;
    if (faults.ClassMarkerMissing &&
        (!missing || record_of(*faults.ClassMarkerMissing, HOLE_CLASSES_AT) <=
                         record_of(*missing, HOLE_ELEVATIONS_AT)))
      missing = faults.ClassMarkerMissing;
    if (missing) {
      r.wrong(code::LAYOUT,
              "not laid out as a hole file: no record marker 120 at offset " +
                  dos::thousands(*missing),
              {{"offset", i64(*missing)}});
      return;
    }
    if (faults.WrongEnd)
      r.wrong(code::END_BYTES, "does not end with the bytes 149 and 128");
    find_templates();
    if (const CourseFile *t = template_for(Role::HoleTemplate);
        t && t->Bytes.size() >= HOLE_TEMPLATE_BYTES) {
      if (!std::equal(b.begin(), b.begin() + HOLE_TEMPLATE_BYTES, t->Bytes.begin()))
        r.wrong(code::HEADER, "its first 783 bytes are not those of " + t->Shown,
                {{"template", t->Shown}});
    }
    const CourseFile *picture = comparable_hole_picture(f.Hole);
    if (!picture) {
      r.right(code::NOT_COMPARED, find_hole(Role::HolePicture, f.Hole)
                                      ? "a hole file (its picture cannot be compared)"
                                      : "a hole file; no picture of its name to compare it with");
      return;
    }
    // The file is judged against the picture as the conversions map it; a file made from the
    // indices as they are, where the colours say otherwise, is the menu's trap and named so.
    const MappedPixels m = mapped(*picture);
    const HoleMaps maps = decode_hole_file(b);
    const auto classes_differ = [&](const std::vector<uint8_t> &pixels) {
      std::pair<std::size_t, std::size_t> count_first{0, 0};
      for (std::size_t i = pixels.size(); i-- > 0;)
        if (maps.Classes[i] != pixels[i] / 32) {
          ++count_first.first;
          count_first.second = i;
        }
      return count_first;
    };
    const auto factor_of = [&](const std::vector<uint8_t> &pixels) {
      std::vector<uint8_t> levels;
      levels.reserve(pixels.size());
      for (const uint8_t v : pixels)
        levels.push_back(static_cast<uint8_t>(v % 32));
      return elevation_factor_of(levels, maps.Elevations.data());
    };
    // The factor for advice: this file's own where its elevations give one, else the folder's.
    const auto advice_factor = [&](const std::string &own) {
      return own.empty() || own == "any" ? folder_factor() : own;
    };
    const std::string &shown = picture->Shown;
    const std::string mapped_words = m.How == Mapping::Remap ? " as --remap maps it" : "";
    const auto [differ, first] = classes_differ(m.Pixels);
    if (differ > 0) {
      if (m.How == Mapping::Remap && classes_differ(picture->Picture->Pixels).first == 0) {
        const std::string factor = advice_factor(factor_of(picture->Picture->Pixels));
        r.wrong(code::NOT_REMAPPED,
                "made from the indices of " + shown + " as they are, not by colour: its " +
                    "classes differ from those --remap gives at " + pixels_text(differ) + "; " +
                    advice(Role::HolePicture, m.How, factor, shown),
                first_difference(differ, first, HOLE_MAP_WIDTH));
        return;
      }
      const std::string factor = advice_factor(factor_of(m.Pixels));
      r.wrong(code::STALE,
              "its classes differ from " + shown + mapped_words + " at " + pixels_text(differ) +
                  ": " + advice(Role::HolePicture, m.How, factor, shown, shown),
              first_difference(differ, first, HOLE_MAP_WIDTH));
      return;
    }
    const std::string factor = factor_of(m.Pixels);
    if (factor.empty()) {
      r.wrong(code::ELEVATIONS,
              "its elevations follow the levels of " + shown + mapped_words +
                  " with no one factor: " +
                  advice(Role::HolePicture, m.How, folder_factor(), shown, shown));
      return;
    }
    FindingData data{{"remapped", int64_t{m.How == Mapping::Remap}}};
    if (factor != "any")
      data.emplace_back("factor", std::strtod(factor.c_str(), nullptr));
    r.right(code::TERRAIN_AGREES,
            "classes and elevations of " + shown + mapped_words + ", factor " + factor,
            std::move(data));
  }

  void check_land_plot_file(const CourseFile &f, FileReport &r) {
    if (f.Size < LAND_PLOT_FILE_BYTES) {
      cut_short(r, f.Size, LAND_PLOT_FILE_BYTES, "a land plot file", "convert it again");
      return;
    }
    if (f.Size != LAND_PLOT_FILE_BYTES) {
      r.wrong(code::LENGTH,
              bytes_text(f.Size) + ", a land plot file has " + dos::thousands(LAND_PLOT_FILE_BYTES),
              {{"bytes", i64(f.Size)}, {"required", i64(LAND_PLOT_FILE_BYTES)}});
      return;
    }
    const std::vector<uint8_t> &b = f.Bytes;
    const LandPlotFileFaults faults = land_plot_file_faults(b);
    if (faults.WrongLength)
      r.wrong(code::LENGTH_FIELD, "bytes 2 and 3 do not hold its length, 30,323");
    if (faults.MarkerMissing) {
      r.wrong(code::LAYOUT,
              "not laid out as a land plot file: no record marker 120 at offset " +
                  dos::thousands(*faults.MarkerMissing),
              {{"offset", i64(*faults.MarkerMissing)}});
      return;
    }
    if (faults.WrongEnd)
      r.wrong(code::END_BYTES,
              "does not end as a land plot file (446 bytes of 128, then 224 and 128)");
    find_templates();
    if (const CourseFile *t = template_for(Role::LandPlotTemplate);
        t && t->Bytes.size() >= LAND_PLOT_TEMPLATE_BYTES) {
      if (!land_plot_header_from(b, t->Bytes))
        r.wrong(code::HEADER, "its header is not that of " + t->Shown, {{"template", t->Shown}});
    }
    const CourseFile *picture = find(Role::LandPlotPicture);
    if (!picture || !picture->Picture || !picture->Picture->Decoded ||
        picture->Picture->Width != LAND_PLOT_MAP_WIDTH ||
        picture->Picture->Height != LAND_PLOT_MAP_ROWS) {
      r.right(code::NOT_COMPARED, picture ? "a land plot file (its picture cannot be compared)"
                                          : "a land plot file; no landplot.pcx to compare it with");
      return;
    }
    const MappedPixels m = mapped(*picture);
    compare_pixels(r, decode_land_plot_file(b), m, *picture, Role::LandPlotPicture,
                   LAND_PLOT_MAP_WIDTH);
  }

  // A land plot file's or a background's pixels against its picture as the conversions map it.
  void compare_pixels(FileReport &r, const std::vector<uint8_t> &written, const MappedPixels &m,
                      const CourseFile &picture, Role kind, int width) const {
    const std::vector<uint8_t> &as_is = picture.Picture->Pixels;
    std::size_t differ = 0, first = 0, differ_as_is = 0;
    for (std::size_t i = as_is.size(); i-- > 0;) {
      if (written[i] != m.Pixels[i]) {
        ++differ;
        first = i;
      }
      differ_as_is += written[i] != as_is[i];
    }
    const std::string mapped_words = m.How == Mapping::Remap ? " as --remap maps it" : "";
    if (differ == 0)
      r.right(code::SAME_PIXELS, "the pixels of " + picture.Shown + mapped_words,
              {{"remapped", int64_t{m.How == Mapping::Remap}}});
    else if (m.How == Mapping::Remap && differ_as_is == 0)
      r.wrong(code::NOT_REMAPPED,
              "made from the indices of " + picture.Shown +
                  " as they are, not by colour: it differs from what --remap gives at " +
                  pixels_text(differ) + "; " + advice(kind, m.How, "", picture_name(picture)),
              first_difference(differ, first, width));
    else
      r.wrong(code::STALE,
              "differs from " + picture.Shown + mapped_words + " at " + pixels_text(differ) + ": " +
                  advice(kind, m.How, "", picture_name(picture), picture.Shown),
              first_difference(differ, first, width));
  }

  // A picture's name as the host folder spells it (what the report shows, without a folder).
  static std::string picture_name(const CourseFile &picture) {
    const std::size_t slash = picture.Shown.find_last_of("/\\");
    return slash == std::string::npos ? picture.Shown : picture.Shown.substr(slash + 1);
  }

  static void check_template(const CourseFile &f, FileReport &r) {
    const bool hole = f.Kind == Role::HoleTemplate;
    const uint64_t need = hole                               ? HOLE_TEMPLATE_BYTES
                          : f.Kind == Role::LandPlotTemplate ? LAND_PLOT_TEMPLATE_BYTES
                                                             : PALETTE_TEMPLATE_BYTES;
    const char *what = hole                               ? "a hole template"
                       : f.Kind == Role::LandPlotTemplate ? "a land plot template"
                                                          : "a palette template";
    if (f.Size < need) {
      r.wrong(code::LENGTH, bytes_text(f.Size) + ", " + what + " has " + dos::thousands(need),
              {{"bytes", i64(f.Size)}, {"required", i64(need)}});
      return;
    }
    r.right(code::TEMPLATE_LENGTH,
            f.Size == need
                ? bytes_text(f.Size)
                : bytes_text(f.Size) + "; the first " + dos::thousands(need) + " are used",
            {{"bytes", i64(f.Size)}, {"used", i64(need)}});
    if (f.Kind == Role::PaletteTemplate) {
      const PictureData p = read_picture(f.Bytes);
      if (!p.Pcx || p.Version != 5)
        r.wrong(code::NOT_PCX_HEADER, "does not begin with the header of a version-5 PCX picture");
      if (f.Bytes[PALETTE_TEMPLATE_BYTES - 1] != 12)
        r.wrong(code::MARKER,
                "byte 2,528 is " + std::to_string(f.Bytes[PALETTE_TEMPLATE_BYTES - 1]) +
                    "; the palette picture needs the marker 12 there",
                {{"offset", int64_t{PALETTE_TEMPLATE_BYTES - 1}},
                 {"value", int64_t{f.Bytes[PALETTE_TEMPLATE_BYTES - 1]}}});
      return;
    }
    if (std::all_of(f.Bytes.begin(), f.Bytes.end(), [](uint8_t v) { return v == 0; }))
      r.right(code::TEMPLATE_PLACEHOLDER,
              "zeros only: the build's neutral placeholder, not the game's header");
  }

  // The templates the folder lacks, looked for once in the template places.
  bool TemplatesLooked = false;
  void find_templates() {
    if (TemplatesLooked)
      return;
    TemplatesLooked = true;
    const std::pair<Role, const char *> wanted[] = {{Role::HoleTemplate, "hole.pre"},
                                                    {Role::LandPlotTemplate, "landplot.pre"}};
    for (const auto &[kind, name] : wanted) {
      if (find(kind))
        continue;
      for (const TemplatePlace &place : Options.TemplatePlaces) {
        std::optional<CourseFile> f;
        try {
          f = read_course_file(place.DosFolder, name, kind,
                               place.Shown.empty() ? place.DosFolder : place.Shown);
        } catch (const dos::DosError &) {
        }
        if (f) {
          Elsewhere.push_back(std::move(*f));
          break;
        }
      }
    }
  }

  // A row for each file of a course name that the folder holds but that cannot be read (a link
  // out of the folder or to nothing, a pipe, a device): it is wrong, never left out.
  void add_unread() {
    const auto known = [](const std::string &name) { return role_of_name(name).has_value(); };
    for (const UnreadEntry &entry : unread_entries(Options.Folder, known)) {
      CourseFile f;
      f.Kind = *role_of_name(entry.Name);
      f.Name = entry.Name;
      f.Base = entry.Name.substr(0, entry.Name.find('.'));
      FileReport r{entry.Name, role_text(f), {}, {}};
      r.wrong(code::SKIPPED, entry.Reason + ": not read", {{"reason", entry.Reason}});
      Report.Files.push_back(std::move(r));
    }
  }

  // Rows for the templates found elsewhere, and for those that the folder's pictures need and
  // that are nowhere.
  void add_templates() {
    find_templates();
    for (const CourseFile &f : Elsewhere)
      Report.Files.push_back(check_file(f));
    bool holes = false;
    for (const CourseFile &f : Files)
      holes = holes || f.Kind == Role::HolePicture;
    if (holes && !template_for(Role::HoleTemplate))
      Report.Files.push_back(missing_template("hole.pre", "hole template",
                                              "missing; the holes cannot be converted without it"));
    if (find(Role::LandPlotPicture) && !template_for(Role::LandPlotTemplate))
      Report.Files.push_back(
          missing_template("landplot.pre", "land plot template",
                           "missing; the land plot cannot be converted without it"));
  }
};

} // namespace

bool CourseReport::clean() const {
  return Error.empty() && files_wrong() == 0;
}

std::size_t CourseReport::files_wrong() const {
  return static_cast<std::size_t>(std::count_if(
      Files.begin(), Files.end(), [](const FileReport &f) { return !f.Wrong.empty(); }));
}

namespace {
CourseReport empty_report(const CheckOptions &options) {
  CourseReport report;
  report.Folder = options.ShownFolder.empty() ? options.Folder : options.ShownFolder;
  if (report.Folder.empty())
    report.Folder = ".";
  return report;
}
} // namespace

CourseReport check_course(const CheckOptions &options) {
  CourseReport report = empty_report(options);
  Checker(options, report).run();
  return report;
}

ReferencePalette find_reference_palette(const CheckOptions &options) {
  if (std::optional<ReferencePalette> quick = quick_reference_palette(options))
    return *quick;
  CourseReport report = empty_report(options);
  Checker checker(options, report);
  ReferencePalette found;
  if (!checker.prepare()) {
    found.Error = report.Error;
    return found;
  }
  found.Levels = checker.reference().Levels;
  found.Name = checker.reference().Name;
  found.Words = checker.reference().Words;
  return found;
}

PaletteGuard palette_guard(PaletteRule rule, const ReferencePalette &reference) {
  PaletteGuard guard;
  guard.Rule = rule;
  guard.Reference = reference.Levels;
  guard.ReferenceName = reference.Name;
  return guard;
}

} // namespace tessera
