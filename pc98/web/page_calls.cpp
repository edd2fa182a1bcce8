#include "pc98/web/page_calls.h"

#include <emscripten.h>

#include <vector>

#include "pc98/compose.h"
#include "pc98/display_look.h"
#include "pc98/input.h"
#include "pc98/machine_services.h"
#include "pc98/web/dom_keys.h"
#include "pc98/window_geometry.h"

namespace {

const pc98::MachineServices* g_io = nullptr;
bool g_key_wait = false;  // the program sleeps waiting for a key or a line

EM_JS(void, js_show_status, (const char* text), { Module.page.showStatus(UTF8ToString(text)); });
EM_JS(void, js_show_frame, (const uint32_t* rgba), { Module.page.showFrame(HEAPU8.subarray(rgba, rgba + 640 * 400 * 4)); });
EM_JS(void, js_picture_changed, (), { Module.page.pictureChanged(); });
EM_JS(void, js_idle, (), { Module.page.idle(); });
EM_JS(void, js_ended, (int status), { Module.page.ended(status); });
EM_ASYNC_JS(void, js_sleep, (int ms), { await Module.page.sleep(ms); });

}  // namespace

namespace pc98 {

void page_attach(const MachineServices& io) { g_io = &io; }
void page_show_status(const char* utf8) { js_show_status(utf8); }
void page_show_frame(const uint32_t* rgba) { js_show_frame(rgba); }
void page_picture_changed() { js_picture_changed(); }
void page_idle() { js_idle(); }
void page_ended(int status) { js_ended(status); }
void page_sleep(int ms, bool for_key) {
  g_key_wait = for_key;
  js_sleep(ms);
  g_key_wait = false;
}

}  // namespace pc98

// The page's input, called by its script between the program's steps (while
// the program sleeps).
extern "C" {

// A key pressed or released: `code` is the DOM key's place on the keyboard
// (KeyboardEvent.code), `key` what it means (KeyboardEvent.key); `repeat`
// for the keyboard's auto-repeat. The text a key types comes on its own
// (zuteku_page_text).
EMSCRIPTEN_KEEPALIVE void zuteku_page_key(const char* code, const char* key, int down, int repeat) {
  if (!g_io) return;
  const pc98::KeyCode k = pc98::key_for_dom_code(code);
  if (!down) {
    if (k != pc98::kKeyNone) g_io->add_key(k, false);
    return;
  }
  if (!repeat && k != pc98::kKeyNone) g_io->add_key(k, true);
  // Holding ESC is one press and a held state: its auto-repeat would reach
  // the menus as further ESC presses and leave them one by one.
  const int b = pc98::control_byte_for_dom_key(key);
  if (b >= 0 && !(repeat && b == 0x1B)) g_io->add_key_byte(static_cast<uint8_t>(b));
}

EMSCRIPTEN_KEEPALIVE void zuteku_page_text(const char* utf8) {
  if (g_io) g_io->add_text(utf8);
}

// The pointer over screen dot (x, y), which may lie beside the screen.
EMSCRIPTEN_KEEPALIVE void zuteku_page_pointer(int x, int y) {
  if (g_io) g_io->add_pointer(x, y);
}

// Button 0 the left, 2 the right (MouseEvent.button).
EMSCRIPTEN_KEEPALIVE void zuteku_page_button(int button, int down) {
  if (!g_io || (button != 0 && button != 2)) return;
  g_io->add_button(button == 0 ? pc98::MouseButton::left : pc98::MouseButton::right, down != 0);
}

// Whether input the page handed in waits to be taken by the program: a key,
// and while the program is not waiting for a key, the mouse's (a click made
// at a menu stays unread, as it reaches no tool).
EMSCRIPTEN_KEEPALIVE int zuteku_page_input_queued() {
  if (!g_io) return 0;
  return g_io->key_byte_queued() || g_io->step_key_queued() || (!g_key_wait && g_io->mouse_input_queued()) ? 1 : 0;
}

// The page's undo (step < 0) and redo (step > 0) keys, which the emulated
// keyboard never sees, as the window hands them on.
EMSCRIPTEN_KEEPALIVE void zuteku_page_history_step(int step) {
  if (g_io && step != 0) g_io->add_step_key(step < 0 ? pc98::StepKey::undo : pc98::StepKey::redo);
}

// For the page's benchmark: the time to compose one frame of the display as
// it is now, in milliseconds, the mean of `n`.
EMSCRIPTEN_KEEPALIVE double zuteku_page_frame_ms(int n) {
  if (!g_io || n < 1) return 0;
  pc98::MachineFrame f;
  g_io->frame(&f);
  pc98::FrameInput in = pc98::frame_input(f, nullptr);
  in.flip_log = nullptr;
  in.cursor = {true, f.mouse->pattern.data(), f.mouse->hot_col, f.mouse->hot_row, f.mouse->colour, 320, 200};
  std::vector<pc98::Pixel> frame(pc98::kFramePixels);
  const double start = emscripten_get_now();
  for (int i = 0; i < n; ++i) pc98::compose_frame(in, frame.data());
  return (emscripten_get_now() - start) / n;
}

// The whole scale at which the screen fits an area, as the window has it.
EMSCRIPTEN_KEEPALIVE int zuteku_page_fit_scale(int w, int h, int four_by_three) {
  return pc98::fit_scale(w, h, four_by_three != 0);
}

}  // extern "C"
