// The window host: the screen in an SDL2 window, the keyboard from SDL key and text events, the
// wall clock, and the speaker through SDL audio.
//
// Each frame, the current mode's picture is converted through the DAC at its own size (320x200,
// 640x480, or the text screen's 720x400) into a small streaming texture, and the renderer
// enlarges it into the window as the scaler says (scaler.h): for `sharp` into a texture of
// whole multiples first, nearest neighbour, then linearly into the 4:3 area. On a machine whose
// OpenGL draws in software (no graphics card, or a virtual display), SDL's own software renderer
// is used instead: it writes the window's pixels directly, which costs a fraction of what the
// software OpenGL does per frame, and the OpenGL libraries are never loaded (gl_probe.h).
//
// The programs poll the keyboard in busy loops, so a poll that finds no key while the screen
// stands still waits briefly on window events instead of returning at once, and a frame is
// presented only when the display marked a change (its generation moved) or the text cursor
// moved, at most 60 times a second.
//
// Ends from outside: a close request (the window's close button) ends the program as a normal
// end, after asking in a dialog when a close guard finds unsaved work; a window destroyed under
// the program, or a display connection lost, ends it the same way without asking; SIGINT and
// SIGTERM too, in every state, a dialog's included (end_signals.h).
//
// Built as a module of its own (tessera-window.so), which make_window_host loads only when a
// window is to open: a run without one never maps SDL and the libraries it needs. The module
// calls the platform in the program that loaded it, which exports it for that.
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/private/end_signals.h"
#include "platform/private/gl_probe.h"
#include "platform/private/host_files.h"
#include "platform/private/linear_scale.h"
#include "platform/private/scaler.h"
#include "platform/private/settings.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dos {

namespace {

namespace fs = std::filesystem;

// How long an idle poll waits for an event. A key or a frame to show ends the wait at once; what
// it holds back is only a program's own timing, which on the real machine went by the timer
// tick of 55 ms anyway (the menu's colour cycle).
constexpr Uint32 IDLE_WAIT_MS = 50;
// A poll that comes this long after the last one returned follows work of the program's own: it
// does not wait, so a program that looks for a key now and then while it works is not slowed.
constexpr Uint64 WORK_GAP_MS = 5;
constexpr Uint64 BUSY_EVENT_INTERVAL_MS = 4; // how often a busy program's polls look at events
constexpr Uint64 FRAME_INTERVAL_MS = 16;     // at most about 60 presents a second
constexpr int BEEP_HZ = 800;
constexpr int BEEP_RATE = 22050;
constexpr double BEEP_SECONDS = 0.25;
constexpr double ERROR_SHOW_SECONDS = 5.0; // how long an error, or text left at the end, stays
constexpr Uint64 TITLE_NOTE_MS = 4000;     // how long the title names a screenshot or scaler
constexpr Uint64 TITLE_FAILURE_MS = 8000;  // and a screenshot that could not be written
constexpr int MIN_WIDTH = 320;
constexpr int MIN_HEIGHT = 240;

// What became of the window and the display behind SDL's back. The X library reports errors
// through a process-wide handler with no context, hence plain globals.
struct DisplayWatch {
  bool WindowGone = false;  // destroyed by someone else (xdotool windowclose, a session end)
  bool DisplayLost = false; // the connection to the X server broke
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Window Window = 0;
  XErrorHandler Previous = nullptr;
#endif
};
DisplayWatch Watch;

#if defined(SDL_VIDEO_DRIVER_X11)
// Errors about our own window mean it was destroyed under us; once it is, every later error of
// the teardown is expected. Other errors go on to the handler that was there before.
int on_x_error(Display *display, XErrorEvent *error) {
  bool about_window = error->resourceid == Watch.Window &&
                      (error->error_code == BadWindow || error->error_code == BadDrawable ||
                       error->error_code == BadMatch);
  if (about_window)
    Watch.WindowGone = true;
  if (Watch.WindowGone || Watch.DisplayLost)
    return 0;
  return Watch.Previous != nullptr ? Watch.Previous(display, error) : 0;
}

// The X library would print and exit; the program ends at its next poll instead, as a normal
// end with its clean-ups (the library makes every later call on the dead connection a no-op).
int on_x_io_error(Display *) {
  Watch.DisplayLost = true;
  return 0;
}

void on_x_io_error_exit(Display *, void *) {
  Watch.DisplayLost = true;
}

bool window_manager_running(Display *display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None)
    return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                         &type, &format, &items, &after, &data) == Success &&
      items > 0;
  if (data != nullptr)
    XFree(data);
  return found;
}
#endif

