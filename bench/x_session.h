// What the benchmarks that watch a window from outside share: an Xvfb of
// their own, a client of it that moves the pointer and clicks as a hand
// does (XTest) and reads the window's pixels as an eye sees them
// (XGetImage), the rubber band of zuteku's region capture or of the plain
// Xlib program beside it, put up the same way, the path the hand moves the
// band along, and the CPU time of a process to the nanosecond.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_paths.h"
#include "tests/window/xvfb_server.h"

namespace xbench {

using Clock = std::chrono::steady_clock;

// An Xvfb of our own on a free display, its screen room for zuteku's window
// at scale 2; DISPLAY names it. Stopped when the object goes.
class OwnXvfb {
 public:
  bool start() {
    std::string error;
    if (!server_.start("Xvfb", error, "1280x1024x24")) return false;
    setenv("DISPLAY", server_.display().c_str(), 1);
    return true;
  }
  pid_t pid() const { return server_.pid(); }

 private:
  window_test::XvfbServer server_;
};

// Nanoseconds that every thread of the process has run on a CPU so far
// (the scheduler's own count, finer than the clock ticks of /proc's stat);
// negative when the process is gone.
inline long long cpu_ns(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  long long total = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + e->d_name + "/schedstat");
    long long ns = 0;
    if (in >> ns) total += ns;
  }
  closedir(d);
  return total;
}

// The share of one core that each of `pids` uses while `during` runs.
template <typename F>
std::vector<double> cpu_shares(const std::vector<pid_t>& pids, F&& during) {
  std::vector<long long> before;
  for (pid_t p : pids) before.push_back(cpu_ns(p));
  const Clock::time_point t0 = Clock::now();
  during();
  const double wall_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  std::vector<double> shares;
  for (size_t i = 0; i < pids.size(); ++i) {
    const long long after = cpu_ns(pids[i]);
    shares.push_back(after < 0 || before[i] < 0 ? -1 : 100.0 * static_cast<double>(after - before[i]) / wall_ns);
  }
  return shares;
}

