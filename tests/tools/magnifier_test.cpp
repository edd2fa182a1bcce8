// The magnifier, driven through the headless machine's script: where the
// panel goes, what it shows plane by plane, the edits, the keys that close
// it, and what is left of it afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <string>
#include <tuple>

#include "app/menus.h"
#include "pc98/machine.h"
#include "screen/grid.h"
#include "marks/journal.h"
#include "raster/pixels.h"
#include "tests/raster/dots.h"
#include "tests/support/harness.h"
#include "tools/tools.h"
#include "ui/settings.h"

using namespace raster_test;
using testing_support::boot_in_process;
using testing_support::text_row;

namespace {

constexpr int kSide = 181;

struct Place {
  int sx, sy;  // the pointer at the confirming click: the frame's bottom-right corner
  int x0() const { return sx - 21; }
  int y0() const { return sy - 21; }
};

// The pointer framing an area at (sx, sy) and the yes, then (let_go) the
// confirming click let go at the next poll; without it the button is still
// down when the panel opens, as when the yes was typed ahead.
std::string area(const Place& p, const char* yes = "y", bool let_go = true) {
  const std::string at = std::to_string(p.sx) + " " + std::to_string(p.sy);
  return "mouse " + at + "\nmouse " + at + " left\nmouse " + at + " left\nkey " + yes + "\n" +
         (let_go ? "mouse " + at + "\n" : "");
}

const char kEscClose[] = "hold ESC\nmouse 0 0 x2\nhold\n";

// The middle of cell (c, r) of a panel at (px, py).
std::string cell(int px, int py, int c, int r) {
  return std::to_string(px + 9 * c + 4) + " " + std::to_string(py + 9 * r + 4);
}

void set_colour(ScreenImage& p, int x, int y, int colour) {
  if (x < 0 || x >= 640 || y < 0 || y >= 400) return;
  p.set(x, y, colour);
}

int colour_or_black(const ScreenImage& p, int x, int y) {
  return x < 0 || x >= 640 || y < 0 || y >= 400 ? 0 : p.colour(x, y);
}

// The area frame: its four sides without the corners, flipped by colour 6.
void flip_frame(ScreenImage& p, const Place& a) {
  for (int x = a.x0(); x <= a.sx; ++x)
    for (int y = a.y0(); y <= a.sy; ++y) {
      const bool side_x = x == a.x0() || x == a.sx, side_y = y == a.y0() || y == a.sy;
      if (side_x != side_y) set_colour(p, x, y, colour_or_black(p, x, y) ^ 6);
    }
}

// What the open panel at (px, py) shows over the picture `under`: cells from
// the area's blue plane, the inner lines flipped by 5 over whatever lay
// there, the outer frame by 14 (its corners flipped twice).
ScreenImage with_panel(const ScreenImage& under, const Place& a, int px, int py) {
  ScreenImage p = under;
  for (int dx = 0; dx < kSide; ++dx)
    for (int dy = 0; dy < kSide; ++dy) {
      const int x = px + dx, y = py + dy;
      if (dx % 9 != 0 && dy % 9 != 0) {
        const int ax = a.x0() + dx / 9 + 1, ay = a.y0() + dy / 9 + 1;
        set_colour(p, x, y, colour_or_black(under, ax, ay) & 1 ? 15 : 0);
        continue;
      }
      int c = under.colour(x, y);
      if (dy % 9 == 0 && dy != 0 && dy != 180) c ^= 5;
      if (dx % 9 == 0 && dx != 0 && dx != 180) c ^= 5;
      if (dy == 0 || dy == 180) c ^= 14;
      if (dx == 0 || dx == 180) c ^= 14;
      set_colour(p, x, y, c);
    }
  return p;
}

std::string coordinates(int x, int y) {
  char s[32];
  std::snprintf(s, sizeof s, "(%3d,%3d)", x, y);
  return s;
}

std::string text_at(int col, int row, size_t n) {
  const std::string line = text_row(row);
  return line.size() < static_cast<size_t>(col - 1) ? "" : line.substr(static_cast<size_t>(col - 1), n);
}

const pc98::MouseDriver& driver() { return pc98::Machine::get().mouse(); }

// A run that ends while the magnifier waits for input: the screen at that
// instant, with the tool's marks up, and after the last step of the run's
// end, the journal's, has taken them off. The tool's own handles then find
// nothing left to do.
struct EndedRun {
  ScreenImage at_end, after_end;
  std::string text;  // the text screen at the end
};

EndedRun end_in_magnifier(Grid& grid) {
  EndedRun r;
  testing_support::when_script_used_up([&r] {
    r.at_end = snapshot();
    r.text = testing_support::text_dump();
    take_own_marks_off();
    r.after_end = snapshot();
  });
  EXPECT_THROW(tool_magnifier(grid), pc98::ScriptUsedUp);
  EXPECT_EQ(changed(r.after_end, snapshot()), Dots{}) << "the handles changed the picture after the end";
  return r;
}

EndedRun end_in_magnifier() {
  Grid grid;
  return end_in_magnifier(grid);
}

// Boots with the script and runs the tool until it is used up.
EndedRun run_until_used_up(const std::string& script) {
  boot_in_process(script);
  return end_in_magnifier();
}

struct PanelCase {
  Place area;
  int px, py;     // where the panel opens
  int col, row;   // where an edited dot's coordinates are shown
};

// x0 = 308 / 309 and y0 = 188 / 189 decide the halves.
const PanelCase kPanelCases[] = {
    {{329, 209}, 450, 215, 70, 1},
    {{330, 210}, 12, 5, 1, 24},
    {{329, 210}, 450, 5, 70, 24},
    {{330, 209}, 12, 215, 1, 1},
};

TEST(Magnifier, PanelOnTheFarSideShowsTheAreaCellByCellAndTheEndOfTheRunTakesItOff) {
  for (const PanelCase& k : kPanelCases) {
    SCOPED_TRACE(std::to_string(k.area.sx) + "," + std::to_string(k.area.sy));
    // One left click in cell (3, 4), then the script runs out.
    const std::string script = area(k.area) + "mouse " + cell(k.px, k.py, 3, 4) + " left\n";
    boot_in_process(script);
    fill_pattern();
    const ScreenImage before = snapshot();
    const EndedRun r = end_in_magnifier();

    ScreenImage edited = before;
    set_colour(edited, k.area.x0() + 4, k.area.y0() + 5, 15);
    ScreenImage open = with_panel(edited, k.area, k.px, k.py);
    flip_frame(open, k.area);
    EXPECT_EQ(changed(open, r.at_end), Dots{});
    EXPECT_EQ(text_at(k.col, k.row, 9), coordinates(k.area.x0() + 4, k.area.y0() + 5));
    EXPECT_EQ(driver().min_x, k.px + 1);
    EXPECT_EQ(driver().max_x, k.px + 179);
    EXPECT_EQ(driver().min_y, k.py + 1);
    EXPECT_EQ(driver().max_y, k.py + 179);

    // What the machine's end runs: the square back in every colour it had,
    // the frame off, the edit kept.
    EXPECT_EQ(changed(edited, r.after_end), Dots{});
  }
}

TEST(Magnifier, EscClosesWithTheSquareAsItWasTheFrameOffAndThePointerFree) {
  const Place a{100, 100};  // panel at (450, 215)
  boot_in_process(area(a) + "mouse " + cell(450, 215, 0, 0) + " right\n" + kEscClose);
  fill_pattern();
  const ScreenImage before = snapshot();
  Grid grid;
  tool_magnifier(grid);
  EXPECT_FALSE(grid.shown());
  ScreenImage edited = before;
  set_colour(edited, 80, 80, 0);
  EXPECT_EQ(changed(edited, snapshot()), Dots{});
  EXPECT_EQ(driver().min_x, 0);
  EXPECT_EQ(driver().min_y, 0);
  EXPECT_EQ(driver().max_x, 639);
  EXPECT_EQ(driver().max_y, 399);
  EXPECT_FALSE(driver().shown);
  EXPECT_EQ(take_own_marks_off(), 0) << "nothing of the tool is left on the screen";
}

TEST(Magnifier, ItsOwnPlusCursorInGreen) {
  run_until_used_up(area({100, 100}));
  EXPECT_EQ(driver().colour, 2);
  EXPECT_TRUE(driver().shown);
  EXPECT_EQ(driver().hot_col, 2);
  EXPECT_EQ(driver().hot_row, 2);
  std::array<uint8_t, 64> plus{};
  for (int r : {0, 1, 3, 4}) plus[2 * r] = 0x20;
  plus[4] = 0xF8;
  EXPECT_EQ(driver().pattern, plus);
}

TEST(Magnifier, ClicksOnTheLinesOfThePanelChangeNothing) {
  const Place a{100, 100};
  const std::string quiet = area(a) + "mouse 500 300\n";
  const EndedRun untouched = run_until_used_up(quiet);

  // An inner vertical line, an inner horizontal line, a crossing, with
  // either button; the frame itself cannot be reached.
  std::string clicks = area(a);
  for (const char* at : {"459 220", "455 224", "468 233"})
    for (const char* button : {"left", "right"}) clicks += std::string("mouse ") + at + " " + button + "\nmouse " + at + "\n";
  clicks += "mouse 500 300\n";
  const EndedRun r = run_until_used_up(clicks);
  EXPECT_EQ(changed(untouched.at_end, r.at_end), Dots{});
  EXPECT_EQ(r.text, untouched.text);
}

TEST(Magnifier, ADragPaintsTheCellsThePollsSawAndTheRightButtonClears) {
  const Place a{100, 100};  // area from (80, 80), panel at (450, 215)
  std::string script = area(a);
  for (auto [c, r] : {std::pair{0, 0}, {5, 0}, {5, 3}, {9, 9}}) script += "mouse " + cell(450, 215, c, r) + " left\n";
  script += "mouse " + cell(450, 215, 9, 9) + " right\n";
  // A point the other button took over is not painted again when the first
  // button comes back somewhere else.
  for (auto [c, r, button] : {std::tuple{12, 12, "right"}, {12, 12, "left"}, {14, 14, "right"}, {16, 16, "left"},
                              {16, 16, "right"}, {18, 18, "left"}})
    script += "mouse " + cell(450, 215, c, r) + " " + button + "\n";
  script += kEscClose;
  boot_in_process(script);
  Grid grid;
  tool_magnifier(grid);
  // Cells 1 to 4 of row 0 were crossed between two polls: not painted.
  EXPECT_EQ(lit(snapshot()), (Dots{{80, 80}, {85, 80}, {85, 83}, {92, 92}, {98, 98}}));
}

TEST(Magnifier, EachButtonSetsOrClearsTheCellAndTheDotAndBothTogetherEndClear) {
  struct Case {
    const char* buttons;
    int dot_before, after;
  };
  for (const Case& k : {Case{"left", 0, 15}, Case{"right", 15, 0}, Case{"left right", 0, 0}, Case{"left right", 15, 0}}) {
    SCOPED_TRACE(std::string(k.buttons) + " on " + std::to_string(k.dot_before));
    boot_in_process(area({100, 100}) + "mouse " + cell(450, 215, 2, 1) + " " + k.buttons + "\n");
    set_pixel(82, 81, static_cast<ColourIndex>(k.dot_before));
    const ScreenImage now = end_in_magnifier().at_end;
    EXPECT_EQ(now.colour(82, 81), k.after);
    for (int x = 450 + 19; x < 450 + 27; ++x)
      for (int y = 215 + 10; y < 215 + 18; ++y) ASSERT_EQ(now.colour(x, y), k.after) << x << "," << y;
  }
}

TEST(Magnifier, OnlyEscQOrZAloneInItsKeyGroupCloses) {
  struct Case {
    const char* held;
    bool closes;
  };
  const Case cases[] = {
      {"ESC", true},  {"Q", true},      {"Z", true},      {"ESC 1", false}, {"ESC 7", false},
      {"Q W", false}, {"Z X", false},   {"0x28", false},  {"ESC Q", true},  {"A", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.held);
    boot_in_process(area({100, 100}) + "hold " + k.held + "\nmouse 0 0 x3\n");
    if (k.closes) {
      Grid grid;
      grid.show(20);
      tool_magnifier(grid);
      EXPECT_TRUE(grid.shown()) << "the grid is back after the panel";
      grid.hide();
      EXPECT_EQ(take_own_marks_off(), 0);
    } else {
      end_in_magnifier();
    }
  }
}

TEST(Magnifier, OnlyYAndAConfirmTheAreaAnyOtherKeyTakesTheFrameOffAndAsksAgain) {
  for (const char* key : {"y", "Y", "a", "A"}) {
    SCOPED_TRACE(key);
    run_until_used_up(area({100, 100}, key));
    EXPECT_EQ(driver().min_x, 451);
  }
  for (const char* key : {"n", "ﾝ", "ﾁ", "ENTER", "ESC"}) {
    SCOPED_TRACE(key);
    boot_in_process(area({100, 100}, key));
    fill_pattern();
    const ScreenImage before = snapshot();
    const EndedRun r = end_in_magnifier();
    EXPECT_EQ(changed(before, r.at_end), Dots{});
    EXPECT_EQ(driver().min_x, 0);
    EXPECT_NE(text_row(1).find("拡大したい領域の左上を指定して下さい。"), std::string::npos) << text_row(1);
  }
}

TEST(Magnifier, AfterANoTheNextClickChoosesAndTheRightButtonDoesNothingMeanwhile) {
  const Place second{400, 300};  // panel at (12, 5)
  std::string script = area({100, 100}, "n");
  script += "mouse 50 50 right x3\nmouse 50 50\n" + area(second);
  const EndedRun r = run_until_used_up(script);
  ScreenImage expected = with_panel(ScreenImage(), second, 12, 5);
  flip_frame(expected, second);
  EXPECT_EQ(changed(expected, r.at_end), Dots{});
  EXPECT_EQ(lit(r.after_end), Dots{});
}

TEST(Magnifier, TheGridIsOffWhileThePanelIsOpenAndBackAfter) {
  const Place a{100, 100};
  for (int16_t spacing : {10, 20, 40}) {
    SCOPED_TRACE(spacing);
    // Open: the picture outside the panel is the one without the grid.
    boot_in_process(area(a) + "mouse " + cell(450, 215, 1, 1) + " left\n");
    settings.grid_spacing = spacing;
    fill_pattern();
    const ScreenImage before = snapshot();
    {
      Grid grid;
      grid.show(spacing);
      const EndedRun r = end_in_magnifier(grid);
      ScreenImage edited = before;
      set_colour(edited, 81, 81, 15);
      ScreenImage open = with_panel(edited, a, 450, 215);
      flip_frame(open, a);
      EXPECT_EQ(changed(open, r.at_end), Dots{});
    }

    // Closed: the grid over the square as it was; the flag as given.
    boot_in_process(area(a) + "mouse " + cell(450, 215, 1, 1) + " left\n" + kEscClose);
    settings.grid_spacing = spacing;
    restore(before);
    Grid grid;
    grid.show(spacing);
    tool_magnifier(grid);
    EXPECT_EQ(grid.spacing(), spacing);
    const ScreenImage closed = snapshot();
    ScreenImage edited = before;
    set_colour(edited, 81, 81, 15);
    restore(edited);
    grid_xor(spacing, kGridColour);
    EXPECT_EQ(changed(snapshot(), closed), Dots{});
  }
  settings.grid_spacing = 20;
}

TEST(Magnifier, AnAreaOffTheScreenShowsBlackCellsAndNegativeCoordinates) {
  const Place a{5, 10};  // area x -15..4, y -10..9; panel at (450, 215)
  // Every visible dot of the area is white, and only those cells are.
  boot_in_process(area(a) + "mouse " + cell(450, 215, 0, 0) + " left\n");
  fill_planes(0xFF);
  const ScreenImage before = snapshot();
  const EndedRun r = end_in_magnifier();
  const ScreenImage& now = r.at_end;
  for (int c = 0; c < 20; ++c)
    for (int r = 0; r < 20; ++r) {
      const bool on_screen = a.x0() + c + 1 >= 0 && a.y0() + r + 1 >= 0;
      const bool clicked = c == 0 && r == 0;  // painted, though its dot cannot be
      EXPECT_EQ(now.colour(450 + 9 * c + 4, 215 + 9 * r + 4), on_screen || clicked ? 15 : 0) << c << "," << r;
    }
  EXPECT_EQ(text_at(70, 1, 9), "(-15,-10)");
  EXPECT_EQ(changed(before, r.after_end), Dots{});
}

// The drawing menu's entry 6 with the grid on: the key that closes the panel
// is left in the keyboard buffer, and the menu, reading it with ESC held,
// ends and takes the grid off.
TEST(Magnifier, TheClosingKeyIsLeftForTheDrawingMenu) {
  const Place a{100, 100};
  boot_in_process("key 8\nkey 6\n" + area(a) + "mouse " + cell(450, 215, 0, 0) + " left\nhold ESC\nkey ESC\nmouse 0 0 x2\n");
  fill_pattern();
  const ScreenImage before = snapshot();
  draw_menu();  // the script holds no key for the menu but the ESC
  ScreenImage edited = before;
  set_colour(edited, 80, 80, 15);
  EXPECT_EQ(changed(edited, snapshot()), Dots{});
}

// The click that confirmed the area, still held when the panel opens (the
// yes typed ahead), paints nothing however long it is held or dragged; once
// both buttons have been up, either paints. Through the drawing menu's
// entry 6, as the user meets it.
TEST(Magnifier, AClickHeldFromBeforeThePanelOpenedPaintsNothingUntilTheButtonsAreUp) {
  const Place a{100, 100};  // area from (80, 80), panel at (450, 215)
  const std::string c00 = cell(450, 215, 0, 0), c31 = cell(450, 215, 3, 1), c55 = cell(450, 215, 5, 5);
  struct Case {
    const char* what;
    std::string inside;  // the polls with the panel open
    Dots painted;        // the dots of the area set to 15
  };
  const Case cases[] = {
      {"held at the first poll", "mouse " + c00 + " left\n", {}},
      {"held and dragged", "mouse " + c00 + " left x3\nmouse " + c31 + " left\n", {}},
      {"the right button pressed while the left is held", "mouse " + c00 + " left right\nmouse " + c31 + " right\n", {}},
      {"let go, then pressed", "mouse " + c00 + " left\nmouse " + c00 + "\nmouse " + c31 + " left\n", {{83, 81}}},
      {"let go, then dragged", "mouse " + c00 + " left\nmouse " + c31 + "\nmouse " + c31 + " left\nmouse " + c55 + " left\n",
       {{83, 81}, {85, 85}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    boot_in_process("key 6\n" + area(a, "y", false) + k.inside + "hold ESC\nkey ESC\nmouse 0 0 x2\n");
    const ScreenImage before = snapshot();
    draw_menu();
    EXPECT_EQ(changed(before, snapshot()), k.painted);
  }
}

// However the run ends with the panel open (here the script runs out; a
// closed window ends the same way), the machine's end takes the panel and
// the frame off and keeps the edits.
TEST(Magnifier, ARunThatEndsWithThePanelOpenLeavesThePictureAsClosingWould) {
  testing_support::ScreenImage start;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) start.set(x, y, (x * 7 + y * 3) % 16);
  testing_support::RunOptions o;
  o.screen = &start;
  o.script = "key 3\nkey 6\n" + area({100, 100}) + "mouse " + cell(450, 215, 6, 2) + " left\n";
  const testing_support::RunResult r = testing_support::run_program(o);
  EXPECT_EQ(r.status, 3) << r.err;
  testing_support::ScreenImage expected = start;
  expected.set(86, 82, 15);
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) differ += r.screen.colour(x, y) != expected.colour(x, y);
  EXPECT_EQ(differ, 0);
}

// The side file beside the screen file is made afresh: whatever is planted
// under its name (a link to a precious file or to the screen file itself, a
// named pipe, a folder) is never written through or waited on. The run says
// so in one line and keeps the square in memory; the picture comes out as
// closing would leave it.
TEST(Magnifier, ThePanelsSideFileIsNeverWrittenThroughWhatIsPlantedUnderItsName) {
  testing_support::ScreenImage start;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) start.set(x, y, (x * 7 + y * 3) % 16);
  testing_support::ScreenImage expected = start;
  expected.set(86, 82, 15);
  const std::string script = "key 3\nkey 6\n" + area({100, 100}) + "mouse " + cell(450, 215, 6, 2) + " left\n";
  const struct {
    const char* what;
    std::function<void(const std::string& square, const std::string& screen, const std::string& precious)> plant;
  } cases[] = {
      {"a link to another file", [](auto& sq, auto&, auto& precious) { ASSERT_EQ(symlink(precious.c_str(), sq.c_str()), 0); }},
      {"a link to the screen file", [](auto& sq, auto& screen, auto&) { ASSERT_EQ(symlink(screen.c_str(), sq.c_str()), 0); }},
      {"a named pipe", [](auto& sq, auto&, auto&) { ASSERT_EQ(mkfifo(sq.c_str(), 0600), 0); }},
      {"a folder", [](auto& sq, auto&, auto&) { ASSERT_EQ(mkdir(sq.c_str(), 0700), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const std::string screen = dir.file("screen.pc98");
    const std::string square = screen + ".square";
    const std::string precious = dir.file("precious.txt");
    testing_support::write_file(precious, "keep me\n");
    c.plant(square, screen, precious);
    testing_support::RunOptions o;
    o.screen = &start;
    o.screen_path = screen;
    o.script = script;
    const testing_support::RunResult r = testing_support::run_program(o);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(testing_support::read_file(precious), "keep me\n");
    EXPECT_NE(r.err.find("side file"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    int differ = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) differ += r.screen.colour(x, y) != expected.colour(x, y);
    EXPECT_EQ(differ, 0);
    struct stat st {};
    EXPECT_EQ(lstat(square.c_str(), &st), 0) << "what was planted stays";
  }
}

}  // namespace
