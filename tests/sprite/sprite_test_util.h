// Helpers of the sprite tests: scripts that mark a region with the mouse,
// pictures to start from, and looking at the files a run leaves.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace sprite_test {

// The mouse items of one completed selection: the first corner clicked at
// a, the second at b.
inline std::string select(int ax, int ay, int bx, int by) {
  auto at = [](int x, int y, const char* rest) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + rest + "\n";
  };
  return at(ax, ay, " x2") + at(ax, ay, " left") + at(bx, by, " x3") + at(bx, by, " left") + at(bx, by, "");
}

// The right button while no corner is fixed: back to the main menu.
inline std::string leave_capture() { return "mouse 0 0 right\nmouse 0 0\n"; }

// One capture cycle: the region, yes, a transform key, the file name.
inline std::string capture(int ax, int ay, int bx, int by, const std::string& key, const std::string& name) {
  return select(ax, ay, bx, by) + "key y\nkey " + key + "\ntype " + name + "\n";
}

// Lines joined with CR LF, the last one ended too.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The test picture of the transform tests: the region x 100..103, y 50..52
//   y 50:  B B . .
//   y 51:  . . . B
//   y 52:  B . B .
// in several odd (set) and even (clear) colours, with set dots all around
// it, so that a region one dot too large or too small shows.
inline testing_support::ScreenImage transform_picture() {
  testing_support::ScreenImage s;
  const char* rows[] = {"BB..", "...B", "B.B."};
  const int set_colours[] = {15, 9, 1, 3, 13, 11};
  const int clear_colours[] = {0, 6, 2, 14, 8, 4};
  int k = 0;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c, ++k) {
      s.set(100 + c, 50 + r, rows[r][c] == 'B' ? set_colours[k % 6] : clear_colours[k % 6]);
    }
  }
  for (int x = 98; x <= 105; ++x) {
    s.set(x, 49, 15);
    s.set(x, 53, 7);
  }
  for (int y = 49; y <= 53; ++y) {
    s.set(99, y, 15);
    s.set(104, y, 5);
  }
  return s;
}

// The whole program on the headless machine, in dir, from picture.
inline testing_support::RunResult run_in(const testing_support::TempDir& dir, const std::string& script,
                                         const testing_support::ScreenImage& picture) {
  testing_support::RunOptions o;
  o.script = script;
  o.screen = &picture;
  o.cwd = dir.path();
  return testing_support::run_program(o);
}

}  // namespace sprite_test
