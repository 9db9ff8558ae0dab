// DOS drives over host folders. Each mapped drive keeps a handle of its host folder, its
// canonical path and its current directory as host names below that folder; the DOS names are
// worked out from the folders' listings, so aliases follow the files that are there. Each
// folder's table of names is kept until the folder changes (through this process, or as its
// times show), so a lookup costs a stat per folder on its path rather than a listing. ".." is
// taken on the DOS names and never handed to the host, and every host path is opened below the
// drive's handle (beneath.h), so no file operation reaches outside the drive's folder, whatever
// links lie in it or appear there while the program runs. A symbolic link that leads out of the
// drive (or nowhere) is not shown.
#include "platform/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <system_error>

#include "platform/dos_names.h"
#include "platform/private/beneath.h"
#include "platform/private/dos_internal.h"
#include "platform/program_end.h"
#include "platform/real_path.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

struct Drive {
  bool Mapped = false;
  fs::path Root;                // canonical host folder
  HostFd RootFd;                // a handle of it (O_PATH): every path is resolved below it
  std::vector<std::string> Cwd; // host names of the current directory below root

  Beneath below() const { return {RootFd.get(), Root.string()}; }
};

struct Drives {
  std::array<Drive, 26> Letters;
  char Current = 'C';
  fs::path StartFolder;
};
Drives drives_state;

Drive *drive_of(char letter) {
  if (!is_ascii_letter(letter))
    return nullptr;
  return &drives_state.Letters[std::size_t(ascii_upper(letter) - 'A')];
}

fs::path host_of(const Drive &d, const std::vector<std::string> &parts) {
  fs::path p = d.Root;
  for (const std::string &part : parts)
    p /= part;
  return p;
}

std::string rel_of(const std::vector<std::string> &parts) {
  std::string rel;
  for (const std::string &part : parts)
    rel = join_rel(rel, part);
  return rel;
}

bool inside(const fs::path &p, const fs::path &root) {
  fs::path rel = p.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

struct Listed {
  std::string Host;
  std::string Dos;
  bool IsDirectory = false;
  bool IsLink = false; // to a file or folder inside the drive
};

// What a folder looked like when its table was made; any change to its entries changes these.
struct FolderStamp {
  int64_t Modified = 0; // ns
  int64_t Changed = 0;  // ns
  int64_t Size = 0;
  uint64_t Links = 0;
};

// A host folder's DOS name table: its visible entries in sorted host order with their DOS
// names. A table is kept until the folder's stamp changes or this process changes the folder
// (folder_changed). A folder that holds symbolic links is listed afresh on every lookup, since
// where a link leads can change without the folder changing.
using FolderKey = std::pair<uint64_t, uint64_t>; // device, inode

struct FolderTable {
  FolderStamp Stamp;
  int64_t ListedAt = 0; // ns, host clock
  bool Keep = false;
  FolderKey Key{};
  std::vector<Listed> Entries;
  // The names the listing found and does not show (dot names, devices, links out of the drive),
  // sorted: a name neither shown nor among them is not in the folder.
  std::vector<std::string> Hidden;
};

std::map<FolderKey, FolderTable> folder_tables;

// Within a listing scope: the folder each drive and path led to when it was last looked at
// ("<drive index>:<path>") and when, and what a stat of each listed entry found, so that neither
// is asked again until this process changes the folder. What was looked at longer ago than
// SCOPE_TRUST_NS is looked at again, so that a scope held by a long run (one that waits for
// changes) still sees what others change meanwhile.
struct EntryStat {
  bool Found = false;
  struct stat St {};
};
struct ScopeState {
  int Depth = 0;
  std::map<std::string, std::pair<FolderKey, int64_t>> Seen;
  std::map<std::pair<FolderKey, std::string>, EntryStat> Stats;
};
ScopeState listing_scope;
constexpr int64_t SCOPE_TRUST_NS = 250'000'000;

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
  return a.Modified == b.Modified && a.Changed == b.Changed && a.Size == b.Size &&
         a.Links == b.Links;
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
  int64_t last_change = stamp.Changed; // unlike the modification time, no program can set it
  bool settled = table.ListedAt - last_change > SETTLE_NS;
  return table.Keep && same(table.Stamp, stamp) && (settled || now - last_change <= SETTLE_NS);
}

enum class Kind { Hidden, File, Folder };

