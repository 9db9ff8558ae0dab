// Whole-file writes, the write-failure message and screen (see write_failure.h).
#include "common/write_failure.h"

#include "common/messages.h"
#include "platform/display.h"
#include "platform/files.h"

namespace tessera {

void write_whole_file(std::string_view path, std::span<const uint8_t> bytes) {
  const int file = dos::free_file();
  dos::open_binary_replace(file, path);
  dos::put_bytes(file, bytes.data(), bytes.size());
  dos::close_file(file);
}

std::optional<WriteFailure> write_whole_file(const std::string &path,
                                             std::span<const uint8_t> bytes, Outcome &outcome) {
  // The two-argument call picks the overload that throws, which write_or_say_why needs: it catches
  // only DosError, and records the path in the outcome only if nothing was thrown.
  return write_or_say_why(path, outcome, [&] { write_whole_file(path, bytes); });
}

// Shared by failure_message and show_write_failure, so the outcome and the screen word the failure
// alike.
std::string not_written(const std::string &file) {
  return file + " was not written";
}

std::string failure_message(const WriteFailure &failure) {
  return failure.Error + ": " + not_written(failure.Path);
}

void show_file_message(int row, const std::string &first, const std::string &second) {
  dos::restore_default_palette();
  dos::locate(row, 2);
  dos::print(first, true);
  dos::locate(row + 1, 2);
  dos::print(second, true);
  // With `row` 21 the two lines stand at rows 21 and 22, row 23 is skipped and the key prompt gets
  // row 24.
  press_any_key(row + 3);
}

void show_write_failure(int row, const std::string &error, const std::string &shown_file) {
  show_file_message(row, error, not_written(shown_file));
}

} // namespace tessera
