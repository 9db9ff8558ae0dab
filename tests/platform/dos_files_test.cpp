// Numbered files: byte access at its edges, new versions that replace a file only when complete,
// text input and output, the printer, and whole-file operations.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <span>
#include <vector>

#include <sys/resource.h>

#include "dos_fixture.h"
#include "platform/file_stamp.h"

namespace {

using dostest::DriveC;
using dostest::error_of;
namespace fs = std::filesystem;

// Runs the numbered-file calls against a real host folder that the fixture presents as drive C:,
// so what the calls report can be held against the bytes on the host. A test typically seeds a
// file with put, opens it under a number, works through that number and reads the outcome back
// with get or has. Host contents are mostly checked after a close, since written bytes may still
// sit in a buffer until then. Failures arrive as DosError and error_of turns them into their
// message. Open numbers and the current directory last from call to call within a test, and SetUp
// gives the next one a new Machine.
TEST_F(DriveC, MissingNameOpenedForByteAccessIsCreatedEmpty) {
  dos::open_binary(1, "GREEN.CDT");
  EXPECT_EQ(dos::file_length(1), 0);
  dos::close_file(1);
  EXPECT_TRUE(has("GREEN.CDT"));
  EXPECT_TRUE(dos::file_exists("green.cdt"));
  dos::kill_files("green.cdt");
  EXPECT_FALSE(has("GREEN.CDT"));
}

TEST_F(DriveC, PositionLengthMinus767) {
  // Two lengths on either side of the limit: 768 bytes make length - 767 equal 1, the first valid
  // position, while 767 bytes make it 0, which is refused below.
  put("a.prc", std::string(767, 'a') + "b");
  put("b.prc", std::string(767, 'a'));
  dos::open_binary(1, "A.PRC");
  dos::seek(1, dos::file_length(1) - 767);
  EXPECT_EQ(dos::file_position(1), 1);
  EXPECT_EQ(dos::get_byte(1), 'a');
  // Positions count from 1, so 768 is the last byte, the 'b' behind the 767 'a's.
  dos::seek(1, 768);
  EXPECT_EQ(dos::get_byte(1), 'b');
  dos::open_binary(2, "B.PRC");
  EXPECT_EQ(error_of([] { dos::seek(2, dos::file_length(2) - 767); }), "Bad record number");
  EXPECT_EQ(error_of([] { dos::seek(2, -5); }), "Bad record number");
}

TEST_F(DriveC, FileNamedWithoutPathGoesToTheCurrentDirectory) {
  fs::create_directories(Root / "Holes");
  // An ASSERT, because without the change of directory the file would be created elsewhere and the
  // checks below would mean nothing. The lower-case name has to find the host folder "Holes".
  ASSERT_TRUE(dos::change_directory("holes"));
  dos::open_binary(1, "h1.h1");
  dos::put_byte(1, 7);
  dos::close_all();
  EXPECT_EQ(get("Holes/h1.h1"), "\x07");
  EXPECT_FALSE(has("h1.h1"));
}

TEST_F(DriveC, ReadsPastTheEndGiveZerosAndSetEndOfFile) {
  put("x.bin", "\x01\x02\x03");
  dos::open_binary(1, "x.bin");
  // Filled with 9 so that the zeros expected later must have been stored by get_bytes and cannot
  // be left over from the array.
  uint8_t buf[5] = {9, 9, 9, 9, 9};
  dos::get_bytes(1, buf, 2);
  EXPECT_FALSE(dos::end_of_file(1));
  // The position is 3, so one byte is left: the call stores 3 and then four zeros. The read of two
  // bytes before it stayed inside the file and left end of file unset.
  dos::get_bytes(1, buf, 5);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 5), (std::vector<uint8_t>{3, 0, 0, 0, 0}));
  EXPECT_TRUE(dos::end_of_file(1));
  EXPECT_EQ(dos::get_byte(1), 0);
  // A seek back into the file clears the end-of-file state and real bytes are read again.
  dos::seek(1, 1);
  EXPECT_FALSE(dos::end_of_file(1));
  EXPECT_EQ(dos::get_byte(1), 1);
  EXPECT_EQ(dos::file_length(1), 3) << "reading past the end never lengthens the file";
}

