// CPU use of zuteku in its window, and of the X server beside it: the built
// zuteku runs on an Xvfb of our own, main-menu key 1 starts the region
// capture (its name on the window's title says that it did), and the CPU
// time of the process and of the server is read over some seconds, as a
// share of one core: at the main menu, which sleeps until a key comes, while
// the tool waits for its first click, while the rubber band is held still,
// and while the band follows a hand that moves the pointer sixty times a
// second (XTest, each move at its own time on the clock; the rate it kept
// is printed). Beside the last, the plain Xlib program that XORs the same
// band along the same path (xor_band_x11), measured the same way in turns
// with zuteku, and the ratio.
//
// Usage: bench_idle_cpu [seconds for each [rounds of the moving band]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/medians.h"
#include "bench/x_session.h"

namespace {

using xbench::Hand;

// zuteku's share and the server's while nothing but time passes.
std::vector<double> still_shares(pid_t z, pid_t server, int seconds) {
  return xbench::cpu_shares({z, server}, [&] { std::this_thread::sleep_for(std::chrono::seconds(seconds)); });
}

struct Moving {
  double program = 0, server = 0, rate = 0;
  bool shown = false;  // the band was seen to follow the hand afterwards
};

// A program's share and the server's while the hand moves the band over its
// window, raised above the other one first.
Moving moving_shares(Hand& hand, Window w, pid_t program, pid_t server, int seconds) {
  hand.raise(w);
  hand.move(w, xbench::kStartX, xbench::kStartY);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Moving m;
  const std::vector<double> s =
      xbench::cpu_shares({program, server}, [&] { m.rate = xbench::move_along_path(hand, w, 60, seconds); });
  m.program = s[0];
  m.server = s[1];
  m.shown = xbench::band_follows(hand, w);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  xbench::OwnXvfb xvfb;
  Hand hand;
  if (!xvfb.start() || !hand.open()) {
    std::printf("idle CPU: skipped (Xvfb could not be started, or it has no XTest)\n");
    return 0;
  }
  const std::string dir = fresh_bench_dir();
  if (dir.empty()) return 1;
  int status = 1;
  {
    xbench::Child z, plain;
    std::string why;
    auto fail = [&](const std::string& what) {
      std::printf("idle CPU: %s\n", what.c_str());
      return false;
    };
    [&] {
      const Window w = xbench::start_zuteku(hand, z, dir, why);
      if (!w) return fail(why);
      const std::vector<double> menu = still_shares(z.pid(), xvfb.pid(), seconds);
      if (!xbench::start_region_capture(hand, w)) return fail("the region capture did not start (no \"figure to data\" on the title)");
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const std::vector<double> waiting = still_shares(z.pid(), xvfb.pid(), seconds);
      if (!xbench::put_up_band(hand, w)) return fail("no rubber band after the first click");
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const std::vector<double> held = still_shares(z.pid(), xvfb.pid(), seconds);
      const Window pw = xbench::start_plain_band(hand, plain, why);
      if (!pw) return fail(why);

      // In turns, so that the busy machine weighs on both alike.
      std::vector<double> zs, zx, ps, px, zrate, prate;
      for (int r = 0; r < rounds; ++r) {
        const Moving a = moving_shares(hand, w, z.pid(), xvfb.pid(), seconds);
        const Moving b = moving_shares(hand, pw, plain.pid(), xvfb.pid(), seconds);
        if (!a.shown || !b.shown) return fail(std::string("the band does not follow the hand in the window of ") + (a.shown ? "the plain program" : "zuteku"));
        zs.push_back(a.program);
        zx.push_back(a.server);
        zrate.push_back(a.rate);
        ps.push_back(b.program);
        px.push_back(b.server);
        prate.push_back(b.rate);
      }
      for (double v : menu) if (v < 0) return fail("the program ended early");
      if (*std::min_element(zs.begin(), zs.end()) < 0) return fail("the program ended early");

      std::printf("CPU in the window under Xvfb, share of one core over %d s each (zuteku / the X server):\n", seconds);
      std::printf("  at the main menu (sleeps until a key comes)      %6.2f%% / %6.2f%%\n", menu[0], menu[1]);
      std::printf("  a tool waiting for its first click               %6.2f%% / %6.2f%%  (target under 0.5%%: %s)\n",
                  waiting[0], waiting[1], waiting[0] < 0.5 ? "met" : "MISSED");
      std::printf("  the rubber band held still                       %6.2f%% / %6.2f%%  (target under 0.5%%: %s)\n",
                  held[0], held[1], held[0] < 0.5 ? "met" : "MISSED");
      const double z_med = median(zs), p_med = median(ps), zx_med = median(zx), px_med = median(px);
      std::printf("  the band following the hand, %.1f moves a second (median of %d rounds in turns with the plain "
                  "program):\n",
                  median(zrate), rounds);
      std::printf("    zuteku                                         %6.2f%% / %6.2f%%  (rounds: ", z_med, zx_med);
      for (size_t i = 0; i < zs.size(); ++i) std::printf("%s%.2f/%.2f", i ? ", " : "", zs[i], zx[i]);
      std::printf("; target under 2%%: %s)\n", z_med < 2 ? "met" : "MISSED");
      std::printf("    the plain Xlib program, %.1f moves a second   %6.2f%% / %6.2f%%  (rounds: ", median(prate), p_med,
                  px_med);
      for (size_t i = 0; i < ps.size(); ++i) std::printf("%s%.2f/%.2f", i ? ", " : "", ps[i], px[i]);
      std::printf(")\n");
      std::printf("    ratio zuteku / plain: %.1f for the program, %.1f with the server's share added\n",
                  p_med > 0 ? z_med / p_med : 0.0, p_med + px_med > 0 ? (z_med + zx_med) / (p_med + px_med) : 0.0);
      status = 0;
      return true;
    }();
  }
  std::system(("rm -rf '" + dir + "'").c_str());
  return status;
}
