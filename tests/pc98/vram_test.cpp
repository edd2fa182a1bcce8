// The screen file: created black when missing, refused (and left exactly as
// it was) when it is no screen file, shared by every mapping of it.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pc98/ports.h"
#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"

using namespace pc98;
using testing_support::EnvSetting;
using testing_support::TempDir;
using testing_support::read_file;
using testing_support::write_file;

namespace {

bool all_zero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(ScreenFile, MissingFileIsCreatedBlackWithItsRegisters) {
  TempDir dir;
  const std::string path = dir.file("screen.pc98");
  ScreenFile s;
  std::string error;
  ASSERT_TRUE(s.open(path, error)) << error;
  EXPECT_TRUE(s.is_file_backed());
  EXPECT_EQ(s.path(), path);
  EXPECT_TRUE(all_zero(s.planes(), kPlanesBytes));
  EXPECT_EQ(std::string(s.registers().magic, 8), "PC98GVR1");
  EXPECT_TRUE(all_zero(&s.registers().palette[0][0], sizeof s.registers().palette));

  const std::string bytes = read_file(path);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kScreenFileBytes));
  EXPECT_EQ(bytes.substr(kPlanesBytes, 8), "PC98GVR1");
  EXPECT_EQ(bytes.find_first_not_of('\0'), static_cast<size_t>(kPlanesBytes));
  // No temporary file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
  EXPECT_EQ(entries, 1);
}

TEST(ScreenFile, ExistingPictureIsKeptAndWritesReachTheFile) {
  TempDir dir;
  const std::string path = dir.file("s");
  std::string bytes(kScreenFileBytes, '\0');
  bytes[0] = '\x80';
  bytes[kPlaneBytes * 3 + 31999] = '\x01';
  write_file(path, bytes);
  {
    ScreenFile s;
    std::string error;
    ASSERT_TRUE(s.open(path, error)) << error;
    EXPECT_EQ(s.planes()[0], 0x80);
    EXPECT_EQ(s.planes()[kPlaneBytes * 3 + 31999], 0x01);
    s.planes()[100] = 0x5A;
    apply_port_write(s.registers(), 0xA8, 3);
    apply_port_write(s.registers(), 0xAC, 12);
    s.sync();
  }
  const std::string after = read_file(path);
  EXPECT_EQ(static_cast<uint8_t>(after[100]), 0x5A);
  EXPECT_EQ(static_cast<uint8_t>(after[0]), 0x80);
  VideoRegisters regs;
  std::memcpy(&regs, after.data() + kPlanesBytes, sizeof regs);
  EXPECT_EQ(regs.palette[3][1], 12);
}

TEST(ScreenFile, RefusedFilesAreLeftUntouchedAndTheScreenIsBlackInMemory) {
  TempDir dir;
  struct Case {
    const char* name;
    size_t size;
  } const cases[] = {{"empty", 0}, {"small", 100}, {"one-short", kScreenFileBytes - 1},
                     {"one-long", kScreenFileBytes + 1}, {"planes-only", kPlanesBytes}};
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    std::string bytes(c.size, '\x33');
    write_file(path, bytes);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    ScreenFile s;
    std::string error;
    EXPECT_FALSE(s.open(path, error)) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(s.is_file_backed());
    ASSERT_NE(s.planes(), nullptr);
    EXPECT_TRUE(all_zero(s.planes(), kPlanesBytes)) << c.name;
    // Drawing on the fallback screen does not reach the file either.
    std::memset(s.planes(), 0xFF, kPlanesBytes);
    s.sync();
    EXPECT_EQ(read_file(path), bytes) << c.name;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  }
}