Kind kind_of(const struct stat &st) {
  if (S_ISREG(st.st_mode))
    return Kind::File;
  return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Hidden;
}

// What a symbolic link in a drive leads to, resolved below the drive's folder: a link that
// leads out of it, nowhere, or to something else than a file or folder is hidden.
Kind kind_of_link(const Drive &d, std::string_view rel) {
  struct stat st {};
  return stat_beneath(d.below(), rel, st) ? kind_of(st) : Kind::Hidden;
}

// Lists the host folder `rel` of drive `d`, open as `dir`, into `table`; false when it cannot
// be read.
bool list_host(const Drive &d, std::string_view rel, int dir, FolderTable &table) {
  DIR *listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return false;
  }
  table.Keep = true;
  std::vector<std::string> names;
  struct Entry {
    std::string Name;
    bool IsDirectory;
    bool IsLink;
    bool operator<(const Entry &other) const { return Name < other.Name; }
  };
  std::vector<Entry> kinds;
  std::vector<std::string> hidden;
  bool failed = false;
  for (;;) {
    errno = 0;
    const dirent *e = ::readdir(listing);
    if (e == nullptr) {
      failed = errno != 0;
      break;
    }
    std::string_view name = e->d_name;
    if (name == "." || name == "..")
      continue;
    if (name.empty() || name[0] == '.') {
      hidden.emplace_back(name);
      continue;
    }
    // The entry's type as the listing gave it: no system call per entry.
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) { // file systems that do not give it: ask
      struct stat st {};
      if (::fstatat(::dirfd(listing), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        hidden.emplace_back(name);
        continue;
      }
      if (S_ISLNK(st.st_mode))
        type = DT_LNK;
      else if (S_ISDIR(st.st_mode))
        type = DT_DIR;
      else if (S_ISREG(st.st_mode))
        type = DT_REG;
    }
    Kind kind = Kind::Hidden;
    bool is_link = type == DT_LNK;
    if (is_link) {
      table.Keep = false;
      kind = kind_of_link(d, join_rel(rel, name));
    } else if (type == DT_DIR || type == DT_REG) {
      kind = type == DT_DIR ? Kind::Folder : Kind::File;
    }
    if (kind == Kind::Hidden) {
      hidden.emplace_back(name);
      continue;
    }
    names.emplace_back(name);
    kinds.push_back({std::string(name), kind == Kind::Folder, is_link});
  }
  ::closedir(listing);
  if (failed)
    return false;
  std::sort(hidden.begin(), hidden.end());
  table.Hidden = std::move(hidden);
  std::sort(kinds.begin(), kinds.end());
  table.Entries.clear();
  for (NameAssignment &a : assign_dos_names(std::move(names))) {
    auto k = std::lower_bound(kinds.begin(), kinds.end(), Entry{a.Host, false, false});
    bool found = k != kinds.end() && k->Name == a.Host;
    table.Entries.push_back({a.Host, a.Dos, found && k->IsDirectory, found && k->IsLink});
  }
  return true;
}

// The name table of the host folder `rel` of drive `d`, listed only when the kept one may be
// out of date; nullptr when the folder cannot be read (or leads out of the drive). The table
// stays valid until the next call. Only names are looked up this way: the kept table is found by
// a stat of the folder (one system call, as cheap as a lookup must be), which may follow a link
// that leads out of the drive; but every table is made from a listing of a folder opened below
// the drive's root, and every file is opened there, so such a link finds no table and no file.
const FolderTable *folder_table(const Drive &d, const std::string &rel) {
  std::string where;
  if (listing_scope.Depth > 0) {
    where = std::to_string(&d - drives_state.Letters.data()) + ':' + rel;
    const auto seen = listing_scope.Seen.find(where);
    if (seen != listing_scope.Seen.end()) {
      const auto kept = folder_tables.find(seen->second.first);
      if (host_now() - seen->second.second > SCOPE_TRUST_NS)
        listing_scope.Stats.clear(); // the entries are stat-ed again too
      else if (kept != folder_tables.end() && kept->second.Keep)
        return &kept->second;
    }
  }
  struct stat st {};
  if (::fstatat(d.RootFd.get(), rel.c_str(), &st, rel.empty() ? AT_EMPTY_PATH : 0) != 0 ||
      !S_ISDIR(st.st_mode))
    return nullptr;
  FolderStamp stamp = stamp_of(st);
  FolderTable &table = folder_tables[key_of(st)];
  int64_t now = host_now();
  if (!where.empty())
    listing_scope.Seen[where] = {key_of(st), now};
  if (up_to_date(table, stamp, now))
    return &table;
  table.Stamp = stamp;
  table.ListedAt = now;
  table.Key = key_of(st);
  HostFd readable(open_beneath(d.below(), rel, O_RDONLY | O_DIRECTORY));
  struct stat listed {};
  if (!readable.valid() || ::fstat(readable.get(), &listed) != 0 || key_of(listed) != key_of(st) ||
      !list_host(d, rel, readable.release(), table)) {
    table.Keep = false;
    return nullptr;
  }
  return &table;
}

