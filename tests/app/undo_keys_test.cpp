// The window's undo and redo keys through whole in-process runs on a screen
// file: every finished change is one step back, redo brings it forward, the
// title says what was undone, and nothing of a band, a frame or the grid
// ends up in the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menus.h"
#include "files/picture_history.h"
#include "pc98/machine.h"
#include "pc98/status_line.h"
#include "app_test_util.h"

using testing_support::ScreenImage;

namespace {

std::string at(int x, int y, const char* rest = "") {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + rest + "\n";
}

// One figure of the figure loop: a first click at a, the band to b, a
// second click there; then a poll of the next selection's first point.
std::string figure(int ax, int ay, int bx, int by) {
  return at(ax, ay, " x2") + at(ax, ay, " left") + at(bx, by, " x3") + at(bx, by, " left") + at(bx, by) +
         at(bx, by);
}

// A step key, then the polls of a first point that take it.
const std::string kUndo = "hotkey undo\n" + at(0, 0, " x2");
const std::string kRedo = "hotkey redo\n" + at(0, 0, " x2");

const std::string kLine = "key 3\nkey 2\n" + figure(10, 10, 50, 40);          // line 10,10-50,40
// The line tool left (its right button), the circle tool taken.
const std::string kCircle = at(0, 0, " right") + at(0, 0) + "key 5\n" + figure(200, 100, 230, 140);  // r 50

struct Look {
  std::string title;   // where the script runs out
  ScreenImage shown;   // the planes then, marks and all
  ScreenImage kept;    // the planes once the run has ended (its marks off)
};

class UndoKeys : public ::testing::Test {
 protected:
  // A run from the main menu on a fresh screen file.
  Look run(const std::string& script) {
    const std::string screen = dir_.file("screen" + std::to_string(++runs_) + ".pc98");
    app_test::boot(script, screen);
    Look look;
    testing_support::when_script_used_up([&] {
      pc98::StatusLine s = pc98::Machine::get().status();
      look.title = pc98::status_title(s, false, 0, 0);
      look.shown = ScreenImage::of_machine();
    });
    EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);
    look.kept = ScreenImage::of_machine();
    screen_ = screen;
    return look;
  }

  std::vector<HistoryEntry> history() {
    std::vector<HistoryEntry> entries;
    std::string error;
    EXPECT_TRUE(list_history(screen_, entries, error)) << error;
    return entries;
  }

  testing_support::TempDir dir_;
  std::string screen_;
  int runs_ = 0;
};