// Reading in place: the buffered bytes from the position, refilled across the buffer's end, with
// unwritten changes included; advancing moves as reading would, up to and past the end.
TEST_F(DriveC, BufferedBytesAreLentInPlace) {
  std::string original(150000, '\0');
  // The multiplier is odd, so the values repeat only after 256 bytes, and a read that is off by a
  // few places shows up as a wrong value.
  for (std::size_t i = 0; i < original.size(); ++i)
    original[i] = char(i * 13);
  put("big.dat", original);
  dos::open_binary(1, "big.dat");
  // Takes an index from 0, while the file calls count positions from 1: position 140001 is
  // at(140000).
  const auto at = [&](std::size_t i) { return uint8_t(original[i]); };

  std::span<const uint8_t> held = dos::peek_buffered(1, 100);
  ASSERT_GE(held.size(), 100u);
  EXPECT_EQ(held[0], at(0));
  EXPECT_EQ(held[99], at(99));
  EXPECT_EQ(dos::file_position(1), 1) << "peeking does not move";
  dos::advance(1, dos::FILE_BUFFER_BYTES - 10); // ten bytes before the buffer's end
  // Ten bytes remain of the first filling, so a request for 1000 forces a refill that must keep
  // those ten in front of the new ones. held[999] is therefore index FILE_BUFFER_BYTES - 10 + 999,
  // or FILE_BUFFER_BYTES + 989. The span is fetched anew after the move instead of reusing the
  // earlier one.
  held = dos::peek_buffered(1, 1000);
  ASSERT_GE(held.size(), 1000u);
  EXPECT_EQ(held[0], at(dos::FILE_BUFFER_BYTES - 10));
  EXPECT_EQ(held[999], at(dos::FILE_BUFFER_BYTES + 989));
  // An ordinary read after the refill returns the byte that held[0] showed, so refilling did not
  // disturb the position.
  EXPECT_EQ(dos::get_byte(1), at(dos::FILE_BUFFER_BYTES - 10));

  // A change not yet written out is what is lent.
  dos::seek(1, 140001);
  // Overwrites index 140000, which held 140000 * 13 mod 256 = 96, so 0xEE can come only from this
  // write. The neighbour at 140001 must still be the original byte.
  dos::put_byte(1, 0xEE);
  dos::seek(1, 140001);
  held = dos::peek_buffered(1, 20);
  EXPECT_EQ(held[0], 0xEE);
  EXPECT_EQ(held[1], at(140001));

  // Near the end fewer bytes than asked for, none at the end; advancing past it sets end of file.
  dos::seek(1, 149991);
  // Positions 149991 to 150000 are the ten bytes left in the file.
  EXPECT_EQ(dos::peek_buffered(1, 100).size(), 10u);
  // Lands on 150001, just behind the last byte. That alone is not end of file; the state is set by
  // the further step to 150002, as it would be by reading one byte too many.
  dos::advance(1, 10);
  EXPECT_FALSE(dos::end_of_file(1));
  EXPECT_TRUE(dos::peek_buffered(1, 100).empty());
  dos::advance(1, 1);
  EXPECT_TRUE(dos::end_of_file(1));
  EXPECT_EQ(dos::file_position(1), 150002);
  EXPECT_EQ(dos::get_byte(1), 0);
}

TEST_F(DriveC, MixedReadsAndWritesAcrossBufferBoundaries) {
  // Larger than the buffer, with writes into the middle, past the end and read back.
  std::string original(200000, '\0');
  // The pattern gives 2 just before the patch (index 69998) and 112 two places after its end
  // (index 170000), both different from 0xAB, so a patch that is shifted or too long can be seen.
  for (std::size_t i = 0; i < original.size(); ++i)
    original[i] = char(i * 7);
  put("big.dat", original);
  dos::open_binary(3, "big.dat");
  EXPECT_EQ(dos::file_length(3), 200000);
  dos::seek(3, 70000);
  std::vector<uint8_t> patch(100000, 0xAB);
  // Covers positions 70000 to 169999, which are indexes 69999 to 169998 in the string built for
  // the comparison below.
  dos::put_bytes(3, patch.data(), patch.size());
  dos::seek(3, 69999);
  EXPECT_EQ(dos::get_byte(3), uint8_t(original[69998]));
  EXPECT_EQ(dos::get_byte(3), 0xAB);
  // One past the last byte is a valid place to write, and the three bytes put there lengthen the
  // file from 200000 to 200003. The length must count them before the file is closed.
  dos::seek(3, 200001);
  dos::put_bytes(3, reinterpret_cast<const uint8_t *>("end"), 3);
  EXPECT_EQ(dos::file_length(3), 200003);
  dos::seek(3, 170001);
  EXPECT_EQ(dos::get_byte(3), uint8_t(original[170000]));
  dos::close_file(3);
  std::string want = original;
  want.replace(69999, 100000, std::string(100000, char(0xAB)));
  want += "end";
  EXPECT_EQ(get("big.dat"), want);
}

