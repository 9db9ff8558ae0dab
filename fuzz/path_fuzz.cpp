// Path resolution over a fixed tree: each line of the input is a DOS path (drive letters, "\"
// and "/", ".", "..", long and aliased names, wildcards, links) used as the programs use one:
// inspected, resolved, spelled in full, split, listed (as a folder or a pattern), tested for a
// file and entered with cd. Whatever resolves lies inside the drive and every listing shows
// valid unique 8.3 names (checked; a violation aborts).
#include "fuzz_machine.h"
#include "path_tree.h"
#include "platform/dos_names.h"
#include "platform/files.h"

namespace {

void use_path(std::string_view path, int how) {
  fuzz::check_path(path);
  try {
    switch (how % 6) {
    case 0:
      (void)dos::resolve(path);
      (void)dos::full_dos_path(path);
      break;
    case 1:
      fuzz::check_listing(dos::list_directory(path));
      break;
    case 2: {
      dos::PathParts parts = dos::split_dos_path(path);
      if (auto fields = dos::pattern_fields(parts.Name))
        fuzz::check_listing(dos::list_directory(parts.Dir.empty() ? "." : parts.Dir, *fields));
      break;
    }
    case 3:
      (void)dos::file_exists(path);
      break;
    case 4:
      dos::change_directory(path);
      fuzz::check_current();
      break;
    default:
      if (path.size() >= 2 && path[1] == ':')
        dos::change_drive(path[0]);
      fuzz::check_current();
      break;
    }
  } catch (const dos::DosError &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static const bool made = (fuzz::make_tree(), true);
  (void)made;
  fuzz::start();
  fuzz::clear_printer();
  int how = 0;
  for (std::string_view line : fuzz::pieces(fuzz::as_text(data, size), '\n', 6)) {
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
      how = line[0] - '0';
      line.remove_prefix(1);
    } else {
      ++how;
    }
    use_path(line, how);
  }
  fuzz::finish(true);
  return 0;
}
