// The two outline filters over a full screen of random dots in all sixteen
// colours, against the same walk done dot by dot with test_pixel and
// set_pixel (two tests and at most one write a step). Prints the median of
// many runs of each, their ratio, and whether both leave the same planes.
// The target is 1 ms a filter.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "imageproc/outline.h"
#include "bench/headless_machine.h"
#include "bench/medians.h"
#include "raster/pixels.h"
#include "tests/imageproc/outline_walk.h"

namespace {

constexpr int kRuns = 101;
constexpr int kPlanesBytes = pc98::kPlaneBytes * pc98::kPlaneCount;


// Median milliseconds of `filter` over the picture, put back before each run;
// `result` gets the planes it leaves.
double median_ms(void (*filter)(), const std::vector<uint8_t>& picture, std::vector<uint8_t>& result) {
  uint8_t* planes = pc98::gvram_plane(0);
  std::vector<double> t;
  for (int i = 0; i < kRuns; ++i) {
    std::memcpy(planes, picture.data(), picture.size());
    const auto t0 = std::chrono::steady_clock::now();
    filter();
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  result.assign(planes, planes + kPlanesBytes);
  return median(t);
}

}  // namespace

int main() {
  boot_headless_machine();

  std::mt19937 rng(2024);
  std::vector<uint8_t> picture(kPlanesBytes);
  for (uint8_t& b : picture) b = static_cast<uint8_t>(rng());

  const struct {
    const char* name;
    void (*filter)();
    void (*by_dots)();
  } filters[] = {{"outline_horizontal", outline_horizontal, outline_reference::walk_horizontal},
                 {"outline_vertical", outline_vertical, outline_reference::walk_vertical}};
  bool all_met = true;
  for (const auto& f : filters) {
    std::vector<uint8_t> fast, slow;
    const double ms = median_ms(f.filter, picture, fast);
    const double dots_ms = median_ms(f.by_dots, picture, slow);
    all_met = all_met && ms < 1.0;
    std::printf("%-18s  %6.1f us   dot by dot %7.1f us   ratio %.3f (%.0fx faster)   same planes: %s"
                "   (medians of %d runs; target 1 ms: %s)\n",
                f.name, ms * 1000, dots_ms * 1000, ms / dots_ms, dots_ms / ms, fast == slow ? "yes" : "NO", kRuns,
                ms < 1.0 ? "met" : "MISSED");
  }
  return all_met ? 0 : 1;
}
