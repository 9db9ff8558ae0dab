// The files that menu choice 1 reads for the palette editor: the colour descriptions beside the
// palette file and the user shift in HomeDir\rgb.usr. Neither a short description file nor a
// missing shift file ends the program: what is there is read, the rest keeps its default.
#include <cstdint>
#include <string>

#include "common/shared_state.h"
#include "palette/palette_editor.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/host.h"

namespace tessera {

namespace {

constexpr int DESCRIPTION_LINES = 256;
constexpr int64_t SHIFT_FILE_MIN_BYTES = 9; // 8 bytes or fewer count as no file

int16_t shift_value(int file) {
  long value = dos::round_half_even(dos::read_number(file));
  if (value < INT16_MIN || value > INT16_MAX)
    dos::fail("Overflow");
  return static_cast<int16_t>(value);
}

} // namespace

void read_descriptions(const std::string &description_path) {
  int file = dos::free_file();
  dos::open_input(file, description_path);
  for (int i = 0; i < DESCRIPTION_LINES; ++i)
    Colours.ColourDescriptions[static_cast<std::size_t>(i)] =
        dos::end_of_file(file) ? std::string() : dos::read_line(file);
  dos::close_file(file);
}

void read_user_shift() {
  UserShiftValues &shift = Colours.UserShift;
  shift = UserShiftValues{2, 1, -1};
  std::string path = Shared.HomeDir + "\\rgb.usr";
  if (!dos::file_exists(path))
    return;
  int file = dos::free_file();
  dos::open_input(file, path);
  if (dos::file_length(file) >= SHIFT_FILE_MIN_BYTES) {
    shift.Red = shift_value(file);
    shift.Green = shift_value(file);
    shift.Blue = shift_value(file);
  }
  dos::close_file(file);
}

} // namespace tessera
