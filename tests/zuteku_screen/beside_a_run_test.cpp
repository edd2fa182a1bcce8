// zuteku-screen on the screen file of a zuteku that is running: its changes
// lose none of the other program's dots, are refused while that program
// shows marks, and the pictures kept for undo never hold its band.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/picture_history.h"
#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"
#include "tests/zuteku_screen/screen_test_util.h"

using namespace testing_support;
using screen_test::zs;

namespace {

// A 16 x 3 picture of "B" dots, drawn at the top left.
const char kSprite[] = "\\sprite{\\S}(3,16)[1zw,1zh]\r\n:BBBBBBBBBBBBBBBB|\r\n:BBBBBBBBBBBBBBBB|\r\n:BBBBBBBBBBBBBBBB|\r\n"
                       "\\endsprite\r\n";

// Another process sets dots of the blue plane below the picture's rows, one
// at a time, while draw runs again and again: every dot it set is still set
// at the end. (A draw that writes the whole screen back from a copy loses
// the dots set while it worked.)
TEST(BesideARun, DrawLosesNoDotThatAnotherProgramSetMeanwhile) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  ScreenImage().save(screen);
  write_file(dir.file("s.tex"), kSprite);
  const int fd = open(screen.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  void* map = mmap(nullptr, pc98::kScreenFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(map, MAP_FAILED);
  auto* planes = static_cast<uint8_t*>(map);
  auto* stop = static_cast<std::atomic<int>*>(
      mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  stop->store(0);
  std::fflush(nullptr);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // Rows 10..399, every bit once in turn, a byte every few microseconds
    // (a hand drawing fast), until the draws are done.
    for (int offset = 10 * 80; offset < pc98::kPlaneBytes && stop->load() == 0; ++offset) {
      for (int bit = 0; bit < 8; ++bit) __atomic_fetch_or(&planes[offset], static_cast<uint8_t>(0x80 >> bit), __ATOMIC_RELAXED);
      usleep(5);
    }
    _exit(0);
  }
  for (int i = 0; i < 15; ++i) ASSERT_EQ(zs(screen, {"draw", "s.tex"}, dir.path()).status, 0);
  stop->store(1);
  waitpid(writer, nullptr, 0);
  // Whatever the writer reached, it reached in order: every byte before its
  // last one is whole.
  int last = 10 * 80;
  while (last < pc98::kPlaneBytes && planes[last] != 0) ++last;
  int lost = 0;
  for (int offset = 10 * 80; offset + 1 < last; ++offset) lost += planes[offset] != 0xFF;
  for (int offset = last + 1; offset < pc98::kPlaneBytes; ++offset) lost += planes[offset] != 0;
  EXPECT_EQ(lost, 0);
  EXPECT_GT(last, 10 * 80) << "the writer never ran";
  for (int x = 0; x < 16; ++x) EXPECT_EQ(planes[x / 8] & (0x80 >> (x % 8)), 0x80 >> (x % 8)) << "the picture is drawn";
  munmap(map, pc98::kScreenFileBytes);
  munmap(stop, sizeof(std::atomic<int>));
}

// The line tool's band follows the pointer in a running zuteku: changes to
// the picture wait for a band to be off, draw refuses while the grid is
// shown, and no picture kept for undo holds the band.
TEST(BesideARun, ChangesWaitForTheBandAndKeepPicturesWithoutIt) {
  ScreenImage picture;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) picture.set(x, y, (x / 7 + y / 5) % 16);
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "the grid shown" : "the band alone");
    TempDir dir;
    write_file(dir.file("s.tex"), kSprite);
    std::string script = std::string("key 3\n") + (grid ? "key 8\n" : "") + "key 2\nmouse 5 5 left\nmouse 5 5\n";
    for (int i = 0; i < 40; ++i) script += "mouse " + std::to_string(100 + i) + " 300 x200000\n";
    RunOptions o;
    o.script = script;
    o.screen = &picture;
    std::vector<RunResult> changes;
    std::vector<std::vector<uint8_t>> kept;  // the pictures kept for undo, oldest first
    std::string error;
    o.while_running = [&](int pid, const std::string& screen) {
      const bool banding = wait_until([&] {
        const std::string bytes = read_file(screen);
        if (bytes.size() != picture.bytes.size()) return false;
        ScreenImage now;
        now.bytes.assign(bytes.begin(), bytes.end());
        return now.journal_has_held(1);
      });
      if (banding) {
        for (int i = 0; i < 6; ++i) changes.push_back(zs(screen, {"clear"}, dir.path()));
        changes.push_back(zs(screen, {"draw", "s.tex"}, dir.path()));
      }
      kill(pid, SIGTERM);
      std::vector<HistoryEntry> entries;
      EXPECT_TRUE(list_history(screen, entries, error)) << error;
      for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        kept.emplace_back(kHistoryPlanesBytes);
        EXPECT_TRUE(read_history_planes(*e, kept.back().data(), error)) << error;
      }
    };
    const RunResult r = run_program(o);
    ASSERT_EQ(changes.size(), 7u) << "the band never showed: " << r.err;
    if (grid) {
      for (const RunResult& c : changes) {
        EXPECT_EQ(c.status, 2) << "refused while the grid is shown";
        EXPECT_NE(c.err.find("showing temporary marks"), std::string::npos) << c.err;
      }
      EXPECT_TRUE(kept.empty());
      continue;
    }
    for (const RunResult& c : changes) EXPECT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(kept.size(), 7u);
    // Oldest first: the picture, then the cleared screen.
    for (size_t i = 0; i < kept.size(); ++i) {
      const ScreenImage expected = i == 0 ? picture : ScreenImage();
      EXPECT_EQ(std::memcmp(kept[i].data(), expected.bytes.data(), kept[i].size()), 0)
          << "kept picture " << i << " holds the band";
    }
  }
}

