// The SDL2 window: shows the machine's display and turns the live pointer
// and keyboard into the machine's input events.
//
// Everything runs on the program's one thread, inside the backend calls: a
// mouse poll pumps the window's events and may wait up to 1 ms when nothing
// is new (and, once the input has been quiet a moment, until the next
// event, the frame due next, a blink or a look at the shared screen file),
// a wait for a key sleeps on the window's events, and console
// output only looks whether a frame is due. A frame is presented at most
// once per refresh interval, and only when something it shows has changed.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc98/compose.h"
#include "pc98/display_look.h"
#include "pc98/frame_damage.h"
#include "pc98/keycodes.h"
#include "pc98/machine_services.h"
#include "pc98/scaled_copy.h"
#include "pc98/status_line.h"
#include "pc98/window_geometry.h"
#include "pc98/window_module.h"
#include "pc98/window/screenshot.h"
#include "pc98/window/window_x11.h"
#include "pc98/window/x11_image.h"

namespace pc98 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(333);  // about 1.5 Hz
// The longest a wait for a key sleeps before looking at the shared planes
// again (0.2% of a core at a menu; at 1 s, a picture loaded by another
// program took up to a second to show).
constexpr int kIdleLookMs = 100;
// How long the input must have been quiet before a mouse poll may wait
// longer than 1 ms: a burst of input (a click's press and release, keys
// typed) is taken by quick polls, while after a move of the hand (the next
// one 16 ms on at 60 Hz) a poll waits for the next event or frame at once.
constexpr auto kQuietBeforeLongPolls = std::chrono::milliseconds(3);
// The least time from one title to the next: while the hand moves, the
// pointer's place in the title changes with every frame, and more than ten
// a second nobody reads.
constexpr auto kTitleInterval = std::chrono::milliseconds(100);
// What a window at the largest scale leaves of the desktop's height for its
// title bar and frame.
constexpr int kTitleBarRoom = 40;

KeyCode key_for_scancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<KeyCode>(kKey1 + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return key_for_char(static_cast<uint8_t>('A' + (s - SDL_SCANCODE_A)));
  switch (s) {
    case SDL_SCANCODE_ESCAPE: return kKeyEsc;
    case SDL_SCANCODE_0: return kKey0;
    case SDL_SCANCODE_MINUS: return kKeyMinus;
    case SDL_SCANCODE_EQUALS: return kKeyCaret;
    case SDL_SCANCODE_INTERNATIONAL3: return kKeyYen;
    case SDL_SCANCODE_BACKSPACE: return kKeyBs;
    case SDL_SCANCODE_TAB: return kKeyTab;
    case SDL_SCANCODE_LEFTBRACKET: return kKeyAt;
    case SDL_SCANCODE_RIGHTBRACKET: return kKeyLBracket;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return kKeyReturn;
    case SDL_SCANCODE_SEMICOLON: return kKeySemicolon;
    case SDL_SCANCODE_APOSTROPHE: return kKeyColon;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return kKeyRBracket;
    case SDL_SCANCODE_COMMA: return kKeyComma;
    case SDL_SCANCODE_PERIOD: return kKeyPeriod;
    case SDL_SCANCODE_SLASH: return kKeySlash;
    case SDL_SCANCODE_INTERNATIONAL1: return kKeyUnderscore;
    case SDL_SCANCODE_SPACE: return kKeySpace;
    case SDL_SCANCODE_INTERNATIONAL4: return kKeyXfer;
    case SDL_SCANCODE_PAGEDOWN: return kKeyRollUp;
    case SDL_SCANCODE_PAGEUP: return kKeyRollDown;
    case SDL_SCANCODE_INSERT: return kKeyIns;
    case SDL_SCANCODE_DELETE: return kKeyDel;
    case SDL_SCANCODE_UP: return kKeyUp;
    case SDL_SCANCODE_LEFT: return kKeyLeft;
    case SDL_SCANCODE_RIGHT: return kKeyRight;
    case SDL_SCANCODE_DOWN: return kKeyDown;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return kKeyShift;
    case SDL_SCANCODE_CAPSLOCK: return kKeyCaps;
    case SDL_SCANCODE_INTERNATIONAL2: return kKeyKana;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return kKeyGrph;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return kKeyCtrl;
    default: return kKeyNone;
  }
}

// The byte getch sees for a key that produces no text.
int control_byte(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    default: return -1;
  }
}

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < 1 || n > 16) {
    std::fprintf(stderr, "pc98: %s=%s is not a scale from 1 to 16; the window takes its own\n", name, v);
    return fallback;
  }
  return static_cast<int>(n);
}