// DOS names of the host parts below a drive's root (an entry that vanished shows upper-cased).
std::vector<std::string> dos_names_of(const Drive &d, const std::vector<std::string> &parts) {
  std::vector<std::string> out;
  std::string folder;
  for (const std::string &part : parts) {
    std::string shown;
    if (const FolderTable *table = folder_table(d, folder))
      for (const Listed &l : table->Entries)
        if (l.Host == part)
          shown = l.Dos;
    if (shown.empty())
      shown = ascii_upper(part);
    out.push_back(shown);
    folder = join_rel(folder, part);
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
  char Drive = 'C';
  bool Absolute = false;
  std::vector<std::string> Parts;
};

Parsed parse(std::string_view p) {
  Parsed out;
  out.Drive = drives_state.Current;
  if (p.size() >= 2 && p[1] == ':' && is_ascii_letter(p[0])) {
    out.Drive = ascii_upper(p[0]);
    p.remove_prefix(2);
  }
  out.Absolute = !p.empty() && is_path_separator(p[0]);
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t j = i;
    while (j < p.size() && !is_path_separator(p[j]))
      ++j;
    if (j > i)
      out.Parts.emplace_back(p.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// Resolves a DOS path; `parts` gets the host names of what exists.
PathInfo resolve_path(std::string_view dos_path, std::vector<std::string> *host_parts = nullptr) {
  PathInfo info;
  Parsed parsed = parse(dos_path);
  info.Drive = parsed.Drive;
  Drive *d = drive_of(parsed.Drive);
  if (!d || !d->Mapped) {
    info.Error = "Path not found";
    return info;
  }
  std::vector<std::string> parts, names; // host and DOS names of what exists
  if (!parsed.Absolute) {
    parts = d->Cwd;
    names = dos_names_of(*d, parts);
  }
  std::string missing;       // the last name, as spelled, when it does not exist
  bool hidden_there = false; // ... and the folder holds it, not shown
  bool listed = false;       // the last part was found in its folder's table (its kind is known)
  bool listed_directory = false;
  for (std::size_t i = 0; i < parsed.Parts.size(); ++i) {
    const std::string &c = parsed.Parts[i];
    bool last = i + 1 == parsed.Parts.size();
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
      info.Error = last ? "Bad file name" : "Path not found";
      return info;
    }
    const FolderTable *table = folder_table(*d, rel_of(parts));
    if (!table) {
      info.Error = "Path not found";
      return info;
    }
    auto found = std::find_if(table->Entries.begin(), table->Entries.end(),
                              [&](const Listed &l) { return l.Dos == *name; });
    if (found == table->Entries.end()) {
      if (!last) {
        info.Error = "Path not found";
        return info;
      }
      missing = trim_right(c, ".");
      // The listing knows whether a name it does not show is there at all.
      hidden_there = std::binary_search(table->Hidden.begin(), table->Hidden.end(), missing);
      break;
    }
    if (!last && !found->IsDirectory) {
      info.Error = "Path not found";
      return info;
    }
    parts.push_back(found->Host);
    names.push_back(found->Dos);
    listed = true;
    listed_directory = found->IsDirectory;
  }
  info.Host = host_of(*d, parts);
  info.Relative = rel_of(parts);
  if (missing.empty()) {
    if (listed) {
      info.Exists = true;
      info.IsDirectory = listed_directory;
    } else {
      struct stat st {};
      Kind kind = stat_beneath(d->below(), info.Relative, st) ? kind_of(st) : Kind::Hidden;
      info.Exists = kind != Kind::Hidden;
      info.IsDirectory = kind == Kind::Folder;
    }
    if (!info.Exists) {
      info.Error = "Path not found";
      return info;
    }
  } else {
    // A name the listing hides (a link out of the drive, a device) must not be created through.
    info.Relative = join_rel(info.Relative, missing);
    if (hidden_there &&
        HostFd(open_beneath(d->below(), info.Relative, O_PATH | O_NOFOLLOW)).valid()) {
      info.Error = "Path/File access error";
      return info;
    }
    info.Host /= missing;
    names.push_back(*normalize_83(missing));
  }
  info.Dos = dos_form(parsed.Drive, names);
  if (host_parts)
    *host_parts = parts;
  return info;
}

bool entry_before(const DirEntry &a, const DirEntry &b) {
  auto split = [](const std::string &n) {
    auto dot = n.find('.');
    return std::make_pair(n.substr(0, dot), dot == std::string::npos ? "" : n.substr(dot + 1));
  };
  return split(a.Name) < split(b.Name);
}

} // namespace

void map_drive(char letter, const fs::path &folder) {
  Drive *d = drive_of(letter);
  if (!d)
    throw SetupError("not a drive letter: " + std::string(1, letter));
  std::error_code ec;
  struct stat st {};
  fs::path root = real_path(folder, ec, &st);
  if (ec || !S_ISDIR(st.st_mode))
    throw SetupError("drive " + std::string(1, ascii_upper(letter)) +
                     ": folder does not exist: " + folder.string());
  HostFd handle(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!handle.valid())
    throw SetupError("drive " + std::string(1, ascii_upper(letter)) +
                     ": folder cannot be opened: " + folder.string());
  d->Mapped = true;
  d->Root = root;
  d->RootFd = std::move(handle);
  d->Cwd.clear();
}

void unmap_all_drives() {
  folder_tables.clear();
  listing_scope.Seen.clear();
  listing_scope.Stats.clear();
  for (Drive &d : drives_state.Letters)
    d = Drive{};
  drives_state.Current = 'C';
}

namespace {

// Maps the drives the TESSERA_DRIVE_x variables name, and those the settings file names for
// letters no variable sets; false when none is mapped.
bool map_drives_from_environment(const std::map<char, fs::path> &from_settings) {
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
  return any;
}

// Whether the host folder lies inside a mapped drive on a path the DOS names reach (no part of
// it below the drive's root hidden).
bool reachable(const fs::path &folder) {
  for (const Drive &d : drives_state.Letters) {
    if (!d.Mapped || !(folder == d.Root || inside(folder, d.Root)))
      continue;
    bool hidden = false;
    if (folder != d.Root)
      for (const fs::path &piece : folder.lexically_relative(d.Root))
        hidden = hidden || piece.string().empty() || piece.string()[0] == '.';
    if (!hidden)
      return true;
  }
  return false;
}

} // namespace

void init_drives_for_start_folder(const fs::path &folder,
                                  const std::map<char, fs::path> &from_settings) {
  unmap_all_drives();
  map_drives_from_environment(from_settings);
  std::error_code ec;
  struct stat st {};
  const fs::path start = real_path(folder, ec, &st);
  if (ec || !S_ISDIR(st.st_mode))
    throw SetupError("no such folder: " + folder.string());
  if (!drive_mapped('C'))
    map_drive('C', start);
  if (!reachable(start)) {
    const char letter = first_unmapped_drive();
    if (letter == 0)
      throw SetupError("no drive letter left for " + folder.string());
    map_drive(letter, start);
  }
  drives_state.StartFolder = start;
  set_current_host_folder(start);
}

char first_unmapped_drive() {
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    if (!drive_mapped(letter))
      return letter;
  return 0;
}

void init_drives_from_environment(const std::map<char, fs::path> &from_settings) {
  unmap_all_drives();
  if (!map_drives_from_environment(from_settings))
    map_drive('C', "/");
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec)
    fail("Path not found");
  drives_state.StartFolder = here;
  set_current_host_folder(here);
  const Drive &d = *drive_of(drives_state.Current);
  HostFd start(open_beneath(d.below(), rel_of(d.Cwd), O_PATH | O_DIRECTORY));
  if (start.valid())
    sweep_temporaries(start.get());
}

