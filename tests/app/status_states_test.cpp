// The window's title through whole in-process runs from the main menu: every
// state the program waits in is named, a new activity clears the last thing
// done, and coming back to a menu (or to a tool's next selection) keeps it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/menus.h"
#include "pc98/machine.h"
#include "pc98/status_line.h"
#include "app_test_util.h"

namespace {

// One completed selection: a first corner at a, the band to b, fixed there.
std::string select(int ax, int ay, int bx, int by) {
  auto at = [](int x, int y, const char* rest) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + rest + "\n";
  };
  return at(ax, ay, " x2") + at(ax, ay, " left") + at(bx, by, " x3") + at(bx, by, " left") + at(bx, by, "");
}

// The region (10,10)-(61,53): 52 wide, 44 high; taken and confirmed.
const std::string kRegion = "key 1\n" + select(10, 10, 61, 53) + "key y\n";

struct Case {
  const char* what;
  std::string script;  // from the main menu; the title is read where it runs out
  std::string title;   // after "ZUTEKU · "
};

class StatusStates : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    testing_support::write_file(dir_.file("d.txt"), "1 2\n2 4\n3 6\n");
  }
  void TearDown() override { ASSERT_EQ(chdir(cwd_), 0); }

  // The title when the program waits for the input after `script`.
  std::string title_after(const std::string& script) {
    app_test::boot(script);
    std::string title;
    testing_support::when_script_used_up([&] {
      pc98::StatusLine s = pc98::Machine::get().status();
      s.memory_only = false;  // the in-process machine's picture is in memory
      title = pc98::status_title(s, false, 0, 0);
    });
    EXPECT_THROW(main_menu(), pc98::ScriptUsedUp);
    return title;
  }

  void run_table(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(cases[i].what);
      EXPECT_EQ(title_after(cases[i].script), "ZUTEKU \u00b7 " + cases[i].title);
    }
  }

  testing_support::TempDir dir_;
  char cwd_[4096] = {};
};

TEST_F(StatusStates, ANewActivityClearsTheLastThingDoneAndAMenuComeBackToKeepsIt) {
  const Case cases[] = {
      {"cleared, back at the menu", "key 6\nkey y\n", "main menu \u00b7 cleared the picture"},
      {"the next clear-all question", "key 6\nkey y\nkey 6\n", "clear all?"},
      {"answered n to it", "key 6\nkey y\nkey 6\nkey n\n", "main menu"},
      {"a missing file, its key awaited", "key 2\nkey 1\ntype nosuch.tex\n",
       "data to figure \u00b7 no file nosuch.tex"},
      {"back in the menu", "key 2\nkey 1\ntype nosuch.tex\nkey SPACE\n",
       "data to figure menu \u00b7 no file nosuch.tex"},
      {"the next reading asks its name", "key 2\nkey 1\ntype nosuch.tex\nkey SPACE\nkey 1\n", "data to figure"},
      {"an outline filter", "key 4\nkey 1\n", "image processing menu \u00b7 outline horizontal"},
      {"the other", "key 4\nkey 2\n", "image processing menu \u00b7 outline vertical"},
      {"through the menus", "key 4\nkey 2\nkey q\nkey 3\n", "drawing menu \u00b7 outline vertical"},
      {"a tool is a new activity", "key 4\nkey 2\nkey q\nkey 3\nkey 1\n", "free-hand curve"},
  };
  run_table(cases, std::size(cases));
}

TEST_F(StatusStates, FigureToDataNamesItsStepsAndTheWrittenSize) {
  const Case cases[] = {
      {"the region question", "key 1\n" + select(10, 10, 61, 53), "figure to data: this region?"},
      {"the transform menu", kRegion, "transform menu"},
      {"the file name", kRegion + "key 1\n", "figure to data: file name"},
      {"a refused name stays while the next is asked", kRegion + "key 1\ntype ab:c\n",
       "figure to data: file name \u00b7 refused the name ab:c"},
      {"written as is", kRegion + "key 1\ntype cat.tex\n", "figure to data \u00b7 wrote cat.tex 52\u00d744"},
      {"mirrored", kRegion + "key 3\ntype cat.tex\n", "figure to data \u00b7 wrote cat.tex 52\u00d744"},
      {"turned right", kRegion + "key 5\ntype cat.tex\n", "figure to data \u00b7 wrote cat.tex 44\u00d752"},
      {"turned left", kRegion + "key 6\ntype cat.tex\n", "figure to data \u00b7 wrote cat.tex 44\u00d752"},
      {"the next region clears it", kRegion + "key 5\ntype cat.tex\n" + select(100, 100, 120, 130),
       "figure to data: this region?"},
      {"placing what was written", kRegion + "key 1\ntype cat.tex\nmouse 0 0 right\nmouse 0 0\nkey 2\nkey 1\ntype cat.tex\n",
       "data to figure: place cat.tex"},
  };
  run_table(cases, std::size(cases));
}

TEST_F(StatusStates, TheGraphToolsNameTheirQuestions) {
  for (const auto& [key, tool] : {std::pair{"1", "line graph"}, std::pair{"2", "scatter chart"}}) {
    const std::string start = std::string("key 5\nkey ") + key + "\n";
    const std::string t = tool;
    const Case cases[] = {
        {"which file", start, t + ": data file"},
        {"no such file", start + "type nosuch.txt\n", t + ": data file \u00b7 no file nosuch.txt"},
        {"the rectangle", start + "type d.txt\n", t + ": rectangle"},
        {"the maxima", start + "type d.txt\n" + select(100, 50, 400, 300) + "key y\n", t + ": maxima"},
        {"the ticks", start + "type d.txt\n" + select(100, 50, 400, 300) + "key y\ntype 10\ntype 10\n",
         t + ": ticks?"},
    };
    SCOPED_TRACE(tool);
    run_table(cases, std::size(cases));
  }
}

TEST_F(StatusStates, TheOptionChoicesAndTheCircleAreNamed) {
  const Case cases[] = {
      {"cursor shape", "key 7\nkey 1\n", "cursor shape"},
      {"cursor colour", "key 7\nkey 2\n", "cursor colour"},
      {"grid spacing", "key 7\nkey 3\n", "grid spacing"},
      {"menu position", "key 7\nkey 4\n", "menu position"},
      {"back in the options menu", "key 7\nkey 4\nkey 1\n", "options menu"},
      // Its radius, not the band's box, while the band follows the pointer:
      // (100,100) to (130,140) is 50.
      {"the circle's band", "key 3\nkey 5\nmouse 100 100 x2\nmouse 100 100 left\nmouse 130 140 x3\n",
       "circle \u00b7 radius 50"},
      {"the box's band", "key 3\nkey 3\nmouse 100 100 x2\nmouse 100 100 left\nmouse 130 140 x3\n",
       "box frame \u00b7 31\u00d741"},
      {"the circle drawn, the next band", "key 3\nkey 5\n" + select(100, 100, 130, 140) + "mouse 5 5 x2\n",
       "circle"},
  };
  run_table(cases, std::size(cases));
}

}  // namespace

namespace {

// The shell is named while it runs, and the menu again once it has ended.
TEST_F(StatusStates, TheShellIsNamedWhileItRuns) {
  testing_support::EnvSetting shell("SHELL", "/bin/sh");
  const Case cases[] = {
      {"the shell waits for a line", "key 8\n", "MS-DOS shell"},
      {"it ended", "key 8\ntype exit\n", "main menu"},
  };
  run_table(cases, std::size(cases));
}

}  // namespace
