// Sprite data read a character at a time, a line a row.
#include "zuteku_screen/sprite_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// What a dot's handler wants next.
enum class Next { go_on, rest_of_line_ignored, stop };

inline bool is_dot(char c) { return c == 'B' || c == '.'; }

// The bytes of v that are not 0, as their top bits (exact for every byte:
// no carry crosses from one byte to the next).
inline uint64_t nonzero_bytes(uint64_t v) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return (((v & kLow7) + kLow7) | v) & ~kLow7;
}

// The end of the dots from p on, at most up to end: eight characters at a
// time while all eight are dots.
inline const char* end_of_dots(const char* p, const char* end) {
  constexpr uint64_t kAllB = 0x4242424242424242ULL, kAllPoints = 0x2E2E2E2E2E2E2E2EULL;
  for (; end - p >= 8; p += 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if ((nonzero_bytes(v ^ kAllB) & nonzero_bytes(v ^ kAllPoints)) != 0) break;
  }
  while (p < end && is_dot(*p)) ++p;
  return p;
}

// Hands the dots of every row to dots(p, n), n > 0 of them one after the
// other at p, each "B" or ".", and the end of every row to row_end(), in
// order, until either says stop. A row is a line (up to LF, or the file's
// end) whose first character after leading spaces is not a backslash; its
// dots are the "B" and "." before its first "|". A CR before the LF is no
// dot, so CR LF lines are read as LF lines. False when reading fails.
template <typename Dots, typename RowEnd>
bool walk_rows(FILE* f, Dots dots, RowEnd row_end) {
  enum class Part { kLeadingSpaces, kSkipped, kDots, kIgnored };
  Part part = Part::kLeadingSpaces;
  bool line_begun = false;  // a character since the last LF
  char block[1 << 16];
  for (;;) {
    const size_t got = std::fread(block, 1, sizeof block, f);
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      const char c = block[i];
      if (part == Part::kDots && is_dot(c)) {
        // The dots up to the next other character, at once.
        const size_t end = static_cast<size_t>(end_of_dots(block + i, block + got) - block);
        const Next next = dots(block + i, static_cast<int>(end - i));
        if (next == Next::stop) return true;
        if (next == Next::rest_of_line_ignored) part = Part::kIgnored;
        i = end - 1;
        continue;
      }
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
      } else if (is_dot(c)) {
        const Next next = dots(block + i, 1);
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
      [&](const char*, int n) {
        col += n;
        too_large = col > max_width;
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
      [&](const char* p, int n) {
        // Runs of the same dot at a time: the next "B" after a ".", the
        // next "." after a "B".
        const char* const end = p + std::min(n, area_width - col);
        for (const char* q = p; q < end;) {
          const bool black = *q == 'B';
          const void* other = std::memchr(q, black ? '.' : 'B', static_cast<size_t>(end - q));
          const char* next = other != nullptr ? static_cast<const char*>(other) : end;
          if (black) {
            if (run < 0) run = col;
          } else {
            end_run();
          }
          col += static_cast<int>(next - q);
          q = next;
        }
        if (col < area_width) return Next::go_on;
        end_run();
        return Next::rest_of_line_ignored;
      },
      [&]() {
        end_run();
        col = 0;
        return ++row < area_height;
      });
}
