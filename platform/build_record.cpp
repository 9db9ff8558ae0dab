// Build records: fingerprints from fstatat on the folder's entries, records in files named after
// a hash of their key (FNV-1a, 64 bits), written to a temporary of this process and renamed.
#include "platform/build_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace dos {

namespace fs = std::filesystem;

namespace {

std::string stat_line(const std::string &name, const struct stat &st) {
  return name + '\t' + std::to_string(st.st_size) + '\t' + std::to_string(st.st_ino) + '\t' +
         std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + '\t' +
         std::to_string(st.st_ctim.tv_sec) + '.' + std::to_string(st.st_ctim.tv_nsec) + '\n';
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
  const fs::path canonical = fs::canonical(path, ec);
  if (ec)
    return "missing " + path.string() + "\n";
  struct stat st {};
  if (::stat(canonical.c_str(), &st) != 0)
    return "missing " + path.string() + "\n";
  std::string out = stat_line(canonical.string(), st);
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
    if (::fstatat(::dirfd(dir), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0)
      lines.push_back(std::string(entry->d_name) + "\tgone\n");
    else if (!S_ISDIR(file.st_mode))
      lines.push_back(stat_line(entry->d_name, file));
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
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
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
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

} // namespace dos
