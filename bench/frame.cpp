// The window's figures: the time to compose one full frame (planes through
// the palette with marks, a full text screen, the mouse cursor), the time
// from the start of a fresh process to the first frame of its window (the
// machine booted, the window opened, the text of the frame drawn), beside
// the same process's start and boot without a window, and the delay from a
// move of the system pointer to the presented frame that shows the mouse
// cursor there. The last two need a display: DISPLAY, or an Xvfb that the
// benchmark starts itself.
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "pc98/compose.h"
#include "pc98/console_decoder.h"
#include "pc98/machine.h"
#include "pc98/window/window.h"
#include "pc98/window_bench.h"
#include "raster/figures.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

const uint8_t kPalette[16][3] = {
    {0, 0, 0},    {0, 0, 12}, {0, 12, 0},  {0, 12, 12}, {12, 0, 0},  {12, 0, 12}, {12, 12, 0}, {7, 7, 7},
    {12, 12, 12}, {0, 0, 15}, {0, 15, 0},  {0, 15, 15}, {15, 0, 0},  {15, 0, 15}, {15, 15, 0}, {15, 15, 15},
};

void bench_compose() {
  pc98::FontRom font;
  std::string error;
  if (!font.load(error)) {
    std::printf("compose: no font ROM (%s)\n", error.c_str());
    return;
  }
  std::mt19937 rng(1);
  std::vector<uint8_t> planes(pc98::kPlanesBytes), flips(pc98::kPlanesBytes), last(pc98::kPlanesBytes);
  for (auto& b : planes) b = static_cast<uint8_t>(rng());
  for (auto& b : flips) b = static_cast<uint8_t>(rng() & rng());
  last = planes;
  pc98::VideoRegisters regs{};
  regs.display_on = 1;
  std::memcpy(regs.palette, kPalette, sizeof kPalette);
  pc98::TextScreen text;
  text.cursor_visible = true;
  text.fkey_line_visible = false;
  pc98::ConsoleDecoder console(text);
  // Every cell written: kanji, kana, ASCII and ruled pieces, half of it in
  // reverse colours.
  for (int row = 1; row <= 25; ++row) {
    console.write("\033[" + std::to_string(row) + ";1H" + (row % 2 ? "\033[7;3" + std::to_string(row % 7 + 1) + "m" : "\033[m"));
    std::string line;
    while (line.size() < 78) line += "\x88\x9f\xb1" "A" "\x86\x44" "\x86\xa5";
    line.resize(79);
    console.write(line);
  }
  uint8_t cursor[64];
  std::memset(cursor, 0xFF, sizeof cursor);

  pc98::FrameInput in;
  in.planes = planes.data();
  in.flip_log = flips.data();
  in.last_planes = last.data();
  in.registers = &regs;
  in.text = &text;
  in.font = font.view();
  in.cursor = {true, cursor, 0, 0, 1, 320, 200};
  std::vector<pc98::Pixel> out(pc98::kFramePixels);

  auto run = [&](const char* what) {
    const int rounds = 500;
    double best = 1e9, total = 0;
    for (int i = 0; i < rounds; ++i) {
      const auto t = Clock::now();
      pc98::compose_frame(in, out.data());
      const double ms = ms_since(t);
      best = std::min(best, ms);
      total += ms;
    }
    std::printf("compose one frame, %s: mean %.3f ms, best %.3f ms (target under 1 ms)\n", what, total / rounds, best);
  };
  run("planes with marks, 80x25 text full, cursor");
  text.clear();
  console.write("\033[2J\033[7;32m\x86\xb1\x86\x44\x86\x44\x86\xb5\033[m");
  run("planes with marks, a few text cells, cursor");
}

// An Xvfb of our own when no display is set; stopped at the end.
struct OwnXvfb {
  pid_t pid = -1;
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  ~OwnXvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// A fresh process (this program again) boots the machine and, when asked,
// opens the window and presents its first frame, with a line of text on it.
int first_frame_child(bool window) {
  pc98::BootOptions boot;
  boot.screen_path = "-";
  boot.hook_stdio = false;
  pc98::Machine::boot(boot);
  pc98::Machine& m = pc98::Machine::get();
  pc98::ConsoleDecoder(m.text()).write("ZUTEKU \x88\x9f");
  if (!window) return 0;
  std::string error;
  std::unique_ptr<pc98::Backend> w = pc98::make_window_backend(pc98::Machine::services(), error);
  if (!w) return 2;
  m.screen().registers().display_on = 1;
  w->open_pointer();
  const auto t = Clock::now();
  while (pc98::window_frame_info().frames == 0 && ms_since(t) < 2000) w->before_poll();
  return pc98::window_frame_info().frames > 0 ? 0 : 3;
}

std::string self_path() {
  const std::string self = own_path();
  return self.empty() ? "bench_frame" : self;
}

// Milliseconds from the start of this program started again with `mode` to
// its end; negative when it failed.
double time_child(const char* mode) {
  const std::string self = self_path();
  char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(mode), nullptr};
  const auto t = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ms_since(t);
}

