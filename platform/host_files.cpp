// New host files written for the user: created with O_CREAT | O_EXCL | O_NOFOLLOW in a folder
// opened below its drive's folder, so neither a link in the path nor one that has the file's
// name can lead the file out of the drive.
#include "platform/private/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/png_writer.h"
#include "platform/private/beneath.h"
#include "platform/private/dos_internal.h"

namespace dos {

namespace {

// The folder that is to hold the host file `file`, and the file's name there.
bool open_new_file_place(const std::filesystem::path &file, Place &out) {
  HostPlace place = place_of_host_path(file);
  if (place.Drive != 0)
    return open_parent_beneath(drive_beneath(place.Drive), place.Relative, out);
  std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  out.Dir = HostFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  out.Name = file.filename().string();
  return out.Dir.valid() && !out.Name.empty();
}

} // namespace

NewFile write_new_png(const std::filesystem::path &file, const IndexedFrame &frame) {
  Place place;
  if (!open_new_file_place(file, place))
    return NewFile::Failed;
  int folder = place.Dir.get();
  const char *name = place.Name.c_str();
  int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    return errno == EEXIST ? NewFile::NameTaken : NewFile::Failed;
  folder_changed(folder);
  std::FILE *out = ::fdopen(fd, "wb");
  if (out == nullptr) {
    int err = errno;
    ::close(fd);
    ::unlinkat(folder, name, 0);
    errno = err;
    return NewFile::Failed;
  }
  errno = 0;
  bool ok = write_png(out, frame);
  int err = errno;
  if (std::fclose(out) != 0) {
    ok = false;
    err = err != 0 ? err : errno;
  }
  if (!ok) {
    ::unlinkat(folder, name, 0);
    folder_changed(folder);
    errno = err; // why it failed, for the caller's message
  }
  return ok ? NewFile::Written : NewFile::Failed;
}

} // namespace dos