void set_current_host_folder(const fs::path &folder) {
  std::error_code ec;
  struct stat st {};
  fs::path p = real_path(folder, ec, &st);
  if (ec || !S_ISDIR(st.st_mode))
    fail("Path not found");
  Drive *best = nullptr;
  for (Drive &d : drives_state.Letters)
    if (d.Mapped && (p == d.Root || inside(p, d.Root)) &&
        (!best || d.Root.string().size() > best->Root.string().size()))
      best = &d;
  if (!best)
    fail("Path not found");
  std::vector<std::string> parts;
  if (p != best->Root)
    for (const fs::path &piece : p.lexically_relative(best->Root)) {
      std::string s = piece.string();
      if (s.empty() || s[0] == '.')
        fail("Path not found");
      parts.push_back(s);
    }
  best->Cwd = parts;
  drives_state.Current = char('A' + (best - drives_state.Letters.data()));
}

void folder_changed(int folder) {
  // What a scope knew of the drive's folders is asked again: cheaper than knowing which changed.
  listing_scope.Seen.clear();
  listing_scope.Stats.clear();
  struct stat st {};
  if (::fstat(folder, &st) == 0)
    folder_tables.erase(key_of(st));
  else
    folder_tables.clear();
}

namespace {

// The table of the folder open as `folder` when it is up to date before this process changes the
// folder (`before` gets the folder's stat); nullptr when there is none to keep.
FolderTable *table_to_keep(int folder, struct stat &before) {
  if (::fstat(folder, &before) != 0)
    return nullptr;
  auto it = folder_tables.find(key_of(before));
  if (it == folder_tables.end() || !up_to_date(it->second, stamp_of(before), host_now()))
    return nullptr;
  return &it->second;
}

// The table kept across the change, with the folder as it is now. What another program may have
// changed meanwhile is seen when the table settles.
void kept_across(FolderTable &table, const struct stat &after) {
  table.Stamp = stamp_of(after);
  table.ListedAt = host_now();
}

} // namespace

