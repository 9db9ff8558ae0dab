// The headless host: a key script plays the user and a virtual clock stands in for the wall
// clock, so a run is the same on every machine and never waits in real time. The script's
// grammar and the clock's rule are described at make_headless_host in host_interface.h.
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/dos_names.h"
#include "platform/host_interface.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/png_writer.h"
#include "platform/program_end.h"
#include "platform/trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace dos {

namespace {

namespace fs = std::filesystem;

constexpr int64_t US_PER_SECOND = 1'000'000;
constexpr int64_t US_PER_DAY = 86'400 * US_PER_SECOND;
constexpr int64_t POLL_STEP_US = 1000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t days_from_civil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  int64_t Year;
  int Month;
  int Day;
};

CivilDate civil_from_days(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

bool parse_int(std::string_view s, long &out) {
  if (s.empty())
    return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// "YYYY-MM-DD HH:MM:SS" as microseconds since 1970-01-01 00:00:00.
bool parse_clock(std::string_view s, int64_t &out) {
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return false;
  long y, mo, d, h, mi, se;
  if (!parse_int(s.substr(0, 4), y) || !parse_int(s.substr(5, 2), mo) ||
      !parse_int(s.substr(8, 2), d) || !parse_int(s.substr(11, 2), h) ||
      !parse_int(s.substr(14, 2), mi) || !parse_int(s.substr(17, 2), se))
    return false;
  if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59 || h < 0 || mi < 0 || se < 0)
    return false;
  int64_t days = days_from_civil(y, static_cast<int>(mo), static_cast<int>(d));
  if (civil_from_days(days).Day != d)
    return false; // 02-30 and the like
  out = (days * 86'400 + h * 3600 + mi * 60 + se) * US_PER_SECOND;
  return true;
}

const std::map<std::string_view, Key> &key_names() {
  static const std::map<std::string_view, Key> names = [] {
    std::map<std::string_view, Key> m = {
        {"enter", {13, 0}}, {"esc", {27, 0}},  {"tab", {9, 0}},   {"backspace", {8, 0}},
        {"space", {32, 0}}, {"up", {0, 72}},   {"down", {0, 80}}, {"left", {0, 75}},
        {"right", {0, 77}}, {"home", {0, 71}}, {"end", {0, 79}},  {"pgup", {0, 73}},
        {"pgdn", {0, 81}},  {"ins", {0, 82}},  {"del", {0, 83}},  {"f11", {0, 133}},
        {"f12", {0, 134}},
    };
    static const char *f[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
    for (int i = 0; i < 10; ++i)
      m[f[i]] = Key{0, static_cast<uint8_t>(59 + i)};
    static const char *ctrl[] = {
        "ctrl-a", "ctrl-b", "ctrl-c", "ctrl-d", "ctrl-e", "ctrl-f", "ctrl-g", "ctrl-h", "ctrl-i",
        "ctrl-j", "ctrl-k", "ctrl-l", "ctrl-m", "ctrl-n", "ctrl-o", "ctrl-p", "ctrl-q", "ctrl-r",
        "ctrl-s", "ctrl-t", "ctrl-u", "ctrl-v", "ctrl-w", "ctrl-x", "ctrl-y", "ctrl-z"};
    for (int i = 0; i < 26; ++i)
      m[ctrl[i]] = Key{static_cast<uint8_t>(i + 1), 0};
    return m;
  }();
  return names;
}

// In a Keys action, a character typed that the code page lacks: the keyboard refuses it with a
// beep and no key arrives.
constexpr Key REFUSED_CHARACTER{0, 0};

struct Action {
  enum Kind { Keys, Mouse, Wait, Snap, Dump, Clipboard } Kind = Keys;
  std::vector<Key> KeyList; // Keys: played one a poll
  MouseEvent Event;         // Mouse: played as a key is
  std::string Text;         // Clipboard: what it puts there
  int64_t WaitUs = 0;       // Wait: its length
  fs::path File;            // Snap, Dump
};

class HeadlessHost final : public Host {
public:
  // `answer_waits`: with no action left, a poll finds Enter instead of ending the run, so every
  // key wait is answered at once (the batch host of the command line).
  HeadlessHost(std::vector<Action> actions, int64_t start_us, bool answer_waits = false)
      : Actions(std::move(actions)), NowUs(start_us), AnswerWaits(answer_waits) {}

  void pump(bool) override {
    NowUs += POLL_STEP_US;
    play();
  }

  void wait(double seconds) override {
    int64_t end = NowUs + std::llround(std::max(0.0, seconds) * US_PER_SECOND);
    for (;;) {
      NowUs += POLL_STEP_US;
      play();
      if (keys_waiting() > 0 || NowUs >= end || !Waiting)
        return;
      // Nothing came: the script stands at a wait that has not run out. Jump to whichever end
      // comes first.
      NowUs = std::min(end, WaitUntil);
    }
  }

  double seconds_since_midnight() override {
    NowUs += POLL_STEP_US;
    return static_cast<double>(NowUs % US_PER_DAY) / US_PER_SECOND;
  }

  std::string date_string() override {
    CivilDate c = civil_from_days(NowUs / US_PER_DAY);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04lld", c.Month, c.Day,
                  static_cast<long long>(c.Year));
    return buf;
  }

  std::string time_string() override {
    int64_t s = (NowUs % US_PER_DAY) / US_PER_SECOND;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return buf;
  }

  void beep() override {} // heard nowhere; the trace records it

  std::string clipboard_text() override { return ClipboardText; }
  void set_clipboard_text(std::string_view text) override {
    ClipboardText = text;
    trace("clipboard " + ClipboardText);
  }
  void show_document(std::string_view file, bool unsaved) override {
    std::string line = "title";
    if (!file.empty())
      line += " " + std::string(file) + (unsaved ? " *" : "");
    trace(line);
  }

private:
  // Carries out actions while the buffer is empty, up to and including the next key.
  void play() {
    if (keys_waiting() > 0)
      return;
    while (Next < Actions.size()) {
      Action &a = Actions[Next];
      switch (a.Kind) {
      case Action::Snap:
        snap(a.File);
        ++Next;
        break;
      case Action::Dump:
        dump(a.File);
        ++Next;
        break;
      case Action::Clipboard:
        ClipboardText = a.Text;
        ++Next;
        break;
      case Action::Wait:
        if (!Waiting) {
          Waiting = true;
          WaitUntil = NowUs + a.WaitUs;
        }
        if (NowUs < WaitUntil)
          return;
        Waiting = false;
        ++Next;
        break;
      case Action::Mouse:
        ++Next;
        if (Event event = at_pointer(a.Event); event.Inside) {
          push_mouse(event.Event);
          return;
        }
        break; // outside the screen: the window gives no event there either
      case Action::Keys:
        if (KeyInAction < a.KeyList.size()) {
          const Key k = a.KeyList[KeyInAction++];
          const bool refused = k.Ascii == 0 && k.Scan == 0;
          if (refused)
            dos::beep();
          else
            push_key(k);
          if (KeyInAction == a.KeyList.size()) {
            KeyInAction = 0;
            ++Next;
          }
          if (!refused)
            return;
          break;
        }
        KeyInAction = 0; // "text" with nothing after it
        ++Next;
        break;
      }
    }
    if (AnswerWaits) {
      push_key(Key{13, 0});
      return;
    }
    throw ScriptEnded{};
  }

  struct Event {
    MouseEvent Event;
    bool Inside = false;
  };
  // The script's event at the screen shown now; a wheel without a place turns where the pointer
  // was left by the last click.
  Event at_pointer(MouseEvent e) {
    if (e.Action == MouseAction::Wheel && e.X < 0) {
      e.X = PointerX;
      e.Y = PointerY;
    }
    PointerX = e.X;
    PointerY = e.Y;
    // The text screen's pixels are its 9x16 character cells, as a snap shows them.
    const int width = is_text_mode() ? 9 * screen_width() : screen_width();
    const int height = is_text_mode() ? 16 * screen_height() : screen_height();
    return Event{e, e.X < width && e.Y < height};
  }

  static void snap(const fs::path &file) {
    if (!write_png(file, render_indexed_frame()))
      throw SetupError("cannot write the snap " + file.string());
  }

  static void dump(const fs::path &file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    auto write = [&](const uint8_t *p, std::size_t n) {
      out.write(reinterpret_cast<const char *>(p), static_cast<std::streamsize>(n));
    };
    if (is_text_mode()) {
      write(text_memory().data(), text_memory().size());
    } else {
      write(screen_memory(), screen_memory_size());
      write(dac().data(), dac().size());
    }
    out.close();
    if (!out)
      throw SetupError("cannot write the dump " + file.string());
  }

  std::vector<Action> Actions;
  std::size_t Next = 0;        // the action being played
  std::size_t KeyInAction = 0; // the next key of a Keys action
  bool Waiting = false;        // the Wait at next_ has started
  int64_t WaitUntil = 0;
  int64_t NowUs; // local time, microseconds since 1970-01-01 00:00:00
  bool AnswerWaits = false;
  std::string ClipboardText;
  int PointerX = 0; // where the last mouse action pointed
  int PointerY = 0;
};

// The largest place and wheel turn a mouse action takes (beyond any screen: such a place gives
// no event).
constexpr long MOST_PIXELS = 4096;
constexpr long MOST_NOTCHES = 1000;

// "click X Y", "double-click X Y", "wheel N" or "wheel N X Y"; a wheel without a place is
// marked by X -1.
std::optional<MouseEvent> parse_mouse(std::string_view word, std::string_view args) {
  std::vector<long> numbers;
  while (!args.empty()) {
    std::size_t sp = args.find_first_of(" \t");
    long n = 0;
    if (!parse_int(args.substr(0, sp), n))
      return std::nullopt;
    numbers.push_back(n);
    args = sp == std::string_view::npos ? "" : trim_left(args.substr(sp), " \t");
  }
  auto place_ok = [&](std::size_t from) {
    return numbers[from] >= 0 && numbers[from] < MOST_PIXELS && numbers[from + 1] >= 0 &&
           numbers[from + 1] < MOST_PIXELS;
  };
  MouseEvent e;
  if (word == "wheel") {
    if ((numbers.size() != 1 && numbers.size() != 3) || numbers[0] == 0 ||
        numbers[0] < -MOST_NOTCHES || numbers[0] > MOST_NOTCHES ||
        (numbers.size() == 3 && !place_ok(1)))
      return std::nullopt;
    e.Action = MouseAction::Wheel;
    e.Wheel = static_cast<int>(numbers[0]);
    e.X = numbers.size() == 3 ? static_cast<int>(numbers[1]) : -1;
    e.Y = numbers.size() == 3 ? static_cast<int>(numbers[2]) : -1;
    return e;
  }
  if (numbers.size() != 2 || !place_ok(0))
    return std::nullopt;
  e.Action = word == "click" ? MouseAction::Click : MouseAction::DoubleClick;
  e.X = static_cast<int>(numbers[0]);
  e.Y = static_cast<int>(numbers[1]);
  return e;
}

std::vector<Action> parse_script(std::string_view text, const fs::path &folder) {
  std::vector<Action> actions;
  int number = 0;
  while (!text.empty()) {
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);

    std::string_view rest = trim_left(line, " \t");
    if (rest.empty() || rest.front() == '#')
      continue;
    auto bad = [&]() -> SetupError {
      return SetupError("key script line " + std::to_string(number) +
                        " not understood: " + std::string(line));
    };
    std::size_t blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    std::string_view arg = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
    // The trimmed argument, for the actions that take a name or a number.
    std::string_view value = trim(arg, " \t");

    Action a;
    if (word == "text" || word == "line") {
      for (char32_t c : decode_utf8(arg)) {
        if (c == 0)
          throw bad();
        if (c == NOT_UTF8)
          throw SetupError("key script line " + std::to_string(number) +
                           " is not UTF-8 text: " + std::string(line));
        const std::optional<uint8_t> code = cp437_code(c);
        a.KeyList.push_back(code ? Key{*code, 0} : REFUSED_CHARACTER);
      }
      if (word == "line")
        a.KeyList.push_back(Key{13, 0});
    } else if (word == "clipboard") {
      a.Kind = Action::Clipboard;
      a.Text = std::string(arg);
    } else if (word == "key") {
      std::size_t sp = value.find(' ');
      const std::string name = ascii_lower(value.substr(0, sp));
      long count = 1;
      if (sp != std::string_view::npos) {
        std::string_view n = trim_left(value.substr(sp + 1));
        if (!parse_int(n, count) || count < 1 || count > 100000)
          throw bad();
      }
      Key key;
      if (auto it = key_names().find(name); it != key_names().end()) {
        key = it->second;
      } else if (name.size() == 1 && value[0] > ' ') {
        key = Key{static_cast<uint8_t>(value[0]), 0}; // a key named by its character
      } else {
        throw bad();
      }
      a.KeyList.assign(static_cast<std::size_t>(count), key);
    } else if (word == "click" || word == "double-click" || word == "wheel") {
      a.Kind = Action::Mouse;
      std::optional<MouseEvent> event = parse_mouse(word, value);
      if (!event)
        throw bad();
      a.Event = *event;
    } else if (word == "code") {
      long code = 0;
      if (!parse_int(value, code) || code < 1 || code > 511)
        throw bad();
      a.KeyList.push_back(key_from_code(static_cast<int>(code)));
    } else if (word == "wait") {
      std::string v(value);
      char *end = nullptr;
      double seconds = v.empty() ? -1 : std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !(seconds >= 0) || seconds > 1e6)
        throw bad();
      a.Kind = Action::Wait;
      a.WaitUs = std::llround(seconds * US_PER_SECOND);
    } else if (word == "snap" || word == "dump") {
      if (value.empty())
        throw bad();
      a.Kind = word == "snap" ? Action::Snap : Action::Dump;
      a.File = folder / fs::path(std::string(value));
    } else {
      throw bad();
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

// TESSERA_CLOCK as the clock's start, when it is set.
bool clock_from_environment(int64_t &start) {
  const char *clock = std::getenv("TESSERA_CLOCK");
  if (!clock || !*clock)
    return false;
  if (!parse_clock(clock, start))
    throw SetupError(std::string("TESSERA_CLOCK not understood (want YYYY-MM-DD HH:MM:SS): ") +
                     clock);
  return true;
}

// The host's local time now, as microseconds since 1970-01-01 00:00:00 local.
int64_t local_now_us() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  std::tm local{};
  ::localtime_r(&t.tv_sec, &local);
  return (int64_t{t.tv_sec} + local.tm_gmtoff) * US_PER_SECOND + t.tv_nsec / 1000;
}

} // namespace

std::unique_ptr<Host> make_headless_host(std::string_view script_text) {
  int64_t start = 0;
  parse_clock("2027-01-01 10:00:00", start);
  clock_from_environment(start);
  std::error_code ec;
  fs::path folder = fs::current_path(ec);
  return std::make_unique<HeadlessHost>(parse_script(script_text, folder), start);
}

std::unique_ptr<Host> make_batch_host() {
  int64_t start = 0;
  if (!clock_from_environment(start))
    start = local_now_us();
  return std::make_unique<HeadlessHost>(std::vector<Action>{}, start, true);
}

} // namespace dos
