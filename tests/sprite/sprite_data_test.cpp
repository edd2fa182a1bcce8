// The bytes of sprite data for a region, and putting a file on disk whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include <string>
#include <vector>

#include "screen/graphics.h"
#include "sprite/sprite_data_screen.h"
#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"

using namespace testing_support;
using namespace sprite_test;
using enum SpriteTransform;

namespace {

// save_whole_file, its reason given with a failure.
::testing::AssertionResult saved(const std::string& path, const std::string& bytes) {
  std::string error;
  if (save_whole_file(path.c_str(), bytes, error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " not written: " << error;
}

class SpriteData : public ::testing::Test {
 protected:
  void SetUp() override { boot_in_process(); }
};

// Rows along the screen are written eight marks at a time from the plane
// bytes: on random pictures and regions (any start within a byte, widths
// below and above eight, the right edge) every transform must give the
// marks of its dots read one by one with test_pixel.
TEST_F(SpriteData, EveryTransformMarksEachDotOfRandomRegions) {
  uint32_t s = 2024;
  auto next = [&s](int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) set_pixel(x, y, static_cast<ColourIndex>(next(0, 15)));
  const SpriteTransform all[] = {as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw};
  for (int i = 0; i < 120; ++i) {
    int x1 = next(0, 639), x2 = std::min(639, x1 + next(0, i % 4 ? 20 : 700));
    int y1 = next(0, 399), y2 = std::min(399, y1 + next(0, 12));
    if (i % 9 == 0) x2 = 639;
    for (SpriteTransform t : all) {
      SCOPED_TRACE(testing::Message() << x1 << "," << y1 << "-" << x2 << "," << y2 << " transform " << int(t));
      const bool turned = t == rotated_cw || t == rotated_ccw;
      const int rows = turned ? x2 - x1 + 1 : y2 - y1 + 1, cols = turned ? y2 - y1 + 1 : x2 - x1 + 1;
      std::string expected = "\\sprite{\\R}(" + std::to_string(rows) + "," + std::to_string(cols) + ")[1zw,1zh]\r\n";
      for (int r = 0; r < rows; ++r) {
        expected += ':';
        for (int c = 0; c < cols; ++c) {
          int x = x1 + c, y = y1 + r;
          if (t == mirrored) x = x2 - c;
          if (t == flipped) y = y2 - r;
          if (t == rotated_cw) x = x1 + r, y = y2 - c;
          if (t == rotated_ccw) x = x2 - r, y = y1 + c;
          expected += (test_pixel(x, y) != 0) != (t == inverted) ? 'B' : '.';
        }
        expected += "|\r\n";
      }
      expected += "\\endsprite\r\n";
      ASSERT_EQ(sprite_data("R", x1, y1, x2, y2, t), expected);
    }
  }
}

TEST_F(SpriteData, OneDotRegions) {
  set_pixel(5, 5, 15);
  set_pixel(6, 5, 14);
  for (SpriteTransform t : {as_is, mirrored, flipped, rotated_cw, rotated_ccw}) {
    EXPECT_EQ(sprite_data("D", 5, 5, 5, 5, t), crlf({"\\sprite{\\D}(1,1)[1zw,1zh]", ":B|", "\\endsprite"})) << static_cast<int>(t);
    EXPECT_EQ(sprite_data("D", 6, 5, 6, 5, t), crlf({"\\sprite{\\D}(1,1)[1zw,1zh]", ":.|", "\\endsprite"})) << static_cast<int>(t);
  }
  EXPECT_EQ(sprite_data("D", 5, 5, 5, 5, inverted), crlf({"\\sprite{\\D}(1,1)[1zw,1zh]", ":.|", "\\endsprite"}));
}

// Only the blue plane counts: XOR marks in colour 6 on the region, as the
// selection frame draws them, change nothing in the data.
TEST_F(SpriteData, OnlyTheBluePlaneCounts) {
  for (int x = 0; x < 16; ++x) set_pixel(static_cast<int16_t>(x), 3, static_cast<ColourIndex>(x));
  const std::string before = sprite_data("P", 0, 3, 15, 3, as_is);
  EXPECT_EQ(before, crlf({"\\sprite{\\P}(1,16)[1zw,1zh]", ":.B.B.B.B.B.B.B.B|", "\\endsprite"}));
  for (int x = 0; x < 16; ++x) xor_pixel(static_cast<int16_t>(x), 3, 6);
  EXPECT_EQ(sprite_data("P", 0, 3, 15, 3, as_is), before);
}

// inverted is as_is with every mark exchanged; mirrored of a symmetric
// picture is as_is.
TEST_F(SpriteData, InvertedAndMirroredAgainstAsIs) {
  uint32_t s = 7;
  for (int y = 10; y < 30; ++y) {
    for (int x = 20; x < 50; ++x) {
      s = s * 1103515245 + 12345;
      const bool on = (s >> 16) & 1;
      set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y), on ? 15 : 0);
      set_pixel(static_cast<int16_t>(99 - x), static_cast<int16_t>(y), on ? 15 : 0);  // mirror image in 50..79
    }
  }
  std::string inverted_text = sprite_data("M", 20, 10, 79, 29, inverted);
  std::string swapped = sprite_data("M", 20, 10, 79, 29, as_is);
  const size_t body = swapped.find("\r\n") + 2;
  for (size_t i = body; i < swapped.size(); ++i) {
    if (swapped[i] == 'B') swapped[i] = '.';
    else if (swapped[i] == '.') swapped[i] = 'B';
  }
  EXPECT_EQ(inverted_text, swapped);
  EXPECT_EQ(sprite_data("M", 20, 10, 79, 29, mirrored), sprite_data("M", 20, 10, 79, 29, as_is));
}

TEST(SaveWholeFile, ReplacesAnExistingFileAndKeepsItsMode) {
  TempDir dir;
  const std::string path = dir.file("a.tex");
  write_file(path, std::string(10000, 'o'));
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  ASSERT_TRUE(saved(path, "new\r\n"));
  EXPECT_EQ(read_file(path), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"a.tex"});
}

