// The window host: the screen in an SDL2 window, the keyboard from SDL key and text events, the
// wall clock, and the speaker through SDL audio.
//
// The picture is the current mode's frame shown with a 4:3 aspect (320x200 as 320x240, the text
// screen's 720x400 as 720x540), enlarged by the largest whole multiple that fits the window,
// nearest neighbour, centred on black. The programs poll the keyboard in busy loops, so a poll
// that finds no key while the screen stands still waits briefly on window events instead of
// returning at once, and a frame is presented only when the screen changed (the display's
// generation moved, or the text cursor), at most 60 times a second.
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/png_writer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <span>
#include <vector>

namespace dos {

namespace {

namespace fs = std::filesystem;

constexpr Uint32 IDLE_WAIT_MS = 16;          // how long an idle poll waits for an event
constexpr Uint64 BUSY_EVENT_INTERVAL_MS = 4; // how often a busy program's polls look at events
constexpr Uint64 FRAME_INTERVAL_MS = 16;     // at most about 60 presents a second
constexpr int BEEP_HZ = 800;
constexpr int BEEP_RATE = 22050;
constexpr double BEEP_SECONDS = 0.25;
constexpr double ERROR_SHOW_SECONDS = 5.0; // how long an error, or text left at the end, stays

// Unicode characters of text input that code page 437 holds above 127, with their codes.
struct Cp437Char {
  char32_t unicode;
  uint8_t code;
};
constexpr Cp437Char CP437_HIGH[] = {
    {0xC7, 128}, {0xFC, 129}, {0xE9, 130}, {0xE2, 131}, {0xE4, 132}, {0xE0, 133}, {0xE5, 134},
    {0xE7, 135}, {0xEA, 136}, {0xEB, 137}, {0xE8, 138}, {0xEF, 139}, {0xEE, 140}, {0xEC, 141},
    {0xC4, 142}, {0xC5, 143}, {0xC9, 144}, {0xE6, 145}, {0xC6, 146}, {0xF4, 147}, {0xF6, 148},
    {0xF2, 149}, {0xFB, 150}, {0xF9, 151}, {0xFF, 152}, {0xD6, 153}, {0xDC, 154}, {0xA2, 155},
    {0xA3, 156}, {0xA5, 157}, {0xE1, 160}, {0xED, 161}, {0xF3, 162}, {0xFA, 163}, {0xF1, 164},
    {0xD1, 165}, {0xAA, 166}, {0xBA, 167}, {0xBF, 168}, {0xAC, 170}, {0xBD, 171}, {0xBC, 172},
    {0xA1, 173}, {0xAB, 174}, {0xBB, 175}, {0xDF, 225}, {0xB5, 230}, {0xB1, 241}, {0xF7, 246},
    {0xB0, 248}, {0xB7, 250}, {0xB2, 253},
};

// Decodes UTF-8 text input into code page 437 bytes; characters it cannot show are dropped.
std::vector<uint8_t> text_to_cp437(const char *text) {
  std::vector<uint8_t> out;
  const auto *p = reinterpret_cast<const unsigned char *>(text);
  while (*p != 0) {
    char32_t c = *p;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra > 0)
      c &= 0x3F >> extra;
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
      c = (c << 6) | (*p & 0x3F);
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<uint8_t>(c));
    } else {
      for (const Cp437Char &m : CP437_HIGH)
        if (m.unicode == c)
          out.push_back(m.code);
    }
  }
  return out;
}

