// Two copies of tessera edit one palette file: the first loads it, the second loads, edits and
// saves it, then the first saves. The first's save asks before it replaces the other's; N keeps
// the other's file, Y replaces it. The first copy is held after its load by a screen dump into a
// FIFO with a small buffer, which blocks until the test has run the second copy and reads it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include "tests/support/editor_fixture.h"

namespace palette_test {
namespace {

// The palette with one step more red in `index` (as the R key makes it).
Bytes with_more_red(int index) {
  Bytes p = original_palette();
  Rgb c = rgb_of(p, index);
  c[0] = c[0] == 63 ? 0 : c[0] + 1;
  set_rgb(p, index, c);
  return p;
}

TEST(TwoEditors, ASaveOverAnotherCopysSaveAsksFirst) {
  struct Case {
    const char *Answer;
    int Kept; // the entry whose edit the file holds at the end
  };
  for (const Case &c : {Case{"N", 1}, Case{"", 1}, Case{"Y", 0}}) {
    SCOPED_TRACE(std::string("answer '") + c.Answer + "'");
    Workspace ws;
    const fs::path hold = ws.Dir.Path / "hold.fifo";
    ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
    const int reader = ::open(hold.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0); // a dump does not fit: the first waits

    // The first copy: loads, edits entry 0, waits in the dump, then leaves the editor with Y and
    // answers the question that follows.
    auto first = std::async(std::launch::async, [&] {
      return ws.run(open_editor() + "text R\ndump " + hold.string() + "\n" +
                    "key esc\nline Y\ndump asked.bin\n" +
                    (*c.Answer ? "line " + std::string(c.Answer) + "\n" : "key enter\n") +
                    leave_menu);
    });
    pollfd p{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30000), 1) << "the first copy did not reach its dump";

    // The second copy, meanwhile: edits entry 1 and saves.
    const e2e::RunResult second =
        ws.run(open_editor() + "key right\ntext R\n" + close_editor("Y") + leave_menu);
    ASSERT_EQ(second.Status, 0) << second.Err;
    ASSERT_EQ(ws.palette_in_file(), with_more_red(1));

    ::fcntl(reader, F_SETFL, 0);
    char buffer[4096];
    while (::read(reader, buffer, sizeof buffer) > 0) {
    }
    ::close(reader);
    const e2e::RunResult r = first.get();
    ASSERT_EQ(r.Status, 0) << r.Err;
    const screen_reader::Graphics asked(ws.file("asked.bin"));
    EXPECT_EQ(asked.text(23, 3, 34), "FILE CHANGED ON DISK. REPLACE Y/N ");
    EXPECT_EQ(ws.palette_in_file(), with_more_red(c.Kept));
  }
}

} // namespace
} // namespace palette_test
