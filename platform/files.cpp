// Numbered DOS files over host files. Every open file reads and writes through one 64 KiB
// buffer, so byte-at-a-time access costs no system call per byte. Every host file is opened
// below its drive's folder (beneath.h). Byte access opens (and creates) the file in place; a
// new version (open_binary_replace, open_output, the copy command) is written to a hidden
// temporary beside its target and renamed over it only when it is closed without an error, so an
// older file is never replaced by a half-written one. The printer appends to a host file, opened
// (or created) when the first bytes are actually written, so a program that opens the printer
// and prints nothing, or whose printing fails at once, leaves no file behind. A memory file is a
// read-only file whose buffer holds all of it, so it never reaches the host. Every change to a
// folder's entries is told to the drives' name tables (folder_changed).
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/drives.h"
#include "platform/private/dos_internal.h"
#include "platform/program_end.h"
#include "platform/write_all.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

enum class Access { Binary, Input, Output, Printer };
constexpr std::size_t BUFFER_SIZE = FILE_BUFFER_BYTES;
constexpr int PRINTER_WIDTH = 80;

// The buffers of closed files, kept for the next files opened: programs open and close files
// often, and a fresh 64 KiB buffer each time costs memory calls to the host and page faults.
struct SpareBuffers {
  std::vector<std::vector<uint8_t>> Kept;
};
SpareBuffers spare_buffers;
constexpr std::size_t SPARE_BUFFERS_KEPT = 4;

std::vector<uint8_t> take_buffer() {
  if (spare_buffers.Kept.empty())
    return std::vector<uint8_t>(BUFFER_SIZE);
  std::vector<uint8_t> b = std::move(spare_buffers.Kept.back());
  spare_buffers.Kept.pop_back();
  return b;
}

struct OpenFile {
  OpenFile() = default;
  OpenFile(const OpenFile &) = delete;
  OpenFile &operator=(const OpenFile &) = delete;
  ~OpenFile() {
    // A memory file's buffer is of its own size and is not kept.
    if (spare_buffers.Kept.size() < SPARE_BUFFERS_KEPT && Buf.size() == BUFFER_SIZE)
      spare_buffers.Kept.push_back(std::move(Buf));
  }

  Access Kind = Access::Binary;
  int Fd = -1;
  HostFd Dir;             // a new version: the folder it is written in
  std::string TargetName; // a new version: the name it takes in that folder
  std::string Temp;       // non-empty: the temporary being written, renamed over the target
  PrinterOutput Printer;  // the printer: where it appends
  bool Writable = true;
  bool Durable = false;                     // flushed to the disk at its close (make_durable)
  std::vector<uint8_t> Buf = take_buffer(); // holds only the bytes buf_len and dirty_* say
  int64_t BufStart = 0;                     // file offset of buf[0]
  std::size_t BufLen = 0;                   // valid bytes in buf
  std::size_t DirtyLo = 0;                  // bytes buf[dirty_lo, dirty_hi) still to be written
  std::size_t DirtyHi = 0;
  int64_t Pos = 0; // 0-based offset of the next byte
  int64_t Length = 0;
  bool Eof = false;
  int Width = 0;
  int Column = 0;
  // get_byte's fast path: the buffered bytes from pos on. While it is open, pos lags behind by
  // read_next - read_base; every other operation closes it first (slot() does).
  const uint8_t *ReadBase = nullptr;
  const uint8_t *ReadNext = nullptr;
  const uint8_t *ReadEnd = nullptr;
};

struct Files {
  std::array<std::unique_ptr<OpenFile>, MAX_FILE_NUMBER + 1> File;
};
Files files_state;

// A printer file that cannot be opened, in place of a host error number.
constexpr int NO_PRINTER = -1;

} // namespace

std::string host_error_message(int error_number) {
  switch (error_number) {
  case NO_PRINTER:
    return "Device timeout";
  case ENOENT:
    return "File not found";
  case ENOTDIR:
    return "Path not found";
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return "Disk full";
  case EACCES:
  case EPERM:
  case EROFS:
  case ETXTBSY:
    return "Permission denied";
  case EMFILE:
  case ENFILE:
    return "Too many files";
  case ENAMETOOLONG:
    return "Bad file name";
  case EXDEV:
    return "Rename across disks";
  case EIO:
    return "Device I/O error";
  default:
    return "Path/File access error";
  }
}

