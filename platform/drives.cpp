// DOS drives over host folders. Each mapped drive keeps its canonical host root and its current
// directory as host names below that root; the DOS names are worked out from the folders'
// listings, so aliases follow the files that are there. Each folder's table of names is kept
// until the folder changes (through this process, or as its times show), so a lookup costs a
// stat per folder on its path rather than a listing. ".." is taken on the DOS names and never
// handed to the host, and a symbolic link that leads out of its drive (or nowhere) is not
// shown, so no DOS path reaches outside its drive's folder.
#include "platform/drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <system_error>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

struct Drive {
  bool mapped = false;
  fs::path root;                // canonical host folder
  std::vector<std::string> cwd; // host names of the current directory below root
};

struct Drives {
  std::array<Drive, 26> drive;
  char current = 'C';
  fs::path start_folder;
};
Drives drives_state;

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

Drive *drive_of(char letter) {
  if (!is_ascii_letter(letter))
    return nullptr;
  return &drives_state.drive[std::size_t(ascii_upper(letter) - 'A')];
}

fs::path host_of(const Drive &d, const std::vector<std::string> &parts) {
  fs::path p = d.root;
  for (const std::string &part : parts)
    p /= part;
  return p;
}

bool inside(const fs::path &p, const fs::path &root) {
  fs::path rel = p.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

struct Listed {
  std::string host;
  std::string dos;
  bool is_directory = false;
};

// What a folder looked like when its table was made; any change to its entries changes these.
struct FolderStamp {
  int64_t modified = 0; // ns
  int64_t changed = 0;  // ns
  int64_t size = 0;
  uint64_t links = 0;
};

// A host folder's DOS name table: its visible entries in sorted host order with their DOS
// names. A table is kept until the folder's stamp changes or this process changes the folder
// (folder_changed). A folder that holds symbolic links is listed afresh on every lookup, since
// where a link leads can change without the folder changing.
struct FolderTable {
  FolderStamp stamp;
  int64_t listed_at = 0; // ns, host clock
  bool keep = false;
  std::vector<Listed> entries;
};

using FolderKey = std::pair<uint64_t, uint64_t>; // device, inode
std::map<FolderKey, FolderTable> folder_tables;

// A change another program makes in the same timestamp tick as the change before it leaves the
// folder's times as they were. So a table made less than this long after the folder last
// changed is trusted only until that change is this old, and is then made once more.
constexpr int64_t SETTLE_NS = 2'000'000'000;

int64_t nanoseconds(const timespec &t) {
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t host_now() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return nanoseconds(t);
}

bool same(const FolderStamp &a, const FolderStamp &b) {
  return a.modified == b.modified && a.changed == b.changed && a.size == b.size &&
         a.links == b.links;
}

FolderKey key_of(const struct stat &st) {
  return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

FolderStamp stamp_of(const struct stat &st) {
  return {nanoseconds(st.st_mtim), nanoseconds(st.st_ctim), int64_t(st.st_size),
          uint64_t(st.st_nlink)};
}

// Whether a kept table still shows the folder as `stamp` finds it.
bool up_to_date(const FolderTable &table, const FolderStamp &stamp, int64_t now) {
  int64_t last_change = stamp.changed; // unlike the modification time, no program can set it
  bool settled = table.listed_at - last_change > SETTLE_NS;
  return table.keep && same(table.stamp, stamp) && (settled || now - last_change <= SETTLE_NS);
}

// Lists a host folder into `table`; false when it cannot be read.
bool list_host(const fs::path &folder, const fs::path &root, FolderTable &table) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec)
    return false;
  table.keep = true;
  std::vector<std::string> names;
  std::vector<std::pair<std::string, bool>> kinds;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry &e = *it;
    std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.')
      continue;
    std::error_code ec2;
    bool is_directory = false;
    if (e.is_symlink(ec2)) {
      table.keep = false;
      fs::path target = fs::canonical(e.path(), ec2);
      if (ec2 || !(target == root || inside(target, root)))
        continue;
      fs::file_status st = fs::status(target, ec2);
      if (ec2 || !(fs::is_regular_file(st) || fs::is_directory(st)))
        continue;
      is_directory = fs::is_directory(st);
    } else {
      // The entry's type as the listing gave it: no system call per entry.
      is_directory = e.is_directory(ec2);
      bool regular = !ec2 && !is_directory && e.is_regular_file(ec2);
      if (ec2 || !(is_directory || regular))
        continue;
    }
    names.push_back(name);
    kinds.emplace_back(name, is_directory);
  }
  if (ec)
    return false;
  std::sort(kinds.begin(), kinds.end());
  table.entries.clear();
  for (NameAssignment &a : assign_dos_names(std::move(names))) {
    auto k = std::lower_bound(kinds.begin(), kinds.end(), std::make_pair(a.host, false));
    table.entries.push_back({a.host, a.dos, k != kinds.end() && k->second});
  }
  return true;
}