TEST_F(DriveC, ByteReadsAndWritesInterleaved) {
  put("p.prc", "abcdef");
  dos::open_binary(1, "p.prc");
  EXPECT_EQ(dos::get_byte(1), 'a');
  EXPECT_EQ(dos::get_byte(1), 'b');
  // Reading and writing share one position: the write replaces 'c' and moves on to 4, so the next
  // read gives 'd'.
  dos::put_byte(1, 'X'); // at position 3
  EXPECT_EQ(dos::file_position(1), 4);
  EXPECT_EQ(dos::get_byte(1), 'd');
  dos::seek(1, 3);
  EXPECT_EQ(dos::get_byte(1), 'X');
  dos::seek(1, 6);
  // A single write that both overwrites and extends: 'F' replaces the 'f' at position 6 and 'G'
  // becomes a new seventh byte. The read from 5 must see both before the close.
  dos::put_bytes(1, reinterpret_cast<const uint8_t *>("FG"), 2);
  dos::seek(1, 5);
  uint8_t tail[3];
  dos::get_bytes(1, tail, 3);
  EXPECT_EQ(std::string(tail, tail + 3), "eFG");
  dos::close_file(1);
  EXPECT_EQ(get("p.prc"), "abXdeFG");
}

TEST_F(DriveC, DiskFullDiscardsTheNewVersion) {
  // A file size limit makes writes fail the way a full disk does.
  put("h1.h1", "old");
  // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored the write fails with an error instead, and the file layer can report it.
  struct sigaction ignore {
  }, old_action{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Below the 300000 bytes written, so the limit is certain to be met. Only the soft limit is
  // lowered, which lets the process raise it again afterwards.
  small.rlim_cur = 100000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // Whether the write or the close meets the limit does not matter here, as both are inside the
  // lambda. The message is kept in a string so that limit and signal handler are restored before
  // the expectations run.
  std::string error = error_of([] {
    dos::open_binary_replace(1, "H1.H1");
    std::vector<uint8_t> bytes(300000, 1);
    dos::put_bytes(1, bytes.data(), bytes.size());
    dos::close_file(1);
  });
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &old_action, nullptr);
  EXPECT_EQ(error, "Disk full");
  EXPECT_FALSE(dos::is_open(1));
  EXPECT_EQ(get("h1.h1"), "old");
  // One entry in the folder, the old file itself: the unfinished version has been removed too.
  EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1);
}

TEST_F(DriveC, NewVersionReplacesTheFileOnlyWhenClosed) {
  put("land.ldm", "old contents");
  dos::open_binary_replace(1, "LAND.LDM");
  // The new version starts empty although the file on the host still holds its old contents.
  EXPECT_EQ(dos::file_length(1), 0);
  dos::put_bytes(1, reinterpret_cast<const uint8_t *>("new"), 3);
  EXPECT_EQ(get("land.ldm"), "old contents");
  dos::close_file(1);
  EXPECT_EQ(get("land.ldm"), "new");
  EXPECT_FALSE(has("LAND.LDM")) << "an existing file keeps its host name";

  // Text output follows the same rule: reset_dos drops the open file without putting "half" in
  // place of "new".
  dos::open_output(2, "land.ldm");
  dos::write_text(2, "half");
  dos::reset_dos(); // the program ended before the close
  EXPECT_EQ(get("land.ldm"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1)
      << "no temporary is left behind";
}

TEST_F(DriveC, TextLinesAndNumbers) {
  // CR LF, a lone LF and a lone CR each end a line, two line ends in a row give an empty line, and
  // the last line counts without one.
  put("d.cdt", "first\r\nsecond\nthird\rfourth\r\n\r\nlast");
  dos::open_input(1, "d.cdt");
  std::vector<std::string> lines;
  // For text input the end is reported as soon as the last line has been taken, otherwise the loop
  // would read once too often. A read beyond it is an error here, where byte access would give
  // zeros.
  while (!dos::end_of_file(1))
    lines.push_back(dos::read_line(1));
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "fourth", "", "last"}));
  EXPECT_EQ(error_of([] { dos::read_line(1); }), "Input past end of file");

  // Commas, line ends and blanks separate numbers, and blanks around a comma add none. The comma
  // that opens the last line has nothing before it, so it yields 0 ahead of the 9.
  put("rgb.usr", " 3, -2 ,1\r\n4.5\r\n7 8\r\n,9");
  dos::open_input(2, "RGB.USR");
  std::vector<double> numbers;
  while (!dos::end_of_file(2))
    numbers.push_back(dos::read_number(2));
  EXPECT_EQ(numbers, (std::vector<double>{3, -2, 1, 4.5, 7, 8, 0, 9}));
  EXPECT_EQ(error_of([] { dos::open_input(3, "nothere.txt"); }), "File not found");
}

