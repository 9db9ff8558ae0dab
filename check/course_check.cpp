// The findings of the course check, file by file, against the reference palette.
#include "check/course_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "check/private/check_internal.h"
#include "formats/background_buffer.h"
#include "formats/background_file.h"
#include "formats/hole_file.h"
#include "formats/land_plot_file.h"
#include "platform/dos_names.h"
#include "platform/format.h"
#include "platform/host.h"

namespace tessera {

using namespace check_detail;

namespace {

constexpr int PALETTE_TEMPLATE_BYTES = 2529;

// 39505 -> "39,505".
std::string number_text(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0)
      text += ',';
    text += digits[k];
  }
  return text;
}

std::string bytes_text(uint64_t n) {
  return number_text(n) + (n == 1 ? " byte" : " bytes");
}

std::string pixels_text(uint64_t n) {
  return number_text(n) + (n == 1 ? " pixel" : " pixels");
}

std::string size_text(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// "entry 37" or "entries 34 and 35".
std::string entries_text(const std::vector<int> &entries) {
  return (entries.size() == 1 ? "entry " : "entries ") + index_list(entries);
}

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
      Files = read_course_folder(Options.Folder, "");
    } catch (const dos::DosError &) {
      Report.Error = Report.Folder + ": no such folder";
      return false;
    }
    classify_backgrounds();
    for (const CourseFile &f : Files)
      if (is_course_picture(f.Kind) && f.Picture && f.Picture->Decoded)
        UsedAnywhere |= f.Picture->Used;
    for (const CourseFile &f : Files)
      if (f.Kind == Role::Background)
        for (const uint8_t v : decode_background(f.Bytes).Bytes)
          UsedAnywhere[v] = true;
    if (!choose_reference())
      return false;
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
    for (const CourseFile *f : order)
      Report.Files.push_back(check_file(*f));
    add_templates();
  }