void keep_names_across(int folder, const std::function<void()> &change) {
  listing_scope.Stats.clear(); // a file replaced has a size and time of its own
  struct stat before {};
  FolderTable *table = table_to_keep(folder, before);
  change();
  struct stat after {};
  if (!table || ::fstat(folder, &after) != 0 || key_of(after) != key_of(before)) {
    folder_changed(folder);
    return;
  }
  kept_across(*table, after);
}

void add_name_across(int folder, const std::string &name, const std::function<void()> &change) {
  listing_scope.Stats.clear(); // as with any change of the folder, its entries are stat-ed again
  struct stat before {};
  FolderTable *table = table_to_keep(folder, before);
  change();
  const std::vector<NameAssignment> own = assign_dos_names({name});
  const auto taken = [&](const Listed &l) { return l.Dos == own.front().Dos || l.Host == name; };
  struct stat after {};
  struct stat added {};
  if (!table || own.size() != 1 || own.front().Dos.find('~') != std::string::npos ||
      std::any_of(table->Entries.begin(), table->Entries.end(), taken) ||
      ::fstatat(folder, name.c_str(), &added, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(added.st_mode) || ::fstat(folder, &after) != 0 || key_of(after) != key_of(before)) {
    folder_changed(folder);
    return;
  }
  const auto at =
      std::lower_bound(table->Entries.begin(), table->Entries.end(), name,
                       [](const Listed &l, const std::string &n) { return l.Host < n; });
  table->Entries.insert(at, Listed{name, own.front().Dos, false, false});
  kept_across(*table, after);
}

ListingScope::ListingScope() {
  ++listing_scope.Depth;
}

ListingScope::~ListingScope() {
  if (--listing_scope.Depth == 0) {
    listing_scope.Seen.clear();
    listing_scope.Stats.clear();
  }
}

char current_drive() {
  return drives_state.Current;
}

bool drive_mapped(char letter) {
  Drive *d = drive_of(letter);
  return d && d->Mapped;
}

std::string current_directory() {
  return current_directory(drives_state.Current);
}

std::string current_directory(char drive) {
  Drive *d = drive_of(drive);
  if (!d || !d->Mapped)
    return std::string{ascii_upper(drive), ':', '\\'};
  return dos_form(drive, dos_names_of(*d, d->Cwd));
}

bool change_drive(char letter) {
  if (!drive_mapped(letter))
    return false;
  drives_state.Current = ascii_upper(letter);
  return true;
}

bool change_directory(std::string_view dos_path) {
  std::vector<std::string> parts;
  PathInfo info = resolve_path(dos_path, &parts);
  if (!info.Error.empty() || !info.IsDirectory)
    return false;
  drive_of(info.Drive)->Cwd = parts;
  return true;
}

std::vector<DirEntry> list_directory(std::string_view dos_dir, std::string_view pattern11) {
  PathInfo info = resolve_path(dos_dir);
  if (!info.Error.empty() || !info.IsDirectory)
    fail("Path not found");
  const Drive &d = *drive_of(info.Drive);
  const FolderTable *table = folder_table(d, info.Relative);
  if (!table)
    fail("Path not found");
  const FolderKey table_key = table->Key;
  HostFd opened;
  int dir = d.RootFd.get();
  if (!info.Relative.empty()) {
    opened = HostFd(open_beneath(d.below(), info.Relative, O_PATH | O_DIRECTORY));
    dir = opened.get();
  }
  std::vector<DirEntry> out;
  for (const Listed &l : table->Entries) {
    if (!pattern11.empty() && !fields_match(pattern11, name_fields(l.Dos)))
      continue;
    DirEntry e;
    e.Name = l.Dos;
    e.Host = info.Host / l.Host;
    e.Drive = info.Drive;
    e.Relative = join_rel(info.Relative, l.Host);
    e.IsDirectory = l.IsDirectory;
    EntryStat fresh;
    EntryStat *known = &fresh;
    if (listing_scope.Depth > 0 && !l.IsLink)
      known = &listing_scope.Stats[{table_key, l.Host}];
    if (known == &fresh || !known->Found)
      known->Found = l.IsLink ? stat_beneath(d.below(), e.Relative, known->St)
                              : dir >= 0 && ::fstatat(dir, l.Host.c_str(), &known->St,
                                                      AT_SYMLINK_NOFOLLOW) == 0;
    const bool found = known->Found;
    const struct stat &st = known->St;
    if (found) {
      e.Size = e.IsDirectory ? 0 : uint64_t(st.st_size);
      e.Modified =
          std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(
              std::chrono::nanoseconds(nanoseconds(st.st_mtim))));
    } else {
      e.Modified = fs::file_time_type::min(); // vanished since the listing
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), entry_before);
  return out;
}