TEST_F(DriveC, TextOutputLinesAndWidth) {
  dos::open_output(1, "out.txt");
  // The false argument leaves the line open, so "def" continues it and then ends it.
  dos::write_text(1, "abc", false);
  dos::write_text(1, "def");
  dos::set_width(1, 4);
  dos::write_text(1, "123456789");
  // Width 255 means no wrapping at all, as the 300 characters come out as one line; under width 4
  // the nine digits were split 4, 4 and 1.
  dos::set_width(1, 255);
  dos::write_text(1, std::string(300, 'x'));
  dos::close_file(1);
  EXPECT_EQ(get("out.txt"), "abcdef\r\n1234\r\n5678\r\n9\r\n" + std::string(300, 'x') + "\r\n");
}

TEST_F(DriveC, PrinterAppendsToItsFile) {
  fs::path printer = Root / "printer.out";
  ::setenv("TESSERA_PRINTER", printer.c_str(), 1);
  // Existing contents must survive both openings below. The temporary stream is closed at the end
  // of this statement, before the printer is opened.
  std::ofstream(printer) << "earlier\r\n";
  dos::open_output(5, "LPT1:");
  // Without this the 120 dashes would be broken at the printer's width of 80. The setting ends
  // with the close: the next opening wraps 85 characters into 80 and 5.
  dos::set_width(5, 255);
  dos::write_text(5, std::string(120, '-'));
  dos::write_text(5, "\f", false);
  dos::close_file(5);
  dos::open_output(5, "prn");
  dos::write_text(5, std::string(85, 'y')); // the printer's own width is 80
  dos::close_file(5);
  ::unsetenv("TESSERA_PRINTER");
  std::ifstream in(printer, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "earlier\r\n" + std::string(120, '-') + "\r\n\f" + std::string(80, 'y') + "\r\n" +
                      std::string(5, 'y') + "\r\n");
}

TEST_F(DriveC, PrinterFileIsOpenedAtTheFirstWrite) {
  fs::path printer = Root / "out" / "printer.out";
  ::setenv("TESSERA_PRINTER", printer.c_str(), 1);
  dos::open_output(5, "LPT1:"); // its folder is missing: opening only takes the number
  dos::set_width(5, 255);
  dos::close_file(5);
  dos::open_output(5, "LPT1:");
  // The missing folder is reported by the write itself, and the failure also gives up file number
  // 5, which is why it can be opened again below.
  EXPECT_EQ(error_of([] { dos::write_text(5, "lost"); }), "Device timeout");
  EXPECT_FALSE(dos::is_open(5));
  fs::create_directory(Root / "out");
  dos::open_output(5, "LPT1:");
  dos::close_file(5);
  EXPECT_FALSE(fs::exists(printer)); // nothing printed, no file
  dos::open_output(5, "LPT1:");
  // Empty text without a line end amounts to no bytes, so it does not bring the file into being.
  dos::write_text(5, "", false);
  EXPECT_FALSE(fs::exists(printer));
  dos::write_text(5, "line");
  EXPECT_FALSE(fs::exists(printer)) << "created when the bytes are written, not when buffered";
  dos::close_file(5);
  EXPECT_TRUE(fs::exists(printer));
  ::unsetenv("TESSERA_PRINTER");
  EXPECT_EQ(get("out/printer.out"), "line\r\n");
}

TEST_F(DriveC, KillReplaceAndFileNumbers) {
  put("a.bl", "1");
  put("b.BL", "2");
  put("c.blx", "3");
  fs::create_directories(Root / "d.bl");
  // The pattern ignores case and so takes a.bl and b.BL. The extension must fit as a whole, which
  // spares c.blx.
  dos::kill_files("*.bl");
  EXPECT_FALSE(has("a.bl"));
  EXPECT_FALSE(has("b.BL"));
  EXPECT_TRUE(has("c.blx"));
  EXPECT_TRUE(has("d.bl")) << "directories are not deleted";
  // The directory d.bl still fits the pattern but does not count as a match, so nothing is found.
  EXPECT_EQ(error_of([] { dos::kill_files("*.bl"); }), "File not found");

  put("tmp.tmp", "t");
  // The source takes the place of an existing target and is gone afterwards, so repeating the call
  // with it fails.
  dos::replace_file("TMP.TMP", "c.blx");
  EXPECT_EQ(get("c.blx"), "t");
  EXPECT_FALSE(has("tmp.tmp"));
  EXPECT_EQ(error_of([] { dos::replace_file("tmp.tmp", "x"); }), "File not found");

  EXPECT_EQ(dos::free_file(), 1);
  dos::open_binary(1, "one");
  dos::open_binary(2, "two");
  dos::close_file(1);
  // The lowest unused number is returned: 1 is free again although 2 is still open.
  EXPECT_EQ(dos::free_file(), 1);
  EXPECT_EQ(error_of([] { dos::open_binary(2, "three"); }), "File already open");
  EXPECT_EQ(error_of([] { dos::get_byte(9); }), "Bad file number");
  EXPECT_EQ(error_of([] { dos::open_binary(256, "x"); }), "Bad file number");
  EXPECT_EQ(error_of([] { dos::open_binary(3, "d.bl"); }), "Path/File access error");
}

} // namespace

