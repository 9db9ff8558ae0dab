// The BIOS keyboard buffer and the services built on it.
//
// The buffer is a ring of KEY_BUFFER_SIZE slots of which one always stays free, so it holds 15
// keys of type-ahead, as the BIOS buffer does; a key arriving at a full buffer is dropped. Every
// poll first lets the host run (host().pump), which is how window events and key script actions
// reach the buffer. Line input echoes at the text cursor through the display's print.
//
// Mouse events share the ring with the keys, one slot each, so the order of clicks and keys is
// the user's. Readers that know only keys (inkey, the waits, line input) pass over the mouse
// events they meet at the head of the buffer; poll_input hands them to the readers that use them.
#include "platform/keyboard.h"
#include "platform/mouse.h"

#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/host_interface.h"
#include "platform/trace.h"

#include <array>
#include <charconv>
#include <vector>

namespace dos {

namespace {

// One slot of the buffer: a key, or a mouse event when IsMouse.
struct Input {
  Key K;
  bool IsMouse = false;
  MouseEvent Mouse;
};

struct KeyBuffer {
  std::array<Input, KEY_BUFFER_SIZE> Slots{};
  int Head = 0; // next key to take
  int Tail = 0; // next free slot
};
KeyBuffer Keys;

constexpr int MAX_LINE = 255; // the longest line the interpreter's INPUT takes

Input take_input() {
  Input in = Keys.Slots[Keys.Head];
  Keys.Head = (Keys.Head + 1) % KEY_BUFFER_SIZE;
  return in;
}

Key take_key() {
  return take_input().K;
}

bool push_input(const Input &in) {
  int next = (Keys.Tail + 1) % KEY_BUFFER_SIZE;
  if (next == Keys.Head)
    return false;
  Keys.Slots[Keys.Tail] = in;
  Keys.Tail = next;
  return true;
}

// Drops the mouse events at the head of the buffer, for the readers that take keys only.
void pass_over_mouse() {
  while (keys_waiting() > 0 && Keys.Slots[Keys.Head].IsMouse)
    take_input();
}

// Waits for one key and takes it (the blocking read of line input).
Key read_one_key() {
  wait_for_key();
  return take_key();
}

// Reads a line at the cursor with echo. Backspace erases the last character typed (on screen
// too), Esc erases the whole line, Enter ends the line and moves to the next row. Extended keys
// and other control characters are ignored.
std::string read_typed_line() {
  struct CursorShown { // shown while the line is read, however the reading ends
    CursorShown() { host().show_text_cursor(true); }
    ~CursorShown() { host().show_text_cursor(false); }
  } cursor;
  std::string line;
  std::vector<std::pair<int, int>> cells; // where each typed character was echoed
  auto erase_last = [&] {
    auto [row, column] = cells.back();
    cells.pop_back();
    line.pop_back();
    locate(row, column);
    print(" ");
    locate(row, column);
  };
  for (;;) {
    Key k = read_one_key();
    if (k.Ascii == 13) {
      print("", true);
      return line;
    }
    if (k.Ascii == 8) {
      if (!line.empty())
        erase_last();
    } else if (k.Ascii == 27) {
      while (!line.empty())
        erase_last();
    } else if (k.Ascii >= 32 && line.size() < MAX_LINE) {
      cells.emplace_back(cursor_row(), cursor_column());
      line.push_back(static_cast<char>(k.Ascii));
      print(std::string_view(&line.back(), 1));
    }
  }
}

} // namespace

Key key_from_code(int code) {
  if (code >= 256)
    return Key{0, static_cast<uint8_t>(code - 256)};
  return Key{static_cast<uint8_t>(code), 0};
}

bool push_key(Key k) {
  return push_input(Input{k, false, {}});
}

bool push_mouse(const MouseEvent &event) {
  return push_input(Input{{}, true, event});
}

void clear_key_buffer() {
  Keys.Head = Keys.Tail = 0;
}

int keys_waiting() {
  return (Keys.Tail - Keys.Head + KEY_BUFFER_SIZE) % KEY_BUFFER_SIZE;
}

namespace {

std::string key_text(Key k) {
  if (k.Ascii != 0)
    return std::string(1, static_cast<char>(k.Ascii));
  return std::string{'\0', static_cast<char>(k.Scan)};
}

} // namespace

std::string inkey() {
  host().pump(keys_waiting() == 0);
  pass_over_mouse();
  if (keys_waiting() == 0)
    return "";
  return key_text(take_key());
}

InputPoll poll_input() {
  host().pump(keys_waiting() == 0);
  if (keys_waiting() == 0)
    return {};
  Input in = take_input();
  if (in.IsMouse)
    return InputPoll{"", in.Mouse};
  return InputPoll{key_text(in.K), std::nullopt};
}

void wait_for_key() {
  host().pump(keys_waiting() == 0);
  pass_over_mouse();
  while (keys_waiting() == 0) {
    host().pump(true);
    pass_over_mouse();
  }
}

bool wait_seconds_or_key(double seconds) {
  host().wait(seconds);
  pass_over_mouse(); // a click ends the wait early, as it ends it for no key
  return keys_waiting() > 0;
}

std::string input_line(std::string_view prompt) {
  print(prompt);
  return read_typed_line();
}

std::string input_question(std::string_view prompt) {
  for (;;) {
    print(prompt);
    print("? ");
    std::string reply = read_typed_line();
    if (reply.find(',') == std::string::npos)
      return std::string(trim(reply));
    print_line("Redo from start");
  }
}

int16_t input_integer(std::string_view prompt) {
  for (;;) {
    std::string reply = input_question(prompt);
    std::string_view digits = reply;
    if (digits.empty())
      return 0;
    bool negative = digits.front() == '-';
    if (digits.front() == '+' || negative)
      digits.remove_prefix(1);
    long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    bool whole = !digits.empty() && digits.front() != '-' && digits.front() != '+' &&
                 ec == std::errc() && end == digits.data() + digits.size();
    if (whole) {
      if (negative)
        value = -value;
      if (value >= -32768 && value <= 32767)
        return static_cast<int16_t>(value);
    }
    print_line("Redo from start");
  }
}

double timer_seconds() {
  return host().seconds_since_midnight();
}
std::string date_string() {
  return host().date_string();
}
std::string time_string() {
  return host().time_string();
}

void beep() {
  trace("beep");
  host().beep();
}

} // namespace dos
