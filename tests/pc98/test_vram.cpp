// The screen file: created black when missing, refused (and left exactly as
// it was) when it is no screen file, shared by every mapping of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pc98/ports.h"
#include "pc98/vram.h"
#include "tests/support/harness.h"

using namespace pc98;
using testing_support::TempDir;

namespace {

// Checks ScreenFile, the palette and mode ports, and the choice of the default screen path. The
// screen file is the planes followed directly by the register block, kScreenFileBytes in all, and
// open() maps it so that writes to planes() and registers() are writes to the file. When open()
// refuses a path it returns false with a message and leaves a black screen in memory that can
// still be drawn on. The tests therefore look at both sides: the object's view, and the file's
// bytes read back through ordinary file calls.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held; the stream closes on return, so the bytes are there for the
// open() that follows.
void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool all_zero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

// Sets an environment variable for the life of the object.
class EnvSetting {
 public:
  // The old value is copied before the change, since setenv and unsetenv may invalidate the
  // pointer that getenv returned. A null value removes the variable for the life of the object.
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the former state, keeping a variable that was not set apart from one that was set to
  // an empty value.
  ~EnvSetting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Without a value when the variable did not exist before.
  std::optional<std::string> old_;
};

TEST(ScreenFile, MissingFileIsCreatedBlackWithItsRegisters) {
  TempDir dir;
  const std::string path = dir.file("screen.pc98");
  ScreenFile s;
  std::string error;
  ASSERT_TRUE(s.open(path, error)) << error;
  EXPECT_TRUE(s.is_file_backed());
  EXPECT_EQ(s.path(), path);
  EXPECT_TRUE(all_zero(s.planes(), kPlanesBytes));
  // The length is given because the magic is taken as exactly 8 bytes, without relying on a
  // terminator.
  EXPECT_EQ(std::string(s.registers().magic, 8), "PC98GVR1");
  EXPECT_TRUE(all_zero(&s.registers().palette[0][0], sizeof s.registers().palette));

  // Read while s is still open and without a sync(): a new file is complete as soon as open()
  // returns.
  const std::string bytes = file_bytes(path);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kScreenFileBytes));
  EXPECT_EQ(bytes.substr(kPlanesBytes, 8), "PC98GVR1");
  // The first byte that is not zero is the start of the magic, so all the planes before it are
  // black in the file too.
  EXPECT_EQ(bytes.find_first_not_of('\0'), static_cast<size_t>(kPlanesBytes));
  // No temporary file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
  EXPECT_EQ(entries, 1);
}

TEST(ScreenFile, ExistingPictureIsKeptAndWritesReachTheFile) {
  TempDir dir;
  const std::string path = dir.file("s");
  // The register block is zero as well and so lacks the magic; a file of the right size is
  // accepted all the same.
  std::string bytes(kScreenFileBytes, '\0');
  bytes[0] = '\x80';
  // Skips three planes and sets a byte in the fourth, so a picture kept only in part would be
  // noticed.
  bytes[kPlaneBytes * 3 + 31999] = '\x01';
  put_file(path, bytes);
  {
    ScreenFile s;
    std::string error;
    ASSERT_TRUE(s.open(path, error)) << error;
    EXPECT_EQ(s.planes()[0], 0x80);
    EXPECT_EQ(s.planes()[kPlaneBytes * 3 + 31999], 0x01);
    s.planes()[100] = 0x5A;
    // Port 0xA8 picks palette entry 3 and 0xAC then writes its component 1, which is palette[3][1]
    // below.
    apply_port_write(s.registers(), 0xA8, 3);
    apply_port_write(s.registers(), 0xAC, 12);
    s.sync();
  }
  const std::string after = file_bytes(path);
  EXPECT_EQ(static_cast<uint8_t>(after[100]), 0x5A);
  EXPECT_EQ(static_cast<uint8_t>(after[0]), 0x80);
  VideoRegisters regs;
  // Copied out because the bytes in the string need not be aligned for a VideoRegisters.
  std::memcpy(&regs, after.data() + kPlanesBytes, sizeof regs);
  EXPECT_EQ(regs.palette[3][1], 12);
}

TEST(ScreenFile, RefusedFilesAreLeftUntouchedAndTheScreenIsBlackInMemory) {
  TempDir dir;
  struct Case {
    // The sizes include one byte too few and one too many: only the exact size is a screen file.
    // The planes alone, without the register block, are not enough.
    const char* name;
    size_t size;
  } const cases[] = {{"empty", 0}, {"small", 100}, {"one-short", kScreenFileBytes - 1},
                     {"one-long", kScreenFileBytes + 1}, {"planes-only", kPlanesBytes}};
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    // A filler other than zero shows both faults: a file that was cleared, and a refused file
    // whose contents got onto the screen.
    std::string bytes(c.size, '\x33');
    put_file(path, bytes);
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
    // A fallback screen still tied to the file would write its 0xFF bytes out here.
    s.sync();
    EXPECT_EQ(file_bytes(path), bytes) << c.name;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    // The times are compared to the nanosecond, which also catches a rewrite with the same bytes.
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  }
}