// The name table of a host folder, listed only when the kept one may be out of date; nullptr
// when the folder cannot be read. The table stays valid until the next call.
const FolderTable *folder_table(const fs::path &folder, const fs::path &root) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return nullptr;
  FolderStamp stamp = stamp_of(st);
  FolderTable &table = folder_tables[key_of(st)];
  int64_t now = host_now();
  if (up_to_date(table, stamp, now))
    return &table;
  table.stamp = stamp;
  table.listed_at = now;
  if (!list_host(folder, root, table)) {
    table.keep = false;
    return nullptr;
  }
  return &table;
}

// DOS names of the host parts below a drive's root (an entry that vanished shows upper-cased).
std::vector<std::string> dos_names_of(const Drive &d, const std::vector<std::string> &parts) {
  std::vector<std::string> out;
  fs::path folder = d.root;
  for (const std::string &part : parts) {
    std::string shown;
    if (const FolderTable *table = folder_table(folder, d.root))
      for (const Listed &l : table->entries)
        if (l.host == part)
          shown = l.dos;
    if (shown.empty())
      shown = ascii_upper(part);
    out.push_back(shown);
    folder /= part;
  }
  return out;
}

std::string dos_form(char letter, const std::vector<std::string> &names) {
  std::string s{ascii_upper(letter), ':', '\\'};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i)
      s += '\\';
    s += names[i];
  }
  return s;
}

struct Parsed {
  char drive = 'C';
  bool absolute = false;
  std::vector<std::string> parts;
};

