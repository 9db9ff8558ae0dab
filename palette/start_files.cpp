// The files that menu choice 1 reads for the palette editor: the colour descriptions beside the
// palette file and the user shift in HomeDir\rgb.usr. None of them ends the program: what can be
// read is read, the rest keeps its default, and what went wrong is said once on the editor's
// description row.
//
// Both are read only as far as they are used: the description file up to its 256th line, each
// line kept to MAX_DESCRIPTION_CHARS characters and no more bytes read than 256 such lines take;
// the shift file in its first SHIFT_READ_BYTES bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/picker.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/command.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/host.h"

namespace tessera {

namespace {

constexpr std::size_t DESCRIPTION_LINES = 256;
// A line break takes at most two bytes, so 256 lines of the longest kept length fit in this.
constexpr std::size_t DESCRIPTION_READ_BYTES = DESCRIPTION_LINES * (MAX_DESCRIPTION_CHARS + 2);
constexpr int64_t SHIFT_FILE_MIN_BYTES = 9; // 8 bytes or fewer count as no file
constexpr std::size_t SHIFT_READ_BYTES = 4096;
constexpr UserShiftValues DEFAULT_SHIFT{2, 1, -1};

// The first `limit` bytes of the file at `path` (all of it when shorter), and its length.
std::string read_head(const std::string &path, std::size_t limit, int64_t &length) {
  const int file = dos::free_file();
  dos::open_input(file, path);
  length = dos::file_length(file);
  std::string head(static_cast<std::size_t>(std::min<int64_t>(length, int64_t(limit))), '\0');
  dos::get_bytes(file, reinterpret_cast<uint8_t *>(head.data()), head.size());
  dos::close_file(file);
  return head;
}

void clear_descriptions() {
  Colours.ColourDescriptions.assign(DESCRIPTION_LINES, std::string());
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

// The next number of a list separated by commas or line ends, from `at`: blanks and line ends
// before it are skipped, the text up to the next comma, line end or blank is the number (0 when
// it holds none), and the blanks and the one separator after it are passed over. Nothing when
// the text ends before a number.
std::optional<double> next_number(std::string_view text, std::size_t &at) {
  while (at < text.size() && (blank(text[at]) || text[at] == '\r' || text[at] == '\n'))
    ++at;
  if (at == text.size())
    return std::nullopt;
  std::string token;
  while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n' &&
         !blank(text[at]))
    token.push_back(text[at++]);
  while (at < text.size() && blank(text[at]))
    ++at;
  if (at < text.size() && (text[at] == ',' || text[at] == '\n')) {
    ++at;
  } else if (at < text.size() && text[at] == '\r') {
    ++at;
    if (at < text.size() && text[at] == '\n')
      ++at;
  }
  return token.empty() ? 0.0 : std::strtod(token.c_str(), nullptr);
}

} // namespace

DescriptionText description_lines(std::string_view text) {
  DescriptionText read;
  read.Lines.resize(DESCRIPTION_LINES);
  std::size_t at = 0;
  std::size_t ended = 0; // lines that ended by a line end
  for (std::string &line : read.Lines) {
    if (at == text.size())
      break;
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '\n') {
        ++ended;
        break;
      }
      if (c == '\r') {
        if (at < text.size() && text[at] == '\n')
          ++at;
        ++ended;
        break;
      }
      if (line.size() < MAX_DESCRIPTION_CHARS)
        line.push_back(c);
      else
        read.Cut = true;
    }
  }
  read.AllEnded = ended == DESCRIPTION_LINES;
  return read;
}

std::optional<UserShiftValues> user_shift_from(std::string_view text) {
  std::size_t at = 0;
  int16_t values[3] = {};
  for (int16_t &value : values) {
    const std::optional<double> number = next_number(text, at);
    if (!number || !std::isfinite(*number))
      return std::nullopt;
    const long rounded = dos::round_half_even(*number);
    if (rounded < INT16_MIN || rounded > INT16_MAX)
      return std::nullopt;
    value = static_cast<int16_t>(rounded);
  }
  return UserShiftValues{values[0], values[1], values[2]};
}

std::string read_descriptions(const std::string &description_path) {
  const std::string name = file_name_of(description_path);
  int64_t length = 0;
  std::string head;
  try {
    head = read_head(description_path, DESCRIPTION_READ_BYTES, length);
  } catch (const dos::DosError &err) {
    dos::discard_open_files();
    clear_descriptions();
    return name + " not read: " + err.what();
  }
  DescriptionText read = description_lines(head);
  Colours.ColourDescriptions = std::move(read.Lines);
  // The bytes read hold 256 lines of the longest kept length: a file whose 256 lines go on past
  // them has a longer line.
  const bool read_in_part = length > static_cast<int64_t>(head.size()) && !read.AllEnded;
  if (read.Cut || read_in_part)
    return name + ": long lines cut to " + std::to_string(MAX_DESCRIPTION_CHARS);
  return "";
}

std::string prepare_descriptions(const std::string &description_path) {
  const std::string name = file_name_of(description_path);
  const dos::PathInfo info = dos::inspect(description_path);
  if (info.IsDirectory) {
    clear_descriptions();
    return name + " is a folder";
  }
  bool has_bytes = false;
  if (info.Exists) {
    try {
      const int file = dos::open_existing(description_path);
      has_bytes = dos::file_length(file) > 0;
      dos::close_file(file);
    } catch (const dos::DosError &err) {
      dos::discard_open_files();
      clear_descriptions();
      return name + " not read: " + err.what();
    }
  }
  if (!has_bytes) {
    // An empty description file is removed and made again from a starter the user picks; Esc
    // leaves none, and the descriptions of the previous run stay.
    if (info.Exists) {
      try {
        dos::kill_files(description_path);
      } catch (const dos::DosError &) {
        // A folder that may only be read keeps it; the copy below then says why.
      }
    }
    const std::optional<std::string> starter = pick_file("CDT");
    if (!starter)
      return "";
    dos::run_command("COPY " + *starter + " " + description_path + " > NUL");
    dos::close_all();
    const std::string error = dos::last_command_error();
    if (!error.empty()) {
      clear_descriptions();
      return name + " not made: " + error;
    }
  }
  dos::close_all();
  return read_descriptions(description_path);
}

std::string read_user_shift() {
  Colours.UserShift = DEFAULT_SHIFT;
  const std::string path = Shared.HomeDir + "\\rgb.usr";
  int64_t length = 0;
  std::string head;
  try {
    if (!dos::file_exists(path))
      return "";
    head = read_head(path, SHIFT_READ_BYTES, length);
  } catch (const dos::DosError &err) {
    dos::discard_open_files();
    return std::string("RGB.USR not read: ") + err.what();
  }
  if (length < SHIFT_FILE_MIN_BYTES)
    return "";
  const std::optional<UserShiftValues> shift = user_shift_from(head);
  if (!shift)
    return "RGB.USR not valid: shift 2, 1, -1 used";
  Colours.UserShift = *shift;
  return "";
}

} // namespace tessera
