// What keeping every change for undo costs where a user would feel it: at
// the end of a figure. In this process, on a screen file whose history is
// full (200 entries) and with the grid shown: one line drawn and kept (the
// picture taken without the grid at its beginning, the entry written at its
// end), next to the same line drawn alone. Then whole headless runs of 100
// lines in fresh processes, on a screen file against a screen in memory
// (no history): the difference is what the entries cost in the run, a
// figure's share of it beside a frame at 60 Hz. Medians.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/child_process.h"
#include "bench/medians.h"
#include "files/picture_history.h"
#include "marks/handle.h"
#include "pc98/machine.h"
#include "raster/figures.h"
#include "screen/picture_change.h"

namespace {

constexpr int kLines = 100;
constexpr int kRuns = 7;
constexpr double kFrameUs = 1e6 / 60;

// One run of zuteku with the script, on `screen`; milliseconds, or -1. It
// ends as the script is used up, with status 3.
double run_ms(const std::string& zuteku, const std::string& script, const std::string& screen) {
  std::vector<std::string> env = environment_with_screen(screen);
  env.push_back("PC98_SCRIPT=" + script);
  return timed_run({zuteku}, env, 3);
}

}  // namespace

int main() {
  const std::string dir = fresh_bench_dir();
  if (dir.empty()) return 1;
  const std::string screen = dir + "/screen.pc98";

  pc98::BootOptions options;
  options.screen_path = screen;
  options.use_script_text = true;
  options.hook_stdio = false;
  pc98::Machine::boot(options);
  MarkHandle grid = mark_on(grid_mark(20, 13));
  int n = 0;
  auto kept_line = [&n] {
    PictureChange change;
    const int16_t y = static_cast<int16_t>(n++ % 400);
    line_set(0, y, 639, static_cast<int16_t>(399 - y), 15);
    change.finish("line");
  };
  for (int i = 0; i < kHistoryKept; ++i) kept_line();  // a full history: every entry now drops the oldest
  const double kept_us = median_us(21, 20, kept_line);
  const double alone_us = median_us(21, 20, [&n] {
    const int16_t y = static_cast<int16_t>(n++ % 400);
    line_set(0, y, 639, static_cast<int16_t>(399 - y), 15);
  });
  grid.off();
  std::printf("a line kept for undo (full history, grid shown) %9.1f us\n", kept_us);
  std::printf("  against the line drawn alone                  %9.1f us   ratio %.0f\n", alone_us, kept_us / alone_us);
  std::printf("  the entry's cost, %.1f us, is %.1f%% of a frame at 60 Hz\n", kept_us - alone_us,
              100 * (kept_us - alone_us) / kFrameUs);

  // Whole runs: the drawing menu, the line tool, 100 lines, the script used up.
  const std::string script = dir + "/lines.txt";
  {
    std::string s = "key 3\nkey 2\n";
    for (int i = 0; i < kLines; ++i) {
      const std::string a = std::to_string(10 + i * 6) + " 20", b = std::to_string(630 - i * 6) + " 380";
      s += "mouse " + a + " x2\nmouse " + a + " left\nmouse " + b + " x3\nmouse " + b + " left\nmouse " + b + "\n";
    }
    std::FILE* f = std::fopen(script.c_str(), "w");
    if (f == nullptr) return 1;
    std::fputs(s.c_str(), f);
    std::fclose(f);
  }
  const std::string zuteku = beside_me("zuteku");
  const std::string run_screen = dir + "/run.pc98";
  std::vector<double> with_history, in_memory;
  for (int r = 0; r < kRuns; ++r) {  // interleaved
    std::filesystem::remove_all(run_screen + ".history");
    with_history.push_back(run_ms(zuteku, script, run_screen));
    in_memory.push_back(run_ms(zuteku, script, "-"));
  }
  const double h = median(with_history), m = median(in_memory);
  std::printf("a headless run of %d lines, every one kept    %9.1f ms\n", kLines, h);
  std::printf("  against the same run with the screen in memory %6.1f ms   ratio %.2f\n", m, h / m);
  std::printf("  per line kept: %.0f us more (%.1f%% of a frame at 60 Hz)\n", 1000 * (h - m) / kLines,
              100 * 1000 * (h - m) / kLines / kFrameUs);
  std::filesystem::remove_all(dir);
  return 0;
}
