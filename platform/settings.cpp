// The settings file (see settings.h), read with inih; the window's values are written back by
// editing the file's lines, so that comments, drives and order stay as the user wrote them.
#include "platform/private/settings.h"

#include "platform/dos_names.h"
#include "platform/file_kind.h"
#include "platform/program_end.h"

#include <ini.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace dos {

namespace {

namespace fs = std::filesystem;

constexpr const char *WINDOW_KEYS[] = {"scaler", "fullscreen", "width", "height", "x", "y"};

// A line or value without its blanks, and without the line end a file may leave behind it.
std::string_view trim_blanks(std::string_view s) {
  return trim_left(trim_right(s, " \t\r\n"), " \t");
}

// "~" and "~/..." stand for the home folder; anything else must be a full path.
std::optional<fs::path> folder_value(std::string_view value) {
  if (value == "~" || value.substr(0, 2) == "~/") {
    const char *home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
      return std::nullopt;
    return fs::path(home) / std::string(value.substr(value.size() > 1 ? 2 : 1));
  }
  fs::path p{std::string(value)};
  if (!p.is_absolute())
    return std::nullopt;
  return p;
}

std::optional<int> int_value(std::string_view value, int low, int high) {
  int n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size() || n < low || n > high)
    return std::nullopt;
  return n;
}

std::optional<bool> bool_value(std::string_view value) {
  std::string v = ascii_lower(value);
  if (v == "yes" || v == "true" || v == "on" || v == "1")
    return true;
  if (v == "no" || v == "false" || v == "off" || v == "0")
    return false;
  return std::nullopt;
}

struct Reading {
  const std::string *Text = nullptr;
  std::size_t Pos = 0;
  int Line = 0;
  Settings Result;
  std::map<int, std::string> Errors; // by line: why its value was not taken
};

// Hands inih one line at a time, counting them, with the leading blanks taken off: an indented
// line is just a line (inih would take it as the continuation of the value before).
char *read_line(char *buffer, int size, void *stream) {
  auto *r = static_cast<Reading *>(stream);
  const std::string &text = *r->Text;
  if (r->Pos >= text.size())
    return nullptr;
  std::size_t end = text.find('\n', r->Pos);
  end = end == std::string::npos ? text.size() : end + 1;
  std::string_view line(text.data() + r->Pos, end - r->Pos);
  r->Pos = end;
  ++r->Line;
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
    line.remove_prefix(1);
  std::size_t n = std::min(line.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, line.data(), n);
  buffer[n] = '\0';
  return buffer;
}

bool fail_at(Reading &r, std::string message) {
  r.Errors.emplace(r.Line, std::move(message));
  return false;
}

// "x = 99999: a window position in pixels on a display, from -32768 to 32767".
std::string out_of_range(std::string_view name, std::string_view value, std::string_view what) {
  return std::string(name) + " = " + std::string(value) + ": " + std::string(what);
}

int take_value(void *user, const char *section_c, const char *name_c, const char *value_c) {
  auto &r = *static_cast<Reading *>(user);
  std::string section = ascii_lower(section_c), name = ascii_lower(name_c);
  std::string_view value = trim_blanks(value_c);
  WindowSettings &w = r.Result.Window;
  if (section == "drives") {
    if (name.size() != 1 || name[0] < 'c' || name[0] > 'z')
      return fail_at(r, "drives are C to Z, not " + std::string(name_c));
    std::optional<fs::path> folder = folder_value(value);
    if (!folder)
      return fail_at(r, "drive " + std::string(name_c) + ": a full folder name is needed");
    r.Result.Drives[static_cast<char>(name[0] - 'a' + 'A')] = *folder;
    return 1;
  }
  if (section.empty())
    return fail_at(r, std::string(name_c) + " stands before any [section]");
  if (section != "window")
    return fail_at(r, "unknown section [" + std::string(section_c) + "]");
  if (name == "screenshots") {
    std::optional<fs::path> folder = folder_value(value);
    if (!folder)
      return fail_at(r, "screenshots: a full folder name is needed");
    w.Screenshots = *folder;
    return 1;
  }
  if (name == "renderer") {
    std::optional<RendererChoice> choice = parse_renderer(ascii_lower(value));
    if (!choice)
      return fail_at(r, "renderer is auto, software or accelerated");
    w.Renderer = *choice;
    return 1;
  }
  if (name == "scaler") {
    std::optional<Scaler> s = parse_scaler(ascii_lower(value));
    if (!s)
      return fail_at(r, "scaler is sharp, integer or nearest");
    w.ScalerKind = *s;
  } else if (name == "fullscreen") {
    std::optional<bool> b = bool_value(value);
    if (!b)
      return fail_at(r, "fullscreen is yes or no");
    w.Fullscreen = *b;
  } else if (name == "width" || name == "height") {
    std::optional<int> n = int_value(value, 320, 16384);
    if (!n)
      return fail_at(r, out_of_range(name, value, "a window size in pixels, from 320 to 16384"));
    (name == "width" ? w.Width : w.Height) = n;
  } else if (name == "x" || name == "y") {
    std::optional<int> n = int_value(value, -32768, 32767);
    if (!n)
      return fail_at(r, out_of_range(name, value,
                                     "a window position in pixels on a display, from -32768 to "
                                     "32767"));
    (name == "x" ? w.X : w.Y) = n;
  } else {
    return fail_at(r, "unknown key " + std::string(name_c) + " in [window]");
  }
  w.InFile.insert(name);
  return 1;
}