// Puts the handlers of X errors in place. Before SDL starts: SDL keeps the handler it finds and
// puts it back before it closes its display connections, whose last errors (about a window
// destroyed under the program) arrive only then.
void watch_x_errors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  XErrorHandler previous = XSetErrorHandler(on_x_error);
  Watch = DisplayWatch{{}, {}, {}, previous != on_x_error ? previous : Watch.Previous};
  XSetIOErrorHandler(on_x_io_error);
#endif
}

// Watches the X window (when the video driver is X11) and tells whether a window manager runs.
bool watch_display(SDL_Window *window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE)
    return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    Watch.Window = info.info.x11.window;
    XSetIOErrorExitHandler(info.info.x11.display, on_x_io_error_exit, nullptr);
    // The destroy notice comes as a window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return window_manager_running(info.info.x11.display);
  }
#endif
  return true;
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
  WindowHost(SDL_Window *window, SDL_Renderer *renderer, std::string title,
             const WindowSettings &settings, bool window_manager)
      : Window(window), Renderer(renderer), Title(std::move(title)), Start(settings),
        CurrentScaler(settings.ScalerKind), OwnFullscreen(!window_manager) {
    std::error_code ec;
    StartFolder = fs::current_path(ec);
    SDL_RendererInfo info;
    Software =
        SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    note_windowed_geometry();
    if (settings.Fullscreen)
      set_fullscreen(true);
  }

  ~WindowHost() override { close(); }

  void pump(bool idle) override {
    end_if_gone();
    bool moved = screen_moved();
    bool worked = SDL_GetTicks64() - LastReturn >= WORK_GAP_MS;
    Returned returned(LastReturn);
    if (!idle || moved || worked || keys_waiting() > 0) {
      // The program is busy: look at the window's events now and then, not at every poll
      // (each look costs system calls).
      if (SDL_GetTicks64() - LastDrain >= BUSY_EVENT_INTERVAL_MS)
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
      end_if_gone();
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
    if (!AudioTried)
      open_audio();
    if (Audio == 0)
      return;
    int samples = static_cast<int>(BEEP_RATE * BEEP_SECONDS);
    // Beeps in quick succession follow each other, but no more than two wait their turn.
    if (SDL_GetQueuedAudioSize(Audio) > 2 * samples * sizeof(Sint16))
      return;
    // A square wave, as the speaker makes: high for the first half of each period.
    std::vector<Sint16> wave(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
      wave[static_cast<std::size_t>(i)] = (i * 2 * BEEP_HZ / BEEP_RATE) % 2 ? -6000 : 6000;
    SDL_QueueAudio(Audio, wave.data(), static_cast<Uint32>(wave.size() * sizeof(Sint16)));
    SDL_PauseAudioDevice(Audio, 0);
  }

  void show_fatal_error(std::string_view message) override {
    LastScreenShown = true;
    if (gone())
      return;
    set_mode(Mode::Text80);
    print_line(message);
    clear_key_buffer();
    ForcePresent = true;
    wait(ERROR_SHOW_SECONDS);
  }

  void show_text_cursor(bool on) override { CursorOn = on; }

  void keep_settings() override {
    if (Start.File.empty())
      return;
    WindowSettings now = Start;
    now.ScalerKind = CurrentScaler;
    now.Fullscreen = Fullscreen;
    now.Width = Windowed.w;
    now.Height = Windowed.h;
    now.X = Outer.x;
    now.Y = Outer.y;
    std::string why = write_window_values(Start.File, window_values_to_keep(Start, now));
    if (!why.empty())
      std::fprintf(stderr, "the window's settings were not kept in %s: %s\n", Start.File.c_str(),
                   why.c_str());
  }

  // A program that ends with words on the text screen (pictor's refusals) would take them away
  // with the window before anyone could read them: they stay until a key, the window is closed,
  // or a few seconds have passed. A program that clears its screen at the end closes at once.
  void shutdown() override {
    if (Window != nullptr && !LastScreenShown && !gone() && text_left_on_screen()) {
      LastScreenShown = true;
      clear_key_buffer();
      ForcePresent = true;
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

  static bool gone() { return Watch.WindowGone || Watch.DisplayLost; }

  // Notes when a poll returned to the program, however it returns.
  struct Returned {
    explicit Returned(Uint64 &when) : At(when) {}
    ~Returned() { At = SDL_GetTicks64(); }
    Uint64 &At;
  };

  // The window went away under the program, or a signal asked it to end: the user is done.
  void end_if_gone() {
    if (gone() || end_signal_received())
      end_by_user();
  }

  [[noreturn]] void end_by_user() {
    LastScreenShown = true;
    throw ProgramEnd{0, true};
  }

  void close() {
    stop_watching_end_signals();
    if (Audio != 0) {
      // Let a beep that is still sounding finish (a program may end right after it).
      Uint64 until = SDL_GetTicks64() + 400;
      while (!gone() && SDL_GetQueuedAudioSize(Audio) > 0 && SDL_GetTicks64() < until)
        SDL_Delay(10);
      SDL_CloseAudioDevice(Audio);
      Audio = 0;
    }
    // Taken out first: nothing in the teardown can run it twice.
    SDL_Texture *textures[] = {Source, Enlarged, Final};
    SDL_Renderer *renderer = Renderer;
    SDL_Window *window = Window;
    Source = Enlarged = Final = nullptr;
    Renderer = nullptr;
    Window = nullptr;
    // With the display gone there is nothing to tidy: closing the connections would only
    // meet the broken one again (and the X library would end the process there). With the
    // window destroyed under the program, SDL would first hide it and wait for the notice that
    // it was unmapped, which never comes for a window that no longer exists: the process
    // leaving closes the connection and frees all of it anyway.
    if (gone())
      return;
    for (SDL_Texture *t : textures)
      if (t != nullptr)
        SDL_DestroyTexture(t);
    if (renderer != nullptr)
      SDL_DestroyRenderer(renderer);
    if (window != nullptr) {
      SDL_DestroyWindow(window);
      SDL_Quit();
    }
  }

  // Opens the sound device; without one, the dummy driver, so that beeping never fails.
  void open_audio() {
    AudioTried = true;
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
    Audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (Audio == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        Audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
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
    if (Dirty) { // wake up in time for the frame waiting to be shown
      Uint64 since = SDL_GetTicks64() - LastPresent;
      Uint64 left = since >= FRAME_INTERVAL_MS ? 1 : FRAME_INTERVAL_MS - since;
      timeout_ms = static_cast<Uint32>(std::min<Uint64>(timeout_ms, left));
    }
    if (TitleUntil != 0) { // and in time to put the title back
      Uint64 now = SDL_GetTicks64();
      Uint64 left = TitleUntil > now ? TitleUntil - now : 1;
      timeout_ms = static_cast<Uint32>(std::min<Uint64>(timeout_ms, left));
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<Uint32>(1, timeout_ms))) != 0) {
      handle(e);
      drain_events();
    }
    end_if_gone();
    restore_title_when_due();
    present_if_due();
  }

  void drain_events() {
    LastDrain = SDL_GetTicks64();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0)
      handle(e);
    end_if_gone();
  }

  void handle(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: // SIGINT or SIGTERM: no one may be there to answer a question
      end_by_user();
    case SDL_WINDOWEVENT:
      window_event(e.window);
      break;
    case SDL_SYSWMEVENT:
#if defined(SDL_VIDEO_DRIVER_X11)
      if (e.syswm.msg != nullptr && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent &x = e.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == Watch.Window)
          Watch.WindowGone = true;
      }
#endif
      break;
    case SDL_TEXTINPUT:
      type_text(e.text.text);
      break;
    case SDL_KEYDOWN:
      key_down(e.key.keysym);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
      mouse_event(e);
      break;
    default:
      break;
    }
  }

  void window_event(const SDL_WindowEvent &w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      close_requested();
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The size and place to keep are the window's own, not the full screen's.
      if (!Fullscreen && (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) == 0) {
        keep_minimum_size();
        note_windowed_geometry();
      }
      ForcePresent = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      ForcePresent = true;
      break;
    default:
      break;
    }
  }

  // The window's close button: ends the program, after asking when there is unsaved work.
  void close_requested() {
    auto ask = [this](std::string_view question) {
      const SDL_MessageBoxButtonData buttons[] = {
          {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Save"},
          {0, 1, "Discard"},
          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Go back"},
      };
      std::string text(question);
      text += "\n\nSave before closing?";
      std::string box_title = Title + ": close";
      SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                             Window,
                             box_title.c_str(),
                             text.c_str(),
                             3,
                             buttons,
                             nullptr};
      int pressed = -1;
      int shown = 0;
      {
        const DialogWatch watch;
        shown = SDL_ShowMessageBox(&box, &pressed);
      }
      // A signal while the dialog was open ended it: no one may be there to answer.
      end_if_gone();
      // A dialog that cannot be shown loses nothing: the program goes on.
      if (shown != 0)
        return CloseAnswer::GoBack;
      ForcePresent = true;
      return pressed == 0   ? CloseAnswer::Save
             : pressed == 1 ? CloseAnswer::Discard
                            : CloseAnswer::GoBack;
    };
    auto tell = [this](std::string_view message) {
      std::string text = "Nothing was saved: " + std::string(message);
      std::string box_title = Title + ": not saved";
      {
        const DialogWatch watch;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, box_title.c_str(), text.c_str(), Window);
      }
      end_if_gone();
      ForcePresent = true;
    };
    if (close_request_ends(ask, tell))
      end_by_user();
  }

  void key_down(const SDL_Keysym &k) {
    bool alt = (k.mod & KMOD_ALT) != 0;
    bool ctrl = (k.mod & KMOD_CTRL) != 0;
    bool shift = (k.mod & KMOD_SHIFT) != 0;
    if (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
      set_fullscreen(!Fullscreen);
      return;
    }
    switch (k.sym) {
    case SDLK_F12:
      if (shift)
        step_scaler();
      else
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
      push_key(shift ? Key{0, 15} : Key{9, 0});
      return;
    default:
      break;
    }
    if (uint8_t scan = extended_scan(k.sym, k.mod); scan != 0) {
      push_key(Key{0, scan});
      return;
    }
    // Ctrl with a letter gives its control character, as the BIOS does (no text event comes);
    // Ctrl+Shift+Z, the other common redo key, arrives as Ctrl+Y.
    if (ctrl && !alt && shift && k.sym == SDLK_z) {
      push_key(Key{'Y' - '@', 0});
      return;
    }
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z)
      push_key(Key{static_cast<uint8_t>(k.sym - SDLK_a + 1), 0});
  }

  // Typed text (UTF-8) as the keys of its code page 437 characters; one the code page lacks
  // is refused with a beep. Control characters come as keys of their own, not as text.
  static void type_text(const char *text) {
    for (char32_t c : decode_utf8(text)) {
      const std::optional<uint8_t> code = cp437_code(c);
      if (!code)
        dos::beep();
      else if (*code >= 32 && *code != 127)
        push_key(Key{*code, 0});
    }
  }

  std::string clipboard_text() override {
    char *text = SDL_GetClipboardText(); // "" when it holds no text, never null but on failure
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
  }

  void set_clipboard_text(std::string_view text) override {
    SDL_SetClipboardText(std::string(text).c_str());
  }

  void show_document(std::string_view file, bool unsaved) override {
    Document = std::string(file);
    if (!Document.empty() && unsaved)
      Document += " *";
    if (TitleUntil == 0) // a note shown now puts the title back when it is due
      SDL_SetWindowTitle(Window, full_title().c_str());
  }

  // The program's name, and the file being edited after it.
  std::string full_title() const {
    return Document.empty() ? Title : Title + " - " + Document;
  }

  // A left click (a double one by SDL's count of clicks) or a turn of the wheel, at the screen
  // pixel under the pointer; nothing on the black round the picture.
  void mouse_event(const SDL_Event &e) {
    MouseEvent event;
    int x = 0, y = 0;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      if (e.button.button != SDL_BUTTON_LEFT)
        return;
      event.Action = e.button.clicks >= 2 ? MouseAction::DoubleClick : MouseAction::Click;
      x = e.button.x;
      y = e.button.y;
    } else {
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0)
        return;
      event.Action = MouseAction::Wheel;
      event.Wheel = notches;
      SDL_GetMouseState(&x, &y);
    }
    std::optional<Point> at = screen_pixel_at(x, y);
    if (!at)
      return;
    event.X = at->X;
    event.Y = at->Y;
    push_mouse(event);
  }

  // The window's point (x, y) as a pixel of the picture shown: through the renderer's pixels
  // (more than the window's points on a high-density display) and the scaler's layout.
  std::optional<Point> screen_pixel_at(int x, int y) {
    int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(Window, &win_w, &win_h);
    SDL_GetRendererOutputSize(Renderer, &out_w, &out_h);
    if (win_w <= 0 || win_h <= 0 || ShownWidth <= 0 || ShownHeight <= 0)
      return std::nullopt;
    const int px = static_cast<int>(static_cast<long>(x) * out_w / win_w);
    const int py = static_cast<int>(static_cast<long>(y) * out_h / win_h);
    return source_pixel_at(layout_picture(CurrentScaler, ShownWidth, ShownHeight, out_w, out_h),
                           ShownWidth, ShownHeight, px, py);
  }

  // Notes the window's size and place while it is in a window. The place kept in the settings is
  // its outer corner, the frame's, as a new window is placed: a window opens where it closed.
  void note_windowed_geometry() {
    SDL_GetWindowSize(Window, &Windowed.w, &Windowed.h);
    SDL_GetWindowPosition(Window, &Windowed.x, &Windowed.y);
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(Window, &top, &left, nullptr, nullptr) != 0)
      top = left = 0;
    Outer = {Windowed.x - left, Windowed.y - top};
  }

  // A window manager keeps the user's resizing to the minimum; a resize asked for by another
  // program (or made with no window manager) may go below it: the window takes it back.
  void keep_minimum_size() {
    int w = 0, h = 0;
    SDL_GetWindowSize(Window, &w, &h);
    if (w < MIN_WIDTH || h < MIN_HEIGHT)
      SDL_SetWindowSize(Window, std::max(w, MIN_WIDTH), std::max(h, MIN_HEIGHT));
  }

  void set_fullscreen(bool on) {
    if (on == Fullscreen)
      return;
    if (OwnFullscreen) {
      // No window manager: nothing would place or size a full-screen window, so the window
      // itself is made the size of its display, without a border, and put back when left.
      if (on) {
        SDL_Rect bounds;
        int display = std::max(0, SDL_GetWindowDisplayIndex(Window));
        if (SDL_GetDisplayBounds(display, &bounds) != 0)
          return;
        SDL_SetWindowBordered(Window, SDL_FALSE);
        SDL_SetWindowPosition(Window, bounds.x, bounds.y);
        SDL_SetWindowSize(Window, bounds.w, bounds.h);
      } else {
        SDL_SetWindowSize(Window, Windowed.w, Windowed.h);
        SDL_SetWindowPosition(Window, Windowed.x, Windowed.y);
        SDL_SetWindowBordered(Window, SDL_TRUE);
      }
    } else {
      SDL_SetWindowFullscreen(Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      // Back in a window, ask for the size it had: the window manager may not bring it back.
      if (!on)
        SDL_SetWindowSize(Window, Windowed.w, Windowed.h);
    }
    Fullscreen = on;
    ForcePresent = true;
  }

  void step_scaler() {
    CurrentScaler = next_scaler(CurrentScaler);
    note_in_title("scaler " + std::string(scaler_name(CurrentScaler)), TITLE_NOTE_MS);
    ForcePresent = true;
  }

  // `on_screen`, when given, shows on the picture meanwhile too (a title is not seen in full
  // screen).
  void note_in_title(const std::string &note, Uint64 ms, const std::string &on_screen = {}) {
    std::string text = full_title() + " - " + note;
    SDL_SetWindowTitle(Window, text.c_str());
    TitleUntil = SDL_GetTicks64() + ms;
    ScreenNote = on_screen;
    ForcePresent = true;
  }

  void restore_title_when_due() {
    if (TitleUntil != 0 && SDL_GetTicks64() >= TitleUntil) {
      SDL_SetWindowTitle(Window, full_title().c_str());
      TitleUntil = 0;
      if (!ScreenNote.empty()) {
        ScreenNote.clear();
        ForcePresent = true;
      }
    }
  }

  // The screen note in the picture's bottom left corner: white 8x8 letters on black, as large as
  // the picture's rows allow (twice as large from 400 rows on). Only shown, never in a
  // screenshot, which takes the screen's own pixels.
  void draw_note(std::vector<Uint32> &pixels, int width, int height) const {
    if (ScreenNote.empty())
      return;
    const int scale = height >= 400 ? 2 : 1;
    const int cell = 8 * scale, margin = 2 * scale;
    const int fit = std::max(0, (width - 2 * margin) / cell);
    std::string text = ScreenNote.substr(0, static_cast<std::size_t>(fit));
    const int box_w = static_cast<int>(text.size()) * cell + 2 * margin, box_h = cell + 2 * margin;
    const int top = height - box_h;
    for (int y = std::max(0, top); y < height; ++y)
      for (int x = 0; x < std::min(width, box_w); ++x) {
        Uint32 colour = 0;
        const int gx = x - margin, gy = y - top - margin;
        if (gx >= 0 && gy >= 0 && gy < cell && gx < static_cast<int>(text.size()) * cell) {
          const uint8_t *glyph = glyph8x8(static_cast<uint8_t>(text[gx / cell]));
          if ((glyph[gy / scale] & (0x80 >> ((gx % cell) / scale))) != 0)
            colour = 0xFFFFFF;
        }
        pixels[static_cast<std::size_t>(y) * width + x] = colour;
      }
  }

  // Saves the screen's own pixels as SNAPnnnn.PNG (the first free number) in the screenshot
  // folder; the title names the file, or says why none was written.
  void screenshot() {
    fs::path folder = Start.Screenshots.empty() ? StartFolder : Start.Screenshots;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      note_in_title("screenshot not saved: no folder " + folder.string(), TITLE_FAILURE_MS,
                    "Screenshot not saved: no folder");
      return;
    }
    for (int n = 1; n <= 9999; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "SNAP%04d.PNG", n);
      fs::path file = folder / name;
      if (fs::exists(file, ec))
        continue;
      errno = 0;
      NewFile written = write_new_png(file, render_indexed_frame());
      if (written == NewFile::NameTaken)
        continue;
      if (written == NewFile::Written) {
        note_in_title("saved " + file.string(), TITLE_NOTE_MS, "Saved " + std::string(name));
      } else {
        int e = errno;
        const std::string why = std::strerror(e != 0 ? e : EIO);
        note_in_title("screenshot not saved: " + why + " (" + file.string() + ")", TITLE_FAILURE_MS,
                      "Screenshot not saved: " + why);
      }
      return;
    }
    note_in_title("screenshot not saved: SNAP0001 to SNAP9999 all exist in " + folder.string(),
                  TITLE_FAILURE_MS, "Screenshot not saved: SNAP0001-9999 exist");
  }

  // True when the screen changed since the last look (the display marks every change it makes
  // in its generation); marks the frame for presenting.
  bool screen_moved() {
    uint64_t generation = display_generation();
    Cursor cursor = current_cursor();
    bool moved = generation != SeenGeneration || cursor != SeenCursor;
    if (moved) {
      SeenGeneration = generation;
      SeenCursor = cursor;
      Dirty = true;
    }
    return moved;
  }

  struct Cursor {
    bool On = false;
    int Row = 0;
    int Column = 0;
    bool operator==(const Cursor &) const = default;
  };

  Cursor current_cursor() const {
    if (!CursorOn)
      return {};
    return {true, cursor_row(), cursor_column()};
  }

  // The screen as the DAC shows it at its own size, with the text cursor, in the texture's
  // 32-bit form.
  void build_picture(std::vector<Uint32> &pixels, int &width, int &height) const {
    Frame frame = render_frame();
    width = frame.Width;
    height = frame.Height;
    pixels.resize(static_cast<std::size_t>(width) * height);
    const uint8_t *rgb = frame.Rgb.data();
    for (Uint32 &p : pixels) {
      p = (Uint32{rgb[0]} << 16) | (Uint32{rgb[1]} << 8) | rgb[2];
      rgb += 3;
    }
    draw_note(pixels, width, height);
    Cursor cursor = current_cursor();
    int columns = text_columns(), rows = text_rows();
    if (!cursor.On || columns <= 0 || rows <= 0)
      return;
    // The cursor as an underline: the cell's two lowest pixel rows inverted.
    int cell_w = width / columns, cell_h = height / rows;
    int column = std::clamp(cursor.Column, 1, columns) - 1;
    int row = std::clamp(cursor.Row, 1, rows) - 1;
    for (int y = (row + 1) * cell_h - 2; y < (row + 1) * cell_h; ++y) {
      Uint32 *p = &pixels[static_cast<std::size_t>(y) * width + column * cell_w];
      for (int i = 0; i < cell_w; ++i)
        p[i] ^= 0xFFFFFF;
    }
  }

  void present_if_due() {
    if (!Dirty && !ForcePresent)
      return;
    Uint64 now = SDL_GetTicks64();
    if (!ForcePresent && now - LastPresent < FRAME_INTERVAL_MS)
      return;
    Dirty = false;
    int width = 0, height = 0;
    build_picture(Next, width, height);
    bool same = width == ShownWidth && height == ShownHeight && Next == Shown;
    if (same && !ForcePresent)
      return;
    ForcePresent = false;
    LastPresent = now;
    std::swap(Shown, Next);
    ShownWidth = width;
    ShownHeight = height;
    if (!same || Source == nullptr)
      upload();
    draw();
  }

  // The picture into the source texture, at its own size.
  void upload() {
    if (Source == nullptr || ShownWidth != SourceW || ShownHeight != SourceH) {
      if (Source != nullptr)
        SDL_DestroyTexture(Source);
      Source = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 ShownWidth, ShownHeight);
      SourceW = ShownWidth;
      SourceH = ShownHeight;
      if (Source == nullptr)
        return;
    }
    SDL_UpdateTexture(Source, nullptr, Shown.data(), ShownWidth * 4);
  }

  // The source texture enlarged into the window as the scaler lays it out.
  void draw() {
    if (Source == nullptr)
      return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(Renderer, &out_w, &out_h);
    PictureLayout layout = layout_picture(CurrentScaler, SourceW, SourceH, out_w, out_h);
    SDL_Texture *from = Software && layout.Linear ? scaled_by_processor(layout) : nullptr;
    if (from == nullptr)
      from = scaled_by_renderer(layout);
    // SDL's software renderer keeps the window's pixels from frame to frame: the black round
    // the picture needs drawing only when the layout moved.
    bool same_place = Software && layout == DrawnLayout && out_w == DrawnW && out_h == DrawnH;
    if (!same_place) {
      SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
      SDL_RenderClear(Renderer);
    }
    SDL_Rect dest{layout.Dest.X, layout.Dest.Y, layout.Dest.W, layout.Dest.H};
    SDL_RenderCopy(Renderer, from, nullptr, &dest);
    SDL_RenderPresent(Renderer);
    DrawnLayout = layout;
    DrawnW = out_w;
    DrawnH = out_h;
  }

  // The source texture, or the texture of whole multiples made from it, ready for the renderer
  // to stretch into the destination.
  SDL_Texture *scaled_by_renderer(const PictureLayout &layout) {
    bool enlarge_first = layout.Linear && (layout.PrescaleX > 1 || layout.PrescaleY > 1) &&
                         SDL_RenderTargetSupported(Renderer) == SDL_TRUE;
    if (enlarge_first && enlarged(layout) != nullptr) {
      SDL_SetTextureScaleMode(Source, SDL_ScaleModeNearest);
      SDL_SetRenderTarget(Renderer, Enlarged);
      SDL_RenderCopy(Renderer, Source, nullptr, nullptr);
      SDL_SetRenderTarget(Renderer, nullptr);
      return Enlarged;
    }
    SDL_SetTextureScaleMode(Source, layout.Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return Source;
  }

  // The software renderer's linear step, done here (linear_scale.h) into a texture of the
  // destination's size, copied as it is.
  SDL_Texture *scaled_by_processor(const PictureLayout &layout) {
    scale_linear(Shown, SourceW, SourceH, layout, Scaled);
    const int w = layout.Dest.W, h = layout.Dest.H;
    if (Final == nullptr || w != FinalW || h != FinalH) {
      if (Final != nullptr)
        SDL_DestroyTexture(Final);
      Final =
          SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
      FinalW = w;
      FinalH = h;
      if (Final == nullptr)
        return nullptr;
    }
    SDL_UpdateTexture(Final, nullptr, Scaled.data(), w * 4);
    SDL_SetTextureScaleMode(Final, SDL_ScaleModeNearest);
    return Final;
  }

  // The texture of whole multiples that the sharp scaler enlarges into first.
  SDL_Texture *enlarged(const PictureLayout &layout) {
    int w = SourceW * layout.PrescaleX, h = SourceH * layout.PrescaleY;
    if (Enlarged != nullptr && w == EnlargedW && h == EnlargedH)
      return Enlarged;
    if (Enlarged != nullptr)
      SDL_DestroyTexture(Enlarged);
    Enlarged = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
    EnlargedW = w;
    EnlargedH = h;
    if (Enlarged != nullptr)
      SDL_SetTextureScaleMode(Enlarged, SDL_ScaleModeLinear);
    return Enlarged;
  }

  SDL_Window *Window = nullptr;
  SDL_Renderer *Renderer = nullptr;
  bool Software = false; // SDL's own software renderer
  SDL_Texture *Source = nullptr;
  int SourceW = 0;
  int SourceH = 0;
  SDL_Texture *Enlarged = nullptr;
  int EnlargedW = 0;
  int EnlargedH = 0;
  SDL_Texture *Final = nullptr; // the software renderer's picture at the destination's size
  int FinalW = 0;
  int FinalH = 0;
  std::vector<Uint32> Scaled;
  PictureLayout DrawnLayout;
  int DrawnW = 0;
  int DrawnH = 0;
  SDL_AudioDeviceID Audio = 0;
  bool AudioTried = false;
  fs::path StartFolder;

  std::string Title;
  std::string Document;   // the file being edited, with its unsaved mark, or ""
  Uint64 TitleUntil = 0;  // when the title goes back to the program's name (0: it has)
  std::string ScreenNote; // shown on the picture until then
  WindowSettings Start;   // as the run began
  Scaler CurrentScaler;
  bool Fullscreen = false;
  bool OwnFullscreen = false;        // no window manager: full screen by sizing the window
  SDL_Rect Windowed{0, 0, 960, 720}; // the window's place and size when not full screen
  SDL_Point Outer{0, 0};             // the corner of its frame then

  bool LastScreenShown = false; // the user has seen the end already (an error, a close)
  bool CursorOn = false;
  Cursor SeenCursor;
  uint64_t SeenGeneration = ~uint64_t{0};
  bool Dirty = true;
  bool ForcePresent = true;
  Uint64 LastPresent = 0;
  Uint64 LastDrain = 0;
  Uint64 LastReturn = 0;     // when the last poll returned to the program
  std::vector<Uint32> Shown; // the picture on screen, and the one built to compare with it
  std::vector<Uint32> Next;
  int ShownWidth = 0;
  int ShownHeight = 0;
};

