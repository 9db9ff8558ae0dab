// Files written whole, and a file that could not be written: the write that catches the DOS
// error and turns it into a failed outcome, and the screen a menu item shows for it before it
// goes back to the menu.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/outcome.h"
#include "platform/host.h"

namespace tessera {

// A file that could not be written: the DOS error and the file.
struct WriteFailure {
  std::string Error;
  std::string Path;
};

// Writes `bytes` as the whole new content of `path`: the old file stays until the new one is
// complete. Throws DosError when the file cannot be created or written.
void write_whole_file(std::string_view path, std::span<const uint8_t> bytes);

// "<file> was not written".
std::string not_written(const std::string &file);
// "<error>: <file> was not written", the line a failed write leaves in its outcome.
std::string failure_message(const WriteFailure &failure);

// Runs `write`, which writes `path`. The outcome records the file, or, when a DOS error stops
// the write, fails with the failure's message. Gives the failure (nullopt when all was written).
template <typename Write>
std::optional<WriteFailure> write_or_say_why(const std::string &path, Outcome &outcome,
                                             Write &&write) {
  try {
    write();
  } catch (const dos::DosError &e) {
    WriteFailure failure{e.what(), path};
    outcome.fail(failure_message(failure));
    return failure;
  }
  outcome.wrote(path);
  return std::nullopt;
}

// write_whole_file through write_or_say_why.
std::optional<WriteFailure> write_whole_file(const std::string &path,
                                             std::span<const uint8_t> bytes, Outcome &outcome);

// Two lines in the default colours, so that they can be read whatever palette a picture
// brought: `first` at `row`, column 2, `second` below it, then "Press any key " two rows further
// down and a key wait.
void show_file_message(int row, const std::string &first, const std::string &second);
// The write-failure screen at `row`: the error, then "<shown_file> was not written".
void show_write_failure(int row, const std::string &error, const std::string &shown_file);

} // namespace tessera