bool env_is(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

class WindowBackend;
WindowBackend* g_open = nullptr;

class WindowBackend : public Backend {
 public:
  // `image`: the window's picture of our own, or null (SDL's surface then).
  WindowBackend(const MachineServices& io, SDL_Window* w, bool four_by_three, std::unique_ptr<X11Image> image)
      : io_(io), window_(w), four_by_three_(four_by_three), frame_(kFramePixels), seen_planes_(kPlanesBytes),
        last_planes_(kPlanesBytes), last_flips_(kPlanesBytes) {
    adopt_image(std::move(image));
    try_image_ = image_ != nullptr;
    frame_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), kScreenWidth, kScreenHeight, 32,
                                                        kScreenWidth * static_cast<int>(sizeof(Pixel)),
                                                        SDL_PIXELFORMAT_RGB888);
    SDL_DisplayMode mode;
    int rate = 60;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
    interval_ = std::chrono::nanoseconds(1'000'000'000 / rate);
    display_fd_ = window_display_fd(window_);
    watch_display(window_);
    stop_raw_pointer_events(window_);
    g_open = this;
  }

  ~WindowBackend() override { close(); }

  const char* name() const override { return "window"; }

  bool open_pointer() override {
    // The pointer starts where the system pointer is, if it is over the window.
    int wx = 0, wy = 0;
    if (SDL_GetMouseFocus() == window_) {
      SDL_GetMouseState(&wx, &wy);
      push_pointer(wx, wy);
    }
    dirty_ = true;
    service();
    return true;
  }

  void before_poll() override {
    if (display_fd_ < 0) {
      const int n = pump();
      service();
      if (n == 0 && !io_.mouse_input_queued()) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 1)) {
          handle(e);
          pump();
          service();
        }
      }
      return;
    }
    // With the display's connection at hand, one poll(2) both looks for new
    // input and waits up to 1 ms when there is none, so that a tool polling
    // the mouse in a loop costs next to nothing. Once the input has been
    // quiet a moment, the poll waits for the next event, the frame that is
    // due (for what the tool drew since the last one), a blink or a look at
    // the shared screen file instead.
    for (int quiet_wakes = 0;; ++quiet_wakes) {
      const bool looked = service();
      const bool nothing_queued = !io_.mouse_input_queued() && !need_pump_;
      int wait_ms = nothing_queued ? 1 : 0;
      if (nothing_queued && Clock::now() - last_input_ >= kQuietBeforeLongPolls) wait_ms = wake_timeout_ms(looked);
      pollfd p{display_fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, wait_ms);
      const Clock::time_point now = Clock::now();
      // No frame now: it waits for the program's next call, when the program
      // has taken new mouse input and drawn again what it draws on every poll
      // (its band), so that the cursor and what follows it show in one frame,
      // and a band drawn and taken off again between polls is in it. A frame
      // at a wake of the window's own would show the band's flips since the
      // last frame, none: the band would be gone for a frame.
      if (!(ready > 0 || need_pump_ || now - last_pump_ >= interval_)) return;
      const int n = pump();
      // A long wait woken by what the window system says of the window alone
      // (the title just set comes back so) has nothing for the program: it
      // goes on, and the program's loop does not run for it (a few times at
      // most, should the connection stay readable).
      if (ready > 0 && n == 0 && wait_ms > 1 && quiet_wakes < 8 && !dirty_ && !io_.mouse_input_queued()) continue;
      return;
    }
  }

  void take_arrived() override {
    pump();
    service();
  }

  void wait_input(InputNeed) override {
    for (;;) {
      pump();
      const bool looked = service();
      if (io_.key_byte_queued() || io_.step_key_queued()) return;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, wake_timeout_ms(looked))) handle(e);
    }
  }

  void console_output(const char*, size_t) override { service(); }

  void hold_final_screen() override {
    if (!window_ || display_lost()) return;
    // The keys and clicks made before the end do not close the window:
    // only a key pressed from now on does.
    holding_ = true;
    pump();
    io_.drop_input();
    io_.set_activity("ended: a key closes the window");
    io_.set_band(0, 0);
    dirty_ = true;  // the last frame, with the marks already off
    for (;;) {
      pump();
      const bool looked = service();
      if (closed_ || display_lost() || io_.end_signal() != 0 || io_.key_byte_queued()) break;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, wake_timeout_ms(looked))) handle(e);
    }
    holding_ = false;
    if (display_lost()) tell_display_lost();
  }

  void shutdown() override {
    if (std::getenv("PC98_DEBUG")) std::fprintf(stderr, "pc98: the window presented %llu frames\n",
                                                static_cast<unsigned long long>(info_.frames));
    close();
    // What the text screen showed stays readable in the terminal. The
    // terminal last heard the start-up, which hid its cursor: it shows again.
    io_.leave_text_on_terminal();
  }

  WindowFrameInfo info() const { return info_; }

  void move_pointer(int x, int y) {
    if (!window_) return;
    const PictureRect r = output_rect();
    int ow = 0, oh = 0, ww = 0, wh = 0;
    output_size(ow, oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    const double fx = ow > 0 ? static_cast<double>(ww) / ow : 1.0, fy = oh > 0 ? static_cast<double>(wh) / oh : 1.0;
    // The middle of the dot's pixels, in window coordinates.
    const double ox = r.x + (x + 0.5) * r.w / 640.0, oy = r.y + (y + 0.5) * r.h / 400.0;
    SDL_WarpMouseInWindow(window_, static_cast<int>(ox * fx), static_cast<int>(oy * fy));
    need_pump_ = true;
  }

 private:
  void close() {
    if (g_open == this) g_open = nullptr;
    if (display_lost()) {
      // Nothing more is said to a server that is gone: SDL would talk to it
      // (and free what Xlib has freed) on the way out.
      frame_surface_ = nullptr;
      window_ = nullptr;
      drop_image();  // gives back the memory, asking the server nothing
      return;
    }
    // Taken out first: the close runs once, also when something on the way
    // out ends the process again.
    SDL_Window* const window = window_;
    SDL_Surface* const surface = frame_surface_;
    window_ = nullptr;
    frame_surface_ = nullptr;
    if (surface) SDL_FreeSurface(surface);
    drop_image();
    // No SDL_Quit: its end of the video puts Xlib's default error handler
    // back and talks to the server again; the process's end closes the
    // connection.
    if (window) destroy_window_quietly(window);
  }

  // Moves every event the window has into the machine; returns how many,
  // leaving out what the window system says of the window itself.
  // Called only at input boundaries, where no tool is halfway through
  // drawing: the run ends here when a signal asked for it or the display
  // was lost.
  int pump() {
    if (!window_) return 0;
    end_if_asked();
    if (display_lost()) return 0;
    need_pump_ = false;
    last_pump_ = Clock::now();
    int n = 0;
    bool burst = false;
    // One look at the connection; SDL_PollEvent would look again for every
    // event taken.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
      handle(e);
      n += e.type != SDL_SYSWMEVENT;
      burst = burst || starts_burst(e);
    }
    if (burst) last_input_ = last_pump_;
    end_if_asked();
    return n;
  }

  // Whether more of the same input may follow at once: a key, typed text
  // or a button, not a move of the hand or what the window says of itself.
  static bool starts_burst(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: return true;
      default: return false;
    }
  }

  // Not while the final screen is held: the program is ending already.
  void end_if_asked() {
    if (holding_) return;
    io_.end_if_signalled();
    if (display_lost()) {
      tell_display_lost();
      end_run(io_, 1);
    }
  }

  static void tell_display_lost() {
    std::fprintf(stderr, "pc98: the display was lost (%s); the picture is kept\n", display_lost_reason());
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        if (holding_) {
          closed_ = true;
          break;
        }
        end_run(io_, 0);
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (holding_) {
            closed_ = true;
            break;
          }
          end_run(io_, 0);
        }
        dirty_ = true;  // exposed, resized, shown...
        whole_ = true;
        break;
      case SDL_SYSWMEVENT:
        check_window_event(e);
        break;
      case SDL_MOUSEMOTION:
        push_pointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
        push_pointer(e.button.x, e.button.y);
        io_.add_button(e.button.button == SDL_BUTTON_LEFT ? MouseButton::left : MouseButton::right,
                       e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_KEYDOWN: {
        if (hotkey(e.key)) break;
        swallow_text_ = false;
        const KeyCode code = key_for_scancode(e.key.keysym.scancode);
        if (!e.key.repeat && code != kKeyNone) io_.add_key(code, true);
        // Holding ESC is one press and a held state: its auto-repeat would
        // reach the menus as further ESC presses and leave them one by one.
        const int b = control_byte(e.key.keysym.sym);
        if (b >= 0 && !(e.key.repeat && b == 0x1B)) io_.add_key_byte(static_cast<uint8_t>(b));
        break;
      }
      case SDL_KEYUP: {
        if (e.key.keysym.scancode == hotkey_down_) {
          hotkey_down_ = SDL_SCANCODE_UNKNOWN;
          swallow_text_ = false;
          break;
        }
        const KeyCode code = key_for_scancode(e.key.keysym.scancode);
        if (code != kKeyNone) io_.add_key(code, false);
        break;
      }
      case SDL_TEXTINPUT:
        // What an input method typed, half-width katakana too; not the "="
        // of a Ctrl+= the window took.
        if (!swallow_text_) io_.add_text(e.text.text);
        break;
      default:
        break;
    }
  }

  // The window's own keys, which the machine never gets: Alt+Enter full
  // screen and back, F12 a screenshot, Ctrl with plus or minus one scale
  // step up or down (Ctrl+= too, the plus key without its Shift), Ctrl+Z
  // undo, Ctrl+Y and Ctrl+Shift+Z redo (the letters wherever the layout
  // has them). The modifiers held with them have reached the machine as
  // held keys; the key itself, its release and the text it types do not.
  // True when `k` was one.
  bool hotkey(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const bool alt = k.keysym.mod & KMOD_ALT, ctrl = k.keysym.mod & KMOD_CTRL;
    if (alt && !ctrl && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
      if (!k.repeat) toggle_fullscreen();
    } else if (k.keysym.scancode == SDL_SCANCODE_F12) {
      if (!k.repeat) save_screenshot();
    } else if (ctrl && !alt && (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS)) {
      step_scale(+1);
    } else if (ctrl && !alt && (sym == SDLK_MINUS || sym == SDLK_KP_MINUS)) {
      step_scale(-1);
    } else if (ctrl && !alt && (sym == SDLK_z || sym == SDLK_y)) {
      // Held, the key repeats the step, as editors do.
      const bool shift = k.keysym.mod & KMOD_SHIFT;
      io_.add_step_key(sym == SDLK_z && !shift ? StepKey::undo : StepKey::redo);
    } else {
      return false;
    }
    hotkey_down_ = k.keysym.scancode;
    swallow_text_ = true;
    return true;
  }

  bool fullscreen() const { return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN); }

  // Full screen as the desktop is (SDL_WINDOW_FULLSCREEN_DESKTOP), and back
  // to the window as it was. Without a window manager to ask, the window
  // covers its display itself, borderless, and goes back to its place and
  // size.
  void toggle_fullscreen() {
    if (covering_) {
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      covering_ = false;
    } else if (fullscreen()) {
      SDL_SetWindowFullscreen(window_, 0);
    } else if (window_manager_present(window_)) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_Rect bounds;
      const int display = SDL_GetWindowDisplayIndex(window_);
      if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      covering_ = true;
    }
    dirty_ = true;
    whole_ = true;
  }

  // One whole scale up or down, from the scale the picture has now, within
  // 1..16 and what fits the desktop. Full screen has the screen's size:
  // nothing to step there.
  void step_scale(int step) {
    if (fullscreen()) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const int now = picture_rect(ww, wh, four_by_three_).w / kScreenWidth;
    int most = 16;
    SDL_Rect usable;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0)
      most = std::min(most, fit_scale(usable.w, usable.h - kTitleBarRoom, four_by_three_));
    const int to = std::clamp(now + step, 1, std::max(1, most));
    if (to == now && ww == to * kScreenWidth) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
    SDL_SetWindowSize(window_, to * kScreenWidth, to * picture_height(four_by_three_));
    dirty_ = true;
    whole_ = true;
  }

  // The screen as the window shows it (the marks, the text screen over the
  // graphics, the blink's phase), without the mouse cursor: that is the
  // hand's, not the picture's. Where it went is the title's last thing done.
  void save_screenshot() {
    FrameInput in = frame_input(frame());
    in.blink_on = have_last_ ? last_blink_ : true;
    std::vector<Pixel> shot(kFramePixels);
    compose_frame(in, shot.data());
    std::string name, error;
    if (write_screenshot(shot.data(), name, error)) {
      io_.set_done(("saved " + name).c_str());
    } else {
      std::fprintf(stderr, "pc98: no screenshot: %s\n", error.c_str());
      io_.set_done(("no screenshot: " + error).c_str());
    }
  }

  // A pointer position in window coordinates, as the screen dot under it.
  // Moves in a row are kept as one, the last.
  void push_pointer(int wx, int wy) {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    output_size(ow, oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    const double ox = ww > 0 ? wx * static_cast<double>(ow) / ww : wx;
    const double oy = wh > 0 ? wy * static_cast<double>(oh) / wh : wy;
    int x = 0, y = 0;
    output_to_dot(output_rect(), ox, oy, x, y);
    pointer_x_ = x;
    pointer_y_ = y;
    io_.add_pointer(x, y);
    if (frame().mouse->shown) dirty_ = true;
  }

  // What the display shows now, as the machine describes it.
  MachineFrame frame() const {
    MachineFrame f;
    io_.frame(&f);
    return f;
  }

  // The size of what frames are drawn on: the window's surface.
  void output_size(int& w, int& h) const {
    w = 640;
    h = 400;
    if (surface_w_ > 0 && surface_h_ > 0) {
      w = surface_w_;
      h = surface_h_;
    } else if (window_) {
      SDL_GetWindowSizeInPixels(window_, &w, &h);
    }
  }

  PictureRect output_rect() const {
    int ow = 640, oh = 400;
    output_size(ow, oh);
    return picture_rect(ow, oh, four_by_three_);
  }

  bool blink_phase(Clock::time_point now) const {
    return (std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) / kBlinkHalfPeriod) % 2 == 0;
  }

  CursorSnapshot cursor_now(const MachineFrame& f) const {
    // The driver draws the cursor where the pointer is now, within its range.
    const MouseDriver& mouse = *f.mouse;
    return cursor_snapshot(mouse, mouse.clamp_x(pointer_x_), mouse.clamp_y(pointer_y_));
  }

  // The cursor's 16 x 32 dots, where it is drawn.
  static void add_cursor(FrameDamage& d, const CursorSnapshot& c) {
    if (c.shown) d.add_dots(c.x - c.hot_col, c.y - c.hot_row, c.x - c.hot_col + 16, c.y - c.hot_row + 32);
  }

  static void add_text_cell(FrameDamage& d, int col, int row) {  // 1-based
    d.add_dots((col - 1) * 8, (row - 1) * 16, col * 8, row * 16);
  }

  // The cells that a frame now would show differently from the last one
  // into d: the planes and their flips (the marks) against the last frame's,
  // the text cells, the text cursor while it shows, the mouse cursor.
  // True when the planes were compared whole (or all of it is damage).
  bool find_damage(const MachineFrame& f, Clock::time_point now, FrameDamage& d) {
    d.clear();
    const TextScreen& text = *f.text;
    if (!have_last_ || whole_ || std::memcmp(f.registers, &last_regs_, sizeof last_regs_) != 0 ||
        text.cursor_visible != last_text_.cursor_visible || text.fkey_line_visible != last_text_.fkey_line_visible ||
        (blink_phase(now) != last_blink_ && anything_blinks(f))) {
      d.add_all();
      return true;
    }
    const bool whole = must_look_at_all(f, now);
    if (!flips_known(f)) {
      d.add_plane_changes(f.planes, last_planes_.data(), f.flip_log, last_flips_.data());
    } else {
      // The flips are this process's own. What another process may have
      // written is in the planes alone: those are what a whole look
      // compares then.
      d.add_flip_changes(*f.touched, looked_, returned_, f.planes, last_planes_.data(), f.flip_log,
                         last_flips_.data());
      if (whole) d.add_plane_changes(f.planes, last_planes_.data(), nullptr, nullptr);
    }
    for (int row = 1; row <= kTextRows; ++row) {
      const auto& now_row = text.cells[row - 1];
      const auto& last_row = last_text_.cells[row - 1];
      if (std::memcmp(&now_row, &last_row, sizeof now_row) == 0) continue;
      for (int col = 1; col <= kTextCols; ++col)
        if (std::memcmp(&now_row[col - 1], &last_row[col - 1], sizeof now_row[0]) != 0) add_text_cell(d, col, row);
    }
    if (text.cursor_visible && (text.cursor_col != last_text_.cursor_col || text.cursor_row != last_text_.cursor_row)) {
      add_text_cell(d, text.cursor_col, text.cursor_row);
      add_text_cell(d, last_text_.cursor_col, last_text_.cursor_row);
    }
    const CursorSnapshot cursor = cursor_now(f);
    if (cursor.looks_different(last_cursor_)) {
      add_cursor(d, cursor);
      add_cursor(d, last_cursor_);
    }
    return whole;
  }

  // Whether the planes must be compared with the last frame's whole, rather
  // than only where add_flip_changes says:
  // when this process wrote them in some other way, when
  // another process may be writing them (the screen file says so), and
  // every kIdleLookMs in any case, for a writer that does not say it.
  bool must_look_at_all(const MachineFrame& f, Clock::time_point now) const {
    return !flips_known(f) || __atomic_load_n(shared_word(f.planes), __ATOMIC_RELAXED) != 0 ||
           now - last_look_at_all_ >= std::chrono::milliseconds(kIdleLookMs);
  }

  // Whether every flip since the last frame is in the touch map.
  static bool flips_known(const MachineFrame& f) { return f.touched != nullptr && !f.touched->all; }

  // Whether a frame now would look different from the last one. Marks that
  // the last frame showed and the planes no longer hold (a band drawn and
  // taken off on every poll) go with the next frame, unless they have been
  // drawn again since (the band held still): only a look tells that.
  bool changed(const MachineFrame& f, Clock::time_point now) {
    if (returned_.any() && flips_known(f) && f.touched->none()) return true;
    find_damage(f, now, damage_);
    return damage_.any();
  }

  // The earliest time of the next frame: a refresh interval after the last
  // one, or half of it when the mouse cursor has moved: that is what the
  // hand on the mouse waits to see, and a frame of a few changed cells costs
  // little.
  Clock::time_point next_frame_at(const MachineFrame& f) const {
    return last_present_ + (cursor_now(f).looks_different(last_cursor_) ? interval_ / 2 : interval_);
  }

  // Presents a frame if one is due and something has changed. True when it
  // looked what had changed (and showed it): nothing waits to be shown then.
  // The title goes with the frames, in the same write, at most once in
  // kTitleInterval: it is read, not watched, and the server's word that it
  // changed wakes the process.
  bool service() {
    if (!window_ || display_lost()) return false;
    const MachineFrame f = frame();
    const Clock::time_point now = Clock::now();
    if (now < next_frame_at(f)) return false;
    const bool check_due = now - last_check_ >= interval_;
    if (!dirty_ && !check_due) return false;
    last_check_ = now;
    const bool title_waits = update_title(f, now);
    // What a whole look finds is shown now, so the next may wait its time.
    if (find_damage(f, now, damage_)) last_look_at_all_ = now;
    if (dirty_ || damage_.any())
      present(f, now);  // the title goes in the frame's write
    else if (title_waits)
      note_events_read();  // which sends it
    return true;
  }

  // A call that talks to the display may have read events off the
  // connection, where a poll(2) on it no longer sees them: they are moved
  // into SDL's queue now, and the next poll takes them at once if there are
  // any. The input among them waits there (this need not be an input
  // boundary); what the window system says of the window (its title set,
  // for one) is looked at now and waits for nothing.
  void note_events_read() {
    SDL_PumpEvents();
    take_window_events();
  }

  // The same after a frame was sent, which sent what was waiting and read
  // what had come (and, on SDL's surface, what came before the server's
  // reply it waits for): when Xlib holds no event, SDL need not look.
  void note_events_after_send() {
    if (x11_events_held(window_) != 0) SDL_PumpEvents();
    take_window_events();
  }

  void take_window_events() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT) == 1) check_window_event(e);
    need_pump_ = need_pump_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // The title as the status line says now.
  std::string title_now(const MachineFrame& f) const {
    return status_title(*f.status, f.mouse->shown, f.mouse->x, f.mouse->y);
  }

  // True when the new title waits to be sent with what is sent next.
  bool update_title(const MachineFrame& f, Clock::time_point now) {
    if (now - title_set_at_ < kTitleInterval) return false;
    std::string title = title_now(f);
    if (title == title_) return false;
    title_ = std::move(title);
    title_set_at_ = now;
    if (set_title_unsent(window_, title_.c_str())) return true;
    SDL_SetWindowTitle(window_, title_.c_str());
    note_events_read();
    return false;
  }

  // The text screen as this frame showed it: the rows that changed (the
  // status's few, as a rule) copied, not all of its 12 KB.
  void keep_text(const TextScreen& text) {
    static_assert(
        sizeof(TextScreen) <= sizeof(TextScreen::cells) + 2 * sizeof(int) + 2 * sizeof(bool) + alignof(TextScreen),
        "every field of the text screen is kept here");
    for (int row = 0; row < kTextRows; ++row)
      if (std::memcmp(&text.cells[row], &last_text_.cells[row], sizeof text.cells[row]) != 0)
        std::memcpy(&last_text_.cells[row], &text.cells[row], sizeof text.cells[row]);
    last_text_.cursor_col = text.cursor_col;
    last_text_.cursor_row = text.cursor_row;
    last_text_.cursor_visible = text.cursor_visible;
    last_text_.fkey_line_visible = text.fkey_line_visible;
  }

  // What the frame is composed from, the cursor and the blink left for the
  // caller: the planes, their flips and the last frame's, the registers, the
  // text screen and its font.
  FrameInput frame_input(const MachineFrame& f) const {
    return pc98::frame_input(f, have_last_ ? last_planes_.data() : nullptr);
  }

  // Composes and shows the cells of damage_.
  void present(const MachineFrame& f, Clock::time_point now) {
    const CursorSnapshot cursor = cursor_now(f);
    // The damaged cells of the planes as they are now: the frame is composed
    // from this copy and the next one compared with it, so that what another
    // process writes meanwhile is a change the next frame finds.
    damage_rects_ = damage_.rects();
    copy_rects(damage_rects_, f.planes, seen_planes_.data());
    FrameInput in = frame_input(f);
    in.planes = seen_planes_.data();
    in.cursor = {cursor.shown, f.mouse->pattern.data(), cursor.hot_col, cursor.hot_row, cursor.colour, cursor.x, cursor.y};
    in.blink_on = blink_phase(now);
    // The other cells show what the last frame showed: frame_ holds it there.
    for (const DotRect& r : damage_rects_) compose_area(in, frame_.data(), r.x0, r.y0, r.x1, r.y1);

    if (show_frame())
      note_events_after_send();
    else
      note_events_read();  // which sends the title if it waits
    // Where the window now shows marks gone from the planes: in the cells
    // just composed, and where the last frames showed them and this one
    // left the cells as they were.
    FrameDamage returned;
    returned.add_returned_marks(damage_rects_, seen_planes_.data(), last_planes_.data(), f.flip_log);
    returned.add_except(returned_, damage_);
    returned_ = returned;

    // Outside the damage the planes and the flips are as the last frame took
    // them already. A frame that showed marks no longer on the planes is
    // followed by one without them, unless they are drawn again in the
    // meantime: the flips since this frame differ from these.
    copy_rects(damage_rects_, seen_planes_.data(), last_planes_.data());
    copy_rects(damage_rects_, f.flip_log, last_flips_.data());
    looked_ = damage_;
    if (f.touched) looked_.add_touched(*f.touched);
    have_last_ = true;
    io_.frame_shown();
    std::memcpy(&last_regs_, f.registers, sizeof last_regs_);
    keep_text(*f.text);
    last_cursor_ = cursor;
    last_blink_ = in.blink_on;
    dirty_ = false;
    last_present_ = now;
    ++info_.frames;
    info_.cursor_x = cursor.x;
    info_.cursor_y = cursor.y;
  }

  // Puts the composed frame on the window: the rectangles of damage_rects_,
  // each scaled into the window's surface and sent on its own (a band or a
  // pointer that moves changes a few of them; the whole window, scaled, is
  // megabytes a frame). The whole of it, the black around the picture too,
  // after the window was exposed or resized.
  // True when something was sent.
  bool show_frame() {
    SDL_Surface* surface = target_surface();
    if (!surface || !frame_surface_) return false;
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) whole_ = true;
    surface_ = surface;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    const PictureRect r = output_rect();
    // Cells of 5 rows are whole rows of the window at any whole scale, the
    // 4:3 shape's 6/5 too: the rectangles meet without a gap.
    auto dst_of = [&r](int x0, int y0, int x1, int y1) {
      const int top = r.y + y0 * r.h / kScreenHeight, bottom = r.y + y1 * r.h / kScreenHeight;
      const int left = r.x + x0 * r.w / kScreenWidth, right = r.x + x1 * r.w / kScreenWidth;
      return SDL_Rect{left, top, right - left, bottom - top};
    };
    // Square dots at a whole scale on a surface of the frame's pixels are
    // squares of the frame's pixels: copied so, without SDL's stretching
    // (which takes the most of a band's frame).
    const int scale = r.w / kScreenWidth;
    const bool squares = surface->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(surface) &&
                         surface->pitch % static_cast<int>(sizeof(Pixel)) == 0 && scale >= 1 &&
                         r.w == kScreenWidth * scale && r.h == kScreenHeight * scale && r.x >= 0 && r.y >= 0 &&
                         r.x + r.w <= surface->w && r.y + r.h <= surface->h;
    auto put = [&](int x0, int y0, int x1, int y1) {
      SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
      SDL_Rect dst = dst_of(x0, y0, x1, y1);
      if (squares) {
        copy_scaled(frame_.data(), kScreenWidth, x0, y0, x1, y1, scale,
                    {static_cast<Pixel*>(surface->pixels), surface->pitch / static_cast<int>(sizeof(Pixel))}, dst.x,
                    dst.y);
      } else {
        SDL_BlitScaled(frame_surface_, &src, surface, &dst);
      }
      sent_.push_back(dst_of(x0, y0, x1, y1));
    };
    sent_.clear();
    if (whole_) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      put(0, 0, kScreenWidth, kScreenHeight);
      sent_.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
    } else {
      for (const DotRect& d : damage_rects_) put(d.x0, d.y0, d.x1, d.y1);
    }
    whole_ = false;
    if (sent_.empty()) return false;
    if (image_)
      image_->put(sent_.data(), static_cast<int>(sent_.size()));
    else
      SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size()));
    return true;
  }

  // What a frame is drawn on: the image of our own in shared memory, of the
  // window's size, or SDL's surface where there can be none.
  SDL_Surface* target_surface() {
    if (try_image_) {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(window_, &w, &h);
      if (!image_ || image_->width() != w || image_->height() != h) {
        drop_image();
        adopt_image(X11Image::open(window_, w, h));
        try_image_ = image_ != nullptr;  // SDL's surface from now on, if not
      }
      if (image_) return image_surface_;
    }
    return SDL_GetWindowSurface(window_);
  }

  void adopt_image(std::unique_ptr<X11Image> image) {
    if (!image) return;
    image_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(image->pixels(), image->width(), image->height(), 32,
                                                        image->pitch() * 4, SDL_PIXELFORMAT_RGB888);
    if (image_surface_) image_ = std::move(image);
  }

  void drop_image() {
    if (image_surface_) SDL_FreeSurface(image_surface_);
    image_surface_ = nullptr;
    image_.reset();
  }

  // How long a wait for input may sleep: until the next frame when a change
  // waits to be shown, until the next blink when something blinks, and never
  // longer than kIdleLookMs: the screen file is shared, and a picture that
  // another program (zuteku-screen load) puts there while this one waits for
  // a key must show without a key being pressed.
  // `looked`: service() has just looked, with nothing of the program run
  // since, so that nothing waits to be shown.
  int wake_timeout_ms(bool looked) {
    const Clock::time_point now = Clock::now();
    auto until = [&](Clock::time_point t) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count() + 1;
      return static_cast<int>(std::clamp<long long>(ms, 1, kIdleLookMs));
    };
    const MachineFrame f = frame();
    if (dirty_ || (!looked && changed(f, now))) return until(next_frame_at(f));
    if (title_now(f) != title_) return until(std::max(last_check_ + interval_, title_set_at_ + kTitleInterval));
    if (anything_blinks(f)) {
      const auto since = now.time_since_epoch() % kBlinkHalfPeriod;
      return until(now + (kBlinkHalfPeriod - std::chrono::duration_cast<Clock::duration>(since)));
    }
    return kIdleLookMs;
  }

  const MachineServices& io_;
  SDL_Window* window_;
  bool four_by_three_;
  std::vector<Pixel> frame_;  // the frame on the window now
  SDL_Surface* frame_surface_ = nullptr;  // frame_ as an SDL surface
  SDL_Surface* surface_ = nullptr;        // the window's, as last drawn on
  std::unique_ptr<X11Image> image_;       // the window's picture, when it has one of ours
  SDL_Surface* image_surface_ = nullptr;  // image_ as an SDL surface
  bool try_image_ = false;  // the window may have a picture of our own
  int surface_w_ = 0, surface_h_ = 0;
  bool whole_ = true;  // the next frame goes on the window whole
  std::vector<uint8_t> seen_planes_;  // the planes as the frame being composed takes them
  std::vector<uint8_t> last_planes_;
  std::vector<uint8_t> last_flips_;  // the marks the last frame showed
  FrameDamage damage_;                // what the next frame changes
  FrameDamage returned_;              // where the window shows marks no longer on the planes
  FrameDamage looked_;                // what the last frame changed, and what was flipped before it
  Clock::time_point last_look_at_all_{};
  std::vector<DotRect> damage_rects_;
  std::vector<SDL_Rect> sent_;        // the window's rectangles of a frame
  bool have_last_ = false;
  std::string title_ = "ZUTEKU";  // the title last set
  Clock::time_point title_set_at_{};
  VideoRegisters last_regs_{};
  TextScreen last_text_{};
  CursorSnapshot last_cursor_{};
  bool last_blink_ = true;
  bool dirty_ = true;
  int pointer_x_ = 0, pointer_y_ = 0;
  int display_fd_ = -1;  // the X connection, when the window is on X11
  bool need_pump_ = true;
  Clock::time_point last_pump_{};
  Clock::time_point last_input_{};  // the last pump that found a key, text or a button
  Clock::duration interval_{};
  Clock::time_point last_present_{}, last_check_{};
  WindowFrameInfo info_;
  bool covering_ = false;  // full screen of its own, without a window manager
  SDL_Rect windowed_{};    // the window's place and size before that
  SDL_Scancode hotkey_down_ = SDL_SCANCODE_UNKNOWN;  // its release is the window's too
  bool swallow_text_ = false;  // the text of the hotkey just pressed is the window's
  bool holding_ = false;  // the final screen is held (the run is ending)
  bool closed_ = false;   // closed while it was held
};

}  // namespace