// The window's size and place from the settings, when they still fit a display.
SDL_Rect initial_geometry(const WindowSettings &settings) {
  SDL_Rect r{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
             960, 720};
  SDL_DisplayMode desktop;
  bool known = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    Rect fits = default_window_size(usable.w, usable.h);
    r.w = fits.W;
    r.h = fits.H;
  }
  if (settings.Width && settings.Height) {
    r.w = std::max(MIN_WIDTH, *settings.Width);
    r.h = std::max(MIN_HEIGHT, *settings.Height);
    if (known) {
      r.w = std::min(r.w, std::max(MIN_WIDTH, desktop.w));
      r.h = std::min(r.h, std::max(MIN_HEIGHT, desktop.h));
    }
  }
  if (settings.X && settings.Y) {
    // Kept only when the window's top left corner lies on a display (it may have been removed).
    SDL_Point corner{*settings.X, *settings.Y};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
        r.x = corner.x;
        r.y = corner.y;
        break;
      }
    }
  }
  return r;
}

// Wakes the main thread's wait for events when a signal came (called on the watcher's thread).
void wake_event_wait() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
    return;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// The program's icon (the desktop entry's, drawn by the data generator): WINDOW_ICON_SIZE and
// WINDOW_ICON_RGBA.
#include "window_icon.inc"

