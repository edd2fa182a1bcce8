// Helpers of the application shell's tests.
#pragma once

#include <string>

#include "app/start_up.h"
#include "pc98/machine.h"
#include "pc98/text_screen.h"
#include "tests/support/harness.h"

namespace app_test {

// The machine booted in this process with the given script, and the start-up
// of the program run on it (so the settings hold their start values).
inline void boot(const std::string& script = "", const std::string& screen_path = "-") {
  testing_support::boot_in_process(script, screen_path);
  start_up();
}

// The options of a run of the program in `dir` whose MS-DOS entries start
// /bin/sh, driven by `script`.
inline testing_support::RunOptions sh_in(const testing_support::TempDir& dir, const std::string& script) {
  testing_support::RunOptions o;
  o.cwd = dir.path();
  o.env = {"SHELL=/bin/sh"};
  o.script = script;
  return o;
}

inline const pc98::Cell& cell(int col, int row) { return pc98::Machine::get().text().at(col, row); }

// Text attribute of reverse video in one of the colours (1 blue, 2 red,
// 3 magenta, 4 green, 5 cyan, 6 yellow, 7 white).
constexpr uint8_t reverse(uint8_t colour) { return pc98::kAttrReverse | colour; }

// One Shift-JIS character's code as the text screen keeps it.
inline uint16_t code_of(const char* two_bytes) {
  return static_cast<uint16_t>((static_cast<uint8_t>(two_bytes[0]) << 8) | static_cast<uint8_t>(two_bytes[1]));
}

// The rows of a UTF-8 text dump.
inline std::string line_of(const std::string& text, int row) {
  size_t start = 0;
  for (int r = 1; r < row; ++r) {
    start = text.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace app_test
