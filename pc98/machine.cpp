// The machine as a whole: start, the one instance, console output and the
// keyboard side of input, and the orderly end.
#include "pc98/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pc98/bios.h"
#include "pc98/end_signals.h"
#include "pc98/live.h"
#include "pc98/pty_shell.h"
#include "pc98/script.h"
#include "pc98/sjis.h"
#include "pc98/stdio_hooks.h"

namespace pc98 {
namespace {

std::unique_ptr<Machine> g_machine;
bool g_shut_down = false;
bool g_exit_handler_registered = false;
void (*g_end_hook)() = nullptr;

// on_exit rather than atexit: the end path needs the exit status.
void shutdown_at_exit(int status, void*) { Machine::shutdown(status); }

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
  if (m->backend) m->backend->shutdown(*m);
  m->backend.reset();
  m->text = TextScreen{};
  m->console.reset();
  m->keyboard = Keyboard{};
  m->mouse = MouseDriver{};
  m->events.clear();
  m->typed_lines.clear();
  m->lines_typed = 0;
  m->flip_log.fill(0);
  m->throw_when_used_up = options.throw_when_used_up;
  m->when_used_up = options.when_used_up;

  std::string path = options.screen_path;
  if (path.empty()) path = default_screen_path();
  if (path == "-") {
    m->screen.open_memory();
  } else if (!m->screen.open(path, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  set_draw_target(m->screen.planes(), m->flip_log.data());

  // The font files take longer to read than the rest of the boot, and a
  // run that shows no character never needs them.
  m->font.load_on_first_use();

  m->backend = headless ? make_headless_backend(std::move(items)) : make_live_backend();
  g_shut_down = false;
  if (options.hook_stdio) install_stdio_hooks();
  if (options.catch_signals) catch_end_signals();
  if (!g_exit_handler_registered) {
    on_exit(shutdown_at_exit, nullptr);
    g_exit_handler_registered = true;
  }
}

void Machine::shutdown(int status) {
  if (!g_machine || g_shut_down) return;
  g_shut_down = true;
  end_running_shell();  // no shell outlives the program
  if (g_end_hook) g_end_hook();
  std::fflush(stdout);
  Machine& m = *g_machine;
  if (const char* out = std::getenv("PC98_TEXT_OUT"); out && *out) {
    if (FILE* f = std::fopen(out, "wb")) {
      std::string text = m.text.dump_utf8();
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    } else {
      std::fprintf(stderr, "PC98_TEXT_OUT: cannot write %s: %s\n", out, std::strerror(errno));
    }
  }
  // A failure's message stays readable until it has been seen; an end asked
  // for by a signal does not wait.
  if (m.backend && status != 0 && end_signal() == 0) m.backend->hold_final_screen(m);
  if (m.backend) m.backend->shutdown(m);
  m.screen.sync();
}

void set_end_hook(void (*hook)()) { g_end_hook = hook; }

void Machine::console_write(const char* data, size_t n) {
  if (n == 0) return;
  console.write(data, n);
  if (backend) backend->console_output(*this, data, n);
}

void Machine::drain_key_events() {
  for (auto it = events.begin(); it != events.end();) {
    switch (it->type) {
      case InputEvent::Type::KeyByte: {
        KeyPress k = it->with_held ? KeyPress(it->byte, it->held) : KeyPress(it->byte);
        k.lines_before = it->lines_before;
        keyboard.buffer.push_back(k);
        break;
      }
      case InputEvent::Type::KeyDown:
        if (it->key < 128) keyboard.held.set(it->key);
        break;
      case InputEvent::Type::KeyUp:
        if (it->key < 128) keyboard.held.reset(it->key);
        break;
      case InputEvent::Type::HeldSet:
        keyboard.held = it->held;
        break;
      default:
        ++it;  // the mouse driver's
        continue;
    }
    it = events.erase(it);
  }
}

int Machine::read_key() {
  for (;;) {
    end_if_signalled();
    drain_key_events();
    mouse.collapse(events);  // clicks made while a key is awaited reach no tool
    if (uint8_t b; keyboard.take(b)) return b;
    backend->wait_input(*this, InputNeed::Key);
  }
}

bool Machine::key_waiting() {
  end_if_signalled();
  backend->take_arrived(*this);
  drain_key_events();
  return !keyboard.buffer.empty();
}

void Machine::type_line(const std::string& text) {
  typed_lines.push_back(text);
  ++lines_typed;
}

std::string Machine::read_line() {
  std::string line;
  for (;;) {
    end_if_signalled();
    drain_key_events();
    mouse.collapse(events);  // as for a key
    // The next input in the order it came: a key queued after the oldest
    // waiting typed line waits behind that line.
    const uint64_t oldest_line = lines_typed - typed_lines.size();
    const bool line_first =
        !typed_lines.empty() && !keyboard.buffer.empty() && keyboard.buffer.front().lines_before > oldest_line;
    if (uint8_t b; !line_first && keyboard.take(b)) {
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
    if (!typed_lines.empty()) {
      std::string typed = typed_lines.front();
      typed_lines.pop_front();
      console_write(typed.data(), typed.size());
      console_write("\r\n", 2);
      return line + typed + "\n";
    }
    backend->wait_input(*this, InputNeed::Line);
  }
}

void Machine::input_used_up() {
  if (when_used_up) std::exchange(when_used_up, nullptr)();
  if (throw_when_used_up) throw ScriptUsedUp();
  std::exit(kExitScriptUsedUp);
}

}  // namespace pc98