private:
  const CheckOptions &Options;
  CourseReport &Report;
  std::vector<CourseFile> Files;
  std::vector<CourseFile> Elsewhere; // templates found in the template places
  IndexSet UsedAnywhere;
  Reference Ref;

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

  const CourseFile *find(Role kind, const std::string &base = "") const {
    for (const CourseFile &f : Files)
      if (f.Kind == kind && (base.empty() || f.Base == base))
        return &f;
    return nullptr;
  }
  const CourseFile *find_hole(Role kind, int hole) const {
    for (const CourseFile &f : Files)
      if (f.Kind == kind && f.Hole == hole)
        return &f;
    return nullptr;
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
      if (is_course_picture(f.Kind) && f.Picture && f.Picture->Decoded)
        pictures.push_back(&f);
    std::stable_sort(
        pictures.begin(), pictures.end(),
        [](const CourseFile *a, const CourseFile *b) { return sort_key(*a) < sort_key(*b); });
    const CourseFile *best = nullptr;
    std::size_t best_count = 0;
    for (const CourseFile *candidate : pictures) {
      std::size_t count = 0;
      for (const CourseFile *p : pictures)
        count += agrees_on(p->Picture->Levels, candidate->Picture->Levels, p->Picture->Used);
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
      Report.Error = shown + ": " + Options.PaletteProblem;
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
      Report.Error = shown + ": not found";
      return false;
    }
    if (!file->ReadError.empty()) {
      Report.Error = shown + ": " + file->ReadError;
      return false;
    }
    if (kind == Role::PaletteFile) {
      const std::optional<Palette6> levels = palette_file_levels(*file);
      if (!levels) {
        Report.Error = shown + ": " + bytes_text(file->Size) + ", a palette file has at least 768";
        return false;
      }
      Ref = {levels, shown, shown + ", as given", file->Path};
    } else {
      if (file->Unread || !file->Picture || !file->Picture->Pcx) {
        Report.Error = shown + ": not a PCX picture";
        return false;
      }
      Ref = {file->Picture->Levels, shown, shown + " (its palette), as given", file->Path};
    }
    return true;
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
      r.Wrong.push_back("cannot be read: " + f.ReadError);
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
      r.Wrong.push_back(bytes_text(f.Size) + ", a palette file has at least 768");
      return;
    }
    if (f.Size > 768)
      r.Right.push_back(bytes_text(f.Size) + "; the palette is its last 768");
    std::vector<int> above;
    for (int i = 0; i < 256; ++i) {
      const auto at = f.Bytes.end() - 768 + 3 * i;
      if (at[0] > 63 || at[1] > 63 || at[2] > 63)
        above.push_back(i);
    }
    if (!above.empty())
      r.Wrong.push_back(entries_text(above) + (above.size() == 1 ? " holds" : " hold") +
                        " levels above 63; the screen shows only their low 6 bits");
    const std::vector<RepeatedColour> repeated = repeated_colours(*levels);
    std::vector<int> unused_repeats;
    std::size_t colours = 256;
    for (const RepeatedColour &group : repeated) {
      colours -= group.Repeats.size();
      bool used = UsedAnywhere[static_cast<std::size_t>(group.First)];
      for (const int i : group.Repeats)
        used = used || UsedAnywhere[static_cast<std::size_t>(i)];
      if (used) {
        r.Wrong.push_back(entries_text(group.Repeats) +
                          (group.Repeats.size() == 1 ? " has" : " have") + " the colour of " +
                          std::to_string(group.First));
      } else {
        unused_repeats.insert(unused_repeats.end(), group.Repeats.begin(), group.Repeats.end());
      }
    }
    if (repeated.empty()) {
      r.Right.emplace_back("256 colours, each at one entry");
    } else {
      r.Right.push_back(std::to_string(colours) + " colours over 256 entries");
      if (!unused_repeats.empty()) {
        std::sort(unused_repeats.begin(), unused_repeats.end());
        r.Right.push_back(entries_text(unused_repeats) + " repeat" +
                          (unused_repeats.size() == 1 ? "s" : "") +
                          " the colour of another; no picture uses them");
      }
    }
    if (is_reference(f)) {
      r.Right.emplace_back("the reference palette");
    } else if (Ref.Levels) {
      const std::size_t differing = differing_entries(*levels, *Ref.Levels).size();
      r.Right.push_back(differing == 0 ? "the colours of the reference palette"
                                       : "differs from the reference palette at " +
                                             std::to_string(differing) + " entries");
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
      r.Wrong.push_back(std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                        ", a description file has 256 (one per entry)");
    } else {
      r.Right.push_back(lines == 256 ? "256 descriptions"
                                     : std::to_string(lines) + " lines; the first 256 are used");
    }
    if (const CourseFile *prc = find(Role::PaletteFile, f.Base))
      r.Right.push_back("the descriptions of " + prc->Shown);
  }

  // What is wrong with a picture as a picture of its kind; true when its pixels can be used.
  static bool picture_shape(const CourseFile &f, const RequiredSize &want, FileReport &r) {
    if (f.Unread) {
      r.Wrong.push_back(bytes_text(f.Size) + ", too large for " + want.What + "; not read");
      return false;
    }
    if (f.Picture->Png && !f.Picture->Refusal.empty()) {
      r.Wrong.push_back(f.Picture->Refusal);
      return false;
    }
    if (f.Size == 0) {
      r.Wrong.emplace_back(f.Kind == Role::HolePicture ? "empty; menu item 5 deletes it"
                           : f.Kind == Role::LandPlotPicture
                               ? "empty; menu item 4 takes it for missing and deletes it"
                               : "empty");
      return false;
    }
    const PictureData &p = *f.Picture;
    if (!p.Pcx) {
      r.Wrong.emplace_back("not a PCX picture");
      return false;
    }
    if (p.TooShortForPalette) {
      r.Wrong.push_back(bytes_text(f.Size) +
                        ", too short for the palette a version-5 picture ends with");
      return false;
    }
    bool usable = true;
    if (p.Bits != 8 || p.Planes != 1) {
      r.Wrong.push_back(std::to_string(p.Bits) + (p.Bits == 1 ? " bit" : " bits") + " a pixel in " +
                        std::to_string(p.Planes) + (p.Planes == 1 ? " plane" : " planes") + "; " +
                        want.What + " has 8 bits in one plane");
      usable = false;
    }
    if (p.Width != want.Width || p.Height != want.Height) {
      r.Wrong.push_back(size_text(p.Width, p.Height) + ", " + want.What + " must be " +
                        size_text(want.Width, want.Height));
      usable = false;
    }
    if (usable && p.LineBytes < p.Width) {
      r.Wrong.push_back("lines of " + std::to_string(p.LineBytes) + " bytes, fewer than its " +
                        std::to_string(p.Width) + " pixels");
      usable = false;
    }
    if (!p.Tail)
      r.Wrong.emplace_back("no 256-colour palette at its end: the converters take the 16 colours "
                           "of its header");
    if (p.Decoded && p.MissingBytes > 0)
      r.Wrong.push_back("its pixel data end " + bytes_text(static_cast<uint64_t>(p.MissingBytes)) +
                        " early");
    return usable && p.Decoded;
  }

  void check_course_picture(const CourseFile &f, FileReport &r) const {
    // A PCX and a PNG of one hole (or of the land plot): the conversions take neither.
    if (f.Kind != Role::BackgroundPicture) {
      for (const CourseFile &other : Files)
        if (&other != &f && other.Kind == f.Kind && other.Base == f.Base) {
          const bool png = f.Picture && f.Picture->Png;
          r.Wrong.push_back((png ? other.Shown : f.Shown) + " and " +
                            (png ? f.Shown : other.Shown) + " are both there; keep one of them");
        }
    }
    if (!picture_shape(f, required_size(f.Kind), r))
      return;
    const PictureData &p = *f.Picture;
    const std::size_t used = p.Used.count();
    const std::string shape = size_text(p.Width, p.Height) + ", " + std::to_string(used) +
                              (used == 1 ? " colour" : " colours");
    if (!Ref.Levels || is_reference(f)) {
      r.Right.push_back(shape + (is_reference(f) ? "; the reference palette" : ""));
      return;
    }
    const std::vector<int> differing = differing_entries(p.Levels, *Ref.Levels);
    std::size_t used_differing = 0;
    for (const int i : differing)
      used_differing += p.Used[static_cast<std::size_t>(i)];
    if (used_differing == 0) {
      r.Right.push_back(shape + " as in " + Ref.Name);
      if (!differing.empty())
        r.Right.push_back("its palette differs at " + std::to_string(differing.size()) +
                          " entries it does not use");
      return;
    }
    r.Right.push_back(shape);
    std::string text = "palette differs from " + Ref.Name + " at " +
                       std::to_string(differing.size()) + " entries; the picture uses " +
                       std::to_string(used_differing) + " of them";
    const PaletteRemap remap = remap_by_colour(p.Levels, p.Used, *Ref.Levels);
    if (remap.ok())
      text += "; each colour it uses is at one entry of " + Ref.Name +
              ", so its indices can be mapped back";
    else if (!remap.Missing.empty())
      text +=
          "; " + std::to_string(remap.Missing.size()) + " of its colours are not in " + Ref.Name;
    else
      text += "; " + std::to_string(remap.Ambiguous.size()) + " of its colours are at several " +
              "entries of " + Ref.Name;
    r.Wrong.push_back(text);
  }

  static void check_other_picture(const CourseFile &f, FileReport &r) {
    if (f.Unread) {
      r.Right.push_back(bytes_text(f.Size) + "; not read");
      return;
    }
    const PictureData &p = *f.Picture;
    if (p.Png && !p.Refusal.empty()) {
      r.Wrong.push_back(p.Refusal);
      return;
    }
    if (!p.Pcx) {
      r.Wrong.emplace_back("not a PCX picture");
      return;
    }
    r.Right.push_back(size_text(p.Width, p.Height) +
                      (f.Kind == Role::PaletteChart
                           ? ", the palette picture the editor's K writes"
                           : ", not a size the course uses (holes 240x80, the land plot "
                             "240x120, backgrounds 1200x47)"));
  }

  void check_background(const CourseFile &f, FileReport &r) const {
    if (f.Size == 0) {
      r.Wrong.emplace_back("empty");
      return;
    }
    if (!has_background_signature(f.Bytes))
      r.Wrong.emplace_back("does not begin with \"bs\", as a background file does");
    if (f.Size > f.Bytes.size()) {
      // Only the start was read: far more than the packets of a whole background take.
      r.Wrong.push_back(bytes_text(f.Size) + ", far more than a background file holds");
      return;
    }
    const DecodedBackground d = decode_background(f.Bytes);
    if (d.Length == BACKGROUND_PIXELS)
      r.Right.emplace_back("47 lines of 1200 pixels");
    else
      r.Wrong.push_back("decodes to " + bytes_text(d.Length) + "; a background holds " +
                        number_text(BACKGROUND_PIXELS) + " (47 lines of 1200)");
    const CourseFile *picture = find(Role::BackgroundPicture, f.Base);
    if (picture && picture->Picture && picture->Picture->Decoded &&
        picture->Picture->Width == BACKGROUND_WIDTH &&
        picture->Picture->Height == BACKGROUND_LINES && d.Length == BACKGROUND_PIXELS) {
      std::size_t differ = 0;
      for (std::size_t i = 0; i < BACKGROUND_PIXELS; ++i)
        differ += d.Bytes[i] != picture->Picture->Pixels[i];
      if (differ == 0)
        r.Right.push_back("the pixels of " + picture->Shown);
      else
        r.Wrong.push_back("differs from " + picture->Shown + " at " + pixels_text(differ) +
                          ": encode it again (menu item 2)");
    }
    if (const CourseFile *prc = find(Role::PaletteFile, f.Base))
      r.Right.push_back("menu item 3 draws it in the colours of " + prc->Shown);
    else
      r.Right.emplace_back("no palette file of its name, which menu item 3 draws it with");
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
    if (f.Size != HOLE_FILE_BYTES) {
      r.Wrong.push_back(bytes_text(f.Size) + ", a hole file has " + number_text(HOLE_FILE_BYTES));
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
      r.Wrong.push_back("not laid out as a hole file: no record marker 120 at offset " +
                        number_text(*missing));
      return;
    }
    if (faults.WrongEnd)
      r.Wrong.emplace_back("does not end with the bytes 149 and 128");
    find_templates();
    if (const CourseFile *t = template_for(Role::HoleTemplate);
        t && t->Bytes.size() >= HOLE_TEMPLATE_BYTES) {
      if (!std::equal(b.begin(), b.begin() + HOLE_TEMPLATE_BYTES, t->Bytes.begin()))
        r.Wrong.push_back("its first 783 bytes are not those of " + t->Shown);
    }
    const CourseFile *picture = find_hole(Role::HolePicture, f.Hole);
    if (!picture || !picture->Picture || !picture->Picture->Decoded ||
        picture->Picture->Width != HOLE_MAP_WIDTH || picture->Picture->Height != HOLE_MAP_ROWS) {
      r.Right.emplace_back(picture ? "a hole file (its picture cannot be compared)"
                                   : "a hole file; no picture of its name to compare it with");
      return;
    }
    const std::vector<uint8_t> &pixels = picture->Picture->Pixels;
    const HoleMaps maps = decode_hole_file(b);
    const std::vector<uint8_t> &classes = maps.Classes;
    std::vector<uint8_t> levels;
    levels.reserve(pixels.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      differ += classes[i] != pixels[i] / 32;
      levels.push_back(static_cast<uint8_t>(pixels[i] % 32));
    }
    if (differ > 0) {
      r.Wrong.push_back("its classes differ from " + picture->Shown + " at " + pixels_text(differ) +
                        ": convert the holes again (menu item 5)");
      return;
    }
    const std::string factor = elevation_factor_of(levels, maps.Elevations.data());
    if (factor.empty())
      r.Wrong.push_back("its elevations follow the levels of " + picture->Shown +
                        " with no one factor: convert the holes again (menu item 5)");
    else
      r.Right.push_back("classes and elevations of " + picture->Shown + ", factor " + factor);
  }

  void check_land_plot_file(const CourseFile &f, FileReport &r) {
    if (f.Size != LAND_PLOT_FILE_BYTES) {
      r.Wrong.push_back(bytes_text(f.Size) + ", a land plot file has " +
                        number_text(LAND_PLOT_FILE_BYTES));
      return;
    }
    const std::vector<uint8_t> &b = f.Bytes;
    const LandPlotFileFaults faults = land_plot_file_faults(b);
    if (faults.WrongLength)
      r.Wrong.emplace_back("bytes 2 and 3 do not hold its length, 30,323");
    if (faults.MarkerMissing) {
      r.Wrong.push_back("not laid out as a land plot file: no record marker 120 at offset " +
                        number_text(*faults.MarkerMissing));
      return;
    }
    if (faults.WrongEnd)
      r.Wrong.emplace_back("does not end as a land plot file (446 bytes of 128, then 224 and 128)");
    find_templates();
    if (const CourseFile *t = template_for(Role::LandPlotTemplate);
        t && t->Bytes.size() >= LAND_PLOT_TEMPLATE_BYTES) {
      if (!land_plot_header_from(b, t->Bytes))
        r.Wrong.push_back("its header is not that of " + t->Shown);
    }
    const CourseFile *picture = find(Role::LandPlotPicture);
    if (!picture || !picture->Picture || !picture->Picture->Decoded ||
        picture->Picture->Width != LAND_PLOT_MAP_WIDTH ||
        picture->Picture->Height != LAND_PLOT_MAP_ROWS) {
      r.Right.emplace_back(picture ? "a land plot file (its picture cannot be compared)"
                                   : "a land plot file; no landplot.pcx to compare it with");
      return;
    }
    std::size_t differ = 0;
    const std::vector<uint8_t> &pixels = picture->Picture->Pixels;
    const std::vector<uint8_t> plotted = decode_land_plot_file(b);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      differ += plotted[i] != pixels[i];
    if (differ == 0)
      r.Right.push_back("the pixels of " + picture->Shown);
    else
      r.Wrong.push_back("differs from " + picture->Shown + " at " + pixels_text(differ) +
                        ": convert it again (menu item 4)");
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
      r.Wrong.push_back(bytes_text(f.Size) + ", " + what + " has " + number_text(need));
      return;
    }
    r.Right.push_back(f.Size == need
                          ? bytes_text(f.Size)
                          : bytes_text(f.Size) + "; the first " + number_text(need) + " are used");
    if (f.Kind == Role::PaletteTemplate) {
      const PictureData p = read_picture(f.Bytes);
      if (!p.Pcx || p.Version != 5)
        r.Wrong.emplace_back("does not begin with the header of a version-5 PCX picture");
      if (f.Bytes[PALETTE_TEMPLATE_BYTES - 1] != 12)
        r.Wrong.push_back("byte 2,528 is " + std::to_string(f.Bytes[PALETTE_TEMPLATE_BYTES - 1]) +
                          "; the palette picture needs the marker 12 there");
      return;
    }
    if (std::all_of(f.Bytes.begin(), f.Bytes.end(), [](uint8_t v) { return v == 0; }))
      r.Right.emplace_back("zeros only: the build's neutral placeholder, not the game's header");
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
      Report.Files.push_back(
          {"hole.pre", "hole template", {}, {"missing; the holes cannot be converted without it"}});
    if (find(Role::LandPlotPicture) && !template_for(Role::LandPlotTemplate))
      Report.Files.push_back({"landplot.pre",
                              "land plot template",
                              {},
                              {"missing; the land plot cannot be converted without it"}});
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
