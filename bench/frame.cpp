// The window's figures: the time to compose one full frame (planes through
// the palette with marks, a full text screen, the mouse cursor), the time
// from the start of a fresh process to the first frame of its window (the
// machine booted, the window opened, the text of the frame drawn), beside
// the same process's start and boot without a window, the frames a tool's
// loop presents with the hand still, and the delay from a move of the
// pointer to the window's pixels that show the band there, as another X
// client sees them: the hand (XTest) moves the pointer of the built zuteku's
// region capture at up to 60 moves a second and the eye reads the window's
// pixels (XGetImage) until the band's new side is there; beside it the same
// for the plain Xlib program that XORs the same band (xor_band_x11), in turns,
// and the ratio. The last three need a display: DISPLAY, or an Xvfb that the
// benchmark starts itself.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/child_process.h"
#include "bench/medians.h"
#include "pc98/compose.h"
#include "pc98/console_decoder.h"
#include "pc98/machine.h"
#include "pc98/window/window.h"
#include "pc98/window_bench.h"
#include "raster/figures.h"
// Last: Xlib's macros reach no header of ours.
#include "bench/x_session.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;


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

// A tool's loop with the hand still, in this process: the band drawn and
// drawn again on every poll, the hidden text cursor moved away and back;
// nothing on the screen changes, so no frame should be presented.
void bench_still_hand() {
  pc98::BootOptions boot;
  boot.screen_path = "-";
  boot.hook_stdio = false;
  pc98::Machine::boot(boot);
  pc98::Machine& m = pc98::Machine::get();
  std::string error;
  std::unique_ptr<pc98::Backend> window = pc98::make_window_backend(pc98::Machine::services(), error);
  if (!window) {
    std::printf("a tool's loop with the hand still: skipped (no window: %s)\n", error.c_str());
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
  auto band_poll = [&] {
    window->before_poll();
    int x, y;
    bool l, r;
    m.mouse().poll(m.events(), x, y, l, r);
    rect_xor(100, 100, 300, 200, 6);
    rect_xor(100, 100, 300, 200, 6);
    m.text().cursor_visible = false;
    m.text().cursor_col = 60;
    m.text().cursor_row = 1;
    m.text().cursor_col = 0;
  };
  pc98::window_move_pointer(300, 200);
  const auto settle = Clock::now();
  while (ms_since(settle) < 500) band_poll();  // the band's first frame
  const uint64_t before_still = pc98::window_frame_info().frames;
  int polls = 0;
  const auto still = Clock::now();
  while (ms_since(still) < 2000) {
    band_poll();
    ++polls;
  }
  const uint64_t still_frames = pc98::window_frame_info().frames - before_still;
  window.reset();
  std::printf("a tool's loop with the hand still for 2 s (the band drawn twice a poll, %d polls): %llu frames presented "
              "(target 0)\n",
              polls, static_cast<unsigned long long>(still_frames));
}

// Milliseconds from each move of the hand to the window's pixels showing
// the band's bottom side where the move put it (`to_new`), and to their
// showing it no longer where it was as well (`to_clean`: a frame may show
// both, the band drawn at either place since the frame before): `hops`
// moves between the path's start and a point further out, each at least
// 1/60 s after the last and once the last one showed. Moves that do not
// show within a second are counted in `lost`.
struct Delays {
  std::vector<double> to_new, to_clean;
  int lost = 0;
};

void hops_to_pixels(xbench::Hand& hand, Window w, int hops, Delays& out) {
  struct Place {
    int x, y;
  };
  const Place places[2] = {{xbench::kStartX, xbench::kStartY}, {620, 520}};
  hand.raise(w);
  hand.move(w, places[1].x, places[1].y);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto last = Clock::now();
  for (int i = 0; i < hops; ++i) {
    const Place p = places[i % 2], before = places[(i + 1) % 2];
    while (ms_since(last) < 1000.0 / 60) std::this_thread::sleep_for(std::chrono::microseconds(100));
    last = Clock::now();
    hand.move(w, p.x, p.y);
    double to_new = -1;
    while (ms_since(last) < 1000) {
      const unsigned long now = hand.pixel(w, (xbench::kCornerX + p.x) / 2, p.y);
      if (now == 0 || now == ~0ul) continue;
      if (to_new < 0) to_new = ms_since(last);
      if (hand.pixel(w, (xbench::kCornerX + before.x) / 2, before.y) == 0) {
        out.to_new.push_back(to_new);
        out.to_clean.push_back(ms_since(last));
        break;
      }
    }
    if (ms_since(last) >= 1000) ++out.lost;
  }
}

void print_delays(const char* what, std::vector<double> d) {
  std::sort(d.begin(), d.end());
  double total = 0;
  for (double v : d) total += v;
  std::printf("  %-52s median %6.2f ms, mean %6.2f, 95%% %6.2f, worst %6.2f\n", what, d[d.size() / 2],
              total / static_cast<double>(d.size()), d[d.size() * 95 / 100], d.back());
}

void bench_pointer_to_pixels() {
  xbench::Hand hand;
  if (!hand.open()) {
    std::printf("pointer to pixels: skipped (no XTest on the display)\n");
    return;
  }
  const std::string dir = fresh_bench_dir();
  if (dir.empty()) return;
  {
    xbench::Child z, plain;
    std::string why;
    const Window w = xbench::start_zuteku(hand, z, dir, why);
    const Window pw = w && xbench::start_region_capture(hand, w) && xbench::put_up_band(hand, w)
                          ? xbench::start_plain_band(hand, plain, why)
                          : 0;
    if (!w || !pw) {
      std::printf("pointer to pixels: skipped (%s)\n", why.empty() ? "no band in zuteku's window" : why.c_str());
    } else {
      // In turns, so that the busy machine weighs on both alike.
      Delays zd, pd;
      for (int round = 0; round < 3; ++round) {
        hops_to_pixels(hand, w, 60, zd);
        hops_to_pixels(hand, pw, 60, pd);
      }
      if (zd.to_new.empty() || pd.to_new.empty()) {
        std::printf("pointer to pixels: no move was shown\n");
      } else {
        std::printf("pointer move to the window's pixels, read by another X client (Xvfb; up to 60 moves a second; "
                    "%zu / %zu moves shown, %d / %d not within 1 s):\n",
                    zd.to_new.size(), pd.to_new.size(), zd.lost, pd.lost);
        print_delays("zuteku: the band at its new place", zd.to_new);
        print_delays("zuteku: ... and gone from the old one", zd.to_clean);
        print_delays("the plain Xlib program: the band at its new place", pd.to_new);
        print_delays("the plain Xlib program: ... and gone from the old one", pd.to_clean);
        std::printf("  ratio of the medians %.1f (new place), %.1f (old one gone); target: zuteku under one frame, "
                    "%.1f ms at 60 Hz\n",
                    median(zd.to_new) / median(pd.to_new), median(zd.to_clean) / median(pd.to_clean), 1000.0 / 60);
      }
    }
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--first-frame") == 0) return first_frame_child(true);
  if (argc == 2 && std::strcmp(argv[1], "--boot-only") == 0) return first_frame_child(false);
  bench_compose();
  xbench::OwnXvfb own;
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !own.start()) {
    std::printf("first frame and pointer to pixels: skipped (no display, and Xvfb could not be started)\n");
    return 0;
  }
  bench_first_frame();
  bench_still_hand();
  bench_pointer_to_pixels();
  return 0;
}