// A program started with its output to /dev/null; stopped when the object goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }
  bool start(const std::vector<std::string>& argv) {
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    return pid_ > 0;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// A client of the display that acts as the hand and the eye.
class Hand {
 public:
  Hand() = default;
  Hand(const Hand&) = delete;
  Hand& operator=(const Hand&) = delete;
  ~Hand() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool open() {
    dpy_ = XOpenDisplay(nullptr);
    int event, error, major, minor;
    return dpy_ && XTestQueryExtension(dpy_, &event, &error, &major, &minor);
  }

  // The top-level window whose name begins with `prefix`, waited for up to
  // `seconds`; 0 when none comes.
  Window find_window(const std::string& prefix, int seconds = 20) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
      Window root_back, parent, *children = nullptr;
      unsigned n = 0;
      Window found = 0;
      if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_back, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
          if (title(children[i]).rfind(prefix, 0) == 0) found = children[i];
        if (children) XFree(children);
      }
      if (found) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  // The window's title (UTF-8, as the window manager would show it).
  std::string title(Window w) {
    const Atom net_name = XInternAtom(dpy_, "_NET_WM_NAME", False), utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(dpy_, w, net_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success && data) {
      out.assign(reinterpret_cast<char*>(data), n);
      XFree(data);
    }
    if (out.empty()) {
      char* name = nullptr;
      if (XFetchName(dpy_, w, &name) && name) {
        out = name;
        XFree(name);
      }
    }
    return out;
  }

  // Waits up to two seconds for the title to hold `part`.
  bool title_shows(Window w, const std::string& part) {
    for (int i = 0; i < 40; ++i) {
      if (title(w).find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The pointer to pixel (x, y) of the window, sent at once.
  void move(Window w, int x, int y) {
    int rx = 0, ry = 0;
    origin(w, rx, ry);
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx + x, ry + y, CurrentTime);
    XFlush(dpy_);
  }
  void click(int button = 1) {
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
  }
  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XSync(dpy_, False);
  }
  void focus(Window w) {
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
  }
  // The window above the others, so that the pointer's moves go to it.
  void raise(Window w) {
    XRaiseWindow(dpy_, w);
    XSync(dpy_, False);
  }

  // The colour (0xRRGGBB) of pixel (x, y) of the window as it is shown now.
  unsigned long pixel(Window w, int x, int y) {
    XImage* image = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

 private:
  // Where the window's top left pixel is on the screen; looked up once.
  void origin(Window w, int& x, int& y) {
    if (w != origin_of_) {
      Window child;
      XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &origin_x_, &origin_y_, &child);
      origin_of_ = w;
    }
    x = origin_x_;
    y = origin_y_;
  }
  Display* dpy_ = nullptr;
  Window origin_of_ = 0;
  int origin_x_ = 0, origin_y_ = 0;
};

// The band's fixed corner and where the hand starts from, in pixels of a
// window at scale 2 (zuteku's on this Xvfb: dots (50, 50) and (250, 200)).
inline constexpr int kCornerX = 100, kCornerY = 100, kStartX = 500, kStartY = 400;

// The hand's path: ten steps of (4, 3) pixels out and ten back, one step a
// tick.
inline void path_point(long step, int& x, int& y) {
  const long phase = step % 20, out = phase < 10 ? phase : 20 - phase;
  x = kStartX + 4 * static_cast<int>(out);
  y = kStartY + 3 * static_cast<int>(out);
}

// Moves the pointer over `w` along the path at `rate` steps a second for
// `seconds`, each step at its own time on the clock (a late one does not
// delay the rest); the rate the steps were made at.
inline double move_along_path(Hand& hand, Window w, double rate, double seconds) {
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long step_ns = static_cast<long>(1e9 / rate);
  const Clock::time_point t0 = Clock::now();
  long steps = 0;
  while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
    int x, y;
    path_point(steps + 1, x, y);
    hand.move(w, x, y);
    ++steps;
    next.tv_nsec += step_ns;
    while (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  int x, y;
  path_point(0, x, y);
  hand.move(w, x, y);
  return static_cast<double>(steps) / std::chrono::duration<double>(Clock::now() - t0).count();
}

// Whether the window comes to show (within a second each) the band's bottom
// side where the hand puts it: at the far end of the path, then back at its
// start; as the eye sees it.
inline bool band_follows(Hand& hand, Window w) {
  auto shows = [&](long step) {
    int x, y;
    path_point(step, x, y);
    hand.move(w, x, y);
    for (int i = 0; i < 100; ++i) {
      const unsigned long p = hand.pixel(w, (kCornerX + x) / 2, y);
      if (p != 0 && p != ~0ul) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  return shows(10) && shows(0);
}

// zuteku (built beside this program) in its window, started on a screen file
// in `dir`, at its main menu; the window, or 0 with the reason in `why`.
inline Window start_zuteku(Hand& hand, Child& z, const std::string& dir, std::string& why) {
  setenv("PC98_SCREEN", (dir + "/screen.pc98").c_str(), 1);
  unsetenv("PC98_SCRIPT");
  unsetenv("PC98_SCALE");
  if (!z.start({beside_me("zuteku")})) return why = "zuteku did not start", 0;
  const Window w = hand.find_window("ZUTEKU");
  if (!w) return why = "no window of zuteku", 0;
  hand.move(w, kCornerX, kCornerY);
  hand.focus(w);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the main menu waits for a key
  return w;
}

// Main-menu key 1, the region capture; its name on the title says it has
// started. False when it does not.
inline bool start_region_capture(Hand& hand, Window w) {
  hand.key(XK_1);
  if (!hand.title_shows(w, "figure to data")) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return true;
}

// The first click at the band's corner, then the hand to its start: the
// band, its size on the title. False when it does not come.
inline bool put_up_band(Hand& hand, Window w) {
  hand.move(w, kCornerX, kCornerY);
  hand.click();
  hand.move(w, kStartX, kStartY);
  return hand.title_shows(w, "\xc3\x97");
}

// The plain Xlib program (xor_band_x11, built beside this one) with its
// band up the same way; its window, or 0.
inline Window start_plain_band(Hand& hand, Child& p, std::string& why) {
  if (!p.start({beside_me("xor_band_x11")})) return why = "xor_band_x11 did not start", 0;
  const Window w = hand.find_window("XOR band");
  if (!w) return why = "no window of xor_band_x11", 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  hand.move(w, kCornerX, kCornerY);
  hand.click();
  hand.move(w, kStartX, kStartY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return w;
}

}  // namespace xbench
