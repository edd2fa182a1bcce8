// The magnifier: a 20x20 area framed with the pointer, shown nine times
// larger in a panel on the far side of the screen and edited dot by dot with
// the two buttons until ESC, Q or Z is held.
#include "tools/magnifier.h"
#include "texts/texts.h"

#include <array>
#include <optional>
#include <string>
#include <cstdio>

#include "marks/handle.h"
#include "marks/square_file.h"
#include "pc98/conio.h"
#include "raster/figures.h"
#include "screen/grid.h"
#include "screen/console.h"
#include "screen/mouse.h"
#include "screen/picture_change.h"
#include "tools/tools.h"
#include "ui/menu.h"
#include "ui/settings.h"

uint8_t saved_square[kPanelSide * kPanelSide];

namespace {

constexpr ColourIndex kFrameColour = 6;       // the area frame
constexpr ColourIndex kCellLineColour = 5;    // the panel's inner lines
constexpr ColourIndex kPanelFrameColour = 14;
constexpr int16_t kFrameReach = 21;  // from the frame's top-left corner to the pointer
constexpr int16_t kCursorColour = 2;

// A plus five dots across and five high, its hot spot in the middle.
constexpr std::array<char, 513> make_cross() {
  std::array<char, 513> s{};
  for (int i = 0; i < 512; ++i) s[i] = ' ';
  for (int r : {0, 1, 3, 4}) s[16 * r + 2] = '@';
  s[32] = '@';
  s[33] = '@';
  s[34] = '+';
  s[35] = '@';
  s[36] = '@';
  s[512] = '\0';
  return s;
}
constexpr std::array<char, 513> kCross = make_cross();

Mark frame_mark(int16_t sx, int16_t sy) {
  return rect_mark(static_cast<int16_t>(sx - kFrameReach), static_cast<int16_t>(sy - kFrameReach), sx, sy,
                   kFrameColour);
}

void show_coordinates(int16_t col, int16_t row, int x, int y) {
  gotoxy(col, row);
  cprintf("(%3d,%3d)\n", x, y);
}

bool yes_to_area(int key) { return key == 'y' || key == 'Y' || key == 'a' || key == 'A'; }

void print_instruction() {
  std::printf("%s\n", texts::kMagnifierInstruction);
  std::fflush(stdout);
}

// Until an area is confirmed: the frame follows the pointer, a left click
// fixes it and asks. Returns the pointer at the confirmed click, and the
// frame, which stays on the screen.
MarkHandle choose_area(int16_t* sx, int16_t* sy) {
  int16_t x = 0, y = 0;
  bool left = false, right = false;
  for (;;) {
    mouse_read(&x, &y, &left, &right);
    mark_flash(frame_mark(x, y));
    show_coordinates(70, 1, x, y);
    if (!left) continue;

    mouse_read(&x, &y, &left, &right);
    MarkHandle frame = mark_on(frame_mark(x, y));
    gotoxy(1, 2);
    cprintf("%s", texts::kMagnifierQuestion);
    const int key = getch();
    if (yes_to_area(key)) {
      clear_text();
      *sx = x;
      *sy = y;
      return frame;
    }
    frame.off();
    clear_text();
    print_instruction();
  }
}

// The cell column (or row) whose interior holds the coordinate q, or -1 on a
// line or outside the panel.
int cell_index(int16_t q, int16_t origin) {
  const int d = q - origin;
  if (d <= 0 || d >= kAreaSide * kCellPitch || d % kCellPitch == 0) return -1;
  return d / kCellPitch;
}

void fill_cell_of(int16_t px, int16_t py, int c, int r, ColourIndex colour) {
  const int16_t left = static_cast<int16_t>(px + kCellPitch * c);
  const int16_t top = static_cast<int16_t>(py + kCellPitch * r);
  cell_fill(left, top, static_cast<int16_t>(left + kCellPitch), static_cast<int16_t>(top + kCellPitch), colour);
}

// ESC, Q or Z alone in its key group.
bool closing_keys(uint8_t group0, uint8_t group2, uint8_t group5) {
  return group0 == 1 || group2 == 1 || group5 == 2;
}

}  // namespace

int16_t panel_x(int16_t x0) { return x0 >= 309 ? 12 : 450; }
int16_t panel_y(int16_t y0) { return y0 >= 189 ? 5 : 215; }

