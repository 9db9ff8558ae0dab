// The built-in command interpreter: dir, del (erase), cd (chdir), copy and drive changes, with
// output redirection (">file", ">>file", "> NUL", "> PRN"). Nothing is ever handed to a host
// shell. Listings and "file(s) copied" go to the redirection target; error messages go to the
// screen, as the messages of a DOS command interpreter do. A line starting with ":" is a label
// and does nothing.
//
// dir prints the MS-DOS 6.22 layout:
//   (blank line)
//    Volume in drive C has no label
//    Volume Serial Number is 1A2B-3C4D
//    Directory of C:\ART
//   (blank line)
//   NAME     EXT        12,345 01-02-27  10:00a
//   SUB           <DIR>        01-02-27   4:07p
//           2 file(s)         12,345 bytes
//                         1,234,567 bytes free
// Columns from 1: name 1..8, extension 10..12, the size ending in 26 or <DIR> in 15..19, the
// date in 28..35, the time in 38..43 (hour right-aligned); both summary numbers end in 32.
// A listing with no matching entry ends after the header with "File not found".
#include "platform/command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include <sys/statvfs.h>

#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/private/beneath.h"
#include "platform/private/dos_internal.h"
#include "platform/program_end.h"
#include "platform/trace.h"
#include "platform/write_all.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view BLANKS = " \t";

bool is_blank(char c) {
  return BLANKS.find(c) != std::string_view::npos;
}

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i]))
      ++i;
    std::size_t j = i;
    while (j < s.size() && !is_blank(s[j]))
      ++j;
    if (j > i)
      out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Text a command writes: its output (to the redirection target) and its messages (the screen).
struct Output {
  std::string Out;
  std::string Err;
  void line(std::string_view s) { (Out += s) += "\r\n"; }
  void error(std::string_view s) { (Err += s) += "\r\n"; }
};