TEST(ScreenFile, WhatIsNoFileOrCannotBeMadeIsRefusedWithItsName) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("adir"));
  write_file(dir.file("plain"), "x");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  const std::string cases[] = {
      dir.file("adir"),              // a directory
      dir.file("nodir/screen"),      // its directory does not exist
      dir.file("plain/screen"),      // its "directory" is a file
      dir.file("fifo"),              // not a regular file (and opening must not hang)
      "/dev/null",
  };
  for (const std::string& path : cases) {
    ScreenFile s;
    std::string error;
    EXPECT_FALSE(s.open(path, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(s.is_file_backed());
    EXPECT_TRUE(all_zero(s.planes(), kPlanesBytes));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("adir")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("nodir")));
  EXPECT_EQ(read_file(dir.file("plain")), "x");
}

// A small file system, full before a screen file fits: a tmpfs of 64 KB
// (root only). Unmounted when the object goes.
class SmallDisk {
 public:
  SmallDisk() {
    if (geteuid() != 0) return;
    const std::string target = dir_.file("disk");
    std::filesystem::create_directory(target);
    mounted_ = std::system(("mount -t tmpfs -o size=64k tmpfs '" + target + "' 2>/dev/null").c_str()) == 0;
    if (mounted_) path_ = target;
  }
  ~SmallDisk() {
    if (mounted_ && std::system(("umount '" + path_ + "'").c_str()) != 0) {
      ADD_FAILURE() << "cannot unmount " << path_;
    }
  }
  bool mounted() const { return mounted_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string path_;
};

// On a full disk the screen file is not made (its blocks are reserved when
// it is created, and that fails): the run says so and draws in memory
// instead of dying of a bus error at the first dot, and the next run does
// the same.
TEST(ScreenFile, AFullDiskMakesNoScreenFileAndTheRunGoesOnInMemory) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  const std::string path = disk.file("screen.pc98");
  for (int run = 0; run < 2; ++run) {
    testing_support::RunOptions o;
    o.args = {"/C"};  // writes every byte of the planes
    o.env = {"PC98_SCREEN=" + path};
    testing_support::RunResult r = testing_support::run_program(o);
    EXPECT_EQ(r.status, 1) << "the status of /C, not of a bus error (135): " << r.err;
    EXPECT_NE(r.err.find("screen file " + path + ": cannot be created"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path)) << "no half-made screen file is left";
    EXPECT_TRUE(std::filesystem::is_empty(disk.file(""))) << "nor its temporary";
  }
}

// A sparse screen file (only its size set, as another program may leave
// it) on a full disk is refused too, not mapped to fail later.
TEST(ScreenFile, ASparseFileOnAFullDiskIsRefused) {
  SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs can be mounted here (needs root)";
  const std::string path = disk.file("screen.pc98");
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, kScreenFileBytes), 0);
  close(fd);
  ScreenFile s;
  std::string error;
  EXPECT_FALSE(s.open(path, error));
  EXPECT_NE(error.find("blocks cannot be reserved"), std::string::npos) << error;
  EXPECT_FALSE(s.is_file_backed());
  std::memset(s.planes(), 0x55, kPlanesBytes);  // in memory: no fault
}

// How a child process ended: its wait status and what it wrote on stderr.
struct ChildEnd {
  bool ran = false;  // the pipe, the fork and the wait worked
  int status = 0;
  std::string err;
};

// Runs body in a child process with its stderr on a pipe; body ends the
// child itself (with _exit, or by a signal).
template <typename F>
ChildEnd run_child(F body) {
  ChildEnd end;
  int err_pipe[2];
  if (pipe(err_pipe) != 0) return end;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return end;
  if (child == 0) {
    dup2(err_pipe[1], STDERR_FILENO);
    body();
    _exit(23);
  }
  close(err_pipe[1]);
  char buf[512];
  for (ssize_t n; (n = read(err_pipe[0], buf, sizeof buf)) > 0;) end.err.append(buf, static_cast<size_t>(n));
  close(err_pipe[0]);
  end.ran = waitpid(child, &end.status, 0) == child;
  return end;
}

