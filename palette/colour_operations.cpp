// Colour operations of the palette editor. Every change of an entry goes through the same store:
// WorkPalette first, then the DAC entry, so every pixel of that colour on the screen changes at
// once. Components are 6-bit values held in 16-bit integers; a palette file can bring larger ones,
// and the rules below then apply exactly as written (wraps, guards and clamps as the keys say).
#include <algorithm>
#include <array>

#include "common/messages.h"
#include "common/picker.h"
#include "common/shared_state.h"
#include "palette/private/editor_internal.h"
#include "platform/display.h"
#include "platform/keyboard.h"

namespace tessera {

void store_colour(int index, int red, int green, int blue) {
  uint8_t *entry = &Shared.WorkPalette[static_cast<std::size_t>(3 * index)];
  entry[0] = static_cast<uint8_t>(red);
  entry[1] = static_cast<uint8_t>(green);
  entry[2] = static_cast<uint8_t>(blue);
  dos::dac_write_range(index, 1, entry);
}

namespace {

void store_current_colour(const EditorSession &e) {
  store_colour(e.CurrentIndex, e.CurrentRed, e.CurrentGreen, e.CurrentBlue);
}

// R r G g B b: a step of one; a rise above 63 wraps to 0 and a fall below 0 wraps to 63 (so r
// takes a value of 100 from a palette file down to 99, and R takes it to 0).
void step_component(EditorSession &e, int16_t &component, int delta) {
  component = static_cast<int16_t>(component + delta);
  if (delta > 0 && component > 63)
    component = 0;
  if (delta < 0 && component < 0)
    component = 63;
  store_current_colour(e);
}

// Y y: red and green together, only when both can move.
void yellow_step(EditorSession &e, int delta) {
  bool can_move = delta > 0 ? (e.CurrentRed < 63 && e.CurrentGreen < 63)
                            : (e.CurrentRed > 0 && e.CurrentGreen > 0);
  if (!can_move)
    return;
  e.CurrentRed = static_cast<int16_t>(e.CurrentRed + delta);
  e.CurrentGreen = static_cast<int16_t>(e.CurrentGreen + delta);
  store_current_colour(e);
}

// PgUp PgDn: each component on its own, stored also when none could move.
void lighten_or_darken(EditorSession &e, int delta) {
  for (int16_t *c : {&e.CurrentRed, &e.CurrentGreen, &e.CurrentBlue}) {
    if (delta > 0 && *c < 63)
      ++*c;
    if (delta < 0 && *c > 0)
      --*c;
  }
  store_current_colour(e);
}

int16_t clamp_component(int value) {
  return static_cast<int16_t>(std::clamp(value, 0, 63));
}

// U u: add or subtract UserShift and clamp. The sum is taken in int so that no shift can
// overflow the 16-bit component before the clamp.
void apply_user_shift(EditorSession &e, int sign) {
  const UserShiftValues &s = Colours.UserShift;
  e.CurrentRed = clamp_component(e.CurrentRed + sign * s.Red);
  e.CurrentGreen = clamp_component(e.CurrentGreen + sign * s.Green);
  e.CurrentBlue = clamp_component(e.CurrentBlue + sign * s.Blue);
  store_current_colour(e);
}

// start + floor(difference * k / n), rounded towards minus infinity; n is positive.
int ramp_component(int start, int end, int k, int n) {
  int num = (end - start) * k;
  int q = num / n;
  if (num % n != 0 && num < 0)
    --q;
  return start + q;
}

// S X C: the mark and the colour of this moment; a new mark replaces a pending one.
void mark_colour(const EditorSession &e, int16_t mode) {
  Editor.MarkMode = mode;
  Editor.MarkedIndex = e.CurrentIndex;
  Editor.MarkedRed = e.CurrentRed;
  Editor.MarkedGreen = e.CurrentGreen;
  Editor.MarkedBlue = e.CurrentBlue;
}

// The entries strictly between the marked and the current one as a ramp from the lower index's
// colour to the higher one's.
void spread_colours(const EditorSession &e) {
  const EditorState &m = Editor;
  std::array<int, 4> start{m.MarkedIndex, m.MarkedRed, m.MarkedGreen, m.MarkedBlue};
  std::array<int, 4> end{e.CurrentIndex, e.CurrentRed, e.CurrentGreen, e.CurrentBlue};
  if (start[0] > end[0])
    std::swap(start, end);
  int n = end[0] - start[0];
  for (int i = start[0] + 1; i < end[0]; ++i) {
    int k = i - start[0];
    store_colour(i, ramp_component(start[1], end[1], k, n), ramp_component(start[2], end[2], k, n),
                 ramp_component(start[3], end[3], k, n));
  }
  Editor.MarkMode = MARK_NONE;
}

void exchange_colours(const EditorSession &e) {
  const EditorState &m = Editor;
  store_colour(m.MarkedIndex, e.CurrentRed, e.CurrentGreen, e.CurrentBlue);
  store_colour(e.CurrentIndex, m.MarkedRed, m.MarkedGreen, m.MarkedBlue);
  Editor.MarkMode = MARK_NONE;
}

void copy_colour(const EditorSession &e) {
  const EditorState &m = Editor;
  store_colour(e.CurrentIndex, m.MarkedRed, m.MarkedGreen, m.MarkedBlue);
  Editor.MarkMode = MARK_NONE;
}

// Enter: the pending mark, with the current colour as its end; the current index and colour
// stay as they were.
void carry_out_mark(const EditorSession &e) {
  switch (Editor.MarkMode) {
  case MARK_SPREAD:
    spread_colours(e);
    break;
  case MARK_EXCHANGE:
    exchange_colours(e);
    break;
  case MARK_COPY:
    copy_colour(e);
    break;
  default:
    break;
  }
}

} // namespace

bool colour_command(EditorSession &session, int16_t key) {
  EditorSession &e = session;
  switch (key) {
  case 'R':
    step_component(e, e.CurrentRed, 1);
    break;
  case 'r':
    step_component(e, e.CurrentRed, -1);
    break;
  case 'G':
    step_component(e, e.CurrentGreen, 1);
    break;
  case 'g':
    step_component(e, e.CurrentGreen, -1);
    break;
  case 'B':
    step_component(e, e.CurrentBlue, 1);
    break;
  case 'b':
    step_component(e, e.CurrentBlue, -1);
    break;
  case 'Y':
    yellow_step(e, 1);
    break;
  case 'y':
    yellow_step(e, -1);
    break;
  case KEY_PGUP:
    lighten_or_darken(e, 1);
    break;
  case KEY_PGDN:
    lighten_or_darken(e, -1);
    break;
  case 'U':
    apply_user_shift(e, 1);
    break;
  case 'u':
    apply_user_shift(e, -1);
    break;
  case 'S':
  case 's':
    mark_colour(e, MARK_SPREAD);
    break;
  case 'X':
  case 'x':
    mark_colour(e, MARK_EXCHANGE);
    break;
  case 'C':
  case 'c':
    mark_colour(e, MARK_COPY);
    break;
  case KEY_ENTER:
    carry_out_mark(e);
    break;
  default:
    return false;
  }
  return true;
}

void define_user_shift() {
  UserShiftValues &shift = Colours.UserShift;
  dos::clear_screen();
  dos::locate(10, 3);
  shift.Red = dos::input_integer("Enter r value ");
  // A refused reply ("Redo from start" and the prompt again) has taken the next rows: the later
  // prompts go below it instead of over it.
  dos::locate(std::max(11, dos::cursor_row()), 3);
  shift.Green = dos::input_integer("Enter g value ");
  dos::locate(std::max(12, dos::cursor_row()), 3);
  shift.Blue = dos::input_integer("Enter b value ");
}

// The white and black of the blink go to the DAC only: the working palette keeps the real
// colour throughout, so a save while it blinks (the window's close dialog) saves that.
void blink_current_colour(EditorSession &session) {
  const EditorSession &e = session;
  const auto show_only = [&e](uint8_t level) {
    const uint8_t entry[3] = {level, level, level};
    dos::dac_write_range(e.CurrentIndex, 1, entry);
  };
  for (;;) {
    show_only(63);
    dos::wait_seconds_or_key(1);
    show_only(0);
    dos::wait_seconds_or_key(1);
    store_current_colour(e);
    dos::wait_seconds_or_key(1);
    if (!dos::inkey().empty())
      return; // the key that ends the blink is discarded
  }
}

} // namespace tessera
