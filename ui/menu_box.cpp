// The box every menu is drawn in: a frame of NEC ruled-line pieces with the
// title centred in the top edge, one item per row, and a blue shadow one
// column to the right and one row below. Widths are byte counts of the
// Shift-JIS strings, which on the text screen are their widths in columns.
#include <cstdio>
#include <cstring>

#include "texts/texts.h"
#include "ui/menu.h"
#include "pc98/conio.h"
#include "screen/console.h"

namespace {

void style_attribute(int16_t style) {
  switch (style) {
    case 0: attr_green(); break;
    case 1: attr_magenta(); break;
    case 2: attr_cyan(); break;
    default: break;
  }
}

// Cursor placement goes straight to the console, so whatever stdout still
// holds has to reach it first.
void place(int col, int row) {
  std::fflush(stdout);
  gotoxy(col, row);
}

void repeat(const char* piece, int times) {
  for (int i = 0; i < times; ++i) std::fputs(piece, stdout);
}

}  // namespace

void menu_box(int16_t col, int16_t row, const char* title, const char* const* items, int16_t style) {
  const int title_len = static_cast<int>(std::strlen(title));
  int width = title_len;
  int count = 0;
  for (; items[count] != nullptr; ++count) {
    const int len = static_cast<int>(std::strlen(items[count]));
    if (len > width) width = len;
  }

  clear_text();
  style_attribute(style);

  place(col, row);
  const int left = (width - title_len) / 2;
  std::fputs(texts::kFrameTopLeft, stdout);
  repeat(texts::kFrameHorizontal, left);
  std::fputs(title, stdout);
  repeat(texts::kFrameHorizontal, width - title_len - left);
  std::fputs(texts::kFrameTopRight, stdout);

  for (int i = 0; i < count; ++i) {
    place(col, row + i + 1);
    std::fputs(texts::kFrameVertical, stdout);
    std::fputs(items[i], stdout);
    repeat(" ", width - static_cast<int>(std::strlen(items[i])));
    std::fputs(texts::kFrameVertical, stdout);
    attr_blue();
    std::fputs(" ", stdout);
    style_attribute(style);
  }

  place(col, row + count + 1);
  std::fputs(texts::kFrameBottomLeft, stdout);
  repeat(texts::kFrameHorizontal, width);
  std::fputs(texts::kFrameBottomRight, stdout);
  attr_blue();
  std::fputs(" ", stdout);

  place(col, row + count + 2);
  attr_normal();
  std::fputs(" ", stdout);
  attr_blue();
  repeat(" ", width + 4);
  attr_normal();
  std::fflush(stdout);
}
