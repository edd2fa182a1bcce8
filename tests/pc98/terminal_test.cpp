// The terminal machine on a real (pseudo-)terminal: what the program prints
// reaches it in UTF-8, getch reads one key in raw mode without echo, and the
// terminal's own mode is back when the program ends.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/harness.h"

using namespace testing_support;

namespace {

std::string program() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "zuteku").string();
}

// Reads what the terminal shows until `want` is in it, the program ends or
// the time is up.
bool read_until(int master, std::string& seen, const std::string& want, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (seen.find(want) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) return seen.find(want) != std::string::npos;
    seen.append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool wait_for_mode(int master, bool canonical, int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    termios t{};
    if (tcgetattr(master, &t) == 0 && ((t.c_lflag & ICANON) != 0) == canonical) return true;
    usleep(2000);
  }
  return false;
}

}  // namespace

TEST(Terminal, TitleScreenWaitsForOneRawKeyAndTheTerminalIsRestored) {
  TempDir dir;
  std::string screen = dir.file("screen.pc98");
  std::string binary = program();
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    unsetenv("PC98_SCRIPT");
    unsetenv("PC98_TEXT_OUT");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("PC98_SCREEN", screen.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), "/?", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  bool asked = read_until(master, seen, "何かキーを押して下さい。", 20);
  EXPECT_TRUE(asked) << seen;
  // getch puts the terminal in raw mode for its key.
  EXPECT_TRUE(wait_for_mode(master, false, 10));
  termios raw{};
  tcgetattr(master, &raw);
  EXPECT_EQ(raw.c_lflag & ECHO, 0u);
  ASSERT_EQ(::write(master, "k", 1), 1);
  bool helped = read_until(master, seen, "ZUTEKU /C", 20);
  EXPECT_TRUE(helped) << seen;
  EXPECT_NE(seen.find("ｸﾞﾗﾌｨｯｸ画面消去"), std::string::npos) << "half-width katakana in UTF-8";
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    read_until(master, seen, "\x01never", 0);
    usleep(2000);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  termios after{};
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  close(master);
}
