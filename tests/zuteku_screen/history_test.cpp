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
// date and time, two blanks, the change.
std::vector<std::string> listed_changes(const std::string& screen_path) {
  const RunResult r = zs(screen_path, {"history"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> changes;
  const std::regex line("^ ?(\\d+)  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  (.*)$");
  size_t start = 0;
  while (start < r.out.size()) {
    const size_t end = r.out.find('\n', start);
    const std::string text = r.out.substr(start, end - start);
    std::smatch m;
    EXPECT_TRUE(std::regex_match(text, m, line)) << text;
    if (m.size() == 3) {
      EXPECT_EQ(std::stoul(m[1]), changes.size() + 1);
      changes.push_back(m[2]);
    }
    start = end == std::string::npos ? r.out.size() : end + 1;
  }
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

TEST(PictureHistory, UndoAgainIsRedoAndNothingIsLost) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  const ScreenImage a = picture(1), b = picture(2);
  a.save(screen);
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  b.save(screen);  // the planes as a drawing would leave them
  ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  EXPECT_EQ(listed_changes(screen), (std::vector<std::string>{"clear", "clear"}));

  RunResult r = zs(screen, {"undo"});
  EXPECT_TRUE(r.screen.same_picture(b));
  r = zs(screen, {"undo"});
  EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
  r = zs(screen, {"undo"});
  EXPECT_TRUE(r.screen.same_picture(b));
  // Undo and redo went back and forth on one entry: the older one is still
  // there, and undo 2 reaches it.
  EXPECT_EQ(listed_changes(screen), (std::vector<std::string>{"undo", "clear"}));
  r = zs(screen, {"undo", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.screen.same_picture(a));
  EXPECT_EQ(listed_changes(screen), (std::vector<std::string>{"undo", "undo"}));
  r = zs(screen, {"undo", "2"});
  EXPECT_TRUE(r.screen.same_picture(ScreenImage()));  // the cleared screen the first undo kept
}

TEST(PictureHistory, KeepsTheLastTwentyAndDropsTheOldest) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  for (int i = 0; i < 25; ++i) {
    picture(100 + i).save(screen);
    ASSERT_EQ(zs(screen, {"clear"}).status, 0);
  }
  EXPECT_EQ(listed_changes(screen).size(), 20u);
  EXPECT_EQ(entries_in(screen + ".history"), 20u);
  RunResult r = zs(screen, {"undo", "20"});
  EXPECT_TRUE(r.screen.same_picture(picture(105)));  // the oldest kept
  r = zs(screen, {"undo", "2"});
  EXPECT_TRUE(r.screen.same_picture(picture(124)));  // the newest
  EXPECT_EQ(entries_in(screen + ".history"), 20u);      // undo keeps one and takes one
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
       {std::vector<std::string>{"undo"}, {"undo", "0"}, {"undo", "21"}, {"undo", "x"}, {"undo", "1", "2"},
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