std::string listed_file_name(std::string_view dos_dir, std::string_view host_name) {
  PathInfo info = resolve_path(dos_dir);
  if (!info.Error.empty() || !info.IsDirectory)
    fail("Path not found");
  const FolderTable *table = folder_table(*drive_of(info.Drive), info.Relative);
  if (!table)
    fail("Path not found");
  for (const Listed &l : table->Entries)
    if (!l.IsDirectory && l.Host == host_name)
      return l.Dos;
  return "";
}

fs::path resolve(std::string_view dos_path) {
  PathInfo info = resolve_path(dos_path);
  if (!info.Error.empty())
    fail(info.Error);
  return info.Host;
}

std::string full_dos_path(std::string_view dos_path) {
  PathInfo info = resolve_path(dos_path);
  if (!info.Error.empty())
    fail(info.Error);
  return info.Dos;
}

PathInfo inspect(std::string_view dos_path) {
  return resolve_path(dos_path);
}

Beneath drive_beneath(char letter) {
  Drive *d = drive_of(letter);
  return d && d->Mapped ? d->below() : Beneath{};
}

HostPlace place_of_host_path(const fs::path &path) {
  fs::path p = path;
  if (p.is_relative()) {
    fs::path base = drives_state.StartFolder;
    if (base.empty()) {
      std::error_code ec;
      base = fs::current_path(ec);
    }
    p = base / p;
  }
  p = p.lexically_normal();
  HostPlace place;
  std::size_t best = 0;
  for (std::size_t i = 0; i < drives_state.Letters.size(); ++i) {
    const Drive &d = drives_state.Letters[i];
    if (!d.Mapped || !(p == d.Root || inside(p, d.Root)) || d.Root.string().size() < best)
      continue;
    best = d.Root.string().size();
    place.Drive = char('A' + i);
    place.Relative = p == d.Root ? "" : p.lexically_relative(d.Root).generic_string();
  }
  return place;
}

fs::path drive_root(char letter) {
  Drive *d = drive_of(letter);
  return d && d->Mapped ? d->Root : fs::path{};
}

fs::path start_folder() {
  return drives_state.StartFolder;
}

void reset_drives() {
  unmap_all_drives();
  drives_state.StartFolder.clear();
}

} // namespace dos