TEST(SaveWholeFile, NewFileFollowsTheUmask) {
  TempDir dir;
  const mode_t old_mask = umask(027);
  const bool ok = saved(dir.file("n.tex"), "x");
  umask(old_mask);
  ASSERT_TRUE(ok);
  struct stat st;
  ASSERT_EQ(stat(dir.file("n.tex").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SaveWholeFile, ALinkKeepsPointingAtTheReplacedFile) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0755), 0);
  write_file(dir.file("real/t.tex"), "old");
  ASSERT_EQ(symlink("real/t.tex", dir.file("link.tex").c_str()), 0);
  ASSERT_TRUE(saved(dir.file("link.tex"), "new"));
  struct stat st;
  ASSERT_EQ(lstat(dir.file("link.tex").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(dir.file("real/t.tex")), "new");
  EXPECT_EQ(files_in(dir.file("real")), std::vector<std::string>{"t.tex"});
}

TEST(SaveWholeFile, FailuresAreReportedAndLeaveNothingBehind) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
  const std::string refused[] = {dir.file("d"), dir.file("no/such/dir.tex"), "/dev/full", ""};
  for (const std::string& path : refused) {
    std::string error;
    EXPECT_FALSE(save_whole_file(path.c_str(), "x", error)) << "'" << path << "'";
    EXPECT_NE(error, "") << "'" << path << "' has no reason";
  }
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"d"});
  EXPECT_TRUE(files_in(dir.file("d")).empty());
}

// A write that stops half way (a file-size limit stands in for a full
// disk) fails, and the old file stays as it was.
TEST(SaveWholeFile, AShortWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("a.tex");
  write_file(path, "old");
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 4096;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = saved(path, std::string(100000, 'n'));
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"a.tex"});
}

// Whether fn returns within the given seconds, run in a child process (so a
// call that waits for ever is stopped by the alarm instead of the test).
template <typename F>
bool returns_within(unsigned seconds, F fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    fn();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only a regular file or a new name is written: a named pipe would hold the
// writer in open() for ever, and a directory is named as the reason.
TEST(SaveWholeFile, RefusesWhatIsNotARegularFileAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.tex").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(dir.file("d.tex").c_str(), 0755), 0);
  ASSERT_EQ(symlink("pipe.tex", dir.file("link.tex").c_str()), 0);
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.file("pipe.tex"), "not a regular file"},
      {dir.file("link.tex"), "not a regular file"},
      {dir.file("d.tex"), "directory"},
      {"/dev/null", "not a regular file"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(returns_within(5, [&] {
      std::string why;
      if (save_whole_file(c.path.c_str(), "x", why)) _exit(3);
      if (why.find(c.reason) == std::string::npos) _exit(4);
    })) << c.path;
  }
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"d.tex", "link.tex", "pipe.tex"}));
}