// Another program cuts the file short while it is mapped: the next write
// into the mapping ends the process with one line naming the file and
// status 1, not with a bus error.
TEST(ScreenFile, AFileCutShortWhileMappedEndsTheRunWithOneLine) {
  TempDir dir;
  const std::string path = dir.file("cut.pc98");
  const ChildEnd end = run_child([&] {
    ScreenFile s;
    std::string error;
    if (!s.open(path, error)) _exit(20);
    s.planes()[10] = 1;
    if (truncate(path.c_str(), 0) != 0) _exit(21);
    s.planes()[kPlanesBytes - 1] = 1;  // past the end of the file now
    _exit(22);
  });
  ASSERT_TRUE(end.ran);
  ASSERT_TRUE(WIFEXITED(end.status)) << "ended by signal " << WTERMSIG(end.status);
  EXPECT_EQ(WEXITSTATUS(end.status), 1);
  EXPECT_EQ(end.err, "pc98: screen file " + path +
                     ": it was cut short by another program while in use (or the disk is full); the run ends\n");
}

// A bus error elsewhere is not taken for one of the screen file: it ends
// the process as a bus error does (under the address sanitizer, with its
// report), without the screen file's line.
TEST(ScreenFile, OtherBusErrorsAreLeftAlone) {
  TempDir dir;
  ScreenFile s;
  std::string error;
  ASSERT_TRUE(s.open(dir.file("s.pc98"), error)) << error;
  const ChildEnd end = run_child([&] {
    const struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const std::string other = dir.file("other");
    const int fd = open(other.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ftruncate(fd, 4096) != 0) _exit(20);
    auto* p = static_cast<volatile uint8_t*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (ftruncate(fd, 0) != 0) _exit(21);
    p[0] = 1;
    _exit(22);
  });
  ASSERT_TRUE(end.ran);
  EXPECT_EQ(end.err.find("screen file"), std::string::npos) << end.err;
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_NE(end.err.find("BUS"), std::string::npos) << end.err;
#else
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGBUS) << end.status;
#endif
}

TEST(ScreenFile, TwoMappingsOfOneFileSeeEachOthersWrites) {
  TempDir dir;
  const std::string path = dir.file("shared.pc98");
  ScreenFile a, b;
  std::string error;
  ASSERT_TRUE(a.open(path, error)) << error;
  ASSERT_TRUE(b.open(path, error)) << error;
  a.planes()[31999] = 0x01;
  EXPECT_EQ(b.planes()[31999], 0x01);
  b.planes()[kPlaneBytes * 2] = 0x80;
  EXPECT_EQ(a.planes()[kPlaneBytes * 2], 0x80);
  a.registers().display_on = 1;
  EXPECT_EQ(b.registers().display_on, 1);
}

TEST(ScreenFile, AnotherProcessSeesTheChange) {
  TempDir dir;
  const std::string path = dir.file("p.pc98");
  ScreenFile s;
  std::string error;
  ASSERT_TRUE(s.open(path, error)) << error;
  s.planes()[12345] = 0xC3;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScreenFile c;
    std::string e;
    bool ok = c.open(path, e) && c.planes()[12345] == 0xC3;
    if (ok) c.planes()[54321] = 0x3C;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(s.planes()[54321], 0x3C);
}

