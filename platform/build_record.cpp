// Build records: fingerprints from fstatat on the folder's entries, records in files named after
// a hash of their key (FNV-1a, 64 bits), written to a temporary of this process and renamed.
#include "platform/build_record.h"
#include "platform/real_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace dos {

namespace fs = std::filesystem;

namespace {

// "name<TAB>size<TAB>inode<TAB>mtime<TAB>ctime\n", the times as seconds.nanoseconds.
void add_stat_line(std::string &out, std::string_view name, const struct stat &st) {
  char text[160]; // six numbers of at most 20 digits and their separators
  char *at = text;
  const auto number = [&](auto value, char after) {
    at = std::to_chars(at, text + sizeof text - 1, value).ptr; // room left for `after`
    *at++ = after;
  };
  number(st.st_size, '\t');
  number(st.st_ino, '\t');
  number(st.st_mtim.tv_sec, '.');
  number(st.st_mtim.tv_nsec, '\t');
  number(st.st_ctim.tv_sec, '.');
  number(st.st_ctim.tv_nsec, '\n');
  out.append(name).append(1, '\t').append(text, static_cast<std::size_t>(at - text));
}

fs::path record_folder() {
  if (const char *cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    return fs::path(cache) / "tessera";
  if (const char *home = std::getenv("HOME"); home && *home == '/')
    return fs::path(home) / ".cache" / "tessera";
  return {};
}

fs::path record_path(std::string_view key) {
  const fs::path folder = record_folder();
  if (folder.empty())
    return {};
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  char name[32];
  std::snprintf(name, sizeof name, "build-%016llx", static_cast<unsigned long long>(h));
  return folder / name;
}

} // namespace

std::string host_fingerprint(const fs::path &path) {
  std::error_code ec;
  struct stat st {};
  const fs::path canonical = real_path(path, ec, &st);
  if (ec)
    return "missing " + path.string() + "\n";
  std::string out;
  add_stat_line(out, canonical.native(), st);
  if (!S_ISDIR(st.st_mode))
    return out;
  DIR *dir = ::opendir(canonical.c_str());
  if (dir == nullptr)
    return out + "unreadable\n";
  std::vector<std::string> lines;
  while (const dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    struct stat file {};
    std::string line;
    if (::fstatat(::dirfd(dir), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0)
      line.append(entry->d_name).append("\tgone\n");
    else if (!S_ISDIR(file.st_mode))
      add_stat_line(line, entry->d_name, file);
    if (!line.empty())
      lines.push_back(std::move(line));
  }
  ::closedir(dir);
  std::sort(lines.begin(), lines.end());
  for (const std::string &line : lines)
    out += line;
  return out;
}

std::optional<std::string> read_record(std::string_view key) {
  const fs::path path = record_path(key);
  if (path.empty())
    return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return std::nullopt;
  struct stat st {};
  std::string text;
  bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (whole) {
    // The length as it is now; a record rewritten meanwhile reads short or long, and then does
    // not match what the build wants.
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    whole = done == text.size();
  }
  ::close(fd);
  if (!whole)
    return std::nullopt;
  return text;
}

bool write_record(std::string_view key, std::string_view text) {
  const fs::path path = record_path(key);
  if (path.empty())
    return false;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path temporary = path.string() + "." + std::to_string(::getpid()) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  // The old record goes first: a rename over a file makes some file systems (ext4) write the new
  // one's data at once, a wait of milliseconds; a record missing meanwhile only means a build.
  fs::remove(path, ec);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

} // namespace dos
