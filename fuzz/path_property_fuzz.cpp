// The drive's containment as a property. Each line of the input is a step: a host change made
// by another program (a file, a folder or a link with a name and target of the input's, made
// anywhere in the drive) or a DOS operation of the programs (resolve, cd, list, open for byte
// access and write, open for output and write, open for input and read, delete by pattern,
// rename, an interpreter command line). After every step whatever resolves lies inside the drive
// and every listing shows valid unique 8.3 names; at the end the outside folder and the folder
// above the drive hold what they held. A violation aborts.
//
// With TESSERA_FUZZ_SWAPS=1 a step may also replace a folder of the drive by a link while the
// program stands in it.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "fuzz_machine.h"
#include "path_tree.h"
#include "platform/command.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// A host path below the drive for a name of the input: its pieces between "/" that are not
// empty, "." or "..". Empty when a folder on the way is a link: the other program changes only
// what lies in the drive.
fs::path host_below_drive(std::string_view name) {
  fs::path p = fuzz::drive();
  for (std::string_view piece : fuzz::pieces(name, '/', 8)) {
    std::string s(piece);
    if (s.empty() || s == "." || s == ".." || s.find('\0') != std::string::npos)
      continue;
    struct stat st {};
    if (p != fuzz::drive() && ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return {};
    p /= s;
  }
  return p;
}

// The folder above the drive holds the drive, the outside folder and the printer file only.
void check_base() {
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator(fuzz::drive().parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name != "c" && name != "outside" && name != "LPT1.PRN")
      fuzz::violated("a file appeared beside the drive", name);
  }
}

// A link target: a digit names one of the ways out or around (relative ones climb as many
// levels as they say, absolute ones name the outside folder, a file there, the host root or the
// drive itself); anything else is taken as it stands.
std::string link_target(std::string_view text) {
  const std::string out = fuzz::outside().string();
  const std::string ways[] = {"..",
                              "../outside",
                              "../../outside",
                              "../../../outside",
                              out,
                              out + "/secret.txt",
                              "/",
                              "nowhere",
                              "ART",
                              fuzz::drive().string() + "/ART"};
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
    return ways[text[0] - '0'];
  return std::string(text);
}

bool swaps_allowed() {
  static const bool allowed = [] {
    const char *v = std::getenv("TESSERA_FUZZ_SWAPS");
    return v && std::string_view(v) == "1";
  }();
  return allowed;
}

void host_step(char op, std::string_view arg) {
  std::size_t blank = arg.find(' ');
  std::string_view name = arg.substr(0, blank);
  std::string_view rest = blank == std::string_view::npos ? "" : arg.substr(blank + 1);
  const fs::path host = host_below_drive(name);
  if (host.empty() || host == fuzz::drive())
    return;
  std::error_code ec;
  struct stat st {};
  const bool is_link = ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  switch (op) {
  case 'F':
    fs::create_directories(host.parent_path(), ec);
    if (!ec && !is_link)
      fuzz::try_put_file(host,
                         std::span(reinterpret_cast<const uint8_t *>(rest.data()), rest.size()));
    break;
  case 'D':
    if (!is_link)
      fs::create_directories(host, ec);
    break;
  case 'L':
    fs::create_directories(host.parent_path(), ec);
    ::symlink(link_target(rest).c_str(), host.c_str());
    break;
  case 'X':
    fs::remove_all(host, ec);
    break;
  default: // 'S': a folder becomes a link
    if (swaps_allowed() && !is_link && fs::is_directory(host, ec)) {
      fs::remove_all(host, ec);
      ::symlink(link_target(rest).c_str(), host.c_str());
    }
    break;
  }
}

void dos_step(char op, std::string_view arg) {
  std::string path(arg);
  const uint8_t bytes[] = {'t', 'e', 's', 's', 'e', 'r', 'a'};
  switch (op) {
  case 'r':
    (void)dos::resolve(path);
    break;
  case 'c':
    dos::change_directory(path);
    break;
  case 'l':
    fuzz::check_listing(dos::list_directory(path));
    break;
  case 'b': {
    const int f = dos::free_file();
    dos::open_binary(f, path);
    dos::put_bytes(f, bytes, sizeof bytes);
    dos::close_file(f);
    break;
  }
  case 'o': {
    const int f = dos::free_file();
    dos::open_output(f, path);
    dos::write_text(f, "tessera");
    dos::close_file(f);
    break;
  }
  case 'i': {
    const int f = dos::free_file();
    dos::open_input(f, path);
    if (!dos::end_of_file(f))
      (void)dos::read_line(f);
    dos::close_file(f);
    break;
  }
  case 'k':
    dos::kill_files(path);
    break;
  case 'm': {
    std::size_t bar = path.find('|');
    if (bar != std::string::npos)
      dos::replace_file(path.substr(0, bar), path.substr(bar + 1));
    break;
  }
  default: // '!'
    dos::run_command(path);
    break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  fuzz::make_tree();
  static const std::string outside_before = fuzz::snapshot(fuzz::outside());
  fuzz::start();
  fuzz::clear_printer();
  for (std::string_view line : fuzz::pieces(fuzz::as_text(data, size), '\n', 8)) {
    if (line.empty())
      continue;
    const char op = line[0];
    const std::string_view arg = line.substr(1);
    if (std::string_view("FDLXS").find(op) != std::string_view::npos) {
      host_step(op, arg);
    } else {
      try {
        dos_step(op, arg);
      } catch (const dos::DosError &) {
      }
      dos::abandon_all_files(); // a failed step leaves no file open
    }
    fuzz::check_current();
    fuzz::check_path(arg);
  }
  try {
    fuzz::check_listing(dos::list_directory("."));
  } catch (const dos::DosError &) {
  }
  if (fuzz::snapshot(fuzz::outside()) != outside_before)
    fuzz::violated("a step changed the folder outside the drive");
  check_base();
  fuzz::finish(true);
  return 0;
}
