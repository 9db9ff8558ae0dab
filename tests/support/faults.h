// Faults a test injects into the folders a program writes to: a full disk, a folder that cannot
// be written. Each holds while its object lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

// No file of this process (nor of a program it starts) can grow past `bytes`: writes beyond fail
// the way they do on a full disk. Every file, so only for in-process runs that write nothing else
// meanwhile.
class FileSizeLimit {
public:
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  unsigned long long OldLimit[2];
  void (*OldHandler)(int);
};

// `folder` cannot be written, by this process or a program it starts: for a user by its mode; for
// root, whom modes do not stop, by a read-only bind mount of it in a mount namespace of this
// process's own. why_not() is empty when that worked, else says why it could not be done (for a
// test to skip with).
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const fs::path &folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder &) = delete;
  ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
  const std::string &why_not() const { return WhyNot; }

private:
  fs::path Folder;
  bool Mounted = false;
  fs::perms OldPerms{};
  std::string WhyNot;
};

// `folder` is a small file system of its own (a tmpfs mounted in a mount namespace of this
// process's own, so root only) holding a copy of what the folder held, and full: a hidden filler
// file FILLER takes all the room left, so writing there fails with "Disk full". What a test finds
// in the folder must be looked at while the object lives: afterwards the folder shows again what
// it held before. why_not() as for ReadOnlyFolder.
class FullFolder {
public:
  static constexpr const char *FILLER = ".filler";
  explicit FullFolder(const fs::path &folder);
  ~FullFolder();
  FullFolder(const FullFolder &) = delete;
  FullFolder &operator=(const FullFolder &) = delete;
  const std::string &why_not() const { return WhyNot; }

private:
  fs::path Folder;
  bool Mounted = false;
  std::string WhyNot;
};

// `file` (a regular file) is a mount point: bound onto itself in a mount namespace of this
// process's own (so root only), it reads and stats as before, but renaming another file over it
// fails ("Device or resource busy"), as no mode can make it fail for root. why_not() as for
// ReadOnlyFolder.
class BusyFile {
public:
  explicit BusyFile(const fs::path &file);
  ~BusyFile();
  BusyFile(const BusyFile &) = delete;
  BusyFile &operator=(const BusyFile &) = delete;
  const std::string &why_not() const { return WhyNot; }

private:
  fs::path File;
  bool Mounted = false;
  std::string WhyNot;
};

// Every file below `folder` with its bytes, by path relative to it (FullFolder's filler left out):
// what a test compares before and after a fault to see that no user file changed and none came.
std::map<std::string, std::vector<uint8_t>> files_below(const fs::path &folder);

} // namespace faults
