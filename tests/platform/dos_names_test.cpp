// 8.3 names, aliases and patterns.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

#include "platform/dos_names.h"

namespace {

TEST(DosNames, NormalizeValidAndInvalidNames) {
  struct Case {
    const char *Name;
    const char *Dos; // nullptr: not a valid 8.3 name
  };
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
  auto got = dos::assign_dos_names(names);
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got[0].Dos, "PHOTOG~1.PNG");
  EXPECT_EQ(got[8].Dos, "PHOTOG~9.PNG");
  EXPECT_EQ(got[9].Dos, "PHOTO~10.PNG");
  EXPECT_EQ(got[10].Dos, "PHOTO~11.PNG");
}

TEST(DosNames, EveryShownNameIsAValidUniqueName) {
  // Random folders of awkward names: clashes in case, blanks, dots, refused and UTF-8 characters.
  const std::string alphabet[] = {"a", "A", "b", "B", " ", ".", "+", "~", "1", "\xc3\xa9", "_"};
  std::mt19937 random(12345);
  for (int folder = 0; folder < 50; ++folder) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
      std::string name;
      for (int n = 1 + int(random() % 14); n > 0; --n)
        name += alphabet[random() % std::size(alphabet)];
      names.push_back(name);
    }
    std::set<std::string> shown;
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
  const Case cases[] = {
      {"*.bl", "PLOMVARK.BL", true}, {"*.bl", "PLOMVARK.BLX", false}, {"*.BL", "X.BL", true},
      {"*", "TPLRS", true},          {"*", "H1.PCX", false},          {"*.*", "H1.PCX", true},
      {"*.*", "TPLRS", true},        {"tplrs", "TPLRS", true},        {"tplrs", "TPLRS.X", false},
      {"H?.PCX", "H1.PCX", true},    {"H?.PCX", "H.PCX", true},       {"H?.PCX", "H10.PCX", false},
      {"A*B.TXT", "AXY.TXT", true},  {"PIC.", "PIC", true},
  };
  for (const Case &c : cases) {
    auto fields = dos::pattern_fields(c.Pattern);
    ASSERT_TRUE(fields) << c.Pattern;
    EXPECT_EQ(dos::fields_match(*fields, dos::name_fields(c.Name)), c.Match)
        << c.Pattern << " vs " << c.Name;
  }
  EXPECT_FALSE(dos::pattern_fields("a.b.c"));
  EXPECT_FALSE(dos::pattern_fields("a:b"));
}

} // namespace