TEST_F(UndoKeys, EachFigureIsOneStepBackAndRedoBringsItForward) {
  const ScreenImage black, line = run(kLine).kept, both = run(kLine + kCircle).kept;
  ASSERT_FALSE(line.same_picture(black));
  ASSERT_FALSE(both.same_picture(line));
  struct Case {
    const char* what;
    std::string steps;  // after the line and the circle
    const ScreenImage* picture;
    std::string title;  // the last thing done
  } cases[] = {
      {"one back", kUndo, &line, "undid: circle at 200,100 r 50"},
      {"two back", kUndo + kUndo, &black, "undid: line 10,10-50,40"},
      {"none left", kUndo + kUndo + kUndo, &black, "nothing left to undo"},
      {"back and forward", kUndo + kUndo + kRedo, &line, "redid: line 10,10-50,40"},
      {"all forward again", kUndo + kUndo + kRedo + kRedo, &both, "redid: circle at 200,100 r 50"},
      {"nothing to redo", kUndo + kRedo + kRedo, &both, "nothing to redo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look look = run(kLine + kCircle + c.steps);
    EXPECT_TRUE(look.kept.same_picture(*c.picture));
    EXPECT_NE(look.title.find(c.title), std::string::npos) << look.title;
  }
}

// The keys act where the program waits for a key too, and a new change
// drops what could have been redone.
TEST_F(UndoKeys, AtAMenuTooAndANewChangeDropsTheRedo) {
  const ScreenImage line = run(kLine).kept;
  // Undone from the drawing menu (right button leaves the tool), then a line
  // drawn again: redo has nothing left.
  const std::string leave = at(0, 0, " right") + at(0, 0);
  Look look = run(kLine + kCircle + leave + "hotkey undo\nkey 2\n" + figure(10, 10, 50, 40) + kRedo);
  EXPECT_TRUE(look.kept.same_picture(line));
  EXPECT_NE(look.title.find("nothing to redo"), std::string::npos) << look.title;
  const std::vector<HistoryEntry> entries = history();
  ASSERT_EQ(entries.size(), 2u);  // before the line, and before the line again
  EXPECT_EQ(entries[0].branch, HistoryBranch::undo);
  EXPECT_EQ(entries[0].what, "line 10,10-50,40");
}

TEST_F(UndoKeys, DuringABandTheyDoNothing) {
  const ScreenImage both = run(kLine + kCircle).kept;
  // The keys pressed while the circle's band follows the pointer.
  const std::string band = at(200, 100, " x2") + at(200, 100, " left") + at(230, 140, " x2") + "hotkey undo\n" +
                           at(230, 140, " x2") + "hotkey undo\n" + at(230, 140, " left") + at(230, 140) + at(230, 140);
  const Look look = run(kLine + at(0, 0, " right") + at(0, 0) + "key 5\n" + band);
  EXPECT_TRUE(look.kept.same_picture(both));
  EXPECT_EQ(look.title.find("undid"), std::string::npos) << look.title;
  // A key pressed with a button held (a figure's first press) is dropped too.
  const Look held = run(kLine + at(0, 0, " right") + at(0, 0) + "key 5\n" + at(200, 100, " x2") + "hotkey undo\n" + at(200, 100, " left x2") + at(230, 140, " x3") +
                        at(230, 140, " left") + at(230, 140) + at(230, 140));
  EXPECT_TRUE(held.kept.same_picture(both));
}

// The grid is a mark: it is taken off before the step and put back after,
// so the picture brought back holds no grid, and none is left when the grid
// goes.
TEST_F(UndoKeys, TheGridIsPutBackOverThePictureAndNeverKept) {
  const std::string grid_line = "key 3\nkey 8\nkey 2\n" + figure(10, 10, 50, 40);
  const ScreenImage black, line = run(kLine).kept;
  const Look grid_only = run("key 3\nkey 8\n");
  ASSERT_FALSE(grid_only.shown.same_picture(black));
  // A line drawn over the grid keeps the grid's flips where it crosses it
  // once the grid goes (the dots' colour is what they were set to, XORed).
  const Look line_and_grid = run(grid_line);
  const ScreenImage& line_under_grid = line_and_grid.kept;
  struct Case {
    const char* what;
    std::string script;
    const ScreenImage* shown;            // with the grid on
    const ScreenImage* without_grid;     // the picture the line left
  } cases[] = {
      {"undone under the grid", grid_line + kUndo, &grid_only.shown, &line_under_grid},
      {"and redone", grid_line + kUndo + kRedo, &line_and_grid.shown, &line_under_grid},
      {"the line drawn before the grid", kLine + at(0, 0, " right") + at(0, 0) + "key 8\nhotkey undo\n",
       &grid_only.shown, &line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Look look = run(c.script);
    EXPECT_TRUE(look.shown.same_picture(*c.shown)) << look.title;
    // Every entry kept is black or the line's picture: never a grid dot.
    for (const HistoryEntry& e : history()) {
      std::vector<uint8_t> planes(kHistoryPlanesBytes);
      std::string error;
      ASSERT_TRUE(read_history_planes(e, planes.data(), error)) << error;
      ScreenImage kept;
      std::copy(planes.begin(), planes.end(), kept.bytes.begin());
      EXPECT_TRUE(kept.same_picture(black) || kept.same_picture(*c.without_grid)) << e.what;
    }
    EXPECT_TRUE(look.kept.same_picture(black) || look.kept.same_picture(*c.without_grid));
  }
}

// A magnifier visit, from the panel opened to the panel closed, is one
// change, and undoing it gives back every colour under the panel.
TEST_F(UndoKeys, AMagnifierVisitIsOneChange) {
  // Colours under where the panel opens (its square is at 450,215 for an
  // area near the top left): a filled box in colour 7 drawn there first.
  const std::string box = "key 3\nkey 4\n" + figure(440, 200, 600, 380);
  const ScreenImage before = run(box).kept;
  // Open at (100,100), paint two dots with the left button, close with Z.
  const std::string visit = at(0, 0, " right") + at(0, 0) + "key 6\n" + at(100, 100) + at(100, 100, " left") +
                            at(100, 100, " left") + "key y\n" + at(100, 100) + at(454, 219, " left x2") +
                            at(472, 237, " left x2") + at(472, 237) + "hold Z\n" + at(472, 237, " x2") + "hold\n";
  const Look visited = run(box + visit);
  ASSERT_FALSE(visited.kept.same_picture(before));  // the dots painted stay
  const Look undone = run(box + visit + "hotkey undo\n");
  EXPECT_TRUE(undone.kept.same_picture(before));
  EXPECT_NE(undone.title.find("undid: magnifier at 100,100"), std::string::npos) << undone.title;
}

TEST_F(UndoKeys, AScreenInMemoryHasNothingToUndo) {
  app_test::boot(kLine + kUndo);
  std::string title;
  testing_support::when_script_used_up([&] {
    title = pc98::status_title(pc98::Machine::get().status(), false, 0, 0);
  });
  EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);
  EXPECT_NE(title.find("nothing to undo: the picture is in memory only"), std::string::npos) << title;
}

}  // namespace