TEST(ScreenFile, WhatIsNoFileOrCannotBeMadeIsRefusedWithItsName) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("adir"));
  put_file(dir.file("plain"), "x");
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
  // A refusal leaves no traces: nothing is put into the directory, and a missing parent directory
  // is not made.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("adir")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("nodir")));
  EXPECT_EQ(file_bytes(dir.file("plain")), "x");
}

TEST(ScreenFile, TwoMappingsOfOneFileSeeEachOthersWrites) {
  TempDir dir;
  const std::string path = dir.file("shared.pc98");
  ScreenFile a, b;
  std::string error;
  ASSERT_TRUE(a.open(path, error)) << error;
  ASSERT_TRUE(b.open(path, error)) << error;
  a.planes()[31999] = 0x01;
  // No sync() comes between the write and the read, so both objects must map the same pages, not
  // copies of their own.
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
    // The child opens the file by its path instead of using the mapping inherited through s, as an
    // unrelated program would.
    ScreenFile c;
    std::string e;
    bool ok = c.open(path, e) && c.planes()[12345] == 0xC3;
    if (ok) c.planes()[54321] = 0x3C;
    // The result travels as the exit status, since a failed expectation in the child would not
    // count in the parent. _exit also skips the destructors, so the child's write has to reach the
    // parent without a sync() or a close.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(s.planes()[54321], 0x3C);
}

TEST(ScreenFile, MemoryScreenAndReopening) {
  ScreenFile s;
  s.open_memory();
  EXPECT_FALSE(s.is_file_backed());
  EXPECT_TRUE(all_zero(s.planes(), kPlanesBytes));
  EXPECT_EQ(std::string(s.registers().magic, 8), "PC98GVR1");
  // Leaves a mark that must be gone once the file is open.
  s.planes()[0] = 1;

  // Opening a file replaces the memory screen, and the mapping changes are
  // announced to whoever keeps plane pointers.
  TempDir dir;
  uint32_t epoch = gvram_epoch;
  std::string error;
  ASSERT_TRUE(s.open(dir.file("f"), error)) << error;
  // Only a change of the number is promised, not its size; code that keeps plane pointers has to
  // fetch them again when it differs.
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
    // The state directory does not exist yet; asking for the default path creates it along with
    // zuteku inside it.
    EnvSetting state("XDG_STATE_HOME", dir.file("state").c_str());
    EXPECT_EQ(default_screen_path(), dir.file("state") + "/zuteku/screen.pc98");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("state/zuteku")));
  }
  {
    EnvSetting screen("PC98_SCREEN", "");
    // With XDG_STATE_HOME gone, the path is built from HOME and .local/state.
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
    // 0xA8 chooses the entry, so it must be written before the three ports that fill its
    // components 0, 1 and 2. For i = 5 they get 5, 15 - 5 = 10 and 0xF5, of which 5 is kept.
    apply_port_write(r, 0xA8, static_cast<uint8_t>(i));
    apply_port_write(r, 0xAA, static_cast<uint8_t>(i));
    apply_port_write(r, 0xAC, static_cast<uint8_t>(15 - i));
    apply_port_write(r, 0xAE, static_cast<uint8_t>(0xF0 | i));  // only the low four bits count
  }
  EXPECT_EQ(r.palette[5][0], 5);
  EXPECT_EQ(r.palette[5][1], 10);
  EXPECT_EQ(r.palette[5][2], 5);
  // The entry number is cut to four bits as well: 0x1C gives 12. The reads below then return what
  // the loop stored there: 12, 15 - 12 = 3 and 12.
  apply_port_write(r, 0xA8, 0x1C);  // entry 12
  EXPECT_EQ(read_port(r, 0xA8), 12);
  EXPECT_EQ(read_port(r, 0xAA), 12);
  EXPECT_EQ(read_port(r, 0xAC), 3);
  EXPECT_EQ(read_port(r, 0xAE), 12);
  VideoRegisters copy = r;
  // A write to a port that is not handled changes no register, and a read from it gives 0xFF.
  apply_port_write(r, 0x40, 7);
  EXPECT_EQ(std::memcmp(&copy, &r, sizeof r), 0);
  EXPECT_EQ(read_port(r, 0x40), 0xFF);
}

}  // namespace
