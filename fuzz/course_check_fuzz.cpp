// Fuzzes the course check with two files of a course folder at once, their roles chosen by the
// input (so that a picture meets the hole file, background or land plot file made from it) and
// their bytes taken from it, and prints both reports.
#include <array>
#include <fstream>

#include "check/course_check.h"
#include "fuzz_machine.h"

using namespace tessera;

namespace {

constexpr std::array<const char *, 14> NAMES = {
    "H1.pcx",      "H1.H1",      "landplot.pcx", "landplot.ldm", "COURSE.PCX",
    "COURSE.DZV",  "COURSE.PRC", "COURSE.CDT",   "hole.pre",     "landplot.pre",
    "VRAKPAL.PRE", "OTHER.PCX",  "H1.png",       "landplot.png"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size < 4)
    return 0;
  const char *first = NAMES[data[0] % NAMES.size()];
  const char *second = NAMES[data[1] % NAMES.size()];
  const std::size_t split = std::min<std::size_t>(size - 4, data[2] | data[3] << 8);
  fuzz::start();
  fuzz::put_file(fuzz::drive() / first, data + 4, split);
  if (second != first)
    fuzz::put_file(fuzz::drive() / second, data + 4 + split, size - 4 - split);
  CheckOptions options;
  options.Folder = "C:\\";
  const CourseReport report = check_course(options);
  const std::string table = course_table(report);
  const std::string json = course_json(report);
  std::error_code ec;
  std::filesystem::remove(fuzz::drive() / first, ec);
  std::filesystem::remove(fuzz::drive() / second, ec);
  fuzz::finish();
  return table.empty() || json.empty() ? 1 : 0;
}
