// zuteku and zuteku-screen on one screen file at once: a change to the whole
// picture is refused while zuteku shows temporary marks, a load during a
// band writes only its own dots, and a journal whose run is gone (its
// process id gone or used again by another process) is taken off.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "marks/owner.h"
#include "tests/marks/marks_process.h"
#include "tests/support/harness.h"

using namespace marks_test;
using testing_support::ScreenImage;
using testing_support::TempDir;

namespace {

ScreenImage busy_picture() {
  ScreenImage s;
  std::mt19937 rng(3);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) s.set(x, y, static_cast<int>(rng() % 16));
  return s;
}

// A w x h picture of black and white dots (black where dark(x, y)).
template <typename Dark>
void write_png(const std::string& path, int w, int h, Dark dark) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      const uint8_t v = dark(x, y) ? 0 : 255;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// Waits until the screen file's journal names a shown mark (state 2).
bool wait_for_shown_mark(const std::string& screen) {
  for (int i = 0; i < 500; ++i) {
    const std::vector<uint8_t> j = journal_bytes(screen);
    for (int e = 0; e < 4 && j.size() == 64; ++e) {
      if (j[16 + 11 * e] == 2) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int count_files(const std::string& dir) {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

// The grid on, the line tool waiting for a first point for a while, then
// out of the tool and the menus: a clean end.
std::string grid_then_quit() {
  return "key 3\nkey 8\nkey 2\nmouse 5 5 x400000\nmouse 5 5 right\nmouse 5 5\nkey q\nkey q\n";
}

TEST(MarksShown, LoadClearAndUndoAreRefusedAndChangeNothing) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  const ScreenImage before = busy_picture();
  before.save(screen);
  write_png(dir.file("pic.png"), 40, 30, [](int x, int y) { return (x + y) % 3 == 0; });
  // One picture in the history, so that undo has something to bring back.
  ASSERT_EQ(run(ZUTEKU_SCREEN_BINARY, {"load", "pic.png", "--at", "600,380"}, dir.path(), screen), 0);
  const ScreenImage first = ScreenImage::load(screen);
  write_text(dir.file("grid.txt"), grid_then_quit());

  const pid_t zuteku = start(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("grid.txt"));
  ASSERT_TRUE(wait_for_shown_mark(screen));
  const ScreenImage with_grid = ScreenImage::load(screen);
  EXPECT_FALSE(with_grid.same_picture(first));
  const int history_files = count_files(screen + ".history");
  const std::vector<std::vector<std::string>> commands = {{"load", "pic.png"}, {"clear"}, {"undo"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(run(ZUTEKU_SCREEN_BINARY, command, dir.path(), screen), 2);
    const std::string err = read_text(dir.file("err.txt"));
    EXPECT_EQ(err, "zuteku-screen: zuteku (pid " + std::to_string(zuteku) +
                       ") is showing temporary marks on the screen; take them off there first (leave the tool, or "
                       "turn the grid off), then try again\n");
    EXPECT_TRUE(ScreenImage::load(screen).same_picture(with_grid));
    EXPECT_EQ(count_files(screen + ".history"), history_files);
  }
  // A command that changes nothing still works.
  EXPECT_EQ(run(ZUTEKU_SCREEN_BINARY, {"history"}, dir.path(), screen), 0);

  // zuteku takes its grid off as it ends: the picture it started on, exactly.
  EXPECT_EQ(finish(zuteku), 0);
  EXPECT_TRUE(ScreenImage::load(screen).same_picture(first));
  EXPECT_EQ(run(ZUTEKU_SCREEN_BINARY, {"load", "pic.png"}, dir.path(), screen), 0);
}

TEST(MarksShown, LoadsDuringABandWriteOnlyThePicturesDots) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  ScreenImage picture = busy_picture();
  picture.save(screen);
  // An odd place, so that the edge bytes are shared with the dots around.
  const int at_x = 301, at_y = 203, w = 37, h = 29;
  auto dark = [](int x, int y) { return (x * 5 + y) % 7 < 3; };
  write_png(dir.file("pic.png"), w, h, dark);
  ScreenImage expected = picture;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) expected.set(at_x + x, at_y + y, dark(x, y) ? 15 : 0);

  // Box bands over the whole screen, the picture's place included.
  std::mt19937 rng(5);
  std::string script = "key 3\nkey 3\nmouse 0 0 x2\nmouse 0 0 left\nmouse 0 0\n";
  for (int i = 0; i < 20000; ++i) script += "mouse " + std::to_string(rng() % 640) + " " + std::to_string(rng() % 400) + " x5\n";
  write_text(dir.file("band.txt"), script);
  const pid_t zuteku = start(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("band.txt"));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int loads = 0;
  for (; loads < 100; ++loads) {
    if (run(ZUTEKU_SCREEN_BINARY, {"load", "pic.png", "--at", "301,203"}, dir.path(), screen) != 0) break;
  }
  EXPECT_EQ(loads, 100) << read_text(dir.file("err.txt"));
  EXPECT_EQ(finish(zuteku), 3);  // the script ran out in the band: its end takes nothing off

  const ScreenImage after = ScreenImage::load(screen);
  int wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) wrong += after.colour(x, y) != expected.colour(x, y);
  EXPECT_EQ(wrong, 0);
}

// When the process started, as the journal's owner word has it.
uint64_t start_time_of(pid_t pid) {
  uint64_t start = 0;
  EXPECT_TRUE(read_start_time(pid, &start)) << pid;
  return start;
}

uint64_t own_start_time() { return start_time_of(getpid()); }

// A live process that calls itself zuteku, as a run of the program would
// be named; it ends with the object.
class ProcessNamedZuteku {
 public:
  ProcessNamedZuteku() {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_NAME, "zuteku");
      for (;;) pause();
    }
    // Named once its command name says so.
    for (int i = 0; i < 2000 && read_text("/proc/" + std::to_string(pid_) + "/comm") != "zuteku\n"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ProcessNamedZuteku() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// A screen file whose journal names one shown line mark, (10, 10)-(20, 10)
// in colour 6, owned by `pid` started at `start`; the line is on the planes.
// Without the tag the journal is not one this program wrote.
ScreenImage write_marked_screen(const std::string& path, const ScreenImage& picture, pid_t pid, uint64_t start,
                                bool tag = true) {
  ScreenImage s = picture;
  for (int x = 10; x <= 20; ++x) s.set(x, 10, s.colour(x, 10) ^ 6);
  uint8_t* j = s.bytes.data() + 128064;
  const uint64_t owner = static_cast<uint64_t>(pid) | start << 22;
  for (int i = 0; i < 8; ++i) j[i] = static_cast<uint8_t>(owner >> (8 * i));
  const uint8_t entry[11] = {2, 1, 6, 10, 0, 10, 0, 20, 0, 10, 0};
  std::memcpy(j + 16, entry, sizeof entry);
  if (tag) std::memcpy(j + 60, "MRK1", 4);
  s.save(path);
  return s;
}

TEST(MarksLeftBehind, TheOwnerIsTheProcessIdAndItsStartTime) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  const ScreenImage picture = busy_picture();
  write_png(dir.file("pic.png"), 4, 4, [](int, int) { return true; });
  struct Case {
    const char* what;
    pid_t pid;
    uint64_t start;
    bool alive;
  };
  const ProcessNamedZuteku run_of_zuteku;
  const Case cases[] = {
      {"a process id that no process has", 4194303, 1, false},
      {"this process's id, another start time: used again", getpid(), own_start_time() + 1, false},
      {"a live process of another program (the first process, with its start time)", 1, start_time_of(1), false},
      {"a live run", run_of_zuteku.pid(), start_time_of(run_of_zuteku.pid()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenImage marked = write_marked_screen(screen, picture, c.pid, c.start);
    const int status = run(ZUTEKU_SCREEN_BINARY, {"clear"}, dir.path(), screen);
    const ScreenImage after = ScreenImage::load(screen);
    if (c.alive) {
      EXPECT_EQ(status, 2);
      EXPECT_NE(read_text(dir.file("err.txt")).find("zuteku (pid " + std::to_string(c.pid) + ") is showing"),
                std::string::npos);
      EXPECT_EQ(after.bytes, marked.bytes);  // the mark and its journal as they were
    } else {
      // The mark came off before the picture was kept: undo brings back
      // the picture without it.
      EXPECT_EQ(status, 0) << read_text(dir.file("err.txt"));
      EXPECT_EQ(run(ZUTEKU_SCREEN_BINARY, {"undo"}, dir.path(), screen), 0);
      EXPECT_TRUE(ScreenImage::load(screen).same_picture(picture));
    }
  }
}

TEST(MarksLeftBehind, AJournalThatNoRunWroteIsNotReplayed) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  const ScreenImage marked = write_marked_screen(screen, busy_picture(), 4194303, 1, false);
  write_text(dir.file("quit.txt"), "key q\n");
  EXPECT_EQ(run(ZUTEKU_SCREEN_BINARY, {"history"}, dir.path(), screen), 0);
  EXPECT_EQ(run(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("quit.txt")), 0);
  // No figure drawn from bytes of unknown meaning, and the bytes left alone.
  const ScreenImage looked = ScreenImage::load(screen);
  EXPECT_TRUE(looked.same_picture(marked));
  EXPECT_TRUE(std::equal(looked.bytes.begin() + 128064, looked.bytes.end(), marked.bytes.begin() + 128064));
  // The first mark of a run clears them: the grid goes on and off.
  write_text(dir.file("grid.txt"), "key 3\nkey 8\nkey 8\nkey q\nkey q\n");
  EXPECT_EQ(run(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("grid.txt")), 0);
  const ScreenImage after = ScreenImage::load(screen);
  EXPECT_TRUE(after.same_picture(marked));
  const std::vector<uint8_t> j(after.bytes.begin() + 128064, after.bytes.end());
  EXPECT_EQ(std::vector<uint8_t>(j.begin(), j.begin() + 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(std::string(j.begin() + 60, j.end()), "MRK1");
}

// Two runs on one screen file at the same time, each showing and taking off
// the grid two thousand times (its XOR figure, three planes): both end
// cleanly and the picture is as it was, dot for dot. Without atomic changes
// of the plane bytes the two interleave and lose each other's flips.
TEST(TwoRuns, TogglingTheGridAtTheSameTimeLoseNoFlip) {
  TempDir dir;
  const ScreenImage picture = busy_picture();
  const std::string screen = dir.file("screen.pc98");
  picture.save(screen);
  std::string script = "key 3\n";
  for (int i = 0; i < 2000; ++i) script += "key 8\n";
  testing_support::RunResult results[2];
  std::thread runs[2];
  for (int k = 0; k < 2; ++k) {
    runs[k] = std::thread([&, k] {
      testing_support::RunOptions o;
      o.script = script;
      o.screen_path = screen;
      results[k] = testing_support::run_program(o);
    });
  }
  for (std::thread& t : runs) t.join();
  for (const testing_support::RunResult& r : results) {
    EXPECT_EQ(r.status, 3) << r.err;  // both ran to the end of their script
  }
  const ScreenImage after = ScreenImage::load(screen);
  int wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) wrong += after.colour(x, y) != picture.colour(x, y);
  EXPECT_EQ(wrong, 0);
}

// Two runs each showing the grid on one screen file (at spacings 20 and 10):
// the first's is in the screen file's journal, the second's in the side
// journal beside it. Both are
// killed; the next command takes both grids off, and the picture is as it
// was. (A second run's marks drawn unjournaled would stay for good.)
TEST(TwoRuns, BothRunsMarksAreJournaledAndComeOffAfterAKill) {
  TempDir dir;
  const ScreenImage picture = busy_picture();
  const std::string screen = dir.file("screen.pc98");
  picture.save(screen);
  write_text(dir.file("grid.txt"), "key 3\nkey 8\nkey 2\nmouse 600 300 x1000000\nmouse 600 300 x1000000\n");
  // Whether the journal bytes hold a shown grid.
  auto grid_shown = [](const std::vector<uint8_t>& j) {
    for (int e = 0; e < 4 && j.size() == 64; ++e)
      if (j[16 + 11 * e] == 2 && j[16 + 11 * e + 1] == 4) return true;
    return false;
  };
  const pid_t first = start(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("grid.txt"));
  ASSERT_TRUE(testing_support::wait_until([&] { return grid_shown(journal_bytes(screen)); }));
  const pid_t second = start(ZUTEKU_BINARY, {"/W1"}, dir.path(), screen, dir.file("grid.txt"));
  const std::string side = screen + ".marks";
  const bool second_shown = testing_support::wait_until([&] {
    const std::string bytes = read_text(side);
    return grid_shown(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  });
  kill(first, SIGKILL);
  kill(second, SIGKILL);
  finish(first);
  finish(second);
  ASSERT_TRUE(second_shown) << "the second run's grid never reached the side journal";
  EXPECT_FALSE(ScreenImage::load(screen).same_picture(picture)) << "both grids were to be on the picture";

  EXPECT_EQ(run(ZUTEKU_SCREEN_BINARY, {"history"}, dir.path(), screen), 0);
  const ScreenImage after = ScreenImage::load(screen);
  int wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) wrong += after.colour(x, y) != picture.colour(x, y);
  EXPECT_EQ(wrong, 0);
  const std::string left = read_text(side);
  ASSERT_EQ(left.size(), 64u);
  for (int b = 0; b < 16; ++b) EXPECT_EQ(left[static_cast<size_t>(b)], 0) << "the side journal still names an owner";
}

}  // namespace
