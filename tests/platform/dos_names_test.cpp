// 8.3 names, aliases and patterns; the text and path helpers beside them.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <string_view>

#include "platform/dos_names.h"

namespace {

// Checks the string helpers behind DOS names by value alone, with no drive or fixture. Most tests
// walk a table of cases and print the input when one fails. Trimming, case folding and path
// splitting come first, followed by normalize_83, which accepts or refuses a single name, and
// assign_dos_names, which gives the names of a host folder their DOS forms. The random test joins
// these two by requiring that assigned names pass normalize_83 unchanged. Patterns go through
// pattern_fields and names through name_fields before fields_match compares them.
TEST(DosText, TrimDropsTheBlanksAtTheEnds) {
  // Blanks is a set of characters: a tab stays when only the space is listed and goes when both
  // are. A whole run is removed, so "PIC.." loses both dots, and text made up of blanks becomes
  // empty.
  struct Case {
    std::string_view Text, Blanks, Both, Left, Right;
  };
  const Case cases[] = {
      {"  a b  ", " ", "a b", "a b  ", "  a b"},
      {"\t a\t", " ", "\t a\t", "\t a\t", "\t a\t"},
      {"\t a\t", " \t", "a", "a\t", "\t a"},
      {"   ", " ", "", "", ""},
      {"", " ", "", "", ""},
      {"PIC..", ".", "PIC", "PIC..", "PIC"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(dos::trim(c.Text, c.Blanks), c.Both) << c.Text;
    EXPECT_EQ(dos::trim_left(c.Text, c.Blanks), c.Left) << c.Text;
    EXPECT_EQ(dos::trim_right(c.Text, c.Blanks), c.Right) << c.Text;
  }
  EXPECT_EQ(dos::trim(" x "), "x"); // a blank by default
}

TEST(DosText, CaseFoldingTouchesAsciiLettersOnly) {
  struct Case {
    std::string_view Text, Upper, Lower;
  };
  // The characters next to the letters stay, and so do bytes above 127 (a locale would fold
  // some of them).
  const Case cases[] = {
      {"h1.Pcx", "H1.PCX", "h1.pcx"},
      {"@AZ[`az{", "@AZ[`AZ{", "@az[`az{"},
      {"caf\xe9\xc9\xff", "CAF\xe9\xc9\xff", "caf\xe9\xc9\xff"},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(dos::ascii_upper(c.Text), c.Upper) << c.Text;
    EXPECT_EQ(dos::ascii_lower(c.Text), c.Lower) << c.Text;
  }
  // '@' and '[' enclose A to Z and '`' and '{' enclose a to z in ASCII, so a range that is one too
  // wide fails here. The last byte is above 127 and is negative where char is signed.
  for (char c : std::string_view("@[`{\xe9"))
    EXPECT_FALSE(dos::is_ascii_letter(c)) << c;
  for (char c : std::string_view("AZaz"))
    EXPECT_TRUE(dos::is_ascii_letter(c)) << c;
}

TEST(DosPaths, SplitJoinAndExtension) {
  // Dir keeps its closing separator or drive colon, which is what lets join rebuild the path
  // exactly. Extension and Stem are cut at the last dot of the name part, so the dot in
  // "C:\A.B\NAME" does not count.
  struct Case {
    std::string_view Path, Dir, Name, Extension, Stem;
  };
  const Case cases[] = {
      {"C:\\ART\\H1.PCX", "C:\\ART\\", "H1.PCX", "PCX", "H1"},
      {"H1.PCX", "", "H1.PCX", "PCX", "H1"},
      {"C:\\", "C:\\", "", "", ""},
      {"C:\\ART\\", "C:\\ART\\", "", "", ""},
      {"D:x.pal", "D:", "x.pal", "pal", "x"},
      {"C:\\A.B\\NAME", "C:\\A.B\\", "NAME", "", "NAME"},
      {"course/art/pic.png", "course/art/", "pic.png", "png", "pic"},
      {"\\ART/H1", "\\ART/", "H1", "", "H1"},
      {"PIC.", "", "PIC.", "", "PIC"},
      {"archive.tar.gz", "", "archive.tar.gz", "gz", "archive.tar"},
      {"1:x.a", "", "1:x.a", "a", "1:x"}, // no drive letter: the colon is part of the name
      {"", "", "", "", ""},
  };
  for (const Case &c : cases) {
    const dos::PathParts parts = dos::split_dos_path(c.Path);
    EXPECT_EQ(parts.Dir, c.Dir) << c.Path;
    EXPECT_EQ(parts.Name, c.Name) << c.Path;
    EXPECT_EQ(dos::dos_extension(c.Path), c.Extension) << c.Path;
    EXPECT_EQ(dos::dos_stem(c.Path), c.Stem) << c.Path;
    // What split cuts, join puts back as it was.
    EXPECT_EQ(dos::join_dos_path(parts.Dir, parts.Name), c.Path) << c.Path;
  }
  // Directories as a caller may write them, without the closing separator: join adds a backslash.
  // After a bare "C:" it must not, because "C:H1.PCX" is relative to the drive's current directory
  // while "C:\H1.PCX" starts at the root.
  const std::string_view joins[][3] = {
      {"C:\\ART", "H1.PCX", "C:\\ART\\H1.PCX"},
      {"C:\\", "H1.PCX", "C:\\H1.PCX"},
      {"C:", "H1.PCX", "C:H1.PCX"},
      {"", "H1.PCX", "H1.PCX"},
      {"C:\\A.B", "", "C:\\A.B\\"},
  };
  for (const auto &j : joins)
    EXPECT_EQ(dos::join_dos_path(j[0], j[1]), j[2]) << j[0] << " + " << j[1];
}

TEST(DosNames, NormalizeValidAndInvalidNames) {
  struct Case {
    const char *Name;
    const char *Dos; // nullptr: not a valid 8.3 name
  };
  // The refused names each break one rule: a base over 8 characters, an extension over 3, a second
  // dot, a blank, a refused character, no base, a wildcard or a non-ASCII letter. A lone trailing
  // dot is accepted and dropped.
  const Case cases[] = {
      {"tplrs", "TPLRS"},     {"H1.pcx", "H1.PCX"},
      {"PIC.", "PIC"},        {"landplot.ldm", "LANDPLOT.LDM"},
      {"A~1.X", "A~1.X"},     {"12345678.123", "12345678.123"},
      {"123456789", nullptr}, {"A.1234", nullptr},
      {"a.b.c", nullptr},     {"my file", nullptr},
      {"a+b", nullptr},       {"", nullptr},
      {".bl", nullptr},       {"*.bl", nullptr},
      {"a?", nullptr},        {"caf\xc3\xa9", nullptr},
  };
  for (const Case &c : cases) {
    auto got = dos::normalize_83(c.Name);
    // value_or turns an unexpected refusal into a readable mismatch. In the other branch *got is
    // evaluated only when the expectation fails, which is when a value is present.
    if (c.Dos)
      EXPECT_EQ(got.value_or("(invalid)"), c.Dos) << c.Name;
    else
      EXPECT_FALSE(got.has_value()) << c.Name << " -> " << *got;
  }
}

TEST(DosNames, AliasesInSortedHostOrder) {
  // Given in an order unlike the sorted one: the result must not depend on it.
  auto got = dos::assign_dos_names({"readme.txt", "archive.tar.gz", ".hidden", "Long Name.text",
                                    "README.TXT", "archive.tar.bz2", "pic.", "a+b=c.d",
                                    "LONGNA~1.TEX", "verylongfilename"});
  std::vector<std::pair<std::string, std::string>> pairs;
  for (auto &a : got)
    pairs.emplace_back(a.Host, a.Dos);
  // Order follows the bytes of the host names, so capitals come before small letters and
  // README.TXT gets the plain name ahead of readme.txt. For an alias, blanks and inner dots are
  // dropped, '+' and '=' become '_', and the extension is cut to three characters. Numbers count
  // per full name, so both archives can be ~1. The name .hidden gets no entry.
  std::vector<std::pair<std::string, std::string>> want = {
      {"LONGNA~1.TEX", "LONGNA~1.TEX"}, // a real file keeps its name; the alias skips it
      {"Long Name.text", "LONGNA~2.TEX"}, {"README.TXT", "README.TXT"},
      {"a+b=c.d", "A_B_C~1.D"},           {"archive.tar.bz2", "ARCHIV~1.BZ2"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},  {"pic.", "PIC"},
      {"readme.txt", "README~1.TXT"}, // differs from README.TXT only in case
      {"verylongfilename", "VERYLO~1"},
  };
  EXPECT_EQ(pairs, want);
}

TEST(DosNames, AliasNumbersGrowIntoThePrefix) {
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i)
    names.push_back("photograph" + std::string(1, char('a' + i)) + ".png");
  // The names differ in their last letter, a to k, and are already in sorted order, so got[i]
  // belongs to names[i].
  auto got = dos::assign_dos_names(names);
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[0].Dos, "PHOTOG~1.PNG");
  EXPECT_EQ(got[8].Dos, "PHOTOG~9.PNG");
  // The base may not exceed 8 characters, so a two-digit number costs the prefix one letter:
  // PHOTOG~9 is followed by PHOTO~10.
  EXPECT_EQ(got[9].Dos, "PHOTO~10.PNG");
  EXPECT_EQ(got[10].Dos, "PHOTO~11.PNG");
}

