// The console library (pc98_boot, getch, gotoxy, cprintf) and the stdio
// streams that stand for the machine's console.
#include "pc98/conio.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "pc98/end_signals.h"
#include "pc98/machine.h"
#include "pc98/status.h"
#include "pc98/stdio_hooks.h"

namespace pc98 {
namespace {

FILE* g_console_out = nullptr;
FILE* g_console_in = nullptr;
FILE* g_real_out = nullptr;
std::string g_pending_in;  // the part of a typed line that stdio's buffer had no room for
void (*g_copy)(const char*, size_t) = nullptr;
bool g_muted = false;

ssize_t console_out_write(void*, const char* buf, size_t size) {
  if (g_copy) g_copy(buf, size);
  if (g_muted && g_copy) return static_cast<ssize_t>(size);
  if (!Machine::booted()) {
    return static_cast<ssize_t>(std::fwrite(buf, 1, size, g_real_out));
  }
  // A DOS text stream: every "\n" goes out as CR LF.
  Machine& m = Machine::get();
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] == '\n') {
      if (i > start) m.console_write(buf + start, i - start);
      m.console_write("\r\n", 2);
      start = i + 1;
    }
  }
  if (size > start) m.console_write(buf + start, size - start);
  return static_cast<ssize_t>(size);
}

ssize_t console_in_read(void*, char* buf, size_t size) {
  Machine& m = Machine::get();
  if (g_pending_in.empty()) {
    if (!m.backend().owns_stdin()) {
      // The plain terminal: the process's own standard input.
      for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buf, size);
        if (n >= 0 || errno != EINTR) return n;
        end_if_signalled();
      }
    }
    g_pending_in = m.read_line();
  }
  size_t n = std::min(size, g_pending_in.size());
  g_pending_in.copy(buf, n);
  g_pending_in.erase(0, n);
  return static_cast<ssize_t>(n);
}

}  // namespace

void install_stdio_hooks() {
  if (g_console_out) {
    // Booted again (tests do): nothing typed for the last machine survives.
    __fpurge(g_console_in);
    clearerr(g_console_in);
    g_pending_in.clear();
    return;
  }
  std::fflush(stdout);
  g_real_out = stdout;
  cookie_io_functions_t out_fns{};
  out_fns.write = console_out_write;
  g_console_out = fopencookie(nullptr, "w", out_fns);
  cookie_io_functions_t in_fns{};
  in_fns.read = console_in_read;
  g_console_in = fopencookie(nullptr, "r", in_fns);
  if (!g_console_out || !g_console_in) {
    std::fprintf(stderr, "pc98: cannot open the console streams\n");
    std::exit(1);
  }
  // Unbuffered, so that a prompt is on the screen before the input it asks
  // for, and output through stdout and cprintf stays in order.
  setvbuf(g_console_out, nullptr, _IONBF, 0);
  // Buffered, so that what a read leaves of a line stays pending in stdio.
  setvbuf(g_console_in, nullptr, _IOFBF, 4096);
  stdout = g_console_out;
  stdin = g_console_in;
}

bool stdio_hooked() { return g_console_out != nullptr; }

void set_console_copy(void (*copy)(const char* data, size_t n)) { g_copy = copy; }

void set_console_muted(bool muted) { g_muted = muted; }

}  // namespace pc98

void pc98_boot() { pc98::Machine::boot(pc98::BootOptions{}); }

int getch() {
  std::fflush(stdout);
  return pc98::Machine::get().read_key();
}

void status_activity(const char* text) {
  pc98::StatusLine& s = pc98::Machine::get().status();
  s.activity = text;
  s.done.clear();
}
void status_back(const char* text) { pc98::Machine::get().status().activity = text; }
void status_done(const char* text) { pc98::Machine::get().status().done = text; }
void status_band(int w, int h) {
  pc98::StatusLine& s = pc98::Machine::get().status();
  s.band_w = w;
  s.band_h = h;
  if (w == 0 && h == 0) s.radius = 0;
}
void status_radius(int r) { pc98::Machine::get().status().radius = r; }

int kbhit() { return pc98::Machine::get().key_waiting() ? 1 : 0; }

void gotoxy(int col, int row) {
  col = std::clamp(col, 1, pc98::kTextCols);
  row = std::clamp(row, 1, pc98::kTextRows);
  char seq[16];
  int n = std::snprintf(seq, sizeof seq, "\033[%d;%dH", row, col);
  pc98::Machine::get().console_write(seq, static_cast<size_t>(n));
}

int cprintf(const char* fmt, ...) {
  std::fflush(stdout);
  va_list ap;
  va_start(ap, fmt);
  char small[256];
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) {
    va_end(ap2);
    return n;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    pc98::Machine::get().console_write(small, static_cast<size_t>(n));
  } else {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, ap2);
    pc98::Machine::get().console_write(big.data(), static_cast<size_t>(n));
  }
  va_end(ap2);
  return n;
}
