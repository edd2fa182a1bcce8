// The machine as a whole: start, the one instance, console output and the
// keyboard side of input, and the orderly end.
#include "pc98/machine.h"

#include <unistd.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pc98/at_exit.h"
#include "pc98/end_signals.h"
#include "pc98/frame_out.h"
#include "pc98/live.h"
#include "pc98/pty_shell.h"
#include "pc98/script.h"
#include "pc98/services.h"
#include "pc98/sjis.h"
#include "pc98/stdio_hooks.h"
#include "pc98/terminal_out.h"

namespace pc98 {
namespace {

std::unique_ptr<Machine> g_machine;
bool g_shut_down = false;
bool g_exit_handler_registered = false;
void (*g_end_hook)() = nullptr;
void (*g_step_key_hook)(StepKey, InputBoundary) = nullptr;

void shutdown_at_exit(int status) { Machine::shutdown(status); }

[[noreturn]] void bad_script(const std::string& message, bool throw_instead) {
  std::fprintf(stderr, "%s\n", message.c_str());
  if (throw_instead) throw std::invalid_argument(message);
  std::exit(kExitBadScript);
}

// Byte length of the last character of a Shift-JIS line.
size_t last_char_bytes(const std::string& line) {
  size_t i = 0, last = 0;
  while (i < line.size()) {
    last = i;
    bool two = sjis_is_lead(static_cast<uint8_t>(line[i])) && i + 1 < line.size();
    i += two ? 2 : 1;
  }
  return line.size() - last;
}

}  // namespace

Machine& Machine::get() {
  if (!g_machine) {
    std::fprintf(stderr, "pc98: the machine is used before it was booted\n");
    std::abort();
  }
  return *g_machine;
}

bool Machine::booted() { return g_machine != nullptr; }

void Machine::boot(const BootOptions& options) {
  // The script is read whole before anything else happens, so that a bad
  // line leaves the screen file and the terminal untouched.
  bool headless = false;
  std::vector<ScriptItem> items;
  std::string script_text;
  if (options.use_script_text) {
    headless = true;
    script_text = options.script_text;
  } else if (const char* path = std::getenv("PC98_SCRIPT"); path && *path) {
    headless = true;
    std::string error;
    if (!read_script_file(path, script_text, error)) bad_script(error, options.throw_when_used_up);
  }
  std::string error;
  if (headless && !parse_script(script_text, items, error)) bad_script(error, options.throw_when_used_up);

  // One machine for the process. Booting again starts it afresh in place,
  // so that references to its parts stay good; the font ROM is kept.
  if (!g_machine) g_machine = std::make_unique<Machine>();
  Machine* m = g_machine.get();
  if (m->backend_) m->backend_->shutdown();
  m->backend_.reset();
  m->text_ = TextScreen{};
  m->console_.reset();
  m->keyboard_ = Keyboard{};
  m->mouse_ = MouseDriver{};
  m->events_.clear();
  m->typed_lines_.clear();
  m->lines_typed_ = 0;
  m->flip_log_.fill(0);
  m->throw_when_used_up_ = options.throw_when_used_up;
  m->when_used_up_ = nullptr;

  std::string path = options.screen_path;
  if (path.empty()) path = default_screen_path();
  m->status_ = StatusLine{};
  m->unusable_screen_.clear();
  if (path == "-") {
    m->screen_.open_memory();
  } else if (!m->screen_.open(path, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    m->unusable_screen_ = path;
  }
  m->status_.memory_only = !m->screen_.is_file_backed();
  set_draw_target(m->screen_.planes(), m->flip_log_.data());

  // The font files take longer to read than the rest of the boot, and a
  // run that shows no character never needs them.
  m->font_.load_on_first_use();

  m->backend_ = headless ? make_headless_backend(services(), std::move(items)) : make_live_backend(services());
  g_shut_down = false;
  if (options.hook_stdio) install_stdio_hooks();
  if (options.catch_signals) catch_end_signals();
  if (!g_exit_handler_registered) {
    run_at_exit(shutdown_at_exit);
    g_exit_handler_registered = true;
  }
}

namespace {

// The text screen into the file PC98_TEXT_OUT names, the last frame into
// the one PC98_FRAME_OUT names. The end of the run never waits on them (a
// named pipe nobody reads is refused at once), and one not written whole is
// said in one line.
void write_out(const char* variable, const char* what, const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  const char* p = text.data();
  size_t left = text.size();
  int err = fd < 0 ? errno : 0;
  while (err == 0 && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) std::fprintf(stderr, "%s: %s is not written to %s: %s\n", variable, what, path, std::strerror(err));
}

}  // namespace

void Machine::shutdown(int status) {
  if (!g_machine || g_shut_down) return;
  g_shut_down = true;
  end_running_shell();  // no shell outlives the program
  if (g_end_hook) g_end_hook();
  std::fflush(stdout);
  Machine& m = *g_machine;
  if (const char* out = std::getenv("PC98_TEXT_OUT"); out && *out)
    write_out("PC98_TEXT_OUT", "the text screen", out, m.text_.dump_utf8());
  if (const char* out = std::getenv("PC98_FRAME_OUT"); out && *out)
    write_out("PC98_FRAME_OUT", "the last frame", out, frame_ppm(m));
  // A failure's message stays readable until it has been seen; an end asked
  // for by a signal does not wait.
  if (m.backend_ && status != 0 && end_signal() == 0) m.backend_->hold_final_screen();
  if (m.backend_) m.backend_->shutdown();
  m.screen_.sync();
  // The start said it in one line, long scrolled away: a run that meant to
  // keep its picture and could not is told so where it ends, with the way
  // to keep the next one. A screen asked for in memory ("-") is no loss.
  if (!m.unusable_screen_.empty()) {
    std::fprintf(stderr,
                 "zuteku: the picture of this run was in memory only and is gone (the screen file %s could not be "
                 "used); set PC98_SCREEN to a screen file you can write (or move the unusable one away) to keep "
                 "the next\n",
                 m.unusable_screen_.c_str());
  }
}

void set_end_hook(void (*hook)()) { g_end_hook = hook; }

void set_step_key_hook(void (*hook)(StepKey, InputBoundary)) { g_step_key_hook = hook; }

void Machine::offer_step_keys(InputBoundary where, bool buttons_held) {
  while (!step_keys_.empty()) {
    const StepKey key = step_keys_.front();
    step_keys_.pop_front();
    if (!buttons_held && g_step_key_hook != nullptr) g_step_key_hook(key, where);
  }
}

const char* gvram_file_path() {
  const ScreenFile& screen = Machine::get().screen();
  return screen.is_file_backed() ? screen.path().c_str() : "";
}

std::unique_ptr<Backend> Machine::replace_backend(std::unique_ptr<Backend> next) {
  std::swap(backend_, next);
  return next;
}

void Machine::console_write(const char* data, size_t n) {
  if (n == 0) return;
  console_.write(data, n);
  if (backend_) backend_->console_output(data, n);
}

void Machine::drain_key_events() {
  for (auto it = events_.begin(); it != events_.end();) {
    switch (it->type) {
      case InputEvent::Type::key_byte: {
        KeyPress k = it->with_held ? KeyPress(it->byte, it->held) : KeyPress(it->byte);
        k.lines_before = it->lines_before;
        keyboard_.buffer.push_back(k);
        break;
      }
      case InputEvent::Type::key_down:
        if (it->key < 128) keyboard_.held.set(it->key);
        break;
      case InputEvent::Type::key_up:
        if (it->key < 128) keyboard_.held.reset(it->key);
        break;
      case InputEvent::Type::held_set:
        keyboard_.held = it->held;
        break;
      default:
        ++it;  // the mouse driver's
        continue;
    }
    it = events_.erase(it);
  }
}

int Machine::read_key() {
  for (;;) {
    end_if_signalled();
    drain_key_events();
    mouse_.collapse(events_);  // clicks made while a key is awaited reach no tool
    offer_step_keys(InputBoundary::key_wait);
    if (uint8_t b; keyboard_.take(b)) return b;
    backend_->wait_input(InputNeed::key);
  }
}

bool Machine::key_waiting() {
  end_if_signalled();
  backend_->take_arrived();
  drain_key_events();
  offer_step_keys(InputBoundary::key_wait);
  return !keyboard_.buffer.empty();
}

void Machine::type_line(const std::string& text) {
  typed_lines_.push_back(text);
  ++lines_typed_;
}

std::string Machine::read_line() {
  std::string line;
  for (;;) {
    end_if_signalled();
    drain_key_events();
    mouse_.collapse(events_);  // as for a key
    offer_step_keys(InputBoundary::key_wait);
    // The next input in the order it came: a key queued after the oldest
    // waiting typed line waits behind that line.
    const uint64_t oldest_line = lines_typed_ - typed_lines_.size();
    const bool line_first =
        !typed_lines_.empty() && !keyboard_.buffer.empty() && keyboard_.buffer.front().lines_before > oldest_line;
    if (uint8_t b; !line_first && keyboard_.take(b)) {
      if (b == '\r' || b == '\n') {
        console_write("\r\n", 2);
        return line + "\n";
      }
      if (b == '\b') {
        if (!line.empty()) {
          size_t n = last_char_bytes(line);
          line.resize(line.size() - n);
          // A two-byte character takes two columns.
          const char* erase = n == 2 ? "\b\b  \b\b" : "\b \b";
          console_write(erase, std::strlen(erase));
        }
        continue;
      }
      if (b < 0x20 && b != '\t') continue;  // other control keys do not edit the line
      line.push_back(static_cast<char>(b));
      console_write(reinterpret_cast<const char*>(&b), 1);
      continue;
    }
    if (!typed_lines_.empty()) {
      std::string typed = typed_lines_.front();
      typed_lines_.pop_front();
      console_write(typed.data(), typed.size());
      console_write("\r\n", 2);
      return line + typed + "\n";
    }
    backend_->wait_input(InputNeed::line);
  }
}

bool Machine::take_typed_line(std::string& line) {
  if (typed_lines_.empty()) return false;
  line = std::move(typed_lines_.front());
  typed_lines_.pop_front();
  return true;
}

void Machine::input_used_up() {
  if (when_used_up_) std::exchange(when_used_up_, nullptr)();
  if (throw_when_used_up_) throw ScriptUsedUp();
  std::exit(kExitScriptUsedUp);
}

// The services the backends are handed, each on the one machine.
struct MachineServicesTable {
  static void push(InputEvent e) { Machine::get().events_.push_back(std::move(e)); }

  static void add_key(uint8_t code, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::key_down : InputEvent::Type::key_up;
    e.key = code;
    push(e);
  }

  static void add_key_byte(uint8_t byte) {
    InputEvent e;
    e.type = InputEvent::Type::key_byte;
    e.byte = byte;
    push(e);
  }

  // Printable ASCII as it is; half-width katakana become their single
  // bytes 0xA1..0xDF; anything else its Shift-JIS bytes.
  static void add_text(const char* utf8) {
    for (char c : utf8_to_sjis(utf8)) {
      const uint8_t b = static_cast<uint8_t>(c);
      if (b >= 0x20 && b != 0x7F) add_key_byte(b);
    }
  }

  static void add_pointer(int x, int y) {
    std::deque<InputEvent>& events = Machine::get().events_;
    if (!events.empty() && events.back().type == InputEvent::Type::pointer_moved) {
      events.back().x = x;
      events.back().y = y;
      return;
    }
    InputEvent e;
    e.type = InputEvent::Type::pointer_moved;
    e.x = x;
    e.y = y;
    push(e);
  }

  static void add_button(MouseButton button, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::button_down : InputEvent::Type::button_up;
    e.button = button;
    push(e);
  }

  static void add_script_key(uint8_t byte, const std::bitset<128>& held) {
    InputEvent e;
    e.type = InputEvent::Type::key_byte;
    e.byte = byte;
    e.with_held = true;
    e.held = held;
    e.lines_before = Machine::get().lines_typed_;
    push(e);
  }

  static void add_held_keys(const std::bitset<128>& held) {
    InputEvent e;
    e.type = InputEvent::Type::held_set;
    e.held = held;
    push(e);
  }

  static void add_typed_line(const char* text, size_t n) { Machine::get().type_line(std::string(text, n)); }

  static bool mouse_input_queued() {
    for (const InputEvent& e : Machine::get().events_)
      if (is_mouse_event(e.type)) return true;
    return false;
  }

  static void add_step_key(StepKey key) { Machine::get().step_keys_.push_back(key); }

  static bool step_key_queued() { return !Machine::get().step_keys_.empty(); }

  static bool key_byte_queued() {
    Machine& m = Machine::get();
    if (!m.keyboard_.buffer.empty()) return true;
    for (const InputEvent& e : m.events_)
      if (e.type == InputEvent::Type::key_byte) return true;
    return false;
  }

  static void drop_input() {
    Machine& m = Machine::get();
    m.events_.clear();
    m.keyboard_.buffer.clear();
    m.step_keys_.clear();
  }

  static void set_activity(const char* text) { Machine::get().status_.activity = text; }

  static void set_band(int w, int h) {
    StatusLine& s = Machine::get().status_;
    s.band_w = w;
    s.band_h = h;
  }

  static void set_done(const char* text) { Machine::get().status_.done = text; }

  static void frame(MachineFrame* out) {
    Machine& m = Machine::get();
    out->planes = m.screen_.planes();
    out->flip_log = m.flip_log_.data();
    out->touched = &touch_map;
    out->registers = &m.screen_.registers();
    out->text = &m.text_;
    out->font = m.font_.view();
    out->mouse = &m.mouse_;
    out->status = &m.status_;
  }

  static void frame_shown() { flips_and_touches_clear(Machine::get().flip_log_.data()); }

  static void load_font_soon() { (void)Machine::get().font_.loaded(); }

  [[noreturn]] static void input_used_up() { Machine::get().input_used_up(); }

  [[noreturn]] static void quit(int status) { std::exit(status); }

  static void leave_text_on_terminal() {
    std::string text = Machine::get().text_.dump_utf8();
    if (!text.empty()) text += "\n";
    if (isatty(STDOUT_FILENO)) text += "\033[?25h";
    write_to_terminal(text);
  }

  static constexpr MachineServices kTable = {
      .add_key = add_key,
      .add_key_byte = add_key_byte,
      .add_text = add_text,
      .add_pointer = add_pointer,
      .add_button = add_button,
      .add_script_key = add_script_key,
      .add_held_keys = add_held_keys,
      .add_typed_line = add_typed_line,
      .add_step_key = add_step_key,
      .mouse_input_queued = mouse_input_queued,
      .key_byte_queued = key_byte_queued,
      .step_key_queued = step_key_queued,
      .drop_input = drop_input,
      .set_activity = set_activity,
      .set_band = set_band,
      .set_done = set_done,
      .frame = frame,
      .frame_shown = frame_shown,
      .load_font_soon = load_font_soon,
      .end_if_signalled = end_if_signalled,
      .end_signal = end_signal,
      .input_used_up = input_used_up,
      .quit = quit,
      .leave_text_on_terminal = leave_text_on_terminal,
  };
};

const MachineServices& Machine::services() { return MachineServicesTable::kTable; }

}  // namespace pc98