TEST(DosNames, EveryShownNameIsAValidUniqueName) {
  // Random folders of awkward names: clashes in case, blanks, dots, refused and UTF-8 characters.
  const std::string alphabet[] = {"a", "A", "b", "B", " ", ".", "+", "~", "1", "\xc3\xa9", "_"};
  // A fixed seed yields the same folders on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int folder = 0; folder < 50; ++folder) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
      std::string name;
      // One to 14 pieces, of which the accented letter is two bytes long. Nothing stops a name
      // from coming up twice in a folder.
      for (int n = 1 + int(random() % 14); n > 0; --n)
        name += alphabet[random() % std::size(alphabet)];
      names.push_back(name);
    }
    std::set<std::string> shown;
    // Goes over the names returned, not the names given, because names that start with a dot may
    // be left out.
    for (const auto &a : dos::assign_dos_names(names)) {
      EXPECT_EQ(dos::normalize_83(a.Dos).value_or("(invalid)"), a.Dos) << "for " << a.Host;
      EXPECT_TRUE(shown.insert(a.Dos).second) << a.Dos << " shown twice";
    }
  }
}

TEST(DosNames, PatternsMatchFixedFields) {
  struct Case {
    const char *Pattern;
    const char *Name;
    bool Match;
  };
  // Base and extension are compared separately, place by place. '?' also fits an unused place, so
  // "H?" takes H but not H10. '*' covers the rest of its field, which makes the B in "A*B"
  // irrelevant. Without a dot the extension must be empty, so "*" refuses H1.PCX, while "*.*"
  // accepts names with or without one.
  const Case cases[] = {
      {"*.bl", "PLOMVARK.BL", true}, {"*.bl", "PLOMVARK.BLX", false}, {"*.BL", "X.BL", true},
      {"*", "TPLRS", true},          {"*", "H1.PCX", false},          {"*.*", "H1.PCX", true},
      {"*.*", "TPLRS", true},        {"tplrs", "TPLRS", true},        {"tplrs", "TPLRS.X", false},
      {"H?.PCX", "H1.PCX", true},    {"H?.PCX", "H.PCX", true},       {"H?.PCX", "H10.PCX", false},
      {"A*B.TXT", "AXY.TXT", true},  {"PIC.", "PIC", true},
  };
  for (const Case &c : cases) {
    auto fields = dos::pattern_fields(c.Pattern);
    // Must stop the test on failure, as the next statement dereferences fields.
    ASSERT_TRUE(fields) << c.Pattern;
    EXPECT_EQ(dos::fields_match(*fields, dos::name_fields(c.Name)), c.Match)
        << c.Pattern << " vs " << c.Name;
  }
  // A second dot or a colon makes the text no pattern at all, which is reported as an empty
  // optional and not as a pattern that matches nothing.
  EXPECT_FALSE(dos::pattern_fields("a.b.c"));
  EXPECT_FALSE(dos::pattern_fields("a:b"));
}

} // namespace