Parsed parse(std::string_view p) {
  Parsed out;
  out.drive = drives_state.current;
  if (p.size() >= 2 && p[1] == ':' && is_ascii_letter(p[0])) {
    out.drive = ascii_upper(p[0]);
    p.remove_prefix(2);
  }
  out.absolute = !p.empty() && is_separator(p[0]);
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t j = i;
    while (j < p.size() && !is_separator(p[j]))
      ++j;
    if (j > i)
      out.parts.emplace_back(p.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// Resolves a DOS path; `parts` gets the host names of what exists.
PathInfo locate(std::string_view dos_path, std::vector<std::string> *host_parts = nullptr) {
  PathInfo info;
  Parsed parsed = parse(dos_path);
  info.drive = parsed.drive;
  Drive *d = drive_of(parsed.drive);
  if (!d || !d->mapped) {
    info.error = "Path not found";
    return info;
  }
  std::vector<std::string> parts, names; // host and DOS names of what exists
  if (!parsed.absolute) {
    parts = d->cwd;
    names = dos_names_of(*d, parts);
  }
  std::string missing; // the last name, as spelled, when it does not exist
  bool listed = false; // the last part was found in its folder's table (its kind is known)
  bool listed_directory = false;
  for (std::size_t i = 0; i < parsed.parts.size(); ++i) {
    const std::string &c = parsed.parts[i];
    bool last = i + 1 == parsed.parts.size();
    if (c == ".")
      continue;
    if (c == "..") {
      if (!parts.empty()) {
        parts.pop_back();
        names.pop_back();
      }
      listed = false;
      continue;
    }
    auto name = normalize_83(c);
    if (!name) {
      info.error = last ? "Bad file name" : "Path not found";
      return info;
    }
    const FolderTable *table = folder_table(host_of(*d, parts), d->root);
    if (!table) {
      info.error = "Path not found";
      return info;
    }
    auto found = std::find_if(table->entries.begin(), table->entries.end(),
                              [&](const Listed &l) { return l.dos == *name; });
    if (found == table->entries.end()) {
      if (!last) {
        info.error = "Path not found";
        return info;
      }
      missing = c.substr(0, c.find_last_not_of('.') + 1);
      break;
    }
    if (!last && !found->is_directory) {
      info.error = "Path not found";
      return info;
    }
    parts.push_back(found->host);
    names.push_back(found->dos);
    listed = true;
    listed_directory = found->is_directory;
  }
  info.host = host_of(*d, parts);
  if (missing.empty()) {
    if (listed) {
      info.exists = true;
      info.is_directory = listed_directory;
    } else {
      std::error_code ec;
      fs::file_status st = fs::status(info.host, ec);
      info.exists = !ec && (fs::is_directory(st) || fs::is_regular_file(st));
      info.is_directory = info.exists && fs::is_directory(st);
    }
    if (!info.exists) {
      info.error = "Path not found";
      return info;
    }
  } else {
    // A name the listing hides (a link out of the drive, a device) must not be created through.
    std::error_code ec;
    if (fs::symlink_status(info.host / missing, ec).type() != fs::file_type::not_found && !ec) {
      info.error = "Path/File access error";
      return info;
    }
    info.host /= missing;
    names.push_back(*normalize_83(missing));
  }
  info.dos = dos_form(parsed.drive, names);
  if (host_parts)
    *host_parts = parts;
  return info;
}

bool entry_before(const DirEntry &a, const DirEntry &b) {
  auto split = [](const std::string &n) {
    auto dot = n.find('.');
    return std::make_pair(n.substr(0, dot), dot == std::string::npos ? "" : n.substr(dot + 1));
  };
  return split(a.name) < split(b.name);
}

} // namespace

void map_drive(char letter, const fs::path &folder) {
  Drive *d = drive_of(letter);
  if (!d)
    throw SetupError("not a drive letter: " + std::string(1, letter));
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root, ec))
    throw SetupError("drive " + std::string(1, ascii_upper(letter)) +
                     ": folder does not exist: " + folder.string());
  d->mapped = true;
  d->root = root;
  d->cwd.clear();
}

void unmap_all_drives() {
  folder_tables.clear();
  for (Drive &d : drives_state.drive)
    d = Drive{};
  drives_state.current = 'C';
}

void init_drives_from_environment(const std::map<char, fs::path> &from_settings) {
  unmap_all_drives();
  bool any = false;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::string var = std::string("TESSERA_DRIVE_") + letter;
    const char *value = std::getenv(var.c_str());
    if (value && *value) {
      map_drive(letter, value);
      any = true;
    } else if (auto it = from_settings.find(letter); it != from_settings.end()) {
      try {
        map_drive(letter, it->second);
      } catch (const SetupError &e) {
        throw SetupError(std::string(e.what()) + " (in the settings file)");
      }
      any = true;
    }
  }
  if (!any)
    map_drive('C', "/");
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec)
    fail("Path not found");
  drives_state.start_folder = here;
  set_current_host_folder(here);
}

void set_current_host_folder(const fs::path &folder) {
  std::error_code ec;
  fs::path p = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(p, ec))
    fail("Path not found");
  Drive *best = nullptr;
  for (Drive &d : drives_state.drive)
    if (d.mapped && (p == d.root || inside(p, d.root)) &&
        (!best || d.root.string().size() > best->root.string().size()))
      best = &d;
  if (!best)
    fail("Path not found");
  std::vector<std::string> parts;
  if (p != best->root)
    for (const fs::path &piece : p.lexically_relative(best->root)) {
      std::string s = piece.string();
      if (s.empty() || s[0] == '.')
        fail("Path not found");
      parts.push_back(s);
    }
  best->cwd = parts;
  drives_state.current = char('A' + (best - drives_state.drive.data()));
}

