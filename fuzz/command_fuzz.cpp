// The command interpreter: each line of the input is a command line (dir, del, erase, cd, chdir,
// copy, drive changes, labels, anything else) with or without a redirection (">", ">>", NUL,
// PRN, a file, a folder, a link), run on the tree as it was made (it is made afresh after an
// input that may have changed it). Afterwards the outside folder
// is as it was, the current directory lies inside the drive and the drive's listing shows valid
// unique 8.3 names (checked; a violation aborts).
#include "fuzz_machine.h"
#include "path_tree.h"
#include "platform/command.h"
#include "platform/dos_names.h"

namespace {

// Whether a command line may change the tree: a deletion, a copy or a redirection.
bool changes_tree(std::string_view line) {
  const std::string upper = dos::ascii_upper(line);
  return upper.find("DEL") != std::string::npos || upper.find("ERASE") != std::string::npos ||
         upper.find("COPY") != std::string::npos || upper.find('>') != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static bool changed = true;
  if (changed)
    fuzz::make_tree();
  changed = false;
  static const std::string outside_before = fuzz::snapshot(fuzz::outside());
  fuzz::start();
  fuzz::clear_printer();
  for (std::string_view line : fuzz::pieces(fuzz::as_text(data, size), '\n', 4)) {
    changed = changed || changes_tree(line);
    dos::run_command(line);
    fuzz::check_current();
  }
  try {
    fuzz::check_listing(dos::list_directory("C:\\"));
    fuzz::check_listing(dos::list_directory("."));
  } catch (const dos::DosError &) {
    // The current directory was removed by a command line.
  }
  if (fuzz::snapshot(fuzz::outside()) != outside_before)
    fuzz::violated("a command changed the folder outside the drive");
  fuzz::finish(true);
  return 0;
}
