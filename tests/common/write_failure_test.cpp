// A whole file written through the DOS files: the new content replaces an older, longer file
// completely, and a write that fails leaves the older file and says why in the outcome.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/outcome.h"
#include "common/write_failure.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/terrain_fixture.h"

namespace {

using WholeFile = Machine;

TEST_F(WholeFile, ReplacesAnOlderLongerFile) {
  // The older file is longer than the new one, 100 bytes against 3, so a write that did not cut it
  // off would leave 97 old bytes behind, and the comparison of the whole file would show them.
  put("OUT.BIN", std::vector<uint8_t>(100, 9));
  Outcome outcome;
  EXPECT_EQ(write_whole_file("C:\\OUT.BIN", std::vector<uint8_t>{1, 2, 3}, outcome), std::nullopt);
  EXPECT_EQ(get("OUT.BIN"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.Files, std::vector<std::string>{"C:\\OUT.BIN"});
  EXPECT_TRUE(outcome.Messages.empty());
}

TEST_F(WholeFile, AFailedWriteKeepsTheOlderFileAndSaysWhy) {
  struct Case {
    std::string Path;
    bool FullDisk;
    std::string Error;
  };
  const std::vector<uint8_t> older(100, 9);
  for (const Case &c : {Case{"C:\\NONE\\OUT.BIN", false, "Path not found"},
                        Case{"C:\\OUT.BIN", true, "Disk full"}}) {
    SCOPED_TRACE(c.Path);
    start("");
    put("OUT.BIN", older);
    Outcome outcome;
    std::optional<WriteFailure> failure;
    {
      // The limit sits in an optional so that the path case runs without one. The block ends
      // before the checks, which lifts the limit before the next round puts its own 100 bytes,
      // more than the limit of 10.
      std::optional<faults::FileSizeLimit> full;
      if (c.FullDisk)
        full.emplace(10);
      failure = write_whole_file(c.Path, std::vector<uint8_t>(50, 1), outcome);
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Error, c.Error);
    EXPECT_EQ(failure->Path, c.Path);
    EXPECT_EQ(outcome.Kind, OutcomeKind::Failed);
    EXPECT_TRUE(outcome.Files.empty());
    EXPECT_EQ(outcome.Messages,
              std::vector<std::string>{c.Error + ": " + c.Path + " was not written"});
    EXPECT_EQ(get("OUT.BIN"), older);
    // Nothing but the older file may remain, so a partly written or temporary file fails here.
    EXPECT_EQ(fixtures::file_names(Dir.Path), std::vector<std::string>{"OUT.BIN"});
  }
}

} // namespace