// Puts the icon on the window.
void set_window_icon(SDL_Window *window) {
  SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char *>(WINDOW_ICON_RGBA), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
      WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr)
    return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The renderer as the settings choose: `auto` the accelerated one only when a graphics card draws
// OpenGL (probe_opengl, asked before SDL starts), SDL's own software renderer otherwise (a
// software OpenGL stack maps some 70 MB and a dozen threads for a 320x200 picture); a name in
// SDL_RENDER_DRIVER is taken as it is.
RendererChoice resolve_renderer(RendererChoice choice) {
  if (choice != RendererChoice::Auto || SDL_getenv("SDL_RENDER_DRIVER") != nullptr)
    return choice;
  return probe_opengl() == GlKind::Hardware ? RendererChoice::Accelerated
                                            : RendererChoice::Software;
}

SDL_Renderer *make_renderer(SDL_Window *window, RendererChoice choice) {
  if (choice == RendererChoice::Software && SDL_getenv("SDL_RENDER_DRIVER") == nullptr) {
    // The software renderer then draws straight into the window, not through OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr)
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

constexpr std::size_t SETTINGS_BOX_COLUMNS = 76;

// Lines of the settings file that were not taken, in a box over the new window: standard error
// is out of sight when the program was started from a desktop launcher.
void show_settings_problems(SDL_Window *window, const std::string &title,
                            const std::vector<std::string> &problems) {
  if (problems.empty())
    return;
  // The box does not wrap its lines: each problem is broken at blanks, its further lines
  // indented.
  std::string text = "The settings file was not taken whole:";
  for (const std::string &problem : problems) {
    text += "\n";
    std::size_t column = 0;
    std::size_t at = 0;
    while (at < problem.size()) {
      std::size_t end = problem.find(' ', at);
      end = end == std::string::npos ? problem.size() : end;
      const std::string_view word(problem.data() + at, end - at);
      if (column > 0 && column + 1 + word.size() > SETTINGS_BOX_COLUMNS) {
        text += "\n   ";
        column = 3;
      } else if (column > 0) {
        text += ' ';
        ++column;
      }
      text += word;
      column += word.size();
      at = end + 1;
    }
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, (title + ": settings").c_str(), text.c_str(),
                           window);
}

std::unique_ptr<Host> open_window(std::string_view title, const WindowSettings &settings) {
  // The close button is a question to the program, not the end of SDL's event loop.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGINT and SIGTERM are watched by the host itself, so that they end a dialog too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The probe forks: before the signal watcher's thread and SDL's start.
  const RendererChoice renderer_choice = resolve_renderer(settings.Renderer);
  watch_end_signals(wake_event_wait);
  watch_x_errors();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    stop_watching_end_signals();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; a window nobody can see or
  // type into would wait for keys for ever. They are used only when asked for by name.
  const char *driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver != nullptr &&
                   (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    stop_watching_end_signals();
    SDL_Quit();
    return nullptr;
  }
  SDL_Rect geometry = initial_geometry(settings);
  std::string name(title);
  SDL_Window *window =
      SDL_CreateWindow(name.c_str(), geometry.x, geometry.y, geometry.w, geometry.h,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    stop_watching_end_signals();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, MIN_WIDTH, MIN_HEIGHT);
  set_window_icon(window);
  SDL_Renderer *renderer = make_renderer(window, renderer_choice);
  if (renderer == nullptr) {
    stop_watching_end_signals();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  bool window_manager = watch_display(window);
  SDL_StartTextInput();
  show_settings_problems(window, name, settings.Problems);
  return std::make_unique<WindowHost>(window, renderer, name, settings, window_manager);
}

} // namespace

} // namespace dos

// The module's entry, looked up by make_window_host: the window host, or nullptr when no display
// can be opened. The caller owns the host.
extern "C" dos::Host *tessera_open_window(const char *title, std::size_t title_size,
                                          const dos::WindowSettings *settings) {
  return dos::open_window(std::string_view(title, title_size), *settings).release();
}
