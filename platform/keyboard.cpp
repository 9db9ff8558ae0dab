// The BIOS keyboard buffer and the services built on it.
//
// The buffer is a ring of KEY_BUFFER_SIZE slots of which one always stays free, so it holds 15
// keys of type-ahead, as the BIOS buffer does; a key arriving at a full buffer is dropped. Every
// poll first lets the host run (host().pump), which is how window events and key script actions
// reach the buffer. Line input echoes at the text cursor through the display's print.
#include "platform/keyboard.h"

#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/host_interface.h"
#include "platform/trace.h"

#include <array>
#include <charconv>
#include <vector>

namespace dos {

namespace {

struct KeyBuffer {
  std::array<Key, KEY_BUFFER_SIZE> Slots{};
  int Head = 0; // next key to take
  int Tail = 0; // next free slot
};
KeyBuffer Keys;

constexpr int MAX_LINE = 255; // the longest line the interpreter's INPUT takes

Key take_key() {
  Key k = Keys.Slots[Keys.Head];
  Keys.Head = (Keys.Head + 1) % KEY_BUFFER_SIZE;
  return k;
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
  int next = (Keys.Tail + 1) % KEY_BUFFER_SIZE;
  if (next == Keys.Head)
    return false;
  Keys.Slots[Keys.Tail] = k;
  Keys.Tail = next;
  return true;
}

void clear_key_buffer() {
  Keys.Head = Keys.Tail = 0;
}

int keys_waiting() {
  return (Keys.Tail - Keys.Head + KEY_BUFFER_SIZE) % KEY_BUFFER_SIZE;
}

std::string inkey() {
  host().pump(keys_waiting() == 0);
  if (keys_waiting() == 0)
    return "";
  Key k = take_key();
  if (k.Ascii != 0)
    return std::string(1, static_cast<char>(k.Ascii));
  return std::string{'\0', static_cast<char>(k.Scan)};
}

void wait_for_key() {
  host().pump(keys_waiting() == 0);
  while (keys_waiting() == 0)
    host().pump(true);
}

bool wait_seconds_or_key(double seconds) {
  host().wait(seconds);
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