void print_lines(std::string_view text) {
  while (!text.empty()) {
    auto end = text.find("\r\n");
    print_line(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
  }
}

std::string right(std::string_view s, std::size_t width) {
  return s.size() >= width ? std::string(s) : std::string(width - s.size(), ' ') + std::string(s);
}

std::string date_time(fs::file_time_type t) {
  auto sys = std::chrono::file_clock::to_sys(t);
  std::time_t tt = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  std::tm tm{};
  localtime_r(&tt, &tm);
  int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year % 100, hour, tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  return buf;
}

std::string entry_line(std::string_view name, bool is_directory, uint64_t size,
                       fs::file_time_type modified) {
  std::string base(name), ext;
  if (name != "." && name != "..") {
    auto dot = name.find('.');
    base = std::string(name.substr(0, dot));
    ext = dot == std::string_view::npos ? "" : std::string(name.substr(dot + 1));
  }
  base.resize(8, ' ');
  ext.resize(3, ' ');
  std::string field = is_directory ? "  <DIR>       " : right(thousands(size), 14);
  return base + " " + ext + field + " " + date_time(modified);
}

std::string count_line(std::size_t files, uint64_t bytes) {
  return right(std::to_string(files), 9) + " file(s)" + right(thousands(bytes), 15) + " bytes";
}

uint64_t bytes_free(const PathInfo &folder) {
  HostFd fd(open_beneath(drive_beneath(folder.Drive), folder.Relative, O_PATH | O_DIRECTORY));
  struct statvfs st;
  if (!fd.valid() || ::fstatvfs(fd.get(), &st) != 0)
    return 0;
  return uint64_t(st.f_bavail) * uint64_t(st.f_frsize);
}

// The modification time of the folder `rel` of drive `drive`.
fs::file_time_type modified(char drive, std::string_view rel) {
  struct stat st {};
  if (!stat_beneath(drive_beneath(drive), rel, st))
    return fs::file_time_type{};
  return std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// Whether two paths below a drive name the same file.
bool same_file(char drive, std::string_view a, std::string_view b) {
  struct stat sa {};
  struct stat sb {};
  Beneath below = drive_beneath(drive);
  return stat_beneath(below, a, sa) && stat_beneath(below, b, sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Gives the file `rel` of drive `drive` (the file a link there leads to) the modification time
// `time`.
void set_modified(char drive, std::string_view rel, fs::file_time_type time) {
  Place place;
  if (!open_final_place(drive_beneath(drive), rel, place))
    return;
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::file_clock::to_sys(time).time_since_epoch())
                .count();
  timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)}};
  if (times[1].tv_nsec < 0) {
    times[1].tv_nsec += 1'000'000'000;
    --times[1].tv_sec;
  }
  ::utimensat(place.Dir.get(), place.Name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The folder and the pattern fields a dir, del or copy argument names.
struct Search {
  PathInfo Dir;
  std::string Fields;
  bool Valid = false;
};

Search search_for(std::string_view path_arg, bool dir_style) {
  Search s;
  std::string folder = ".", pattern = "*.*";
  PathInfo whole = inspect(path_arg.empty() ? "." : path_arg);
  if (!path_arg.empty() && !(dir_style && whole.IsDirectory && !has_wildcards(path_arg))) {
    PathParts parts = split_dos_path(path_arg);
    if (!parts.Dir.empty())
      folder = parts.Dir;
    if (!parts.Name.empty())
      pattern = parts.Name;
    if (dir_style && pattern.find('.') == std::string::npos)
      pattern += ".*";
  } else if (!path_arg.empty()) {
    folder = std::string(path_arg);
  }
  s.Dir = inspect(folder);
  auto fields = pattern_fields(pattern);
  s.Valid = s.Dir.Error.empty() && s.Dir.IsDirectory && fields.has_value();
  if (fields)
    s.Fields = *fields;
  return s;
}

bool at_root(const PathInfo &dir) {
  return dir.Dos.size() == 3;
}

// The files (not directories) a del or copy argument matches.
std::vector<DirEntry> matching_files(const Search &s) {
  std::vector<DirEntry> out;
  for (DirEntry &e : list_directory(s.Dir.Dos, s.Fields))
    if (!e.IsDirectory)
      out.push_back(std::move(e));
  return out;
}

void dir_command(const std::vector<std::string> &args, Output &o) {
  for (const std::string &a : args)
    if (!a.empty() && a[0] == '/')
      return o.error("Invalid switch - " + a);
  if (args.size() > 1)
    return o.error("Too many parameters - " + args[1]);
  o.Out += dir_listing(args.empty() ? "" : args[0]);
}

void cd_command(std::string_view rest, Output &o) {
  std::string arg(trim(rest, BLANKS));
  if (arg.size() >= 2 && arg[1] == ':' && is_ascii_letter(arg[0]) && !drive_mapped(arg[0]))
    return o.error("Invalid drive specification");
  if (arg.empty())
    return o.line(current_directory());
  if (arg.size() == 2 && arg[1] == ':')
    return o.line(current_directory(ascii_upper(arg[0])));
  if (!change_directory(arg))
    o.error("Invalid directory");
}

void del_command(const std::vector<std::string> &args, Output &o) {
  if (args.empty() || split_dos_path(args[0]).Name.empty())
    return o.error("Required parameter missing");
  Search s = search_for(args[0], false);
  if (!s.Valid)
    return o.error(s.Dir.Error.empty() || s.Dir.Error == "Bad file name" ? "File not found"
                                                                         : s.Dir.Error);
  try {
    kill_files(args[0]);
  } catch (const DosError &e) {
    // No match is "File not found"; a file that cannot be removed stops del, as "Access denied".
    o.error(std::string_view(e.what()) == "File not found" ? "File not found" : "Access denied");
  }
}

std::string join(const PathInfo &dir, std::string_view name) {
  return join_dos_path(dir.Dos, name);
}

// Copies the matching files through the file services, so a new version replaces its target
// only once it is complete; each copy keeps its source's date and time.
void copy_command(const std::vector<std::string> &args, Output &o) {
  if (args.empty())
    return o.error("Required parameter missing");
  if (args.size() > 2)
    return o.error("Too many parameters - " + args[2]);
  auto copied = [&](int n) { o.line(right(std::to_string(n), 9) + " file(s) copied"); };
  Search s = search_for(args[0], false);
  std::vector<DirEntry> sources;
  if (s.Valid)
    sources = matching_files(s);
  if (sources.empty()) {
    o.error("File not found - " + args[0]);
    return copied(0);
  }
  std::string target = args.size() > 1 ? args[1] : ".";
  PathInfo t = inspect(target);
  if (!t.Error.empty()) {
    o.error(t.Error);
    return copied(0);
  }
  if (!t.IsDirectory && sources.size() > 1) {
    o.error("Cannot copy several files onto one file");
    return copied(0);
  }
  int count = 0;
  for (const DirEntry &e : sources) {
    // Into a folder the copy takes the source's host spelling when that is its DOS name.
    std::string host_name = e.Host.filename().string();
    std::string name = normalize_83(host_name) == e.Name ? host_name : e.Name;
    std::string to = t.IsDirectory ? join(t, name) : target;
    PathInfo to_info = inspect(to);
    if (to_info.Exists && to_info.Drive == e.Drive &&
        same_file(e.Drive, e.Relative, to_info.Relative)) {
      o.error("File cannot be copied onto itself");
      continue;
    }
    try {
      int in = free_file();
      open_input(in, join(s.Dir, e.Name));
      int out = free_file();
      try {
        open_binary_replace(out, to);
      } catch (...) {
        close_file(in);
        throw;
      }
      std::vector<uint8_t> chunk(64 * 1024);
      for (int64_t left = file_length(in); left > 0;) {
        std::size_t n = std::size_t(std::min<int64_t>(left, int64_t(chunk.size())));
        get_bytes(in, chunk.data(), n);
        put_bytes(out, chunk.data(), n);
        left -= int64_t(n);
      }
      close_file(in);
      close_file(out);
      set_modified(to_info.Drive, to_info.Relative, e.Modified);
      ++count;
    } catch (const DosError &error) {
      o.error(error.what());
      break;
    }
  }
  copied(count);
}

void run(std::string_view text, Output &o) {
  std::string line(trim(text, BLANKS));
  if (line.empty() || line[0] == ':')
    return;
  std::vector<std::string> w = words(line);
  if (w.size() == 1 && w[0].size() == 2 && is_ascii_letter(w[0][0]) && w[0][1] == ':') {
    if (!change_drive(ascii_upper(w[0][0])))
      o.error("Invalid drive specification");
    return;
  }
  std::size_t n = 0;
  while (n < line.size() && !is_blank(line[n]) &&
         std::string_view("\\/.;,=+\"[]<>|:").find(line[n]) == std::string_view::npos)
    ++n;
  std::string name = ascii_upper(line.substr(0, n));
  std::string_view rest = std::string_view(line).substr(n);
  if (name == "DIR")
    dir_command(words(rest), o);
  else if (name == "CD" || name == "CHDIR")
    cd_command(rest, o);
  else if (name == "DEL" || name == "ERASE")
    del_command(words(rest), o);
  else if (name == "COPY")
    copy_command(words(rest), o);
  else
    o.error("Bad command or file name");
}

// Opens the file a redirection names for writing, below its drive's folder: an existing one
// emptied (or appended to), a missing one created. Invalid when it cannot be, or is not a file.
HostFd open_redirection_target(const PathInfo &info, bool append) {
  Beneath below = drive_beneath(info.Drive);
  int mode = O_WRONLY | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
  HostFd fd;
  if (info.Exists) {
    fd = HostFd(open_beneath(below, info.Relative, mode));
  } else {
    Place place;
    if (open_parent_beneath(below, info.Relative, place)) {
      sweep_temporaries(place.Dir.get());
      fd = HostFd(::openat(place.Dir.get(), place.Name.c_str(),
                           mode | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (fd.valid())
        folder_changed(place.Dir.get());
    }
  }
  struct stat st {};
  if (fd.valid() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)))
    fd.reset();
  return fd;
}

// Host folders carry no volume label: dir says the drive "has no label".
std::string volume_label(char) {
  return "";
}

} // namespace

std::string volume_serial(char drive) {
  uint32_t h = 2166136261u;
  std::string key = std::string(1, ascii_upper(drive)) + drive_root(drive).string();
  for (unsigned char c : key)
    h = (h ^ c) * 16777619u;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X-%04X", unsigned(h >> 16), unsigned(h & 0xFFFF));
  return buf;
}

std::string dir_listing(std::string_view path_arg) {
  Output o;
  Search s = search_for(path_arg, true);
  if (!s.Dir.Error.empty() || !s.Dir.IsDirectory) {
    o.line("Path not found");
    return o.Out;
  }
  char drive = s.Dir.Drive;
  std::string label = volume_label(drive);
  o.line("");
  o.line(label.empty() ? std::string(" Volume in drive ") + drive + " has no label"
                       : std::string(" Volume in drive ") + drive + " is " + label);
  o.line(" Volume Serial Number is " + volume_serial(drive));
  o.line(" Directory of " + s.Dir.Dos);
  o.line("");
  std::size_t count = 0;
  uint64_t bytes = 0;
  if (s.Valid) {
    if (!at_root(s.Dir))
      for (const char *dot : {".", ".."}) {
        std::string fields = std::string(dot) + std::string(11 - std::strlen(dot), ' ');
        if (!fields_match(s.Fields, fields))
          continue;
        std::string_view rel =
            std::string(dot) == "." ? s.Dir.Relative : split_rel(s.Dir.Relative).first;
        o.line(entry_line(dot, true, 0, modified(s.Dir.Drive, rel)));
        ++count;
      }
    for (const DirEntry &e : list_directory(s.Dir.Dos, s.Fields)) {
      o.line(entry_line(e.Name, e.IsDirectory, e.Size, e.Modified));
      ++count;
      bytes += e.Size;
    }
  }
  if (count == 0) {
    o.line("File not found");
    return o.Out;
  }
  o.line(count_line(count, bytes));
  o.line(right(thousands(bytes_free(s.Dir)), 32) + " bytes free");
  return o.Out;
}

namespace {
std::string last_error;
} // namespace

std::string last_command_error() {
  return last_error;
}

void run_command(std::string_view line) {
  last_error.clear();
  std::string text(line);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  trace("command " + text);

  // Redirection: everything after the first ">" names the target (">>" appends).
  bool redirected = false, append = false;
  std::string target;
  if (auto gt = text.find('>'); gt != std::string::npos) {
    redirected = true;
    std::size_t i = gt + 1;
    if (i < text.size() && text[i] == '>') {
      append = true;
      ++i;
    }
    target = trim(std::string_view(text).substr(i), BLANKS);
    text.resize(gt);
  }
  std::string upper_target = ascii_upper(target);
  bool to_nul = upper_target == "NUL" || upper_target == "NUL:";
  HostFd fd;
  PrinterOutput printer;
  bool to_printer = redirected && !to_nul && is_printer_name(target);
  if (to_printer) {
    // The printer file is created only when the output is written.
    if (!printer.prepare()) {
      print_line("File creation error");
      return;
    }
  } else if (redirected && !to_nul) {
    // The target exists (empty) before the command runs, so a listing shows it.
    PathInfo info = inspect(target);
    if (info.Error.empty() && !info.IsDirectory)
      fd = open_redirection_target(info, append);
    if (!fd.valid()) {
      print_line("File creation error");
      last_error = "File creation error";
      return;
    }
  }

  Output o;
  try {
    run(text, o);
  } catch (const DosError &e) {
    o.error(e.what()); // the interpreter reports a failure; it never ends the program
  }

  print_lines(o.Err);
  last_error = o.Err.substr(0, o.Err.find("\r\n"));
  if (!redirected) {
    print_lines(o.Out);
  } else if (to_printer) {
    if (!o.Out.empty() &&
        printer.write(reinterpret_cast<const uint8_t *>(o.Out.data()), o.Out.size()) != 0)
      print_line("Insufficient disk space");
  } else if (fd.valid()) {
    const bool ok = write_all(fd.get(), o.Out.data(), o.Out.size()) == 0;
    if (::close(fd.release()) != 0 || !ok)
      print_line("Insufficient disk space");
  }
}

} // namespace dos
