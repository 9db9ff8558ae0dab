// tessera opens the printer at start-up and prints nothing until a listing is printed: a run
// leaves no printer file behind, and a printer that cannot be written does not stop it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e.h"

namespace {

namespace fs = std::filesystem;

TEST(DosPrinter, StartUpLeavesNoPrinterFileAndSurvivesABadPrinter) {
  e2e::TempDir dir;
  e2e::install_data_files(dir.Path);
  struct Case {
    const char *What;
    std::string Printer; // TESSERA_PRINTER; empty: LPT1.PRN in the start folder
    fs::path File;
  };
  const Case cases[] = {
      {"default printer file", "", dir.Path / "LPT1.PRN"},
      {"printer in a folder that does not exist", (dir.Path / "no" / "lpt.prn").string(),
       dir.Path / "no"},
      {"printer file named", (dir.Path / "lpt.prn").string(), dir.Path / "lpt.prn"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    e2e::RunOptions options;
    options.Script = "key esc\n";
    options.Cwd = dir.Path;
    options.Env["TESSERA_PRINTER"] = c.Printer;
    e2e::RunResult r = e2e::run(TESSERA_BIN, options);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_FALSE(fs::exists(c.File));
  }
}

} // namespace