Backend* open_window(const MachineServices& io, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: never a blur
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SIGINT and SIGTERM are the machine's (pc98/end_signals.h), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display server SDL falls back to drivers that draw into
  // memory: no one would see the window, and there is no pointer.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
      std::strcmp(driver, "evdev") == 0) {
    error = std::string("no display to open a window on (video driver ") + (driver ? driver : "none") + ")";
    SDL_Quit();
    return nullptr;
  }
  // On X11 the window's surface is the display's own image (shared memory),
  // so that the tiles sent go to it as they are; not through a texture that
  // a renderer draws whole each time, which under a software OpenGL costs
  // more than all the rest. Other drivers keep SDL's choice.
  if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const bool four_by_three = env_is("PC98_ASPECT", "4:3");
  const bool fullscreen = env_is("PC98_FULLSCREEN", "1");

  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = fit_scale(usable.w, usable.h - kTitleBarRoom, four_by_three);
  }
  scale = env_int("PC98_SCALE", scale);
  const int w = 640 * scale, h = picture_height(four_by_three) * scale;

  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("ZUTEKU", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 640, picture_height(four_by_three));
  // Frames go to the window's picture, a tile at a time (show_frame): our
  // own on X11 where the display shares memory, else SDL's surface.
  int pw = 0, ph = 0;
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  std::unique_ptr<X11Image> image = X11Image::open(window, pw, ph);
  if (!image && !SDL_GetWindowSurface(window)) {
    error = SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the driver draws its own cursor
  SDL_StartTextInput();
  return new WindowBackend(io, window, four_by_three, std::move(image));
}

WindowFrameInfo open_window_frame_info() { return g_open ? g_open->info() : WindowFrameInfo{}; }

void move_open_window_pointer(int x, int y) {
  if (g_open) g_open->move_pointer(x, y);
}

}  // namespace pc98
