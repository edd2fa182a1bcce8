// The pixel operations as the figures draw them: nanoseconds a dot of
// random lines and circles in set and XOR mode, and microseconds for the
// full-screen XOR rectangle of a rubber band, each beside the same figure
// drawn with set_pixel or xor_pixel called through a pointer for every dot.
// Prints the median of several batches and the ratio.
//
// Usage: bench_pixels [batches]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/headless_machine.h"
#include "bench/medians.h"
#include "raster/figures.h"
#include "raster/plot.h"

namespace {

// Counts the on-screen dots a figure visits.
struct CountDots {
  static constexpr bool kByOffset = false;
  long* n;
  void dot(int x, int y) const { *n += on_screen(x, y); }
  void row(int y, int x1, int x2) const {
    for (int x = x1; x <= x2; ++x) dot(x, y);
  }
  void column(int x, int y1, int y2) const {
    for (int y = y1; y <= y2; ++y) dot(x, y);
  }
};

struct Figure {
  int a, b, c, d;
};

void report(const char* what, double ours, double dot_by_dot, const char* unit, double target) {
  std::printf("%-34s %8.2f %s  (dot by dot through a pointer: %8.2f %s, ratio %.2f; target under %.0f %s: %s)\n",
              what, ours, unit, dot_by_dot, unit, ours / dot_by_dot, target, unit, ours < target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  const int batches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  boot_headless_machine();

  // Lines between random points of the screen and circles of random radius
  // about random centres, some of them crossing the edges.
  std::mt19937 rng(5);
  std::vector<Figure> lines, circles;
  for (int i = 0; i < 400; ++i) {
    lines.push_back({int(rng() % 640), int(rng() % 400), int(rng() % 640), int(rng() % 400)});
    circles.push_back({int(rng() % 640), int(rng() % 400), int(rng() % 250), 0});
  }
  long line_dots = 0, circle_dots = 0;
  for (const Figure& f : lines) draw_line(CountDots{&line_dots}, f.a, f.b, f.c, f.d);
  for (const Figure& f : circles) draw_circle(CountDots{&circle_dots}, f.a, f.b, f.c);

  auto lines_with = [&](auto draw) {
    return [&lines, draw] {
      for (const Figure& f : lines) draw(f);
    };
  };
  auto circles_with = [&](auto draw) {
    return [&circles, draw] {
      for (const Figure& f : circles) draw(f);
    };
  };
  auto i16 = [](int v) { return static_cast<int16_t>(v); };
  const double to_ns_line = 1000.0 / static_cast<double>(line_dots);
  const double to_ns_circle = 1000.0 / static_cast<double>(circle_dots);

  std::printf("%d random lines (%ld dots) and %d random circles (%ld dots), median of %d batches:\n",
              int(lines.size()), line_dots, int(circles.size()), circle_dots, batches);
  report("set_pixel in lines (line_set)",
         median_us(batches, 1, lines_with([&](const Figure& f) { line_set(i16(f.a), i16(f.b), i16(f.c), i16(f.d), 15); })) *
             to_ns_line,
         median_us(batches, 1, lines_with([](const Figure& f) { draw_line(DotByDot{set_pixel, 15}, f.a, f.b, f.c, f.d); })) *
             to_ns_line,
         "ns a dot", 3);
  report("xor_pixel in lines (line_xor)",
         median_us(batches, 1, lines_with([&](const Figure& f) { line_xor(i16(f.a), i16(f.b), i16(f.c), i16(f.d), 6); })) *
             to_ns_line,
         median_us(batches, 1, lines_with([](const Figure& f) { draw_line(DotByDot{xor_pixel, 6}, f.a, f.b, f.c, f.d); })) *
             to_ns_line,
         "ns a dot", 3);
  report("set_pixel in circles (circle_set)",
         median_us(batches, 1, circles_with([&](const Figure& f) { circle_set(i16(f.a), i16(f.b), i16(f.c), 15); })) *
             to_ns_circle,
         median_us(batches, 1, circles_with([](const Figure& f) { draw_circle(DotByDot{set_pixel, 15}, f.a, f.b, f.c); })) *
             to_ns_circle,
         "ns a dot", 3);
  report("xor_pixel in circles (circle_xor)",
         median_us(batches, 1, circles_with([&](const Figure& f) { circle_xor(i16(f.a), i16(f.b), i16(f.c), 6); })) *
             to_ns_circle,
         median_us(batches, 1, circles_with([](const Figure& f) { draw_circle(DotByDot{xor_pixel, 6}, f.a, f.b, f.c); })) *
             to_ns_circle,
         "ns a dot", 3);
  // The same figures while another process maps the screen file too: each
  // change of a plane byte is then one atomic operation. Beside the plain
  // figures of this run, for the ratio.
  {
    auto* shared = reinterpret_cast<uint32_t*>(pc98::gvram_plane(0) + pc98::kPlanesBytes + pc98::kSharedWordAt);
    auto line_set_all = lines_with([&](const Figure& f) { line_set(i16(f.a), i16(f.b), i16(f.c), i16(f.d), 15); });
    auto line_xor_all = lines_with([&](const Figure& f) { line_xor(i16(f.a), i16(f.b), i16(f.c), i16(f.d), 6); });
    auto circle_xor_all = circles_with([&](const Figure& f) { circle_xor(i16(f.a), i16(f.b), i16(f.c), 6); });
    const double plain[3] = {median_us(batches, 1, line_set_all) * to_ns_line,
                             median_us(batches, 1, line_xor_all) * to_ns_line,
                             median_us(batches, 1, circle_xor_all) * to_ns_circle};
    *shared = 1;
    const double atomic[3] = {median_us(batches, 1, line_set_all) * to_ns_line,
                              median_us(batches, 1, line_xor_all) * to_ns_line,
                              median_us(batches, 1, circle_xor_all) * to_ns_circle};
    *shared = 0;
    const char* names[3] = {"lines set", "lines XOR", "circles XOR"};
    std::printf("with a second process on the screen file (atomic byte changes), against alone:\n");
    for (int i = 0; i < 3; ++i) {
      std::printf("  %-12s %6.2f ns a dot against %6.2f ns (ratio %.2f)\n", names[i], atomic[i], plain[i],
                  atomic[i] / plain[i]);
    }
  }
  const DotByDot by_pointer{xor_pixel, 6};
  report("rect_xor (0,0)-(639,399)", median_us(batches * 10, 1, [] { rect_xor(0, 0, 639, 399, 6); }),
         median_us(batches * 10, 1,
                   [&] {
                     draw_line(by_pointer, 0, 0, 0, 399);
                     draw_line(by_pointer, 0, 399, 639, 399);
                     draw_line(by_pointer, 639, 399, 639, 0);
                     draw_line(by_pointer, 639, 0, 0, 0);
                   }),
         "us", 3);
  return 0;
}
