// The web page's backend: shows the machine's display on the page's canvas
// and takes the page's keyboard and pointer as the machine's input. It is
// the page's live backend from the start (there is no terminal before it).
//
// The program runs on the page's one thread. Its blocking waits (a key, a
// line, a mouse poll with nothing new) give the browser its turn: the run
// sleeps (Asyncify) until the page reports input, a frame falls due or the
// text blinks, so a page with nothing moving does no work. A frame is put
// on the canvas at most once per display refresh, and only when something
// it shows has changed.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/compose.h"
#include "pc98/display_look.h"
#include "pc98/live.h"
#include "pc98/machine_services.h"
#include "pc98/status_line.h"
#include "pc98/web/exit_status.h"
#include "pc98/web/page_calls.h"

namespace pc98 {
namespace {

constexpr double kBlinkHalfPeriodMs = 333;  // about 1.5 Hz
constexpr double kFrameIntervalMs = 1000.0 / 60;
// The longest a mouse poll sleeps when nothing is new: a tool that polls in
// a loop may be waiting for time to pass rather than for input.
constexpr int kLongestPollSleepMs = 100;

class CanvasBackend : public Backend {
 public:
  explicit CanvasBackend(const MachineServices& io)
      : io_(io), frame_(kFramePixels), rgba_(kFramePixels), last_planes_(kPlanesBytes) {}

  const char* name() const override { return "page"; }

  bool open_pointer() override {
    dirty_ = true;
    service();
    return true;
  }

  void before_poll() override {
    service();
    if (io_.mouse_input_queued()) return;
    io_.end_if_signalled();
    page_sleep(sleep_ms(kLongestPollSleepMs), false);
    service();
  }

  void take_arrived() override { service(); }

  void wait_input(InputNeed) override {
    page_idle();
    for (;;) {
      service();
      if (io_.key_byte_queued() || io_.step_key_queued()) return;
      page_sleep(sleep_ms(-1), true);
    }
  }

  void console_output(const char*, size_t) override { service_if_due(); }

  void hold_final_screen() override {
    io_.drop_input();
    io_.set_activity("ended: a key ends the run");
    io_.set_band(0, 0);
    dirty_ = true;
    for (;;) {
      service();
      if (io_.key_byte_queued()) break;
      page_sleep(sleep_ms(-1), true);
    }
  }

  void shutdown() override {
    dirty_ = true;
    last_present_ = -1e9;
    service();
    page_ended(exit_status_now());
  }

 private:
  MachineFrame frame() const {
    MachineFrame f;
    io_.frame(&f);
    return f;
  }

  static bool blink_phase(double now) { return static_cast<long long>(now / kBlinkHalfPeriodMs) % 2 == 0; }

  static CursorSnapshot cursor_now(const MachineFrame& f) { return cursor_snapshot(*f.mouse, f.mouse->x, f.mouse->y); }

  static bool any_flips(const uint8_t* flips) {
    for (size_t i = 0; i < kPlanesBytes; ++i)
      if (flips[i]) return true;
    return false;
  }

  // Whether a frame now would look different from the last one shown.
  bool changed(const MachineFrame& f, double now) const {
    if (!have_last_) return true;
    if (std::memcmp(f.registers, &last_regs_, sizeof last_regs_) != 0) return true;
    if (std::memcmp(f.text, &last_text_, sizeof last_text_) != 0) return true;
    if (anything_blinks(f) && blink_phase(now) != last_blink_) return true;
    if (cursor_now(f).looks_different(last_cursor_)) return true;
    return std::memcmp(f.planes, last_planes_.data(), kPlanesBytes) != 0 || any_flips(f.flip_log);
  }

  // Shows the status line, and a frame when one is due and something has
  // changed.
  void service() {
    const MachineFrame f = frame();
    const std::string status = status_title(*f.status, f.mouse->shown, f.mouse->x, f.mouse->y);
    if (status != status_) {
      status_ = status;
      page_show_status(status_.c_str());
    }
    const double now = emscripten_get_now();
    if (now - last_present_ < kFrameIntervalMs) return;
    if (dirty_ || changed(f, now)) present(f, now);
  }

  void service_if_due() {
    if (emscripten_get_now() - last_present_ >= kFrameIntervalMs) service();
  }

  void present(const MachineFrame& f, double now) {
    FrameInput in = frame_input(f, have_last_ ? last_planes_.data() : nullptr);
    const CursorSnapshot cursor = cursor_now(f);
    in.cursor = {cursor.shown, f.mouse->pattern.data(), cursor.hot_col, cursor.hot_row, cursor.colour, cursor.x, cursor.y};
    in.blink_on = blink_phase(now);
    compose_frame(in, frame_.data());
    // The canvas takes bytes red, green, blue, alpha.
    for (int i = 0; i < kFramePixels; ++i) {
      const Pixel p = frame_[i];
      rgba_[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    const bool picture_changed = have_last_ && std::memcmp(f.planes, last_planes_.data(), kPlanesBytes) != 0;
    page_show_frame(rgba_.data());
    std::memcpy(last_planes_.data(), f.planes, kPlanesBytes);
    have_last_ = true;
    io_.frame_shown();
    std::memcpy(&last_regs_, f.registers, sizeof last_regs_);
    std::memcpy(&last_text_, f.text, sizeof last_text_);
    last_cursor_ = cursor;
    last_blink_ = in.blink_on;
    dirty_ = false;
    last_present_ = now;
    if (picture_changed) page_picture_changed();
  }

  // How long a wait may sleep: until the next frame when a change waits to
  // be shown, until the next blink when something blinks, else `longest`
  // (-1: until input comes).
  int sleep_ms(int longest) const {
    const double now = emscripten_get_now();
    const MachineFrame f = frame();
    if (dirty_ || changed(f, now)) return std::max(1, static_cast<int>(last_present_ + kFrameIntervalMs - now) + 1);
    if (anything_blinks(f)) {
      const double left = kBlinkHalfPeriodMs - std::fmod(now, kBlinkHalfPeriodMs);
      const int ms = static_cast<int>(left) + 1;
      return longest < 0 ? ms : std::min(ms, longest);
    }
    return longest;
  }

  const MachineServices& io_;
  std::vector<Pixel> frame_;
  std::vector<uint32_t> rgba_;
  std::vector<uint8_t> last_planes_;
  bool have_last_ = false;
  bool dirty_ = true;
  VideoRegisters last_regs_{};
  TextScreen last_text_{};
  CursorSnapshot last_cursor_{};
  bool last_blink_ = true;
  double last_present_ = -1e9;
  std::string status_;
};

}  // namespace

std::unique_ptr<Backend> make_live_backend(const MachineServices& io) {
  page_attach(io);
  return std::make_unique<CanvasBackend>(io);
}

}  // namespace pc98