std::string window_value(const WindowSettings &w, const std::string &key) {
  auto number = [](const std::optional<int> &n) { return n ? std::to_string(*n) : std::string(); };
  if (key == "scaler")
    return std::string(scaler_name(w.ScalerKind));
  if (key == "fullscreen")
    return w.Fullscreen ? "yes" : "no";
  if (key == "width")
    return number(w.Width);
  if (key == "height")
    return number(w.Height);
  if (key == "x")
    return number(w.X);
  return number(w.Y);
}

// The section a line opens ("" when it opens none) and the key a line sets ("" when none).
std::optional<std::string> section_of(std::string_view line) {
  line = trim_blanks(line);
  if (line.empty() || line.front() != '[')
    return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos)
    return std::nullopt;
  return ascii_lower(trim_blanks(line.substr(1, close - 1)));
}

std::string key_of(std::string_view line) {
  line = trim_blanks(line);
  if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[')
    return "";
  std::size_t sep = line.find_first_of("=:");
  if (sep == std::string_view::npos)
    return "";
  return ascii_lower(trim_blanks(line.substr(0, sep)));
}

} // namespace

fs::path settings_file() {
  const char *config = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (config != nullptr && *config != '\0' && fs::path(config).is_absolute()) {
    base = config;
  } else {
    const char *home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
      return {};
    base = fs::path(home) / ".config";
  }
  return base / "tessera" / "tessera.conf";
}

namespace {

// The text of the settings file, read only when it is a regular file of at most
// MOST_SETTINGS_BYTES (a link to one counts): a named pipe, a device or a link to one would hang
// the start or never end. Opened without blocking, judged by the open file itself. Gives the
// text, or nothing and why not in `problem`; a missing file is an empty text.
std::optional<std::string> settings_text(const fs::path &file, std::string &problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT)
      return std::string();
    problem = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = "a " + file_kind(st.st_mode) + ", not a file";
  } else if (st.st_size > static_cast<off_t>(MOST_SETTINGS_BYTES)) {
    problem = std::to_string(st.st_size) + " bytes, more than a settings file holds (at most " +
              std::to_string(MOST_SETTINGS_BYTES) + ")";
  } else {
    // One byte more than the bound tells a file that grew since the fstat.
    text.resize(MOST_SETTINGS_BYTES + 1);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        problem = std::strerror(errno);
        break;
      }
      if (n == 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    if (problem.empty() && done > MOST_SETTINGS_BYTES)
      problem = "more than a settings file holds (at most " + std::to_string(MOST_SETTINGS_BYTES) +
                " bytes)";
  }
  ::close(fd);
  if (!problem.empty())
    return std::nullopt;
  return text;
}

} // namespace

Settings read_settings(const fs::path &file) {
  Reading r;
  std::string text;
  std::string problem;
  bool keep_back = true;
  if (!file.empty()) {
    if (std::optional<std::string> read = settings_text(file, problem)) {
      text = std::move(*read);
    } else {
      // Not read: all the defaults, and nothing written back over it.
      r.Result.Problems.push_back(file.string() + ": " + problem + "; the defaults are taken");
      keep_back = false;
    }
  }
  r.Text = &text;
  const int first_error = ini_parse_stream(read_line, &r, take_value, &r);
  // inih names the first line it could not parse at all (no key and value), if that comes
  // before every line whose value was refused.
  if (first_error > 0 && r.Errors.count(first_error) == 0)
    r.Errors.emplace(first_error, "line not understood");
  for (const auto &[line, why] : r.Errors)
    r.Result.Problems.push_back(file.string() + " line " + std::to_string(line) + ": " + why +
                                "; the default is taken");
  Settings settings = std::move(r.Result);
  if (keep_back)
    settings.Window.File = file;
  settings.Window.Problems = settings.Problems;
  if (const char *scaler = std::getenv("TESSERA_SCALER"); scaler != nullptr && *scaler != '\0') {
    std::optional<Scaler> s = parse_scaler(ascii_lower(scaler));
    if (!s)
      throw SetupError("TESSERA_SCALER is sharp, integer or nearest, not " + std::string(scaler));
    settings.Window.ScalerKind = *s;
    settings.Window.FromEnvironment.insert("scaler");
  }
  return settings;
}

