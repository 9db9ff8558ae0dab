// Palettes compared in DAC levels, repeated colours, the remap by colour and its refusals, and
// the palette guard in the conversions: a picture whose palette ImageMagick reordered converts,
// remapped, to the very bytes of the original, and is refused when it is not to be remapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "check/course_check.h"
#include "common/palette_guard.h"
#include "common/pcx_reader.h"
#include "convert/background.h"
#include "platform/display.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "tests/support/course_fixture.h"

using namespace tessera;

namespace {

namespace fs = std::filesystem;
using course_fixture::Course;
using Bytes = std::vector<uint8_t>;

Palette6 palette_from(const std::function<std::array<int, 3>(int)> &colour) {
  Palette6 p{};
  for (int i = 0; i < 256; ++i) {
    const std::array<int, 3> c = colour(i);
    for (int k = 0; k < 3; ++k)
      p[static_cast<std::size_t>(3 * i + k)] = static_cast<uint8_t>(c[static_cast<std::size_t>(k)]);
  }
  return p;
}

// 256 different colours.
Palette6 distinct() {
  return palette_from([](int i) { return std::array<int, 3>{i % 64, i / 64, 5}; });
}

// A conversion's run with the guard.
TerrainRun guarded(PaletteGuard *guard) {
  TerrainRun run;
  run.Guard = guard;
  return run;
}

IndexSet indices(std::initializer_list<int> list) {
  IndexSet s;
  for (int i : list)
    s[static_cast<std::size_t>(i)] = true;
  return s;
}

TEST(PaletteMatch, LevelsAreThoseTheDacHolds) {
  Course course(false); // a fresh machine
  Palette8 pcx{};
  for (std::size_t k = 0; k < pcx.size(); ++k)
    pcx[k] = static_cast<uint8_t>(k * 37 % 256);
  pcx[0] = 255, pcx[1] = 4, pcx[2] = 3;
  const Palette6 levels = to_6bit(pcx);
  EXPECT_EQ((std::array<int, 3>{levels[0], levels[1], levels[2]}), (std::array<int, 3>{63, 1, 0}));
  EXPECT_EQ(apply_pcx_palette(pcx), levels);
  EXPECT_TRUE(std::equal(levels.begin(), levels.end(), dos::dac().begin()))
      << "the levels a picture's palette shows in";

  Palette6 stored = distinct();
  stored[3] = 100; // a palette file may hold values above 63: the ports keep the low 6 bits
  const Palette6 file_levels = levels_of_palette_file(stored);
  EXPECT_EQ(file_levels[3], 36);
  dos::dac_write_range(0, 256, stored.data());
  EXPECT_TRUE(std::equal(file_levels.begin(), file_levels.end(), dos::dac().begin()));
}

TEST(PaletteMatch, RepeatedColoursAndIndexLists) {
  Palette6 p = distinct();
  std::copy_n(p.begin() + 3 * 33, 3, p.begin() + 3 * 34);
  std::copy_n(p.begin() + 3 * 33, 3, p.begin() + 3 * 35);
  std::copy_n(p.begin() + 3 * 200, 3, p.begin() + 3 * 7); // before its first holder
  const std::vector<RepeatedColour> repeated = repeated_colours(p);
  ASSERT_EQ(repeated.size(), 2u);
  EXPECT_EQ(repeated[0].First, 7);
  EXPECT_EQ(repeated[0].Repeats, std::vector<int>{200});
  EXPECT_EQ(repeated[1].First, 33);
  EXPECT_EQ(repeated[1].Repeats, (std::vector<int>{34, 35}));
  EXPECT_EQ(repeating_entries(p), indices({34, 35, 200}));

  struct Case {
    std::vector<int> Indices;
    std::size_t Most;
    const char *Text;
  };
  const Case cases[] = {
      {{5}, 8, "5"},
      {{34, 35}, 8, "34 and 35"},
      {{1, 2, 3, 9}, 8, "1 to 3 and 9"},
      {{1, 3, 5, 7, 8, 9, 10, 20}, 3, "1, 3, 5 and 5 more"},
      {{1, 2, 3, 5, 6, 7, 8}, 1, "1 to 3 and 4 more"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(index_list(c.Indices, c.Most), c.Text);
}

TEST(PaletteMatch, RemapByColourNeedsEachColourOnceInTheReference) {
  const Palette6 reference = distinct();
  // The picture's entry i holds the reference's colour of entry 255 - i.
  const Palette6 reversed = palette_from([&](int i) {
    const auto at = static_cast<std::size_t>(3 * (255 - i));
    return std::array<int, 3>{reference[at], reference[at + 1], reference[at + 2]};
  });
  const IndexSet used = indices({0, 1, 40, 255});
  PaletteRemap remap = remap_by_colour(reversed, used, reference);
  ASSERT_TRUE(remap.ok());
  Bytes pixels = {0, 1, 40, 255, 0};
  apply_remap(remap, pixels);
  EXPECT_EQ(pixels, (Bytes{255, 254, 215, 0, 255}));

  Palette6 picture = reversed;
  picture[3 * 40] = 63, picture[3 * 40 + 1] = 63, picture[3 * 40 + 2] = 63; // in no entry
  Palette6 repeated = reference;
  std::copy_n(repeated.begin() + 3 * 254, 3, repeated.begin() + 3 * 9); // entry 1's colour twice
  remap = remap_by_colour(picture, used, repeated);
  EXPECT_FALSE(remap.ok());
  EXPECT_EQ(remap.Missing, std::vector<int>{40});
  EXPECT_EQ(remap.Ambiguous, std::vector<int>{1});
  EXPECT_EQ(remap_refusal("H7.pcx", picture, remap, repeated, "COURSE.PRC"),
            "H7.pcx: cannot be mapped onto COURSE.PRC by colour: the colour of its entry 40 "
            "(63 63 63) is not in COURSE.PRC; the colour of its entry 1 (62 3 5) is at entries 9 "
            "and 254 of COURSE.PRC");

  EXPECT_EQ(palette_refusal("H7.pcx", reversed, used, reference, "COURSE.PRC"),
            "H7.pcx: palette differs from COURSE.PRC at 4 entries the picture uses: 0 is 63 3 5, "
            "not 0 0 5, 1 is 62 3 5, not 1 0 5, 40 is 23 3 5, not 40 0 5, ...");
  EXPECT_EQ(palette_refusal("H7.pcx", reference, used, reference, "COURSE.PRC"), "");
}

TEST(PaletteGuard, RecordsRefusesOrRemaps) {
  const Palette6 reference = distinct();
  Palette6 swapped = reference; // entries 1 and 2 swapped
  std::swap_ranges(swapped.begin() + 3, swapped.begin() + 6, swapped.begin() + 6);
  for (PaletteRule rule : {PaletteRule::Record, PaletteRule::Refuse, PaletteRule::Remap}) {
    PaletteGuard guard{rule, reference, "COURSE.PRC", {}};
    Bytes agrees = {0, 3, 3};
    Bytes differs = {1, 2, 0};
    EXPECT_FALSE(guard.admit("A.pcx", swapped, agrees)) << "entries 0 and 3 are the same";
    const std::optional<std::string> refusal = guard.admit("B.pcx", swapped, differs);
    EXPECT_EQ(refusal.has_value(), rule == PaletteRule::Refuse);
    EXPECT_EQ(differs, rule == PaletteRule::Remap ? (Bytes{2, 1, 0}) : (Bytes{1, 2, 0}));
    ASSERT_EQ(guard.Pictures.size(), 2u);
    EXPECT_EQ(guard.Pictures[1].Path, "B.pcx");
    EXPECT_EQ(guard.Pictures[1].Used, indices({0, 1, 2})) << "as the picture was read";
    EXPECT_EQ(guard.Pictures[1].Remapped, rule == PaletteRule::Remap);
    EXPECT_EQ(guard.Pictures[1].Refused, rule == PaletteRule::Refuse);
  }
}

// Every entry is compared, the first and the last included: a picture whose only differing
// colour is at one entry it uses is refused, and admitted once it no longer uses that entry.
TEST(PaletteGuard, ComparesEveryEntryUpToTheLast) {
  const Palette6 reference = distinct();
  Bytes every(256);
  std::iota(every.begin(), every.end(), 0);
  for (const int entry : {0, 128, 255}) {
    SCOPED_TRACE(entry);
    Palette6 levels = reference;
    levels[static_cast<std::size_t>(3 * entry + 2)] = 40;
    PaletteGuard guard{PaletteRule::Refuse, reference, "COURSE.PRC", {}};
    Bytes pixels = every;
    const std::optional<std::string> refusal = guard.admit("A.pcx", levels, pixels);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("at 1 entry the picture uses: " + std::to_string(entry) + " is "),
              std::string::npos)
        << *refusal;
    Bytes without = every;
    without[static_cast<std::size_t>(entry)] = static_cast<uint8_t>(entry == 0 ? 1 : 0);
    EXPECT_FALSE(guard.admit("B.pcx", levels, without).has_value());
  }
}

// The trap of a paint program's round trip, and the guard that catches it: menu item 5 on a hole
// whose palette ImageMagick reordered writes a wrong hole file without a word; refused, it writes
// none; remapped, it writes the original's bytes. Likewise the land plot and the background.
TEST(PaletteGuard, AReorderedPictureRemapsToTheOriginalsBytes) {
  Course course;
  struct Conversion {
    const char *Picture;
    const char *Output;
    std::function<Outcome(PaletteGuard *)> Run;
  };
  const Conversion conversions[] = {
      {"H7.pcx", "H7.H7",
       [](PaletteGuard *g) {
         return convert_holes(2.5f, "C:\\", "C:\\hole.pre", PictureFormats::PcxOnly, guarded(g));
       }},
      {"landplot.pcx", "landplot.ldm",
       [](PaletteGuard *g) {
         return convert_land_plot("C:\\", "C:\\landplot.pre", PictureFormats::PcxOnly, guarded(g));
       }},
      {"COURSE.PCX", "COURSE.DZV",
       [](PaletteGuard *g) {
         return encode_background("C:\\COURSE.PCX", "C:\\COURSE.DZV", PictureFormats::PcxOnly, g);
       }},
  };
  Palette6 prc{};
  const Bytes prc_bytes = e2e::read_file(course.at("COURSE.PRC"));
  std::copy(prc_bytes.end() - 768, prc_bytes.end(), prc.begin());
  const Palette6 reference = levels_of_palette_file(prc);

  for (const Conversion &c : conversions) {
    SCOPED_TRACE(c.Picture);
    const Bytes original_picture = e2e::read_file(course.at(c.Picture));
    ASSERT_TRUE(c.Run(nullptr).ok());
    const Bytes original = e2e::read_file(course.at(c.Output));
    ASSERT_TRUE(course_fixture::imagemagick_round_trip(course.at(c.Picture)));
    ASSERT_NE(e2e::read_file(course.at(c.Picture)), original_picture);

    // As the menu converts it: written, but other bytes.
    PaletteGuard record;
    ASSERT_TRUE(c.Run(&record).ok());
    const Bytes trap = e2e::read_file(course.at(c.Output));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < trap.size(); ++i)
      differing += trap[i] != original[i];
    EXPECT_GT(differing, trap.size() / 4);

    fs::remove(course.at(c.Output));
    PaletteGuard refuse{PaletteRule::Refuse, reference, "COURSE.PRC", {}};
    const Outcome refused = c.Run(&refuse);
    EXPECT_EQ(refused.Kind, OutcomeKind::Refused);
    ASSERT_FALSE(refused.Messages.empty());
    EXPECT_EQ(refused.Messages.back().rfind(
                  std::string("C:\\") + c.Picture + ": palette differs from COURSE.PRC at ", 0),
              0u)
        << refused.Messages.back();
    EXPECT_FALSE(fs::exists(course.at(c.Output)));
    if (std::string(c.Picture) == "H7.pcx") {
      EXPECT_EQ(refused.Files.size(), 17u) << "the other holes are converted";
    }

    PaletteGuard remap{PaletteRule::Remap, reference, "COURSE.PRC", {}};
    ASSERT_TRUE(c.Run(&remap).ok());
    EXPECT_EQ(e2e::read_file(course.at(c.Output)), original);
    const auto remapped = std::count_if(remap.Pictures.begin(), remap.Pictures.end(),
                                        [](const GuardedPicture &p) { return p.Remapped; });
    EXPECT_EQ(remapped, 1);
  }
}

TEST(PaletteGuard, APictureWithAColourTheReferenceLacksIsRefusedByTheRemap) {
  Course course;
  // A colour that hole 7 uses becomes one the course palette does not hold.
  PaletteGuard record;
  ASSERT_TRUE(
      convert_holes(1.0f, "C:\\", "C:\\hole.pre", PictureFormats::PcxOnly, guarded(&record)).ok());
  ASSERT_EQ(record.Pictures.size(), 18u);
  int used = 0;
  while (!record.Pictures[6].Used[static_cast<std::size_t>(used)])
    ++used;
  fs::remove(course.at("H7.H7"));
  Bytes picture = e2e::read_file(course.at("H7.pcx"));
  const std::size_t tail = picture.size() - 768;
  picture[tail + 3 * used] = 255, picture[tail + 3 * used + 1] = 0,
                     picture[tail + 3 * used + 2] = 255;
  e2e::write_file(course.at("H7.pcx"), picture);
  Palette6 prc{};
  const Bytes prc_bytes = e2e::read_file(course.at("COURSE.PRC"));
  std::copy(prc_bytes.end() - 768, prc_bytes.end(), prc.begin());
  PaletteGuard remap{PaletteRule::Remap, levels_of_palette_file(prc), "COURSE.PRC", {}};
  const Outcome outcome =
      convert_holes(1.0f, "C:\\", "C:\\hole.pre", PictureFormats::PcxOnly, guarded(&remap));
  EXPECT_EQ(outcome.Kind, OutcomeKind::Refused);
  EXPECT_EQ(outcome.Messages,
            std::vector<std::string>{"C:\\H7.pcx: cannot be mapped onto COURSE.PRC by colour: "
                                     "the colour of its entry " +
                                     std::to_string(used) + " (63 0 63) is not in COURSE.PRC"});
  EXPECT_FALSE(fs::exists(course.at("H7.H7")));
  EXPECT_TRUE(fs::exists(course.at("H8.H8")));
}

// A conversion's guard takes the reference palette by the check's rule, and its refusals name
// the palette taken.
TEST(PaletteGuard, TheConversionsTakeTheChecksReferencePalette) {
  Course course;
  ASSERT_TRUE(course_fixture::imagemagick_round_trip(course.at("H7.pcx")));
  CheckOptions options;
  options.Folder = "C:\\";
  for (bool with_palette_file : {true, false}) {
    SCOPED_TRACE(with_palette_file ? "the folder's palette file" : "the pictures' palette");
    if (!with_palette_file)
      fs::remove(course.at("COURSE.PRC"));
    const ReferencePalette reference = find_reference_palette(options);
    ASSERT_TRUE(reference.Levels.has_value());
    EXPECT_EQ(reference.Name, with_palette_file ? "COURSE.PRC" : "the palette of H1.pcx");
    PaletteGuard guard = palette_guard(PaletteRule::Refuse, reference);
    const Outcome outcome =
        convert_holes(2.5f, "C:\\", "C:\\hole.pre", PictureFormats::PcxOnly, guarded(&guard));
    ASSERT_EQ(outcome.Messages.size(), 1u);
    EXPECT_EQ(outcome.Messages[0].rfind("C:\\H7.pcx: palette differs from " + reference.Name, 0),
              0u)
        << outcome.Messages[0];
    EXPECT_EQ(outcome.Files.size(), 17u);
  }
  options.PalettePath = "C:\\NONE.PRC";
  EXPECT_EQ(find_reference_palette(options).Error, "C:\\NONE.PRC: not found");
}

// The reference palette is read without the folder's pictures when it needs none of them: the
// folder's one palette file is the only file opened (a broken picture beside it is never
// read), a palette given and read already opens nothing, and the words are the check's.
TEST(PaletteGuard, TheReferenceReadsNoPictureWhenItNeedsNone) {
  Course course;
  fs::resize_file(course.at("H2.pcx"), 300); // its pixels end early
  CheckOptions options;
  options.Folder = "C:\\";
  uint64_t before = dos::host_files_opened();
  ReferencePalette reference = find_reference_palette(options);
  EXPECT_EQ(dos::host_files_opened() - before, 1u);
  EXPECT_EQ(reference.Name, "COURSE.PRC");
  EXPECT_EQ(reference.Words, course.check(options).Reference);

  options.PalettePath = "C:\\COURSE.PRC";
  options.PaletteLevels = reference.Levels;
  before = dos::host_files_opened();
  reference = find_reference_palette(options);
  EXPECT_EQ(dos::host_files_opened() - before, 0u);
  EXPECT_EQ(reference.Words, "C:\\COURSE.PRC, as given");
  EXPECT_EQ(reference.Words, course.check(options).Reference);
  options.Folder = "C:\\GONE\\";
  EXPECT_EQ(find_reference_palette(options).Error, "C:\\GONE\\: no such folder");

  // Two palette files: the pictures decide, as the check's rule has it.
  options = {};
  options.Folder = "C:\\";
  fs::copy_file(course.at("COURSE.PRC"), course.at("OTHER.PRC"));
  reference = find_reference_palette(options);
  EXPECT_EQ(reference.Name, "the palette of H1.pcx");
  EXPECT_EQ(reference.Words, course.check(options).Reference);
}

} // namespace
