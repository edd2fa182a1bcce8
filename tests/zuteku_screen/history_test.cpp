// The picture history: kept before every change to the whole picture, by
// either program; brought back by zuteku-screen undo, listed by history.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"
#include "tests/zuteku_screen/screen_test_util.h"

using namespace testing_support;
using screen_test::run_on;
using screen_test::zs;

namespace {

const char kHint[] = "zuteku: the picture before is kept; `zuteku-screen undo` brings it back\n";

// A picture told apart from others of the family by n.
ScreenImage picture(int n) {
  ScreenImage s;
  for (int y = 0; y < 400; y += 3)
    for (int x = 0; x < 640; x += 5) s.set(x, y, (x + y + n) % 16);
  s.set(n % 640, 399, 15);
  return s;
}

// The lines of `zuteku-screen history`, checked for their form: number,
// date and time, two blanks, the change. The changes undo takes back, the
// next one first; with `undone`, also the changes that redo brings forward
// again (listed above them, "+N ... (undone)"), the next one first.
std::vector<std::string> listed_changes(const std::string& screen_path, std::vector<std::string>* undone = nullptr) {
  const RunResult r = zs(screen_path, {"history"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> changes, redo;
  std::vector<unsigned long> redo_numbers;
  const std::regex line("^ ?(\\d+)  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  (.*)$");
  const std::regex redo_line("^\\+(\\d+)  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  (.*)  \\(undone\\)$");
  size_t start = 0;
  while (start < r.out.size()) {
    const size_t end = r.out.find('\n', start);
    const std::string text = r.out.substr(start, end - start);
    std::smatch m;
    if (std::regex_match(text, m, redo_line)) {
      EXPECT_TRUE(changes.empty()) << "an undone change below the kept ones: " << text;
      redo.insert(redo.begin(), m[2]);
      redo_numbers.push_back(std::stoul(m[1]));
    } else {
      EXPECT_TRUE(std::regex_match(text, m, line)) << text;
      if (m.size() == 3) {
        EXPECT_EQ(std::stoul(m[1]), changes.size() + 1);
        changes.push_back(m[2]);
      }
    }
    start = end == std::string::npos ? r.out.size() : end + 1;
  }
  for (size_t i = 0; i < redo_numbers.size(); ++i) EXPECT_EQ(redo_numbers[i], redo.size() - i);  // counted down to +1
  if (undone != nullptr) *undone = redo;
  else EXPECT_TRUE(redo.empty()) << r.out;
  return changes;
}

size_t entries_in(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

TEST(PictureHistory, KeptBeforeEveryWholePictureChangeAndBroughtBackByUndo) {
  TempDir dir;
  // A small picture for load: black on white, 4 x 2 dots.
  const std::string png = dir.file("pic.png");
  ASSERT_EQ(zs(dir.file("other.pc98"), {"save", png}).status, 0);  // a black 640x400 PNG
  struct Case {
    const char* name;
    std::string binary;
    std::vector<std::string> args;
    std::string script;  // the headless script, for the menus
    std::string change;  // as history names it
    bool clears;
    std::string err;  // stderr of the change
  } cases[] = {
      {"/C", ZUTEKU_BINARY, {"/C"}, "", "clear /C", true, kHint},
      {"-c", ZUTEKU_BINARY, {"-c"}, "", "clear /C", true, kHint},
      {"/V", ZUTEKU_BINARY, {"/V"}, "", "outline /V", false, kHint},
      {"-h", ZUTEKU_BINARY, {"-h"}, "", "outline /H", false, kHint},
      {"clear all", ZUTEKU_BINARY, {}, "key 6\nkey y\nkey q\n", "clear-all", true, ""},
      {"outline menu 1", ZUTEKU_BINARY, {}, "key 4\nkey 1\nkey q\nkey q\n", "outline horizontal", false, ""},
      {"outline menu 2", ZUTEKU_BINARY, {}, "key 4\nkey 2\nkey q\nkey q\n", "outline vertical", false, ""},
      {"zuteku-screen clear", ZUTEKU_SCREEN_BINARY, {"clear"}, "", "clear", true, ""},
      {"zuteku-screen load", ZUTEKU_SCREEN_BINARY, {"load", "pic.png"}, "", "load pic.png", false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string screen = dir.file("screen" + std::to_string(++n) + ".pc98");
    const ScreenImage before = picture(n);
    before.save(screen);
    const RunResult r = run_on(screen, c.binary, c.args, c.script, !c.script.empty(), dir.path());
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.screen.same_picture(ScreenImage()), c.clears);
    EXPECT_EQ(listed_changes(screen), std::vector<std::string>{c.change});

    const RunResult undo = zs(screen, {"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_TRUE(undo.screen.same_picture(before));
  }
}

TEST(PictureHistory, UndoAndRedoStepThroughTheChangesAndNothingIsLost) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  const ScreenImage a = picture(1), b = picture(2), black;
  a.save(screen);
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  b.save(screen);  // the planes as a drawing would leave them
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  EXPECT_EQ(listed_changes(screen), (std::vector<std::string>{"clear", "clear"}));

  // Each step: the command, its status, the picture it leaves, and then the
  // changes kept and the changes undone, the next to take first.
  struct Step {
    std::vector<std::string> args;
    int status;
    const ScreenImage* left;
    std::vector<std::string> kept, undone;
  } steps[] = {
      {{"undo"}, 0, &b, {"clear"}, {"clear"}},
      {{"undo"}, 0, &a, {}, {"clear", "clear"}},
      {{"undo"}, 2, &a, {}, {"clear", "clear"}},  // nothing left to undo
      // What a step forward brings back is what the step back replaced:
      // the picture drawn after the first clear, though no change kept it.
      {{"redo"}, 0, &b, {"clear"}, {"clear"}},
      {{"redo", "1"}, 0, &black, {"clear", "clear"}, {}},
      {{"redo"}, 2, &black, {"clear", "clear"}, {}},  // nothing to redo
      {{"undo", "2"}, 0, &a, {}, {"clear", "clear"}},
      {{"redo", "3"}, 2, &a, {}, {"clear", "clear"}},  // only two to redo: nothing is done
      {{"redo"}, 0, &b, {"clear"}, {"clear"}},
      // A new change drops what could have been redone.
      {{"clear"}, 0, &black, {"clear", "clear"}, {}},
      {{"redo"}, 2, &black, {"clear", "clear"}, {}},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++n) + ": " + step.args[0]);
    const RunResult r = zs(screen, step.args);
    EXPECT_EQ(r.status, step.status) << r.err;
    if (step.status == 0 && step.args[0] != "clear") {
      EXPECT_EQ(r.out.rfind(step.args[0] == "undo" ? "undid: clear\n" : "redid: clear\n", 0), 0u) << r.out;
    } else if (step.status != 0) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(r.screen.same_picture(*step.left));
    std::vector<std::string> undone;
    EXPECT_EQ(listed_changes(screen, &undone), step.kept);
    EXPECT_EQ(undone, step.undone);
  }
  // Every step moves one entry from one branch to the other: the folder
  // holds as many entries as there were changes.
  EXPECT_EQ(entries_in(screen + ".history"), 2u);
}

TEST(PictureHistory, KeepsTheLastTwoHundredAndDropsTheOldest) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  for (int i = 0; i < 205; ++i) {
    picture(100 + i).save(screen);
    ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  }
  EXPECT_EQ(listed_changes(screen).size(), 200u);
  EXPECT_EQ(entries_in(screen + ".history"), 200u);
  RunResult r = zs(screen, {"undo", "200"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.screen.same_picture(picture(105)));  // the oldest kept
  EXPECT_EQ(entries_in(screen + ".history"), 200u);   // all of them to redo now
  r = zs(screen, {"redo", "199"});
  EXPECT_TRUE(r.screen.same_picture(picture(304)));  // the picture the newest change replaced
  // Both branches together stay within the bound.
  picture(1).save(screen);
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  EXPECT_EQ(entries_in(screen + ".history"), 200u);
  std::vector<std::string> undone;
  EXPECT_EQ(listed_changes(screen, &undone).size(), 200u);
  EXPECT_TRUE(undone.empty());
}

TEST(PictureHistory, NoneForAScreenInMemory) {
  TempDir dir;
  // "-" asks for a screen in memory; a file of the wrong size gives one too.
  const std::string short_file = dir.file("short.pc98");
  write_file(short_file, "not a screen file");
  for (const std::string& screen : {std::string("-"), short_file}) {
    SCOPED_TRACE(screen);
    const RunResult r = run_on(screen, ZUTEKU_BINARY, {"/C"}, "", false, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("kept"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("history"), std::string::npos) << r.err;
  }
  EXPECT_EQ(read_file(short_file), "not a screen file");
  EXPECT_EQ(entries_in(dir.path()), 1u);  // nothing was written beside it
  EXPECT_FALSE(std::filesystem::exists(short_file + ".history"));
}

TEST(PictureHistory, AHistoryThatCannotBeWrittenWarnsAndTheChangeGoesAhead) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  write_file(screen + ".history", "a file where the folder would be");
  struct Case {
    std::string binary;
    std::vector<std::string> args;
    int status;
  } cases[] = {{ZUTEKU_BINARY, {"/C"}, 1}, {ZUTEKU_SCREEN_BINARY, {"clear"}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    picture(7).save(screen);
    const RunResult r = run_on(screen, c.binary, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
    // One warning line, and no promise that the picture is kept.
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find("undo"), std::string::npos) << r.err;
  }
  // Undo cannot keep the screen either, so it leaves it alone.
  picture(8).save(screen);
  const RunResult r = zs(screen, {"undo"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.screen.same_picture(picture(8)));
}

TEST(PictureHistory, UndoRefusesWhatItCannotDo) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  picture(3).save(screen);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"undo"}, {"undo", "0"}, {"undo", "201"}, {"undo", "x"}, {"undo", "1", "2"}, {"redo"},
        {"history", "1"}}) {
    SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
    const RunResult r = zs(screen, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.screen.same_picture(picture(3)));
  }
  // One picture kept: there is no second to bring back.
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  const RunResult r = zs(screen, {"undo", "2"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
  EXPECT_EQ(listed_changes(screen), std::vector<std::string>{"clear"});
}

// What is planted where the history goes is not written through: a link in
// place of the folder keeps the folder it names untouched (the change goes
// ahead with one warning), and a file numbered past the names the history
// writes is no entry that could turn its numbering over.
TEST(PictureHistory, APlantedLinkOrNumberIsNotFollowed) {
  {
    TempDir dir;
    const std::string screen = dir.file("screen.pc98");
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), (screen + ".history").c_str()), 0);
    picture(7).save(screen);
    const RunResult r = zs(screen, {"clear"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
    EXPECT_NE(r.err.find("not a folder of its own"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(files_in(dir.file("elsewhere")).empty());
  }
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  picture(1).save(screen);
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  const std::string folder = screen + ".history";
  const std::vector<std::string> kept = files_in(folder);
  ASSERT_EQ(kept.size(), 1u);
  // A copy of a real entry under the largest number there is.
  write_file(folder + "/18446744073709551615.pic", read_file(folder + "/" + kept[0]));
  write_file(folder + "/100000000.pic", read_file(folder + "/" + kept[0]));
  picture(2).save(screen);
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  EXPECT_EQ(listed_changes(screen), (std::vector<std::string>{"clear", "clear"}));
  ASSERT_EQ(zs(screen, {"undo"}).status, 0);
  EXPECT_TRUE(ScreenImage::load(screen).same_picture(picture(2))) << "undo took the planted entry";
}

}  // namespace