namespace {

// The DOS message for a host error in opening a file: a path that a link would lead out of the
// drive, or that a link took meanwhile, cannot be opened.
std::string open_error_message(int error_number) {
  return error_number == EXDEV || error_number == ELOOP ? "Path/File access error"
                                                        : host_error_message(error_number);
}

// Writes out the dirty part of the buffer; returns 0 or the host error number.
int flush(OpenFile &f) {
  if (f.Kind == Access::Printer) {
    if (f.DirtyHi > f.DirtyLo)
      if (int err = f.Printer.write(f.Buf.data() + f.DirtyLo, f.DirtyHi - f.DirtyLo))
        return err;
    f.DirtyLo = f.DirtyHi = 0;
    f.BufStart = f.Pos;
    f.BufLen = 0;
    return 0;
  }
  std::size_t done = f.DirtyLo;
  while (done < f.DirtyHi) {
    ssize_t n =
        ::pwrite(f.Fd, f.Buf.data() + done, f.DirtyHi - done, off_t(f.BufStart + int64_t(done)));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n < 0 ? errno : ENOSPC;
    done += std::size_t(n);
  }
  f.DirtyLo = f.DirtyHi = 0;
  return 0;
}

// fsync that a file system without it (EINVAL) does not fail; 0 or the host error number.
int sync_to_disk(int fd) {
  while (::fsync(fd) != 0) {
    if (errno == EINVAL || errno == EROFS)
      return 0;
    if (errno != EINTR)
      return errno;
  }
  return 0;
}

// Closes the host file; a pending replacement is discarded unless `commit`. Returns 0 or the
// host error number.
int finish(OpenFile &f, bool commit) {
  int err = commit ? flush(f) : 0;
  if (commit && err == 0 && f.Durable && f.Fd >= 0)
    err = sync_to_disk(f.Fd);
  // The temporary's lock is held (by a second handle of it) until it has its name or is gone, so
  // that another run's sweep never takes it between the close and the move.
  const HostFd lock(f.Fd >= 0 && !f.Temp.empty() ? ::fcntl(f.Fd, F_DUPFD_CLOEXEC, 0) : -1);
  if (f.Fd >= 0 && ::close(f.Fd) != 0 && err == 0 && commit)
    err = errno;
  f.Fd = -1;
  f.Printer.close();
  if (!f.Temp.empty()) {
    int folder = f.Dir.get();
    if (commit && err == 0) {
      auto move = [&] {
        if (::renameat(folder, f.Temp.c_str(), folder, f.TargetName.c_str()) != 0)
          err = errno;
      };
      // A new version of an existing file leaves the folder's DOS names as they were.
      struct stat st;
      if (::fstatat(folder, f.TargetName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode)) {
        keep_names_across(folder, move);
      } else {
        add_name_across(folder, f.TargetName, move);
      }
      // The rename reaches the disk too: the folder's entry is what a power cut would lose.
      if (err == 0 && f.Durable) {
        HostFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); // not O_PATH
        err = listing.valid() ? sync_to_disk(listing.get()) : errno;
      }
    }
    if (!commit || err != 0)
      keep_names_across(folder, [&] { ::unlinkat(folder, f.Temp.c_str(), 0); }); // hidden
  }
  return err;
}

// Ends file `number` after a host error and ends the program with the error's message.
[[noreturn]] void file_error(int number, int err) {
  std::unique_ptr<OpenFile> f = std::move(files_state.File[std::size_t(number)]);
  if (f)
    finish(*f, false);
  fail(host_error_message(err));
}

bool valid_number(int number) {
  return number >= 1 && number <= MAX_FILE_NUMBER;
}

