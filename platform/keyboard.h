// The BIOS keyboard as the programs see it: a type-ahead buffer of keys, each an ASCII
// character or a 0 byte with a scan code, a poll that takes one key out, waits that leave the
// key in the buffer, and the line input of the interpreter's INPUT statement.
//
// The host fills the buffer: every poll and every wait first lets the host run (window events,
// or the next action of the key script), so a program that polls in a busy loop keeps the
// window alive and, headless, walks the script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

constexpr int KEY_BUFFER_SIZE = 16; // holds 15 keys, as the BIOS buffer does

// A key as the buffer holds it: Ascii != 0 for an ordinary key, else Scan is the extended code.
struct Key {
  uint8_t Ascii = 0;
  uint8_t Scan = 0;
};

// Key codes as LastKey holds them: the ASCII code, or 256 + scan code of an extended key.
constexpr int key_code(Key k) {
  return k.Ascii != 0 ? k.Ascii : 256 + k.Scan;
}
Key key_from_code(int code);

// Called by the hosts. Returns false (key dropped, as the BIOS beeps) when the buffer is full.
bool push_key(Key k);
void clear_key_buffer();
int keys_waiting(); // keys and mouse events (mouse.h) in the buffer

// The readers below take keys only: a mouse event they meet at the head of the buffer is
// dropped (poll_input in mouse.h is the reader that hands them on).

// Poll: "" when no key is there, one character, or "\0" followed by the scan code.
std::string inkey();
// Waits until a key is in the buffer and leaves it there.
void wait_for_key();
// Waits up to the given seconds; ends early when a key is pressed and leaves it in the buffer.
// Returns true when a key ended the wait.
bool wait_seconds_or_key(double seconds);

// Line input at the cursor with echo; Backspace erases the last character, Esc the whole line,
// Enter ends with a line break; other control keys and extended keys are ignored; at most 255
// characters. The plain form takes the whole line as typed.
std::string input_line(std::string_view prompt);
// The question-mark form: prompt, "? ", then the line; a reply holding a comma is refused with
// "Redo from start" on a line of its own and the prompt again. Blanks around the reply are
// dropped.
std::string input_question(std::string_view prompt);
// The question-mark form for a whole number: also refuses anything that is not a whole number
// in -32768..32767 (blanks around it allowed; an empty reply is 0).
int16_t input_integer(std::string_view prompt);

// Clock: seconds since midnight (real host: the wall clock; headless: the virtual clock).
double timer_seconds();
std::string date_string(); // MM-DD-YYYY
std::string time_string(); // HH:MM:SS
// Speaker: about 800 Hz for a quarter second; silent where there is no sound device.
void beep();

} // namespace dos