// Two processes that map one file at the same instant: once both have it,
// the register block says that the planes are shared, however their opening
// steps interleave (the one that found itself alone must not clear the word
// that the other has just set). Many pairs, let go together.
TEST(ScreenFile, TwoProcessesOpeningAtOnceBothSeeTheFileShared) {
  TempDir dir;
  const std::string path = dir.file("p.pc98");
  {
    ScreenFile made;
    std::string error;
    ASSERT_TRUE(made.open(path, error)) << error;
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto word = [&] {
    uint32_t w = 7;
    EXPECT_EQ(pread(fd, &w, sizeof w, pc98::kPlanesBytes + pc98::kSharedWordAt), static_cast<ssize_t>(sizeof w));
    return w;
  };
  int unshared = 0, trials = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    int go[2], ready[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t kids[2];
    for (pid_t& kid : kids) {
      kid = fork();
      ASSERT_GE(kid, 0);
      if (kid == 0) {
        char c;
        if (read(go[0], &c, 1) != 1) _exit(2);
        ScreenFile s;
        std::string e;
        if (!s.open(path, e)) _exit(3);
        if (write(ready[1], "r", 1) != 1) _exit(4);
        if (read(done[0], &c, 1) != 1) _exit(5);  // held until the parent has looked
        _exit(0);
      }
    }
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    char got[2];
    ASSERT_EQ(read(ready[0], got, 1), 1);
    ASSERT_EQ(read(ready[0], got + 1, 1), 1);
    unshared += word() == 0;
    ++trials;
    ASSERT_EQ(write(done[1], "dd", 2), 2);
    for (pid_t kid : kids) {
      int status = 0;
      ASSERT_EQ(waitpid(kid, &status, 0), kid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int* p : {go, ready, done}) {
      close(p[0]);
      close(p[1]);
    }
  }
  close(fd);
  EXPECT_EQ(unshared, 0) << "of " << trials << " pairs";
}

TEST(ScreenFile, MemoryScreenAndReopening) {
  ScreenFile s;
  s.open_memory();
  EXPECT_FALSE(s.is_file_backed());
  EXPECT_TRUE(all_zero(s.planes(), kPlanesBytes));
  EXPECT_EQ(std::string(s.registers().magic, 8), "PC98GVR1");
  s.planes()[0] = 1;

  // Opening a file replaces the memory screen, and the mapping changes are
  // announced to whoever keeps plane pointers.
  TempDir dir;
  uint32_t epoch = gvram_epoch;
  std::string error;
  ASSERT_TRUE(s.open(dir.file("f"), error)) << error;
  EXPECT_NE(gvram_epoch, epoch);
  EXPECT_EQ(s.planes()[0], 0);
  EXPECT_TRUE(s.is_file_backed());
}

TEST(ScreenFile, DefaultPath) {
  TempDir dir;
  {
    EnvSetting screen("PC98_SCREEN", "/some/where.pc98");
    EXPECT_EQ(default_screen_path(), "/some/where.pc98");
  }
  {
    EnvSetting screen("PC98_SCREEN", nullptr);
    EnvSetting state("XDG_STATE_HOME", dir.file("state").c_str());
    EXPECT_EQ(default_screen_path(), dir.file("state") + "/zuteku/screen.pc98");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("state/zuteku")));
  }
  {
    EnvSetting screen("PC98_SCREEN", "");
    EnvSetting state("XDG_STATE_HOME", nullptr);
    EnvSetting home("HOME", dir.path().c_str());
    EXPECT_EQ(default_screen_path(), dir.path() + "/.local/state/zuteku/screen.pc98");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/.local/state/zuteku"));
  }
}

TEST(DisplayPorts, PaletteModeAndUnknownPorts) {
  VideoRegisters r{};
  apply_port_write(r, 0x6A, 1);
  EXPECT_EQ(read_port(r, 0x6A), 1);
  for (int i = 0; i < 16; ++i) {
    apply_port_write(r, 0xA8, static_cast<uint8_t>(i));
    apply_port_write(r, 0xAA, static_cast<uint8_t>(i));
    apply_port_write(r, 0xAC, static_cast<uint8_t>(15 - i));
    apply_port_write(r, 0xAE, static_cast<uint8_t>(0xF0 | i));  // only the low four bits count
  }
  EXPECT_EQ(r.palette[5][0], 5);
  EXPECT_EQ(r.palette[5][1], 10);
  EXPECT_EQ(r.palette[5][2], 5);
  apply_port_write(r, 0xA8, 0x1C);  // entry 12
  EXPECT_EQ(read_port(r, 0xA8), 12);
  EXPECT_EQ(read_port(r, 0xAA), 12);
  EXPECT_EQ(read_port(r, 0xAC), 3);
  EXPECT_EQ(read_port(r, 0xAE), 12);
  VideoRegisters copy = r;
  apply_port_write(r, 0x40, 7);
  EXPECT_EQ(std::memcmp(&copy, &r, sizeof r), 0);
  EXPECT_EQ(read_port(r, 0x40), 0xFF);
}

}  // namespace
