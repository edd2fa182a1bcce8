// Putting a file on disk whole: the old contents or the new, links and
// modes kept, what is not a regular file refused, leftovers of a killed
// writer removed.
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
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <ctime>
#include <string>
#include <vector>

#include "files/whole_file.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

// save_whole_file, its reason given with a failure.
::testing::AssertionResult saved(const std::string& path, const std::string& bytes) {
  std::string error;
  if (save_whole_file(path.c_str(), bytes, error)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " not written: " << error;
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

// A file of two names written over in place by a writer that is killed at
// any instant: the finished copy kept beside it puts it right, so that after
// finish_torn_writes of the name (or its next write) it holds one whole
// contents, old or new, under both names.
TEST(SaveWholeFile, AWriterKilledWhileWritingAFileOfTwoNamesInPlaceLeavesItWhole) {
  TempDir dir;
  const std::string a = dir.file("a.tex"), b = dir.file("b.tex");
  const std::string first(6 << 20, 'o'), second(6 << 20, 'N');
  write_file(a, first);
  ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
  std::mt19937 rng(3);
  int torn_before = 0;
  for (int round = 0; round < 25; ++round) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) {
        std::string error;
        save_whole_file(a.c_str(), i % 2 ? first : second, error);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string left = read_file(a);
    torn_before += left != first && left != second;
    const std::vector<std::string> names = files_in(dir.path());
    std::string listing;
    for (const std::string& n : names) listing += n + " (" + std::to_string(read_file(dir.file(n)).size()) + ") ";
    finish_torn_writes(a.c_str());
    const std::string now = read_file(a);
    ASSERT_TRUE(now == first || now == second) << "round " << round << ": the file is left torn; " << listing;
    EXPECT_TRUE(read_file(b) == now);
    struct stat sa, sb;
    ASSERT_EQ(stat(a.c_str(), &sa), 0);
    ASSERT_EQ(stat(b.c_str(), &sb), 0);
    EXPECT_EQ(sa.st_ino, sb.st_ino);
    // Nothing else is left but, perhaps, the empty copy of a writer killed
    // the moment it made it (left for a later write to take away).
    for (const std::string& name : files_in(dir.path())) {
      if (name == "a.tex" || name == "b.tex") continue;
      EXPECT_TRUE(read_file(dir.file(name)).empty()) << name;
      EXPECT_EQ(name.find("pending"), std::string::npos) << name;
    }
  }
  // How often the kill fell inside the copy into place depends on the
  // machine; the test above holds either way.
  std::printf("torn before finishing: %d of 25\n", torn_before);
}

}  // namespace