namespace {

// A memory file reads as a host file of its bytes would, refuses writes, and its buffer (of its
// own size) is never handed to a host file opened after it.
TEST_F(DriveC, MemoryFileReadsLikeAFileAndIsNeverWritten) {
  // The call picks the number itself and returns it, so the test uses m throughout instead of a
  // fixed number.
  const int m = dos::open_memory_file({1, 2, 3, 4, 5});
  EXPECT_EQ(dos::file_length(m), 5);
  EXPECT_EQ(dos::get_byte(m), 1);
  dos::seek(m, 4);
  uint8_t got[4] = {9, 9, 9, 9};
  dos::get_bytes(m, got, sizeof got); // two bytes, then zeros past the end
  EXPECT_EQ(std::vector<uint8_t>(got, got + 4), (std::vector<uint8_t>{4, 5, 0, 0}));
  EXPECT_TRUE(dos::end_of_file(m));
  EXPECT_EQ(error_of([m] { dos::put_byte(m, 7); }), "Permission denied");
  dos::close_file(m);
  EXPECT_FALSE(dos::is_open(m));

  std::string big(200 * 1024, 'x');
  // A different last byte proves that the read below reaches the real end of the file.
  big.back() = 'y';
  put("big.bin", big);
  for (int round = 0; round < 6; ++round) // more memory files than buffers are kept
    dos::close_file(dos::open_memory_file(std::vector<uint8_t>(3, 0)));
  const int f = dos::open_existing("BIG.BIN");
  std::vector<uint8_t> all(big.size());
  dos::get_bytes(f, all.data(), all.size());
  EXPECT_EQ(std::string(all.begin(), all.end()), big);
  dos::close_file(f);
}

// A stamp tells a file changed even when the change kept its size and its time stamp (a save
// within the time stamp's resolution), or put other bytes under the name with the same content.
TEST_F(DriveC, FileStampSeesEveryChangeOfTheFile) {
  // Change alters the file on the host directly, without the dos calls. Changed tells whether the
  // stamp must differ afterwards: rewriting equal bytes in the same file must not count, while
  // replacing the file by another with equal bytes must.
  struct Case {
    const char *What;
    std::function<void(const fs::path &)> Change;
    bool Changed;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path &) {}, false},
      {"the same bytes written again", [](const fs::path &p) { std::ofstream(p) << "palette"; },
       false},
      {"one byte, size kept", [](const fs::path &p) { std::ofstream(p) << "Palette"; }, true},
      {"a new file of the same bytes",
       [](const fs::path &p) {
         // Written under a second name and renamed over the first, which puts a different host
         // file under the name. The stream is a temporary, so its bytes are written out before the
         // rename.
         std::ofstream(p.string() + ".new") << "palette";
         fs::rename(p.string() + ".new", p);
       },
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    put("pal.prc", "palette");
    const std::optional<dos::FileStamp> before = dos::file_stamp("PAL.PRC");
    ASSERT_TRUE(before);
    // Taken before the change and set again after it, so a difference has to be found in something
    // other than the time.
    const auto time = fs::last_write_time(Root / "pal.prc");
    c.Change(Root / "pal.prc");
    fs::last_write_time(Root / "pal.prc", time); // the time stamp tells nothing
    EXPECT_EQ(dos::file_stamp("PAL.PRC") != before, c.Changed);
  }
  // A missing file and a directory both give no stamp, rather than an error.
  fs::remove(Root / "pal.prc");
  EXPECT_FALSE(dos::file_stamp("PAL.PRC"));
  fs::create_directory(Root / "pal.prc");
  EXPECT_FALSE(dos::file_stamp("PAL.PRC"));
}

} // namespace