OpenFile &slot(int number) {
  if (!valid_number(number) || !files_state.File[std::size_t(number)])
    fail("Bad file number");
  OpenFile &f = *files_state.File[std::size_t(number)];
  f.Pos += f.ReadNext - f.ReadBase;
  f.ReadBase = f.ReadNext = f.ReadEnd = nullptr;
  return f;
}

OpenFile &slot(int number, std::initializer_list<Access> allowed) {
  OpenFile &f = slot(number);
  if (std::find(allowed.begin(), allowed.end(), f.Kind) == allowed.end())
    fail("Bad file mode");
  return f;
}

void check_free(int number) {
  if (!valid_number(number))
    fail("Bad file number");
  if (files_state.File[std::size_t(number)])
    fail("File already open");
}

// A process that exits with files open, without the end of run_program (which closes them
// itself), ends them as after an error: byte-access files written out, pending replacements
// discarded.
void abandon_at_exit() {
  try {
    abandon_all_files();
  } catch (...) { // nothing may escape an exit handler
  }
}

// Registered at the first open: the DOS side's globals (files, drives, name tables) are all
// constructed by then, so the handler runs before any of them is destroyed, whatever order the
// globals of different files are destroyed in.
void end_open_files_at_exit() {
  static const bool registered = std::atexit(abandon_at_exit) == 0;
  (void)registered;
}

void install(int number, std::unique_ptr<OpenFile> f) {
  end_open_files_at_exit();
  files_state.File[std::size_t(number)] = std::move(f);
}

// Installs a host file just opened (with O_NONBLOCK, so a pipe that took the name does not wait
// for a writer): a regular file starts with its length, anything else (a device, a folder that
// took the name meanwhile) is refused.
uint64_t host_opens = 0;

void install_host_file(int number, std::unique_ptr<OpenFile> f) {
  ++host_opens;
  struct stat st;
  if (::fstat(f->Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f->Fd);
    fail("Path/File access error");
  }
  // Opened without blocking, so that a FIFO cannot hang the open; on the regular file it has to
  // be, that flag changes nothing, so it stays.
  f->Length = st.st_size;
  install(number, std::move(f));
}

// The host file a DOS name resolves to, for writing: not a directory.
PathInfo target_of(std::string_view path) {
  PathInfo info = inspect(path);
  if (!info.Error.empty())
    fail(info.Error);
  if (info.IsDirectory)
    fail("Path/File access error");
  return info;
}

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens a hidden temporary beside the file `info` names for its new version. A target that is a
// link (inside the drive) stays a link: the file it leads to gets the new version.
void open_temporary(OpenFile &f, const PathInfo &info) {
  Place place;
  if (!open_final_place(drive_beneath(info.Drive), info.Relative, place))
    fail(errno == EISDIR ? "Path/File access error" : open_error_message(errno));
  int folder = place.Dir.get();
  struct stat st;
  bool exists = ::fstatat(folder, place.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(st.st_mode))
    fail("Path/File access error"); // a folder or device has the name
  sweep_temporaries(folder);
  std::string name;
  int fd = -1;
  int err = 0;
  keep_names_across(folder, [&] { // the temporary is hidden
    for (int tries = 0; tries < 100; ++tries) {
      name = temporary_name(place.Name);
      fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0);
      if (fd >= 0 || errno != EEXIST)
        break;
    }
    err = errno;
  });
  if (fd < 0)
    fail(host_error_message(err));
  // Created with mode 0 and locked before it gets its mode: the lock, held while it is open, keeps
  // another run's sweep away, and the mode 0 the moment before it.
  ::flock(fd, LOCK_EX);
  ::fchmod(fd, exists ? st.st_mode & 07777 : new_file_mode());
  f.Fd = fd;
  f.Dir = std::move(place.Dir);
  f.TargetName = place.Name;
  f.Temp = name;
}

// Opening the printer only takes the file number; the printer file is found at the first byte
// printed and opened when the bytes are written (PrinterOutput).
void open_printer(int number) {
  auto f = std::make_unique<OpenFile>();
  f->Kind = Access::Printer;
  f->Width = PRINTER_WIDTH;
  install(number, std::move(f));
}

