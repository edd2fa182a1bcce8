// Reading sprite data line by line: which lines count, which characters are
// dots, and the measuring and drawing passes built on that.
#include "sprite/format/reader_measure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Hands every piece of the file to take(piece, len) in order, until take
// returns false or the file ends. A piece is a line without its line end
// (LF, or CR LF), or a part of at most kPieceChars characters of a longer
// line; a line end that follows a full part at once belongs to that part
// and makes no empty line of its own. False when reading fails.
template <typename Take>
bool for_each_piece(FILE* f, Take take) {
  static constexpr size_t kBlock = 1 << 16;
  char block[kBlock];
  char piece[kPieceChars];
  int n = 0;                // characters in piece
  bool after_full = false;  // a full piece was handed over and the line has not ended
  for (;;) {
    const size_t got = std::fread(block, 1, kBlock, f);
    if (got == 0) break;
    size_t i = 0;
    while (i < got) {
      const char* nl = static_cast<const char*>(std::memchr(block + i, '\n', got - i));
      const size_t end = nl ? static_cast<size_t>(nl - block) : got;
      // The characters up to the line end (or the block's end) join the
      // piece, which is handed over each time it is full.
      while (i < end) {
        const size_t room = static_cast<size_t>(kPieceChars - n);
        const size_t take_now = end - i < room ? end - i : room;
        std::memcpy(piece + n, block + i, take_now);
        n += static_cast<int>(take_now);
        i += take_now;
        if (n == kPieceChars) {
          if (!take(piece, n)) return true;
          n = 0;
          after_full = true;
        }
      }
      if (nl == nullptr) break;  // the line goes on in the next block
      ++i;                       // past the LF
      if (n > 0 && piece[n - 1] == '\r') {
        --n;  // CR LF ends the line as LF does
        // A CR that was the last character of a full piece is already
        // handed over with it; it is no dot and changes nothing there.
      }
      // Nothing since the last full piece: this line end is its own.
      if (!(n == 0 && after_full)) {
        if (!take(piece, n)) return true;
      }
      n = 0;
      after_full = false;
    }
  }
  if (std::ferror(f)) return false;
  if (n > 0) take(piece, n);  // the last line has no line end
  return true;
}

// A line whose first character after leading blanks is a backslash (the
// header, the end line) is not a row.
bool skipped_line(const char* piece, int len) {
  int i = 0;
  while (i < len && piece[i] == ' ') ++i;
  return i < len && piece[i] == '\\';
}

// The dots of a row: "B" and "." up to the first "|".
int row_dots(const char* piece, int len) {
  const void* bar = std::memchr(piece, '|', static_cast<size_t>(len));
  if (bar != nullptr) len = static_cast<int>(static_cast<const char*>(bar) - piece);
  int dots = 0;
  for (int i = 0; i < len; ++i) dots += (piece[i] == 'B') + (piece[i] == '.');
  return dots;
}

}  // namespace

Measure measure_sprite(FILE* f, int* width, int* height) {
  return measure_sprite_within(f, kSpriteMaxWidth, kSpriteMaxHeight, width, height);
}

Measure measure_sprite_within(FILE* f, int max_width, int max_height, int* width, int* height) {
  int w = 0, h = 0;
  bool too_large = false;
  const bool read_ok = for_each_piece(f, [&](const char* piece, int len) {
    if (skipped_line(piece, len)) return true;
    const int dots = row_dots(piece, len);
    if (dots > w) w = dots;
    ++h;
    too_large = w > max_width || h > max_height;
    return !too_large;  // the rest of the file cannot make it fit again
  });
  *width = w;
  *height = h;
  if (too_large) return Measure::too_large;
  return read_ok ? Measure::fits : Measure::unreadable;
}

void draw_sprite_runs(FILE* f, int x, int y, int area_width, int area_height, SpriteRunSetter set,
                      void* context) {
  int row = y;
  // The file may have grown since it was measured: rows below the area
  // are not read at all.
  if (row >= area_height) return;
  for_each_piece(f, [&](const char* piece, int len) {
    if (skipped_line(piece, len)) return true;
    int col = x;
    int run = -1;  // the column where the current run of "B" began
    for (int i = 0; i < len && piece[i] != '|' && col < area_width; ++i) {
      if (piece[i] == 'B') {
        if (run < 0) run = col;
        ++col;
      } else if (piece[i] == '.') {
        if (run >= 0) set(context, run, row, col - run);
        run = -1;
        ++col;
      }
    }
    if (run >= 0) set(context, run, row, col - run);
    ++row;
    return row < area_height;
  });
}
