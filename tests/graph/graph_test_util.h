// Helpers of the graph tests: scripts for the two tools, pictures drawn
// with the primitives to compare a chart with, and the console output of
// an in-process run.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc98/stdio_hooks.h"
#include "raster/figures.h"
#include "screen/font_text.h"
#include "tests/raster/dots.h"
#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"

namespace graph_test {

using sprite_test::select;  // one completed selection, corners a then b

// Main menu 5, the graph menu's key for the tool (1 line graph, 2 scatter
// chart), the file name.
inline std::string start_tool(const std::string& key, const std::string& name) {
  return "key 5\nkey " + key + "\ntype " + name + "\n";
}

const std::string kBackOut = "key q\nkey q\n";  // graph menu, main menu

// The chart of most tests: frame (100, 50)-(400, 300).
constexpr int kLeft = 100, kTop = 50, kRight = 400, kBottom = 300;

// Draws a text with draw_text at magnification 1 in colour 15.
inline void text_at(int x, int y, const std::string& sjis_text) {
  draw_text(static_cast<int16_t>(x), static_cast<int16_t>(y), sjis_text.c_str(), 15, 1, 1);
}

inline void line15(int x1, int y1, int x2, int y2) {
  line_set(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2), static_cast<int16_t>(y2),
           15);
}

inline void frame15(int left, int top, int right, int bottom) {
  rect_xor(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
           static_cast<int16_t>(bottom), 15);
}

// The chart box the end-to-end tests select, (100,50)-(400,300), with its
// vertical axis going to 100: the three ticks on its left edge and their
// labels "0", "50", "100".
inline void y_scale_of_the_box() {
  line15(100, 50, 97, 50);
  line15(100, 175, 97, 175);
  line15(100, 300, 97, 300);
  text_at(87, 290, "0");
  text_at(70, 165, "50");
  text_at(70, 45, "100");
}

// The same box's scatter-chart ticks and labels with both axes going to
// 100: three ticks along the bottom edge too.
inline void scales_of_the_box() {
  for (int x : {100, 250, 400}) line15(x, 300, x, 303);
  text_at(98, 304, "0");
  text_at(240, 304, "50");
  text_at(385, 304, "100");
  y_scale_of_the_box();
}

// The dots in which a run's screen differs from the expected planes.
inline raster_test::Dots differing(const testing_support::ScreenImage& want, const testing_support::ScreenImage& got) {
  raster_test::Dots d;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      if (want.colour(x, y) != got.colour(x, y)) d.insert({x, y});
  return d;
}

// Pearson's r by the sums of products, another road than the tool's.
inline double pearson(const std::vector<std::pair<double, double>>& pairs) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (auto [x, y] : pairs) {
    n += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }
  return (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
}

// The working directory for the life of the object (names typed at the
// prompt are short).
class InDir {
 public:
  explicit InDir(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    if (chdir(dir.c_str()) != 0) old_.clear();
  }
  ~InDir() {
    if (!old_.empty() && chdir(old_.c_str()) != 0) {
    }
  }

 private:
  std::string old_;
};

// Everything the in-process program writes to its console, as bytes.
inline std::string& console_output() {
  static std::string out;
  return out;
}
// Called with the bytes of each write; a test may hang a step on it.
inline void (*&on_console_write())(const std::string& all) {
  static void (*hook)(const std::string&) = nullptr;
  return hook;
}
inline void capture_console() {
  console_output().clear();
  on_console_write() = nullptr;
  pc98::set_console_copy([](const char* data, size_t n) {
    testing_support::console_copy_to_real_stdout(data, n);
    console_output().append(data, n);
    if (on_console_write()) on_console_write()(console_output());
  });
}

inline int occurrences(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace graph_test