// A copy left by a writer that was killed (kill -9 half way) goes on the next
// write of the same name; one a live writer holds, and those of other names,
// stay.
TEST(SaveWholeFile, CopiesLeftByAKilledWriterAreRemoved) {
  TempDir dir;
  write_file(dir.file(".a.tex.Xy12Zq"), "half of the");
  write_file(dir.file(".a.tex.aaaaaa"), "");
  const time_t long_ago = time(nullptr) - 60;
  const struct timeval times[2] = {{long_ago, 0}, {long_ago, 0}};
  ASSERT_EQ(utimes(dir.file(".a.tex.aaaaaa").c_str(), times), 0);
  write_file(dir.file(".a.tex.Live01"), "being written");
  write_file(dir.file(".b.tex.Xy12Zq"), "another file's");
  write_file(dir.file(".a.tex.toolong1"), "not a copy's name");
  const int live = open(dir.file(".a.tex.Live01").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  ASSERT_TRUE(saved(dir.file("a.tex"), "new"));
  close(live);
  EXPECT_EQ(read_file(dir.file("a.tex")), "new");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{".a.tex.Live01", ".a.tex.toolong1", ".b.tex.Xy12Zq", "a.tex"}));
}

// A killed writer really leaves its copy behind, and the next write of the
// name takes it away.
TEST(SaveWholeFile, AWriterKilledHalfWayLeavesNothingAfterTheNextWrite) {
  TempDir dir;
  const std::string path = dir.file("k.tex");
  write_file(path, "old");
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The write stops at the limit and the signal kills the writer there,
    // as kill -9 would in the middle of writing.
    struct rlimit small = before;
    small.rlim_cur = 4096;
    const struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    signal(SIGXFSZ, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &small);
    saved(path, std::string(100000, 'n'));
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was to be killed half way";
  ASSERT_EQ(files_in(dir.path()).size(), 2u) << "a partial copy is left";
  EXPECT_EQ(read_file(path), "old");
  ASSERT_TRUE(saved(path, "new"));
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"k.tex"});
  EXPECT_EQ(read_file(path), "new");
}

// A file of two names is written in place: both names see the new bytes,
// and it stays one file.
TEST(SaveWholeFile, AFileWithHardLinksKeepsThem) {
  TempDir dir;
  write_file(dir.file("a.tex"), std::string(5000, 'o'));
  ASSERT_EQ(link(dir.file("a.tex").c_str(), dir.file("b.tex").c_str()), 0);
  for (const std::string& bytes : {std::string("short"), std::string(9000, 'L')}) {
    ASSERT_TRUE(saved(dir.file("a.tex"), bytes));
    EXPECT_EQ(read_file(dir.file("a.tex")), bytes);
    EXPECT_EQ(read_file(dir.file("b.tex")), bytes);
    struct stat a, b;
    ASSERT_EQ(stat(dir.file("a.tex").c_str(), &a), 0);
    ASSERT_EQ(stat(dir.file("b.tex").c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"a.tex", "b.tex"}));
  }
}

TEST(SpriteTransformNames, AllSixAndNothingElse) {
  const std::pair<const char*, SpriteTransform> names[] = {{"as_is", as_is},           {"inverted", inverted},
                                                           {"mirrored", mirrored},     {"flipped", flipped},
                                                           {"rotated_cw", rotated_cw}, {"rotated_ccw", rotated_ccw}};
  for (const auto& [name, value] : names) {
    SpriteTransform t = as_is;
    EXPECT_TRUE(sprite_transform_by_name(name, &t)) << name;
    EXPECT_EQ(t, value) << name;
  }
  SpriteTransform t = flipped;
  for (const char* bad : {"", "AS_IS", "rotated", "as_is ", "cw"}) EXPECT_FALSE(sprite_transform_by_name(bad, &t)) << bad;
  EXPECT_EQ(t, flipped);
}

}  // namespace
