// The sprite writer and reader on whole-screen pictures: building and
// writing the data of a 640x400 region, and measuring plus drawing a
// 639x399 file. Prints the figures of many runs; the targets are 2 ms and
// 5 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "bench/child_process.h"
#include "bench/headless_machine.h"
#include "bench/medians.h"
#include "bench/pseudo_random.h"
#include "raster/pixels.h"
#include "sprite/reader_measure_screen.h"
#include "sprite/sprite_data_screen.h"

namespace {

// Prints one line of figures for a list of timings and returns its median, which main uses for its
// exit status. The list must not be empty: the least and most are read through iterators into it,
// and the median indexes it. With 50 runs the median is the 26th smallest time.
double report(const char* what, std::vector<double> t, double target) {
  const double middle = median(t);
  const auto [least, most] = std::minmax_element(t.begin(), t.end());
  std::printf("%-44s min %7.3f ms  median %7.3f ms  max %7.3f ms  (%zu runs; target %.0f ms: %s)\n", what,
              *least, middle, *most, t.size(), target, middle < target ? "met" : "MISSED");
  return middle;
}

void random_picture() {
  PseudoRandom r(2024);
  for (int y = 0; y < kScreenH; ++y) {
    for (int x = 0; x < kScreenW; ++x) {
      // The top four bits of each number give a colour from 0 to 15. The fixed seed makes the
      // picture the same on every run, so timings can be compared between runs.
      set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<ColourIndex>(r.next() >> 28));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 from atoi, which is raised to 1, so the lists of timings
  // always have something in them.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const std::string dir = fresh_bench_dir();
  if (dir.empty()) return 1;

  boot_headless_machine();
  random_picture();

  // Writing: the bytes of the full screen in each transform, then on disk.
  const std::string out = dir + "/full.tex";
  std::vector<double> build_times, write_times, total_times;
  for (int i = 0; i < runs; ++i) {
    // Goes round the six transforms in turn. With 50 runs the first two get nine runs and the
    // other four eight; with fewer than six runs some are left out.
    const SpriteTransform t = static_cast<SpriteTransform>(i % 6);
    auto t0 = std::chrono::steady_clock::now();
    std::string data = sprite_data("FULL", 0, 0, kScreenW - 1, kScreenH - 1, t);
    build_times.push_back(ms_since(t0));
    auto t1 = std::chrono::steady_clock::now();
    std::string error;
    if (!save_whole_file(out.c_str(), data, error)) {
      std::printf("cannot write %s: %s\n", out.c_str(), error.c_str());
      return 1;
    }
    write_times.push_back(ms_since(t1));
    // Counted from t0, so this is building and writing together, taken in the same run rather than
    // added up from two medians.
    total_times.push_back(ms_since(t0));
  }
  std::printf("full-screen region: 640x400 = 256000 dots, %ld bytes of sprite data\n",
              static_cast<long>(sprite_data("FULL", 0, 0, 639, 399, SpriteTransform::as_is).size()));
  report("  data built (all six transforms)", build_times, 2);
  report("  file written (new file, renamed over)", write_times, 2);
  const double write_median = report("  region to file, in all", total_times, 2);

  // Reading: a 639x399 file, measured and drawn as the reader does it, each
  // pass opening the file anew.
  const std::string in = dir + "/big.tex";
  std::string error;
  // The corners are inclusive, hence the less one: columns 0 to 638 make 639 dots.
  if (!save_whole_file(in.c_str(), sprite_data("BIG", 0, 0, kSpriteMaxWidth - 1, kSpriteMaxHeight - 1, SpriteTransform::as_is), error)) {
    std::printf("cannot write %s: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  std::vector<double> measure_times, draw_times, read_times;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(in.c_str(), "r");
    int w = 0, h = 0;
    // A file that does not open counts as unreadable, so the check below ends the program before
    // the drawing pass.
    const Measure result = f ? measure_sprite(f, &w, &h) : Measure::unreadable;
    if (f) std::fclose(f);
    measure_times.push_back(ms_since(t0));
    if (result != Measure::fits || w != kSpriteMaxWidth || h != kSpriteMaxHeight) {
      std::printf("the 639x399 file measured %dx%d (result %d)\n", w, h, static_cast<int>(result));
      return 1;
    }
    auto t1 = std::chrono::steady_clock::now();
    f = std::fopen(in.c_str(), "r");
    draw_sprite(f, 1, 1);
    std::fclose(f);
    draw_times.push_back(ms_since(t1));
    read_times.push_back(ms_since(t0));
  }
  std::printf("639x399 file: 254961 dots\n");
  report("  measuring pass", measure_times, 5);
  report("  drawing pass", draw_times, 5);
  const double read_median = report("  measured and drawn, in all", read_times, 5);

  // rmdir takes only an empty directory, so both files go first.
  unlink(out.c_str());
  unlink(in.c_str());
  rmdir(dir.c_str());
  // Only the two combined medians decide the exit status; a separate pass can print MISSED and
  // still leave it 0.
  return write_median < 2 && read_median < 5 ? 0 : 1;
}