void bench_first_frame() {
  std::vector<double> with, without;
  for (int i = 0; i < 15; ++i) {
    const double a = time_child("--first-frame"), b = time_child("--boot-only");
    if (a < 0 || b < 0) {
      std::printf("first frame: a fresh process could not open its window\n");
      return;
    }
    with.push_back(a);
    without.push_back(b);
  }
  std::sort(with.begin(), with.end());
  std::sort(without.begin(), without.end());
  std::printf("fresh process to the first frame of its window: median %.2f ms (the same process booting without a "
              "window: %.2f ms, ratio %.1f)\n",
              with[with.size() / 2], without[without.size() / 2], with[with.size() / 2] / without[without.size() / 2]);
}

void bench_pointer_latency() {
  pc98::BootOptions boot;
  boot.screen_path = "-";
  boot.hook_stdio = false;
  pc98::Machine::boot(boot);
  pc98::Machine& m = pc98::Machine::get();
  std::string error;
  std::unique_ptr<pc98::Backend> window = pc98::make_window_backend(pc98::Machine::services(), error);
  if (!window) {
    std::printf("pointer to frame: skipped (no window: %s)\n", error.c_str());
    return;
  }
  pc98::VideoRegisters& regs = m.screen().registers();
  regs.display_on = 1;
  std::memcpy(regs.palette, kPalette, sizeof kPalette);
  uint8_t pattern[64];
  std::memset(pattern, 0xFF, sizeof pattern);
  m.mouse().set_shape(0, 0, pattern);
  m.mouse().shown = true;
  window->open_pointer();

  // A program polling the mouse in a loop, as the tools do.
  auto poll = [&] {
    window->before_poll();
    int x, y;
    bool l, r;
    m.mouse().poll(m.events(), x, y, l, r);
  };
  std::mt19937 rng(7);
  std::vector<double> delays;
  int lost = 0;
  for (int i = 0; i < 200; ++i) {
    // The hand rests a while between moves.
    const auto rest = Clock::now() + std::chrono::milliseconds(rng() % 40);
    while (Clock::now() < rest) poll();
    const int x = 20 + static_cast<int>(rng() % 600), y = 20 + static_cast<int>(rng() % 360);
    const uint64_t frames = pc98::window_frame_info().frames;
    const auto t = Clock::now();
    pc98::window_move_pointer(x, y);
    bool shown = false;
    while (ms_since(t) < 1000) {
      poll();
      const pc98::WindowFrameInfo f = pc98::window_frame_info();
      if (f.frames > frames && f.cursor_x == x && f.cursor_y == y) {
        shown = true;
        break;
      }
    }
    if (shown)
      delays.push_back(ms_since(t));
    else
      ++lost;
  }
  // A tool's loop with the hand still: the band drawn and drawn again on
  // every poll, the hidden text cursor moved away and back; nothing on the
  // screen changes, so no frame should be presented.
  const bool was_shown = m.mouse().shown;
  m.mouse().shown = true;
  pc98::window_move_pointer(300, 200);
  const auto settle = Clock::now();
  while (ms_since(settle) < 500) poll();
  auto band_poll = [&] {
    poll();
    rect_xor(100, 100, 300, 200, 6);
    rect_xor(100, 100, 300, 200, 6);
    m.text().cursor_visible = false;
    m.text().cursor_col = 60;
    m.text().cursor_row = 1;
    m.text().cursor_col = 0;
  };
  for (int i = 0; i < 50; ++i) band_poll();  // the band's first frame
  const uint64_t before_still = pc98::window_frame_info().frames;
  int polls = 0;
  const auto still = Clock::now();
  while (ms_since(still) < 2000) {
    band_poll();
    ++polls;
  }
  const uint64_t still_frames = pc98::window_frame_info().frames - before_still;
  m.mouse().shown = was_shown;
  window.reset();
  std::printf("a tool's loop with the hand still for 2 s (the band drawn twice a poll, %d polls): %llu frames presented "
              "(target 0)\n",
              polls, static_cast<unsigned long long>(still_frames));
  if (delays.empty()) {
    std::printf("pointer to frame: no move was shown (%d lost)\n", lost);
    return;
  }
  std::sort(delays.begin(), delays.end());
  double total = 0;
  for (double d : delays) total += d;
  std::printf("pointer move to the frame that shows it (%zu moves, %d not shown): mean %.2f ms, median %.2f ms, "
              "95%% %.2f ms, worst %.2f ms (target under one frame, %.1f ms at 60 Hz)\n",
              delays.size(), lost, total / static_cast<double>(delays.size()), delays[delays.size() / 2],
              delays[delays.size() * 95 / 100], delays.back(), 1000.0 / 60);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--first-frame") == 0) return first_frame_child(true);
  if (argc == 2 && std::strcmp(argv[1], "--boot-only") == 0) return first_frame_child(false);
  bench_compose();
  OwnXvfb own;
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !own.start()) {
    std::printf("first frame and pointer to frame: skipped (no display, and Xvfb could not be started)\n");
    return 0;
  }
  bench_first_frame();
  bench_pointer_latency();
  return 0;
}
