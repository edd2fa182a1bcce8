// Reading sprite data line by line: which lines count, which characters are
// dots, and the measuring and drawing passes built on that.
#include "sprite/reader_measure.h"

#include "screen/graphics.h"

namespace {

// Reads the next piece of a line into piece (no line end kept). CR LF and
// LF both end a line. *split is the caller's record that the last piece
// filled the buffer: a line end that follows at once belongs to that piece
// and does not make an empty line of its own. False at the end of the file.
// One thread reads the file: the stream lock is left out.
bool read_piece(FILE* f, char* piece, int* len, bool* split) {
  int n = 0;
  int ch;
  const bool after_split = *split;
  *split = false;
  while ((ch = getc_unlocked(f)) != EOF) {
    if (ch == '\r') {
      int next = getc_unlocked(f);
      if (next == '\n') {
        ch = '\n';
      } else if (next != EOF) {
        ungetc(next, f);
      }
    }
    if (ch == '\n') {
      if (after_split && n == 0) {
        // The line end of the piece just read.
        return read_piece(f, piece, len, split);
      }
      *len = n;
      return true;
    }
    piece[n++] = static_cast<char>(ch);
    if (n == kPieceChars) {
      *split = true;
      *len = n;
      return true;
    }
  }
  if (n == 0) return false;
  *len = n;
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
  int dots = 0;
  for (int i = 0; i < len && piece[i] != '|'; ++i) {
    if (piece[i] == 'B' || piece[i] == '.') ++dots;
  }
  return dots;
}

}  // namespace

int measure_sprite(FILE* f, int* width, int* height) {
  char piece[kPieceChars];
  int len = 0;
  bool split = false;
  int w = 0, h = 0;
  while (read_piece(f, piece, &len, &split)) {
    if (skipped_line(piece, len)) continue;
    const int dots = row_dots(piece, len);
    if (dots > w) w = dots;
    ++h;
    if (w > kSpriteMaxWidth || h > kSpriteMaxHeight) {
      *width = w;
      *height = h;
      return 1;
    }
  }
  *width = w;
  *height = h;
  return ferror(f) ? -1 : 0;
}

void draw_sprite(FILE* f, int16_t x, int16_t y) {
  char piece[kPieceChars];
  int len = 0;
  bool split = false;
  int row = y;
  // The file may have grown since it was measured: rows below the screen
  // are not read at all.
  while (row < kScreenH && read_piece(f, piece, &len, &split)) {
    if (skipped_line(piece, len)) continue;
    int col = x;
    for (int i = 0; i < len && piece[i] != '|' && col < kScreenW; ++i) {
      if (piece[i] == 'B') {
        set_pixel(static_cast<int16_t>(col), static_cast<int16_t>(row), 15);
        ++col;
      } else if (piece[i] == '.') {
        ++col;
      }
    }
    ++row;
  }
}
