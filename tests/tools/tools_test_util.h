// Helpers of the drawing tools' tests: a tool run on the in-process machine
// over a busy picture, the same picture with the expected figures drawn by
// the primitives, and script pieces for clicks and figures.
#pragma once

#include <functional>
#include <string>

#include "pc98/machine.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"

namespace tools_test {

using Planes = testing_support::ScreenImage;

struct ToolRun {
  bool returned = false;  // false: still asking for input when the script ran out
  Planes before, after;
};

// Boots with the script, puts `picture` on the screen (a busy picture of
// every colour when none is given), runs the tool.
inline ToolRun run_tool(const std::string& script, const std::function<void()>& tool,
                    const std::function<void()>& picture = raster_test::fill_pattern) {
  testing_support::boot_in_process(script);
  picture();
  pc98::Machine::get().flip_log().fill(0);
  ToolRun r;
  r.before = raster_test::snapshot();
  try {
    tool();
    r.returned = true;
  } catch (const pc98::ScriptUsedUp&) {
  }
  r.after = raster_test::snapshot();
  return r;
}

// What `draw` makes of the picture `from` (the machine's planes are put back
// afterwards).
inline Planes drawn_over(const Planes& from, const std::function<void()>& draw) {
  const Planes keep = raster_test::snapshot();
  raster_test::restore(from);
  draw();
  const Planes result = raster_test::snapshot();
  raster_test::restore(keep);
  return result;
}

// A figure of the figure loop: left click at (x1, y1), the band to the
// second point, left click there.
inline std::string figure(int x1, int y1, int x2, int y2) {
  auto at = [](int x, int y, const char* buttons) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + buttons + "\n";
  };
  return at(x1, y1, " left") + at(x1, y1, "") + at(x2, y2, "") + at(x2, y2, " left") + at(x2, y2, "");
}

// The right button before a first point: the tool ends.
inline const char kLeave[] = "mouse 0 0 right\n";

// Text row 1 or 2 from a column on.
inline std::string text_from(int row, int column) {
  const std::string r = testing_support::text_row(row);
  return r.size() >= static_cast<size_t>(column) ? r.substr(static_cast<size_t>(column) - 1) : "";
}

}  // namespace tools_test