// A screen file this user may only read: the commands that only read it
// work, those that would change it are refused with one line. (As root, the
// commands run as the user nobody, for whom the file is read-only.)
TEST(ReadOnlyScreen, CommandsThatOnlyReadWorkOnIt) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string screen = dir.file("screen.pc98");
  ScreenImage picture;
  for (int x = 0; x < 40; ++x) picture.set(x, 3, 15);
  picture.save(screen);
  ASSERT_EQ(chmod(screen.c_str(), 0444), 0);
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"save", "out.png"}, 0}, {{"sprite", "0", "0", "39", "5", "s.tex"}, 0}, {{"history"}, 0},
      {{"clear"}, 2},           {{"undo"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RunOptions o;
    o.headless = false;
    o.cwd = dir.path();
    o.env = {"PC98_SCREEN=" + screen};
    o.binary = ZUTEKU_SCREEN_BINARY;
    o.args = c.args;
    if (geteuid() == 0) {
      o.binary = find_program("setpriv");
      ASSERT_NE(o.binary, "") << "setpriv is needed to run as another user";
      o.args = {"--reuid=65534", "--regid=65534", "--clear-groups", ZUTEKU_SCREEN_BINARY};
      o.args.insert(o.args.end(), c.args.begin(), c.args.end());
    }
    const RunResult r = run_program(o);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  EXPECT_NE(read_file(dir.file("s.tex")).find(":" + std::string(40, 'B') + "|"), std::string::npos);
  EXPECT_TRUE(ScreenImage::load(screen).same_picture(picture));
}

// With the grid of a running zuteku on the screen, sprite and save give the
// picture without it.
TEST(BesideARun, SpriteAndSaveReadThePictureWithoutTheMarksShown) {
  ScreenImage picture;
  for (int x = 5; x < 30; ++x) picture.set(x, 7, 15);
  TempDir dir;
  RunOptions o;
  o.script = "key 3\nkey 8\nkey 2\nmouse 600 300 x1000000\nmouse 600 300 x1000000\n";  // the line tool waits for a first point
  o.screen = &picture;
  std::string data;
  o.while_running = [&](int pid, const std::string& screen) {
    const bool shown = wait_until([&] {
      const std::string bytes = read_file(screen);
      ScreenImage now;
      now.bytes.assign(bytes.begin(), bytes.end());
      return bytes.size() == picture.bytes.size() && now.journal_has_held(4) && !now.same_picture(picture);
    });
    if (shown) {
      EXPECT_EQ(zs(screen, {"sprite", "0", "0", "50", "50", "g.tex"}, dir.path()).status, 0);
      EXPECT_EQ(zs(screen, {"save", "g.png"}, dir.path()).status, 0);
      data = read_file(dir.file("g.tex"));
    }
    kill(pid, SIGTERM);
  };
  run_program(o);
  ASSERT_FALSE(data.empty()) << "the grid never showed";
  // Row 0 is a grid line while it is shown; in the file it is empty, and row
  // 7 holds the picture's line alone.
  EXPECT_NE(data.find("\r\n:" + std::string(51, '.') + "|\r\n"), std::string::npos) << data.substr(0, 200);
  EXPECT_NE(data.find(":....." + std::string(25, 'B') + std::string(21, '.') + "|"), std::string::npos);
  EXPECT_EQ(data.find("B...B"), std::string::npos);
  // The PNG: (0, 0) and (20, 40), grid dots, are the picture's black, and
  // the line is white.
  const screen_test::Rgb png = screen_test::read_png(dir.file("g.png"));
  ASSERT_EQ(png.width, 640);
  EXPECT_EQ(png.at(0, 0), 0x000000u);
  EXPECT_EQ(png.at(20, 40), 0x000000u);
  EXPECT_EQ(png.at(10, 7), 0xFFFFFFu);
}

}  // namespace