void folder_changed(const fs::path &folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0)
    folder_tables.erase(key_of(st));
  else
    folder_tables.clear();
}

void keep_names_across(const fs::path &folder, const std::function<void()> &change) {
  struct stat before {};
  FolderTable *table = nullptr;
  if (::stat(folder.c_str(), &before) == 0) {
    auto it = folder_tables.find(key_of(before));
    if (it != folder_tables.end() && up_to_date(it->second, stamp_of(before), host_now()))
      table = &it->second;
  }
  change();
  struct stat after {};
  if (!table || ::stat(folder.c_str(), &after) != 0 || key_of(after) != key_of(before)) {
    folder_changed(folder);
    return;
  }
  // What another program may have changed meanwhile is seen when the table settles.
  table->stamp = stamp_of(after);
  table->listed_at = host_now();
}

char current_drive() {
  return drives_state.current;
}

bool drive_mapped(char letter) {
  Drive *d = drive_of(letter);
  return d && d->mapped;
}

std::string current_directory() {
  return current_directory(drives_state.current);
}

std::string current_directory(char drive) {
  Drive *d = drive_of(drive);
  if (!d || !d->mapped)
    return std::string{ascii_upper(drive), ':', '\\'};
  return dos_form(drive, dos_names_of(*d, d->cwd));
}

bool change_drive(char letter) {
  if (!drive_mapped(letter))
    return false;
  drives_state.current = ascii_upper(letter);
  return true;
}

bool change_directory(std::string_view dos_path) {
  std::vector<std::string> parts;
  PathInfo info = locate(dos_path, &parts);
  if (!info.error.empty() || !info.is_directory)
    return false;
  drive_of(info.drive)->cwd = parts;
  return true;
}

std::vector<DirEntry> list_directory(std::string_view dos_dir, std::string_view pattern11) {
  PathInfo info = locate(dos_dir);
  if (!info.error.empty() || !info.is_directory)
    fail("Path not found");
  const FolderTable *table = folder_table(info.host, drive_of(info.drive)->root);
  if (!table)
    fail("Path not found");
  std::vector<DirEntry> out;
  for (const Listed &l : table->entries) {
    if (!pattern11.empty() && !fields_match(pattern11, name_fields(l.dos)))
      continue;
    DirEntry e;
    e.name = l.dos;
    e.host = info.host / l.host;
    e.is_directory = l.is_directory;
    struct stat st {};
    if (::stat(e.host.c_str(), &st) == 0) {
      e.size = e.is_directory ? 0 : uint64_t(st.st_size);
      e.modified =
          std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(
              std::chrono::nanoseconds(nanoseconds(st.st_mtim))));
    } else {
      e.modified = fs::file_time_type::min(); // vanished since the listing
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), entry_before);
  return out;
}

fs::path resolve(std::string_view dos_path) {
  PathInfo info = locate(dos_path);
  if (!info.error.empty())
    fail(info.error);
  return info.host;
}

std::string full_dos_path(std::string_view dos_path) {
  PathInfo info = locate(dos_path);
  if (!info.error.empty())
    fail(info.error);
  return info.dos;
}

PathInfo inspect(std::string_view dos_path) {
  return locate(dos_path);
}

PathParts split_dos_path(std::string_view dos_path) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < dos_path.size(); ++i)
    if (is_separator(dos_path[i]) || (i == 1 && dos_path[i] == ':' && is_ascii_letter(dos_path[0])))
      cut = i + 1;
  return {std::string(dos_path.substr(0, cut)), std::string(dos_path.substr(cut))};
}

fs::path drive_root(char letter) {
  Drive *d = drive_of(letter);
  return d && d->mapped ? d->root : fs::path{};
}

fs::path start_folder() {
  return drives_state.start_folder;
}

void reset_dos() {
  abandon_all_files();
  unmap_all_drives();
  drives_state.start_folder.clear();
}

} // namespace dos
