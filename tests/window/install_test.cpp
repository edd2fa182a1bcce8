// The installed programs: the build's install rule run into a staging
// folder (DESTDIR), and the zuteku installed there run headless and in a
// window under Xvfb. The window's object must come from the installed tree,
// found from the program's own place: once the build folder is gone, the
// build's path built into the program leads nowhere.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/harness.h"
#include "tests/window/xvfb_server.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string kPrefix = "/usr/local";

// The build installed into dest with `cmake --install`, as a packager does.
void install_into(const std::string& dest) {
  RunOptions o;
  o.binary = ZUTEKU_CMAKE_COMMAND;
  o.args = {"--install", ZUTEKU_BUILD_DIR, "--prefix", kPrefix};
  o.headless = false;
  o.env = {"DESTDIR=" + dest};
  const RunResult r = testing_support::run_program(o);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// Whether the process is still running (not ended, nor a zombie waiting to
// be reaped).
bool running(int pid) {
  const std::string stat = testing_support::read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// The file a process has mapped whose name ends in `name`, or "".
std::string mapped_file(int pid, const std::string& name) {
  std::istringstream maps(testing_support::read_file("/proc/" + std::to_string(pid) + "/maps"));
  std::string line;
  while (std::getline(maps, line)) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return path;
  }
  return "";
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    install_into(dest_.path());
    root_ = dest_.path() + kPrefix;
  }
  std::string bin(const std::string& program) const { return root_ + "/" ZUTEKU_INSTALL_BINDIR "/" + program; }

  TempDir dest_;
  std::string root_;
};

TEST_F(Installed, PutsTheProgramsTheWindowsObjectAndThePackageUnderThePrefix) {
  for (const std::string& path : {bin("zuteku"), bin("zuteku-screen"),
                                  root_ + "/" ZUTEKU_INSTALL_WINDOW_DIR "/zuteku-window.so",
                                  root_ + "/share/texmf/tex/latex/zuteku/zuteku.sty"})
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path << " was not installed";
  EXPECT_EQ(access(bin("zuteku").c_str(), X_OK), 0);
}

// Headless, the installed program runs a script to its end: main-menu key
// 1 writes a 3 x 2 region as sprite data in its working folder.
TEST_F(Installed, RunsHeadlessUnderAScript) {
  TempDir work;
  RunOptions o;
  o.binary = bin("zuteku");
  o.cwd = work.path();
  o.script =
      "key 1\nmouse 10 20 x2\nmouse 10 20 left\nmouse 12 21 x3\nmouse 12 21 left\nmouse 12 21\n"
      "key y\nkey 1\ntype cat.tex\nmouse 0 0 right\nmouse 0 0\nkey q\n";
  const RunResult r = testing_support::run_program(o);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string data = testing_support::read_file(work.file("cat.tex"));
  EXPECT_EQ(data.rfind("\\sprite{\\CAT}(2,3)", 0), 0u) << data;
}

// In a window, the installed program opens the object that the install put
// beside it, not the build's copy, and shows its window.
TEST_F(Installed, OpensItsWindowWithTheInstalledObject) {
  const std::string xvfb = testing_support::find_program("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  const std::string xdotool = testing_support::find_program("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool is not installed";
  window_test::XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.start(xvfb, error)) << error;

  std::string window, object;
  RunOptions o;
  o.binary = bin("zuteku");
  o.headless = false;
  o.env = {"DISPLAY=" + server.display(), "PC98_SCALE=1"};
  o.while_running = [&](int pid, const std::string&) {
    testing_support::wait_until(
        [&] {
          RunOptions search;
          search.binary = xdotool;
          search.args = {"search", "--name", "^ZUTEKU"};
          search.headless = false;
          search.env = {"DISPLAY=" + server.display()};
          window = testing_support::run_program(search).out;
          return !window.empty() || !running(pid);
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    object = mapped_file(pid, "/zuteku-window.so");
    kill(pid, SIGTERM);
  };
  const RunResult r = testing_support::run_program(o);
  EXPECT_FALSE(window.empty()) << "no window: " << r.err;
  EXPECT_EQ(object, root_ + "/" ZUTEKU_INSTALL_WINDOW_DIR "/zuteku-window.so");
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
}

}  // namespace