// The extended key (scan code) of an SDL key, or 0 when it is none.
uint8_t extended_scan(SDL_Keycode sym, Uint16 mod) {
  switch (sym) {
  case SDLK_UP:
    return 72;
  case SDLK_DOWN:
    return 80;
  case SDLK_LEFT:
    return 75;
  case SDLK_RIGHT:
    return 77;
  case SDLK_HOME:
    return 71;
  case SDLK_END:
    return 79;
  case SDLK_PAGEUP:
    return 73;
  case SDLK_PAGEDOWN:
    return 81;
  case SDLK_INSERT:
    return 82;
  case SDLK_DELETE:
    return 83;
  case SDLK_F11:
    return 133;
  default:
    break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return static_cast<uint8_t>(59 + (sym - SDLK_F1));
  if ((mod & KMOD_NUM) == 0) { // the keypad's second labels
    switch (sym) {
    case SDLK_KP_8:
      return 72;
    case SDLK_KP_2:
      return 80;
    case SDLK_KP_4:
      return 75;
    case SDLK_KP_6:
      return 77;
    case SDLK_KP_7:
      return 71;
    case SDLK_KP_1:
      return 79;
    case SDLK_KP_9:
      return 73;
    case SDLK_KP_3:
      return 81;
    case SDLK_KP_0:
      return 82;
    case SDLK_KP_PERIOD:
      return 83;
    default:
      break;
    }
  }
  return 0;
}

class WindowHost final : public Host {
public:
  WindowHost(SDL_Window *window, SDL_Renderer *renderer) : window_(window), renderer_(renderer) {
    std::error_code ec;
    start_folder_ = fs::current_path(ec);
  }

  ~WindowHost() override { close(); }

  void pump(bool idle) override {
    bool moved = screen_moved();
    if (!idle || moved || keys_waiting() > 0) {
      // The program is busy: look at the window's events now and then, not at every poll
      // (each look costs system calls).
      if (SDL_GetTicks64() - last_drain_ >= BUSY_EVENT_INTERVAL_MS)
        drain_events();
      present_if_due();
      return;
    }
    // Nothing to do: wait for an event (the wait takes in the events already queued).
    present_if_due();
    wait_for_event(IDLE_WAIT_MS);
  }

  void wait(double seconds) override {
    Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, seconds) * 1000.0);
    for (;;) {
      drain_events();
      screen_moved();
      present_if_due();
      Uint64 now = SDL_GetTicks64();
      if (keys_waiting() > 0 || now >= deadline)
        return;
      wait_for_event(static_cast<Uint32>(std::min<Uint64>(IDLE_WAIT_MS, deadline - now)));
    }
  }

  double seconds_since_midnight() override {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto whole = std::chrono::system_clock::from_time_t(t);
    double fraction = std::chrono::duration<double>(now - whole).count();
    return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + std::clamp(fraction, 0.0, 0.999);
  }

  std::string date_string() override { return format_now("%m-%d-%Y"); }
  std::string time_string() override { return format_now("%H:%M:%S"); }

  void beep() override {
    if (!audio_tried_)
      open_audio();
    if (audio_ == 0)
      return;
    int samples = static_cast<int>(BEEP_RATE * BEEP_SECONDS);
    // Beeps in quick succession follow each other, but no more than two wait their turn.
    if (SDL_GetQueuedAudioSize(audio_) > 2 * samples * sizeof(Sint16))
      return;
    // A square wave, as the speaker makes: high for the first half of each period.
    std::vector<Sint16> wave(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
      wave[static_cast<std::size_t>(i)] = (i * 2 * BEEP_HZ / BEEP_RATE) % 2 ? -6000 : 6000;
    SDL_QueueAudio(audio_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(Sint16)));
    SDL_PauseAudioDevice(audio_, 0);
  }

  void show_fatal_error(std::string_view message) override {
    last_screen_shown_ = true;
    set_mode(Mode::Text80);
    print_line(message);
    clear_key_buffer();
    force_present_ = true;
    wait(ERROR_SHOW_SECONDS);
  }

  void show_text_cursor(bool on) override { cursor_on_ = on; }

  // A program that ends with words on the text screen (pictor's refusals) would take them away
  // with the window before anyone could read them: they stay until a key, the window is closed,
  // or a few seconds have passed. A program that clears its screen at the end closes at once.
  void shutdown() override {
    if (window_ != nullptr && !last_screen_shown_ && text_left_on_screen()) {
      last_screen_shown_ = true;
      clear_key_buffer();
      force_present_ = true;
      try {
        wait(ERROR_SHOW_SECONDS);
      } catch (const ProgramEnd &) { // the window was closed meanwhile
      }
    }
    close();
  }