void panel_save(int16_t px, int16_t py) {
  uint8_t* byte = saved_square;
  for (int x = px; x < px + kPanelSide; ++x)
    for (int y = py; y < py + kPanelSide; ++y) *byte++ = pixel_colour(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void panel_restore(int16_t px, int16_t py) { restore_square(px, py, kPanelSide, saved_square); }

void panel_draw_grid(int16_t px, int16_t py) {
  const int16_t right = static_cast<int16_t>(px + kPanelSide - 1);
  const int16_t bottom = static_cast<int16_t>(py + kPanelSide - 1);
  for (int k = 1; k < kAreaSide; ++k) {
    const int16_t y = static_cast<int16_t>(py + kCellPitch * k);
    line_xor(px, y, right, y, kCellLineColour);
  }
  for (int k = 1; k < kAreaSide; ++k) {
    const int16_t x = static_cast<int16_t>(px + kCellPitch * k);
    line_xor(x, py, x, bottom, kCellLineColour);
  }
  line_xor(px, py, right, py, kPanelFrameColour);
  line_xor(right, py, right, bottom, kPanelFrameColour);
  line_xor(px, bottom, right, bottom, kPanelFrameColour);
  line_xor(px, py, px, bottom, kPanelFrameColour);
}

void panel_show_area(int16_t px, int16_t py, int16_t x0, int16_t y0) {
  for (int i = 1; i <= kAreaSide; ++i)
    for (int j = 1; j <= kAreaSide; ++j)
      fill_cell_of(px, py, i - 1, j - 1, test_pixel(static_cast<int16_t>(x0 + i), static_cast<int16_t>(y0 + j)) ? 15 : 0);
}

void cell_fill(int16_t left, int16_t top, int16_t right, int16_t bottom, ColourIndex colour) {
  if (right - left < 2 || bottom - top < 2) return;  // no dot lies strictly between
  rect_fill(static_cast<int16_t>(left + 1), static_cast<int16_t>(top + 1), static_cast<int16_t>(right - 1),
            static_cast<int16_t>(bottom - 1), colour);
}

void edit_dot(int16_t qx, int16_t qy, int16_t px, int16_t py, int16_t x0, int16_t y0, ColourIndex colour) {
  const int c = cell_index(qx, px);
  const int r = cell_index(qy, py);
  if (c < 0 || r < 0) return;
  fill_cell_of(px, py, c, r, colour);
  const int16_t x = static_cast<int16_t>(x0 + c + 1);
  const int16_t y = static_cast<int16_t>(y0 + r + 1);
  set_pixel(x, y, colour);
  // The text position is in the same corner as the panel, top or bottom row.
  show_coordinates(px == 12 ? 1 : 70, py == 5 ? 24 : 1, x, y);
}

void tool_magnifier(Grid& grid) {
  clear_text();
  print_instruction();
  mouse_set_colour(kCursorColour);
  mouse_set_shape(kCross.data());
  mouse_show(true);

  int16_t sx = 0, sy = 0;
  MarkHandle frame = choose_area(&sx, &sy);

  // Opening the panel. The grid would read as black dots and be cut by the
  // cells; it is off while the panel is open.
  PictureChange visit;
  const int16_t grid_spacing = grid.spacing();
  grid.hide();
  const int16_t x0 = static_cast<int16_t>(sx - kFrameReach);
  const int16_t y0 = static_cast<int16_t>(sy - kFrameReach);
  const int16_t px = panel_x(x0);
  const int16_t py = panel_y(y0);
  panel_save(px, py);
  std::optional<SquareHandle> panel;
  panel.emplace(px, py, kPanelSide, saved_square);
  panel_draw_grid(px, py);
  panel_show_area(px, py, x0, y0);
  mouse_set_range(static_cast<int16_t>(px + 1), static_cast<int16_t>(py + 1),
                  static_cast<int16_t>(px + kPanelSide - 2), static_cast<int16_t>(py + kPanelSide - 2));

  // Editing. The keys are sensed before the mouse is read, so the edits of
  // the last pass are still made; (0, 0) lies in no cell. Each button keeps
  // the place it last painted at (the left one white, the right one black);
  // pressing one forgets the other's. A press that began before the panel
  // opened (the click that confirmed the area, still held when the yes was
  // typed ahead) is no edit: painting starts once both buttons have been
  // seen up.
  struct Place {
    int16_t x = 0, y = 0;
  };
  Place left_last, right_last;
  bool released = false;
  for (;;) {
    const uint8_t group0 = key_state(0);
    const uint8_t group2 = key_state(2);
    const uint8_t group5 = key_state(5);
    int16_t x = 0, y = 0;
    bool left = false, right = false;
    mouse_read(&x, &y, &left, &right);
    auto paint = [&](Place& last, Place& other, ColourIndex colour) {
      other = Place{};
      if (x != last.x || y != last.y) edit_dot(last.x, last.y, px, py, x0, y0, colour);
      edit_dot(x, y, px, py, x0, y0, colour);
      last = Place{x, y};
    };
    if (!left && !right) released = true;
    if (released && left) paint(left_last, right_last, 15);
    if (released && right) paint(right_last, left_last, 0);
    if (closing_keys(group0, group2, group5)) break;
  }

  // Closing: the square as it was, every colour of it, the frame off, the
  // pointer free again, and the grid back.
  panel.reset();
  frame.off();
  mouse_set_range(0, 0, kScreenW - 1, kScreenH - 1);
  clear_text();
  attr_normal();
  mouse_show(false);
  if (grid_spacing != 0) grid.show(grid_spacing);
  visit.finish("magnifier at " + std::to_string(sx) + "," + std::to_string(sy));
}