std::map<std::string, std::string> window_values_to_keep(const WindowSettings &start,
                                                         const WindowSettings &now) {
  std::map<std::string, std::string> keep;
  for (const char *key_c : WINDOW_KEYS) {
    std::string key = key_c;
    std::string value = window_value(now, key);
    if (value.empty())
      continue;
    bool changed = value != window_value(start, key);
    bool new_here = start.InFile.count(key) == 0 && start.FromEnvironment.count(key) == 0;
    if (changed || new_here)
      keep[key] = value;
  }
  return keep;
}

namespace {

// Flushes a file or folder to the disk (fsync); "" or why it failed. A file system that cannot
// (EINVAL) does not count as a failure.
std::string flush_to_disk(const fs::path &path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    return std::strerror(errno);
  int err = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR)
      continue;
    if (errno != EINVAL && errno != EROFS)
      err = errno;
    break;
  }
  ::close(fd);
  return err == 0 ? "" : std::strerror(err);
}

} // namespace

std::string write_window_values(const fs::path &file,
                                const std::map<std::string, std::string> &values) {
  if (values.empty())
    return "";
  std::vector<std::string> lines;
  std::string eol = "\n";
  std::error_code ec;
  // Only a regular file (or a link to one) is edited: a pipe or a device is left as it is.
  std::string problem;
  const std::optional<std::string> text = settings_text(file, problem);
  if (!text)
    return problem;
  for (std::size_t at = 0; at < text->size();) {
    std::size_t end = text->find('\n', at);
    end = end == std::string::npos ? text->size() : end + 1;
    std::string line = text->substr(at, end - at);
    if (line.back() != '\n')
      line += '\n';
    lines.push_back(std::move(line));
    at = end;
  }
  if (!lines.empty() && lines[0].size() >= 2 && lines[0][lines[0].size() - 2] == '\r')
    eol = "\r\n";

  // Where each key was set last in a [window] section, and where the last such section ends.
  std::map<std::string, std::size_t> last_line;
  std::optional<std::size_t> section_end; // index after the section's last non-blank line
  bool in_window = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<std::string> s = section_of(lines[i])) {
      in_window = *s == "window";
      if (in_window)
        section_end = i + 1;
      continue;
    }
    if (!in_window)
      continue;
    if (!trim_blanks(lines[i]).empty())
      section_end = i + 1;
    std::string key = key_of(lines[i]);
    if (!key.empty())
      last_line[key] = i;
  }

  std::vector<std::string> added;
  for (const auto &[key, value] : values) {
    std::string line = key + " = " + value + eol;
    if (auto it = last_line.find(key); it != last_line.end())
      lines[it->second] = line;
    else
      added.push_back(line);
  }
  if (!added.empty()) {
    if (section_end) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*section_end), added.begin(),
                   added.end());
    } else {
      if (!lines.empty() && !trim_blanks(lines.back()).empty())
        lines.push_back(eol);
      lines.push_back("[window]" + eol);
      lines.insert(lines.end(), added.begin(), added.end());
    }
  }

  // A settings file that is a link (kept with other dotfiles) stays one: its target is replaced.
  fs::path target = file;
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    target = fs::canonical(file, ec);
    if (ec)
      return ec.message();
  }
  fs::create_directories(target.parent_path(), ec);
  if (ec)
    return "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
  fs::path scratch = target;
  scratch += ".new-" + std::to_string(getpid());
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    for (const std::string &line : lines)
      out << line;
    out.flush();
    if (!out) {
      int e = errno;
      out.close();
      fs::remove(scratch, ec);
      return std::strerror(e != 0 ? e : EIO);
    }
  }
  // What the user set: on the disk before it takes the old file's place, the rename after it.
  if (std::string why = flush_to_disk(scratch, O_RDONLY); !why.empty()) {
    fs::remove(scratch, ec);
    return why;
  }
  if (fs::exists(target, ec))
    fs::permissions(scratch, fs::status(target, ec).permissions(), ec);
  fs::rename(scratch, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(scratch, ignored);
    return ec.message();
  }
  return flush_to_disk(target.parent_path(), O_RDONLY | O_DIRECTORY);
}

} // namespace dos

namespace dos {

std::optional<RendererChoice> parse_renderer(std::string_view name) {
  if (name == "auto")
    return RendererChoice::Auto;
  if (name == "software")
    return RendererChoice::Software;
  if (name == "accelerated")
    return RendererChoice::Accelerated;
  return std::nullopt;
}

} // namespace dos
