// The palette editor as the rest of tessera sees it: the editor run of menu choice 1 with the
// files that choice reads for it, the editor's program-wide state, and the palette picture and
// listing as functions of their inputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "common/shared_state.h"

namespace tessera {

constexpr int16_t MARK_NONE = 0;
constexpr int16_t MARK_SPREAD = 1;
constexpr int16_t MARK_EXCHANGE = 2;
constexpr int16_t MARK_COPY = 3;

// What the editor keeps from one run to the next: the hidden cursor, and a pending mark with the
// colour of its moment.
struct EditorState {
  bool CursorHidden = false;
  int16_t MarkMode = MARK_NONE;
  int16_t MarkedIndex = 0, MarkedRed = 0, MarkedGreen = 0, MarkedBlue = 0;
  void reset() { *this = EditorState{}; }
};
extern EditorState Editor;

struct UserShiftValues {
  int16_t Red = 0;
  int16_t Green = 0;
  int16_t Blue = 0;
};

// What menu choice 1 prepares for the editor and the editor uses: one description per palette
// index, and the shift of the U and u keys (D replaces it until the next menu choice 1).
struct ColourSettings {
  std::vector<std::string> ColourDescriptions; // 256
  UserShiftValues UserShift;
  void reset(); // 256 empty descriptions, a zero shift
};
extern ColourSettings Colours;

// Menu choice 1's files. Each gives what the editor says once on its description row when it
// starts, "" when there is nothing to say; none of them ends the program.
//
// The description file beside the palette file: read when it holds something, else made from a
// starter description file the user picks (Esc: none is made, and the descriptions of the previous
// run stay). A description file that cannot be read or made, or a folder of its name, leaves the
// descriptions empty.
std::string prepare_descriptions(const std::string &description_path);
// The lines of the description file into ColourDescriptions (missing lines become empty; a line
// is kept to 255 characters, and the file is read no further than 256 such lines).
std::string read_descriptions(const std::string &description_path);
// UserShift from HomeDir\rgb.usr: 2, 1, -1 when it is missing, 8 bytes or shorter, or not three
// numbers of 16 bits (then said).
std::string read_user_shift();

// One editor run on the palette file, with its description file beside it; `notices` are shown
// one after the other on the description row, each until a key, before the first command.
// Returns to the menu after the save question.
void run_palette_editor(const std::string &palette_path, const std::string &description_path,
                        const std::vector<std::string> &notices = {});

// The palette picture (K): the first 2529 bytes of the template, then `palette` (6-bit values) as
// PCX levels, written as a new file at output_path. Refused, naming the template, when it is
// missing or shorter; nothing is written then.
Outcome write_palette_chart(const Palette6 &palette, const std::string &template_path,
                            const std::string &output_path);

// The palette listing (F6), line by line without line ends: the title with the palette file and
// `stamp`, the header, the rule, 51 lines of five entries, and entry 255 alone (on the printer it
// is followed by a form feed instead of a line end).
std::vector<std::string> palette_listing(std::string_view palette_path, const Palette6 &palette,
                                         std::string_view stamp);
// The listing's date and time from the clock: "mm-dd-yyyy hh:mm:ss", the seconds rounded.
std::string listing_stamp();

} // namespace tessera
