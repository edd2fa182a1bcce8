// The live backend. Until the program tests for the mouse, the machine is
// the terminal it was started from: console output is translated for it and
// getch reads its keys. The mouse test opens the window, and from then on the
// window backend does everything. Without a terminal, keys are the bytes of
// standard input, and its end ends the run as a used-up script does.
#include "pc98/live.h"

#include <algorithm>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "pc98/machine_services.h"
#include "pc98/sjis.h"
#include "pc98/terminal_out.h"
#include "pc98/window/window.h"

namespace pc98 {
namespace {

class LiveBackend : public Backend {
 public:
  explicit LiveBackend(const MachineServices& io) : io_(io), tty_in_(isatty(STDIN_FILENO) == 1) {}
  ~LiveBackend() override { restore_terminal(); }

  const char* name() const override { return window_ ? window_->name() : "terminal"; }

  bool open_pointer() override {
    if (window_) return window_->open_pointer();
    std::string error;
    window_ = make_window_backend(io_, error);
    if (!window_) {
      if (!error.empty()) std::fprintf(stderr, "pc98: no window for the mouse: %s\n", error.c_str());
      return false;
    }
    return window_->open_pointer();
  }

  void before_poll() override {
    if (window_) window_->before_poll();
  }

  void take_arrived() override {
    if (window_) window_->take_arrived();
  }

  void wait_input(InputNeed need) override {
    if (window_) {
      window_->wait_input(need);
      return;
    }
    if (need == InputNeed::key) {
      read_key_bytes();
      return;
    }
    // A line from the terminal, key by key (only when the machine reads
    // lines itself; the program's stdin reads the terminal directly).
    for (;;) {
      uint8_t b = 0;
      if (!read_byte(b, false)) end_used_up(io_);
      io_.add_key_byte(b == '\n' ? '\r' : b);
      if (b == '\n' || b == '\r') return;
    }
  }

  void console_output(const char* data, size_t n) override {
    if (window_) {
      window_->console_output(data, n);
      return;
    }
    std::string out = translator_.translate(data, n);
    write_to_terminal(out);
  }

  bool owns_stdin() const override { return window_ ? window_->owns_stdin() : false; }

  void hold_final_screen() override {
    if (window_) window_->hold_final_screen();
  }

  void shutdown() override {
    if (window_) window_->shutdown();
    restore_terminal();
  }

 private:
  // One key: one byte, or a whole UTF-8 character typed at the terminal,
  // which reaches the keyboard buffer as its Shift-JIS bytes (so that the
  // half-width katakana keys give 0xA1..0xDF).
  void read_key_bytes() {
    uint8_t b = 0;
    if (!read_byte(b, true)) {
      // The end of the input answers one request for a key ("press any
      // key"); a program that asks again has run out of input.
      if (input_ended_) end_used_up(io_);
      input_ended_ = true;
      io_.add_key_byte('\r');
      return;
    }
    int len = tty_in_ ? std::max(utf8_length(b), 1) : 1;
    if (len == 1) {
      io_.add_key_byte(b);
      return;
    }
    std::string utf8(1, static_cast<char>(b));
    for (int i = 1; i < len; ++i) {
      uint8_t c = 0;
      if (!read_byte(c, true) || (c & 0xC0) != 0x80) {
        for (char k : utf8) io_.add_key_byte(static_cast<uint8_t>(k));
        if (c) io_.add_key_byte(c);
        return;
      }
      utf8.push_back(static_cast<char>(c));
    }
    std::string sjis = utf8_to_sjis(utf8);
    for (char k : sjis) io_.add_key_byte(static_cast<uint8_t>(k));
  }

  // One byte of standard input; false at its end. A terminal is read in
  // raw mode, no echo, for exactly that byte.
  bool input_ended_ = false;  // the terminal's input has reached its end

  bool read_byte(uint8_t& b, bool raw) {
    if (raw && tty_in_) enter_raw();
    ssize_t n;
    do {
      n = ::read(STDIN_FILENO, &b, 1);
      // A signal that asks the run to end interrupts the read: end here,
      // with the terminal as it was.
      if (n < 0 && errno == EINTR && io_.end_signal() != 0) {
        if (raw && tty_in_) restore_terminal();
        io_.end_if_signalled();
      }
    } while (n < 0 && errno == EINTR);
    if (raw && tty_in_) restore_terminal();
    return n == 1;
  }

  void enter_raw() {
    if (!saved_) {
      if (tcgetattr(STDIN_FILENO, &saved_mode_) != 0) return;
      saved_ = true;
    }
    termios raw = saved_mode_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    raw_ = true;
  }

  void restore_terminal() {
    if (raw_ && saved_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode_);
    raw_ = false;
  }

  const MachineServices& io_;
  std::unique_ptr<Backend> window_;
  TerminalTranslator translator_;
  bool tty_in_;
  bool saved_ = false, raw_ = false;
  termios saved_mode_{};
};

}  // namespace

std::unique_ptr<Backend> make_live_backend(const MachineServices& io) { return std::make_unique<LiveBackend>(io); }

}  // namespace pc98