private:
  static std::string format_now(const char *format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
  }

  static bool text_left_on_screen() {
    if (current_mode() != Mode::Text80)
      return false;
    std::span<const uint8_t, 4000> cells = text_memory();
    for (std::size_t i = 0; i < cells.size(); i += 2)
      if (cells[i] != ' ' && cells[i] != 0)
        return true;
    return false;
  }

  void close() {
    if (audio_ != 0) {
      // Let a beep that is still sounding finish (a program may end right after it).
      Uint64 until = SDL_GetTicks64() + 400;
      while (SDL_GetQueuedAudioSize(audio_) > 0 && SDL_GetTicks64() < until)
        SDL_Delay(10);
      SDL_CloseAudioDevice(audio_);
      audio_ = 0;
    }
    if (texture_ != nullptr)
      SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
      SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
      SDL_DestroyWindow(window_);
      SDL_Quit();
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  // Opens the sound device; without one, the dummy driver, so that beeping never fails.
  void open_audio() {
    audio_tried_ = true;
    // On a machine with no sound at all, go straight to the dummy driver: the real drivers
    // would only fail, and the sound library would print its complaints on standard error.
    if (SDL_getenv("SDL_AUDIODRIVER") == nullptr && !sound_may_exist())
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    }
    SDL_AudioSpec want{};
    want.freq = BEEP_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
  }

  // A sound card device, or a sound server's socket the user's session points to.
  static bool sound_may_exist() {
    std::error_code ec;
    if (fs::exists("/dev/snd", ec) || SDL_getenv("PULSE_SERVER") != nullptr)
      return true;
    const char *runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && (fs::exists(fs::path(runtime) / "pulse" / "native", ec) ||
                                  fs::exists(fs::path(runtime) / "pipewire-0", ec));
  }

  void wait_for_event(Uint32 timeout_ms) {
    if (dirty_) { // wake up in time for the frame waiting to be shown
      Uint64 since = SDL_GetTicks64() - last_present_;
      Uint64 left = since >= FRAME_INTERVAL_MS ? 1 : FRAME_INTERVAL_MS - since;
      timeout_ms = static_cast<Uint32>(std::min<Uint64>(timeout_ms, left));
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<Uint32>(1, timeout_ms))) != 0) {
      handle(e);
      drain_events();
    }
    present_if_due();
  }

  void drain_events() {
    last_drain_ = SDL_GetTicks64();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
      handle(e);
  }

  void handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
      last_screen_shown_ = true; // the user is done with the window
      throw ProgramEnd{0, true};
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        last_screen_shown_ = true;
        throw ProgramEnd{0, true};
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        force_present_ = true;
      break;
    case SDL_TEXTINPUT:
      for (uint8_t c : text_to_cp437(e.text.text))
        push_key(Key{c, 0});
      break;
    case SDL_KEYDOWN:
      key_down(e.key.keysym);
      break;
    default:
      break;
    }
  }

  void key_down(const SDL_Keysym &k) {
    bool alt = (k.mod & KMOD_ALT) != 0;
    bool ctrl = (k.mod & KMOD_CTRL) != 0;
    if (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
      bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
      if (!full)
        SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      // Back in a window, ask for the size it had: without a window manager nothing else
      // brings it back, and the picture would stay laid out for the whole desktop.
      if (full)
        SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
      // The programs take no mouse input: no pointer in the middle of the full screen.
      SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
      force_present_ = true;
      return;
    }
    switch (k.sym) {
    case SDLK_F12:
      screenshot();
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      push_key(Key{13, 0});
      return;
    case SDLK_ESCAPE:
      push_key(Key{27, 0});
      return;
    case SDLK_BACKSPACE:
      push_key(Key{8, 0});
      return;
    case SDLK_TAB:
      push_key((k.mod & KMOD_SHIFT) != 0 ? Key{0, 15} : Key{9, 0});
      return;
    default:
      break;
    }
    if (uint8_t scan = extended_scan(k.sym, k.mod); scan != 0) {
      push_key(Key{0, scan});
      return;
    }
    // Ctrl with a letter gives its control character, as the BIOS does (no text event comes).
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z)
      push_key(Key{static_cast<uint8_t>(k.sym - SDLK_a + 1), 0});
  }

  // Saves the screen as SNAPnnnn.PNG in the folder the program started in.
  void screenshot() {
    for (int n = 1; n <= 9999; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "SNAP%04d.PNG", n);
      fs::path file = start_folder_ / name;
      std::error_code ec;
      if (fs::exists(file, ec))
        continue;
      write_png(file, render_indexed_frame());
      return;
    }
  }

  // True when the screen changed since the last look (the display marks every change it makes
  // in its generation); marks the frame for presenting.
  bool screen_moved() {
    uint64_t generation = display_generation();
    Cursor cursor = current_cursor();
    bool moved = generation != seen_generation_ || cursor != seen_cursor_;
    if (moved) {
      seen_generation_ = generation;
      seen_cursor_ = cursor;
      dirty_ = true;
    }
    return moved;
  }

  void present_if_due() {
    if (!dirty_ && !force_present_)
      return;
    Uint64 now = SDL_GetTicks64();
    if (!force_present_ && now - last_present_ < FRAME_INTERVAL_MS)
      return;
    dirty_ = false;
    force_present_ = false;
    last_present_ = now;
    Frame frame = render_frame();
    if (Cursor cursor = current_cursor(); cursor.on)
      draw_cursor(frame, cursor);
    present(frame);
  }

  struct Cursor {
    bool on = false;
    int row = 0;
    int column = 0;
    bool operator==(const Cursor &) const = default;
  };

  Cursor current_cursor() const {
    if (!cursor_on_)
      return {};
    return {true, cursor_row(), cursor_column()};
  }

  // The cursor as an underline: the cell's two lowest pixel rows inverted.
  static void draw_cursor(Frame &frame, const Cursor &cursor) {
    int columns = text_columns(), rows = text_rows();
    if (columns <= 0 || rows <= 0)
      return;
    int cell_w = frame.Width / columns, cell_h = frame.Height / rows;
    int column = std::clamp(cursor.column, 1, columns) - 1;
    int row = std::clamp(cursor.row, 1, rows) - 1;
    for (int y = (row + 1) * cell_w - 2; y < (row + 1) * cell_h; ++y) {
      uint8_t *p = &frame.Rgb[(static_cast<std::size_t>(y) * frame.Width + column * cell_w) * 3];
      for (int i = 0; i < cell_w * 3; ++i)
        p[i] = static_cast<uint8_t>(~p[i]);
    }
  }

  void present(const Frame &frame) {
    if (frame.Width <= 0 || frame.Height <= 0)
      return;
    if (texture_ == nullptr || frame.Width != texture_width_ || frame.Height != texture_height_) {
      if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                   frame.Width, frame.Height);
      if (texture_ == nullptr)
        return;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      texture_width_ = frame.Width;
      texture_height_ = frame.Height;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.Rgb.data(), frame.Width * 3);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    // The 4:3 picture, enlarged by whole multiples while it fits (shrunk to fit otherwise).
    double pic_w = frame.Width, pic_h = frame.Width * 3.0 / 4.0;
    double scale = std::min(out_w / pic_w, out_h / pic_w);
    if (scale >= 1.0)
      scale = std::floor(scale);
    SDL_Rect dest;
    dest.w = static_cast<int>(pic_w * scale);
    dest.h = static_cast<int>(pic_h * scale);
    dest.x = (out_w - dest.w) / 2;
    dest.y = (out_h - dest.h) / 2;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
  }

  SDL_Window *window_ = nullptr;
  SDL_Renderer *renderer_ = nullptr;
  SDL_Texture *texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  bool audio_tried_ = false;
  fs::path start_folder_;
  int windowed_width_ = 960; // the window's size before it went full screen
  int windowed_height_ = 720;

  bool last_screen_shown_ = false; // the user has seen the end already (an error, a close)
  bool cursor_on_ = false;
  Cursor seen_cursor_;
  uint64_t seen_generation_ = ~uint64_t{0};
  bool dirty_ = true;
  bool force_present_ = true;
  Uint64 last_present_ = 0;
  Uint64 last_drain_ = 0;
};

} // namespace

std::unique_ptr<Host> make_window_host(std::string_view title) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return nullptr;
  // Without a display SDL falls back to drivers that show nothing; a window nobody can see or
  // type into would wait for keys for ever. They are used only when asked for by name.
  const char *driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver != nullptr &&
                   (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_Quit();
    return nullptr;
  }
  // 320x200 shown as 320x240 three times fits exactly; smaller desktops get half that.
  int width = 960, height = 720;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < 1000 || desktop.h < 780)) {
    width = 640;
    height = 480;
  }
  std::string name(title);
  SDL_Window *window =
      SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    SDL_Quit();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr)
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_StartTextInput();
  return std::make_unique<WindowHost>(window, renderer);
}

} // namespace dos