void open_replacement(int number, std::string_view path, Access access) {
  check_free(number);
  if (is_printer_name(path))
    return open_printer(number);
  PathInfo info = target_of(path);
  auto f = std::make_unique<OpenFile>();
  f->Kind = access;
  open_temporary(*f, info);
  install(number, std::move(f));
}

// Makes the buffer hold the byte at f.pos (which is below f.length); false when the host file
// holds nothing there.
bool fill(int number, OpenFile &f) {
  if (f.Pos >= f.BufStart && f.Pos < f.BufStart + int64_t(f.BufLen))
    return true;
  if (int err = flush(f))
    file_error(number, err);
  f.BufStart = f.Pos;
  f.BufLen = 0;
  for (;;) {
    ssize_t n = ::pread(f.Fd, f.Buf.data(), BUFFER_SIZE, off_t(f.Pos));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      file_error(number, errno);
    f.BufLen = std::size_t(n);
    return n > 0;
  }
}

// The next byte of an input file, or -1 at its end.
int next_byte(int number, OpenFile &f, bool consume = true) {
  if (f.Pos >= f.Length || !fill(number, f))
    return -1;
  uint8_t c = f.Buf[std::size_t(f.Pos - f.BufStart)];
  if (consume)
    ++f.Pos;
  return c;
}

} // namespace

bool is_printer_name(std::string_view path) {
  const std::string p = ascii_upper(path);
  return p == "LPT1:" || p == "LPT1" || p == "PRN" || p == "PRN:";
}

std::string printer_file() {
  const char *env = std::getenv("TESSERA_PRINTER");
  if (env && *env)
    return env;
  fs::path folder = start_folder();
  if (folder.empty()) {
    std::error_code ec;
    folder = fs::current_path(ec);
  }
  return (folder / "LPT1.PRN").string();
}

