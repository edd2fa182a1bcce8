// Sprite data read a character at a time, a line a row.
#include "zuteku_screen/sprite_rows.h"

namespace {

// What a dot's handler wants next.
enum class Next { go_on, rest_of_line_ignored, stop };

// Hands every dot of every row to dot(black) and the end of every row to
// row_end(), in order, until either says stop. A row is a line (up to LF,
// or the file's end) whose first character after leading spaces is not a
// backslash; its dots are the "B" and "." before its first "|". A CR before
// the LF is no dot, so CR LF lines are read as LF lines. False when reading
// fails.
template <typename Dot, typename RowEnd>
bool walk_rows(FILE* f, Dot dot, RowEnd row_end) {
  enum class Part { kLeadingSpaces, kSkipped, kDots, kIgnored };
  Part part = Part::kLeadingSpaces;
  bool line_begun = false;  // a character since the last LF
  char block[1 << 16];
  for (;;) {
    const size_t got = std::fread(block, 1, sizeof block, f);
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (c == '\n') {
        if (part != Part::kSkipped && !row_end()) return true;
        part = Part::kLeadingSpaces;
        line_begun = false;
        continue;
      }
      line_begun = true;
      if (part == Part::kLeadingSpaces) {
        if (c == ' ') continue;
        part = c == '\\' ? Part::kSkipped : Part::kDots;
      }
      if (part != Part::kDots) continue;
      if (c == '|') {
        part = Part::kIgnored;
      } else if (c == 'B' || c == '.') {
        const Next next = dot(c == 'B');
        if (next == Next::stop) return true;
        if (next == Next::rest_of_line_ignored) part = Part::kIgnored;
      }
    }
  }
  if (std::ferror(f)) return false;
  if (line_begun && part != Part::kSkipped) row_end();  // the last line has no line end
  return true;
}

}  // namespace

Measure measure_rows(FILE* f, int max_width, int max_height, int* width, int* height) {
  int w = 0, h = 0, col = 0;
  bool too_large = false;
  const bool read_ok = walk_rows(
      f,
      [&](bool) {
        too_large = ++col > max_width;
        return too_large ? Next::stop : Next::go_on;
      },
      [&]() {
        if (col > w) w = col;
        col = 0;
        too_large = ++h > max_height;
        return !too_large;  // the rest of the file cannot make it fit again
      });
  if (col > w) w = col;
  *width = w;
  *height = h;
  if (too_large) return Measure::too_large;
  return read_ok ? Measure::fits : Measure::unreadable;
}

void draw_rows(FILE* f, int area_width, int area_height, SpriteRunSetter set, void* context) {
  // The file may have changed since it was measured: rows below the area
  // are not read at all, dots right of it are not looked at.
  if (area_height <= 0) return;
  int row = 0, col = 0;
  int run = -1;  // the column where the current run of "B" began
  auto end_run = [&]() {
    if (run >= 0) set(context, run, row, col - run);
    run = -1;
  };
  walk_rows(
      f,
      [&](bool black) {
        if (black && run < 0) run = col;
        if (!black) end_run();
        if (++col < area_width) return Next::go_on;
        end_run();
        return Next::rest_of_line_ignored;
      },
      [&]() {
        end_run();
        col = 0;
        return ++row < area_height;
      });
}