bool PrinterOutput::prepare() {
  if (Prepared)
    return true;
  fs::path file = printer_file();
  HostPlace place = place_of_host_path(file);
  InDrive = place.Drive != 0;
  if (InDrive) {
    // The file a link named LPT1.PRN leads to, if it lies in the drive; the folder must exist.
    if (!open_final_place(drive_beneath(place.Drive), place.Relative, Where))
      return false;
    struct stat st;
    if (::fstatat(Where.Dir.get(), Where.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
  } else {
    Outside = file.is_absolute() ? file : start_folder() / file;
    struct stat st;
    if (::stat(Outside.parent_path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return false;
  }
  Prepared = true;
  return true;
}

// Opens the printer file for appending, creating it when it is missing; 0 or NO_PRINTER.
int PrinterOutput::open_file() {
  if (!prepare())
    return NO_PRINTER;
  constexpr int append = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
  Created = false;
  if (InDrive) {
    int folder = Where.Dir.get();
    const char *name = Where.Name.c_str();
    // Never through a link that took the name since prepare (O_NOFOLLOW); EEXIST: another
    // program created it in between, so it is opened again.
    for (int tries = 0; tries < 3 && !Fd.valid(); ++tries) {
      Fd = HostFd(::openat(folder, name, append | O_NOFOLLOW));
      if (!Fd.valid() && errno == ENOENT) {
        sweep_temporaries(folder);
        Fd = HostFd(::openat(folder, name, append | O_NOFOLLOW | O_CREAT | O_EXCL, 0666));
        Created = Fd.valid();
      }
      if (!Fd.valid() && errno != EEXIST && errno != ENOENT)
        break;
    }
  } else {
    Fd = HostFd(::open(Outside.c_str(), append));
    if (!Fd.valid() && errno == ENOENT) {
      Fd = HostFd(::open(Outside.c_str(), append | O_CREAT | O_EXCL, 0666));
      Created = Fd.valid();
      if (!Fd.valid() && errno == EEXIST) // a dangling link the user named: theirs to follow
        Fd = HostFd(::open(Outside.c_str(), append | O_CREAT, 0666));
    }
  }
  struct stat st;
  if (!Fd.valid() || ::fstat(Fd.get(), &st) != 0 || (InDrive && !S_ISREG(st.st_mode))) {
    if (Fd.valid() && Created && InDrive)
      ::unlinkat(Where.Dir.get(), Where.Name.c_str(), 0);
    Fd.reset();
    return NO_PRINTER;
  }
  ::fcntl(Fd.get(), F_SETFL, ::fcntl(Fd.get(), F_GETFL) & ~O_NONBLOCK);
  Regular = S_ISREG(st.st_mode);
  SizeBefore = st.st_size;
  if (Created && InDrive)
    folder_changed(Where.Dir.get());
  return 0;
}

int PrinterOutput::write(const uint8_t *bytes, std::size_t count) {
  if (!Fd.valid())
    if (int err = open_file())
      return err;
  const int err = write_all(Fd.get(), bytes, count);
  if (err != 0)
    undo();
  return err;
}

// After a failed write: the printer file as it was before this output began.
void PrinterOutput::undo() {
  if (Fd.valid() && Regular) {
    if (!Created) {
      if (::ftruncate(Fd.get(), off_t(SizeBefore)) != 0) {
        // what was appended stays; the write's own error is what the program reports
      }
    } else if (InDrive) {
      // Only the file this output created, not one that took its name since.
      struct stat opened, named;
      if (::fstat(Fd.get(), &opened) == 0 &&
          ::fstatat(Where.Dir.get(), Where.Name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
        ::unlinkat(Where.Dir.get(), Where.Name.c_str(), 0);
        folder_changed(Where.Dir.get());
      }
    } else {
      ::unlink(Outside.c_str());
    }
  }
  Fd.reset();
  Created = false;
}

int free_file() {
  for (int n = 1; n <= MAX_FILE_NUMBER; ++n)
    if (!files_state.File[std::size_t(n)])
      return n;
  fail("Too many files");
}

void open_binary(int number, std::string_view path) {
  check_free(number);
  if (is_printer_name(path))
    return open_printer(number);
  PathInfo info = target_of(path);
  Beneath below = drive_beneath(info.Drive);
  auto f = std::make_unique<OpenFile>();
  if (info.Exists) {
    f->Fd = open_beneath(below, info.Relative, O_RDWR | O_NONBLOCK);
    if (f->Fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
      // A file we may only read still opens; a write to it ends with "Permission denied".
      f->Fd = open_beneath(below, info.Relative, O_RDONLY | O_NONBLOCK);
      f->Writable = false;
    }
  } else {
    Place place;
    if (open_parent_beneath(below, info.Relative, place)) {
      sweep_temporaries(place.Dir.get());
      f->Fd = ::openat(place.Dir.get(), place.Name.c_str(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
      if (f->Fd >= 0)
        folder_changed(place.Dir.get());
    }
  }
  if (f->Fd < 0)
    fail(errno == ENOENT ? "Path not found" : open_error_message(errno)); // folder gone
  install_host_file(number, std::move(f));
}

void open_binary_replace(int number, std::string_view path) {
  open_replacement(number, path, Access::Binary);
}

void open_output(int number, std::string_view path) {
  open_replacement(number, path, Access::Output);
}

void open_input(int number, std::string_view path) {
  check_free(number);
  PathInfo info = inspect(path);
  if (!info.Error.empty())
    fail(info.Error);
  if (!info.Exists || info.IsDirectory)
    fail("File not found");
  auto f = std::make_unique<OpenFile>();
  f->Kind = Access::Input;
  f->Writable = false;
  f->Fd = open_beneath(drive_beneath(info.Drive), info.Relative, O_RDONLY | O_NONBLOCK);
  if (f->Fd < 0)
    fail(open_error_message(errno));
  install_host_file(number, std::move(f));
}

void make_durable(int number) {
  OpenFile &f = slot(number);
  if (f.Kind != Access::Printer)
    f.Durable = true;
}

void close_file(int number) {
  if (!valid_number(number))
    fail("Bad file number");
  std::unique_ptr<OpenFile> f = std::move(files_state.File[std::size_t(number)]);
  if (f)
    if (int err = finish(*f, true))
      fail(host_error_message(err));
}

void close_all() {
  int first_error = 0;
  for (int n = 1; n <= MAX_FILE_NUMBER; ++n) {
    std::unique_ptr<OpenFile> f = std::move(files_state.File[std::size_t(n)]);
    if (f) {
      int err = finish(*f, true);
      if (first_error == 0)
        first_error = err;
    }
  }
  if (first_error)
    fail(host_error_message(first_error));
}

bool is_open(int number) {
  return valid_number(number) && files_state.File[std::size_t(number)];
}

void discard_open_files() {
  for (auto &slot_ptr : files_state.File) {
    std::unique_ptr<OpenFile> f = std::move(slot_ptr);
    if (f)
      finish(*f, false);
  }
}

void abandon_all_files() {
  for (auto &slot_ptr : files_state.File) {
    std::unique_ptr<OpenFile> f = std::move(slot_ptr);
    if (f)
      finish(*f, f->Temp.empty());
  }
}

int64_t file_length(int number) {
  OpenFile &f = slot(number);
  return f.Kind == Access::Printer ? 0 : f.Length;
}

bool end_of_file(int number) {
  OpenFile &f = slot(number, {Access::Binary, Access::Input, Access::Output});
  switch (f.Kind) {
  case Access::Binary:
    return f.Eof;
  case Access::Input:
    return f.Pos >= f.Length;
  default:
    return true;
  }
}

int64_t file_position(int number) {
  return slot(number).Pos + 1;
}

void seek(int number, int64_t pos) {
  OpenFile &f = slot(number, {Access::Binary, Access::Input});
  if (pos <= 0)
    fail("Bad record number");
  f.Pos = pos - 1;
  f.Eof = false;
}

void get_bytes(int number, uint8_t *dest, std::size_t count) {
  OpenFile &f = slot(number, {Access::Binary, Access::Input});
  while (count > 0) {
    if (f.Pos >= f.Length || !fill(number, f)) {
      std::memset(dest, 0, count);
      f.Pos += int64_t(count);
      f.Eof = true;
      return;
    }
    std::size_t offset = std::size_t(f.Pos - f.BufStart);
    std::size_t n =
        std::min<std::size_t>({count, f.BufLen - offset, std::size_t(f.Length - f.Pos)});
    std::memcpy(dest, f.Buf.data() + offset, n);
    dest += n;
    count -= n;
    f.Pos += int64_t(n);
  }
}

std::span<const uint8_t> peek_buffered(int number, std::size_t min) {
  OpenFile &f = slot(number, {Access::Binary, Access::Input});
  if (f.Pos >= f.Length)
    return {};
  const auto held = [&f] {
    if (f.Pos < f.BufStart || f.Pos >= f.BufStart + int64_t(f.BufLen))
      return std::size_t{0};
    return std::size_t(std::min(f.BufStart + int64_t(f.BufLen), f.Length) - f.Pos);
  };
  const std::size_t wanted = std::min({min, BUFFER_SIZE, std::size_t(f.Length - f.Pos)});
  if (held() < wanted) {
    // Refilled from the position, so that what the caller has not taken yet is read once more
    // at most, not the whole block.
    if (int err = flush(f))
      file_error(number, err);
    f.BufStart = f.Pos;
    f.BufLen = 0;
    while (f.BufLen < wanted) {
      ssize_t n = ::pread(f.Fd, f.Buf.data() + f.BufLen, BUFFER_SIZE - f.BufLen,
                          off_t(f.Pos + int64_t(f.BufLen)));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        file_error(number, errno);
      if (n == 0)
        break; // the host file is shorter than it was
      f.BufLen += std::size_t(n);
    }
  }
  return {f.Buf.data() + (f.Pos - f.BufStart), held()};
}

void advance(int number, std::size_t n) {
  OpenFile &f = slot(number, {Access::Binary, Access::Input});
  if (n == 0)
    return;
  if (f.Pos + int64_t(n) > f.Length)
    f.Eof = true;
  f.Pos += int64_t(n);
}

namespace {
// The first byte after the buffered ones: reads it the ordinary way, then opens the fast path
// over what the buffer now holds.
[[gnu::noinline]] uint8_t get_byte_slow(int number) {
  uint8_t b = 0;
  get_bytes(number, &b, 1);
  OpenFile &f = *files_state.File[std::size_t(number)];
  if (f.Pos >= f.BufStart && f.Pos < f.BufStart + int64_t(f.BufLen)) {
    f.ReadBase = f.ReadNext = f.Buf.data() + (f.Pos - f.BufStart);
    f.ReadEnd = f.Buf.data() + std::min<int64_t>(int64_t(f.BufLen), f.Length - f.BufStart);
  }
  return b;
}
} // namespace

uint8_t get_byte(int number) {
  if (valid_number(number)) {
    OpenFile *f = files_state.File[std::size_t(number)].get();
    if (f && f->ReadNext != f->ReadEnd)
      return *f->ReadNext++;
  }
  return get_byte_slow(number);
}

void put_bytes(int number, const uint8_t *src, std::size_t count) {
  OpenFile &f = slot(number, {Access::Binary, Access::Output, Access::Printer});
  if (!f.Writable)
    fail("Permission denied");
  if (f.Kind == Access::Printer && count > 0 && !f.Printer.prepare()) {
    files_state.File[std::size_t(number)].reset();
    fail("Device timeout");
  }
  while (count > 0) {
    int64_t end = f.BufStart + int64_t(f.BufLen);
    if (f.Pos < f.BufStart || f.Pos > end || f.Pos - f.BufStart >= int64_t(BUFFER_SIZE)) {
      if (int err = flush(f))
        file_error(number, err);
      f.BufStart = f.Pos;
      f.BufLen = 0;
    }
    std::size_t offset = std::size_t(f.Pos - f.BufStart);
    std::size_t n = std::min(count, BUFFER_SIZE - offset);
    std::memcpy(f.Buf.data() + offset, src, n);
    if (f.DirtyHi == f.DirtyLo) {
      f.DirtyLo = offset;
      f.DirtyHi = offset + n;
    } else {
      f.DirtyLo = std::min(f.DirtyLo, offset);
      f.DirtyHi = std::max(f.DirtyHi, offset + n);
    }
    f.BufLen = std::max(f.BufLen, offset + n);
    src += n;
    count -= n;
    f.Pos += int64_t(n);
    f.Length = std::max(f.Length, f.Pos);
  }
}

void put_byte(int number, uint8_t value) {
  put_bytes(number, &value, 1);
}

std::string read_line(int number) {
  OpenFile &f = slot(number, {Access::Input});
  if (f.Pos >= f.Length)
    fail("Input past end of file");
  std::string line;
  for (int c; (c = next_byte(number, f)) >= 0;) {
    if (c == '\n')
      break;
    if (c == '\r') {
      if (next_byte(number, f, false) == '\n')
        ++f.Pos;
      break;
    }
    line.push_back(char(c));
  }
  return line;
}

double read_number(int number) {
  OpenFile &f = slot(number, {Access::Input});
  auto blank = [](int c) { return c == ' ' || c == '\t'; };
  int c;
  while ((c = next_byte(number, f, false)) >= 0 && (blank(c) || c == '\r' || c == '\n'))
    ++f.Pos;
  if (c < 0)
    fail("Input past end of file");
  std::string token;
  while ((c = next_byte(number, f, false)) >= 0 && c != ',' && c != '\r' && c != '\n' &&
         !blank(c)) {
    token.push_back(char(c));
    ++f.Pos;
  }
  // The separator after the number: blanks, then one comma or one line end.
  while ((c = next_byte(number, f, false)) >= 0 && blank(c))
    ++f.Pos;
  if (c == ',' || c == '\n') {
    ++f.Pos;
  } else if (c == '\r') {
    ++f.Pos;
    if (next_byte(number, f, false) == '\n')
      ++f.Pos;
  }
  return token.empty() ? 0.0 : std::strtod(token.c_str(), nullptr);
}

void write_text(int number, std::string_view text, bool newline) {
  OpenFile &f = slot(number, {Access::Output, Access::Printer});
  bool breaks = f.Width > 0 && f.Width < 255;
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (breaks && f.Column >= f.Width && c != '\r' && c != '\n') {
      out += "\r\n";
      f.Column = 0;
    }
    out.push_back(c);
    f.Column = (c == '\n' || c == '\r') ? 0 : f.Column + 1;
  }
  if (newline) {
    out += "\r\n";
    f.Column = 0;
  }
  put_bytes(number, reinterpret_cast<const uint8_t *>(out.data()), out.size());
}

void set_width(int number, int width) {
  OpenFile &f = slot(number);
  if (width < 0 || width > 255)
    fail("Illegal function call");
  f.Width = width;
}

void kill_files(std::string_view pattern) {
  PathParts parts = split_dos_path(pattern);
  auto fields = pattern_fields(parts.Name);
  if (!fields)
    fail(parts.Name.empty() ? "File not found" : "Bad file name");
  bool any = false;
  Place place; // the folder, opened for the first file
  for (const DirEntry &e : list_directory(parts.Dir.empty() ? "." : parts.Dir, *fields)) {
    if (e.IsDirectory)
      continue;
    std::string_view name = split_rel(e.Relative).second;
    if (!place.Dir.valid() && !open_parent_beneath(drive_beneath(e.Drive), e.Relative, place))
      fail(open_error_message(errno));
    if (::unlinkat(place.Dir.get(), std::string(name).c_str(), 0) != 0)
      fail(host_error_message(errno));
    folder_changed(place.Dir.get());
    any = true;
  }
  if (!any)
    fail("File not found");
}

void replace_file(std::string_view from, std::string_view to) {
  PathInfo source = inspect(from);
  if (!source.Error.empty())
    fail(source.Error);
  if (!source.Exists || source.IsDirectory)
    fail("File not found");
  PathInfo target = target_of(to);
  if (target.Drive != source.Drive)
    fail("Rename across disks");
  Place from_place, to_place;
  Beneath below = drive_beneath(source.Drive);
  if (!open_parent_beneath(below, source.Relative, from_place) ||
      !open_parent_beneath(below, target.Relative, to_place))
    fail(open_error_message(errno));
  sweep_temporaries(to_place.Dir.get());
  if (::renameat(from_place.Dir.get(), from_place.Name.c_str(), to_place.Dir.get(),
                 to_place.Name.c_str()) != 0)
    fail(host_error_message(errno));
  folder_changed(from_place.Dir.get());
  folder_changed(to_place.Dir.get());
}

int open_memory_file(std::vector<uint8_t> bytes) {
  const int number = free_file();
  auto f = std::make_unique<OpenFile>();
  f->Writable = false;
  f->Length = static_cast<int64_t>(bytes.size());
  f->BufLen = bytes.size();
  // The buffer holds every byte below Length; the one taken for the file goes back.
  std::vector<uint8_t> taken = std::exchange(f->Buf, std::move(bytes));
  if (spare_buffers.Kept.size() < SPARE_BUFFERS_KEPT)
    spare_buffers.Kept.push_back(std::move(taken));
  install(number, std::move(f));
  return number;
}

int open_existing(std::string_view path) {
  if (!file_exists(path))
    fail("File not found");
  const int number = free_file();
  open_binary(number, path);
  return number;
}

uint64_t host_files_opened() {
  return host_opens;
}

bool file_exists(std::string_view path) {
  PathInfo info = inspect(path);
  return info.Error.empty() && info.Exists && !info.IsDirectory;
}

namespace {

// A listed entry's time as nanoseconds since 1970; none for one that vanished since its listing.
std::optional<int64_t> modified_ns(fs::file_time_type time) {
  if (time == fs::file_time_type::min())
    return std::nullopt;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

} // namespace

std::vector<FileEntry> list_files(std::string_view dos_dir) {
  std::vector<FileEntry> files;
  for (const DirEntry &e : list_directory(dos_dir.empty() ? "." : dos_dir)) {
    if (!e.IsDirectory)
      files.push_back({e.Name, e.Host.filename().string(), e.Size, modified_ns(e.Modified)});
  }
  return files;
}

} // namespace dos
