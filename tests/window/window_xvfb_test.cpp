// The program in a real window under Xvfb, driven by synthetic X events
// (xdotool): the window shows what the program prints and what the drawing
// tools draw, a click as short as xdotool makes is seen, and closing the
// window ends the program with the text screen written to the terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pc98/font_rom.h"
#include "pc98/screen_file/planes.h"
#include "pc98/screen_file/vram.h"
#include "pc98/sjis.h"
#include "tests/graph/graph_test_util.h"
#include "tests/support/harness.h"
#include "tests/window/x11_close.h"
#include "tests/window/xvfb_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::read_file;
using testing_support::TempDir;

// The environment of a child: ours, with DISPLAY and the given settings
// replaced.
std::vector<std::string> child_env(const std::string& display, const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  auto overridden = [&](const std::string& entry) {
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("PC98_", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0)
      return true;
    for (const std::string& e : extra)
      if (entry.rfind(e.substr(0, e.find('=') + 1), 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  for (const std::string& e : extra) env.push_back(e);
  return env;
}

// Starts argv with the environment; stdout and stderr into the files given
// (or /dev/null), stdin from /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& out_path = "/dev/null", const std::string& err_path = "/dev/null",
            const std::string& cwd = "", int keep_fd = -1) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int in = open("/dev/null", O_RDONLY);
  int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep_fd) close(fd);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

// Waits for a child; false when it is still running after the timeout.
bool wait_exit(pid_t pid, int& status, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// How long the tests wait for a file, or the screen file, to change, and
// how often they look again.
constexpr std::chrono::milliseconds kWithin{10000}, kPoll{20};

// Whether the file is there, or comes to be within `within`.
bool exists_soon(const std::string& path, std::chrono::milliseconds within = kWithin) {
  return testing_support::wait_until([&] { return access(path.c_str(), F_OK) == 0; }, within, kPoll);
}

// Runs a tool to its end and returns what it printed.
std::string run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env, int& status) {
  TempDir dir;
  const std::string out = dir.file("out");
  pid_t pid = spawn(argv, env, out);
  status = -1;
  if (!wait_exit(pid, status, std::chrono::seconds(20))) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  return read_file(out);
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// A binary PPM (P6, maxval 255) as ImageMagick writes it.
bool parse_ppm(const std::string& data, Shot& shot) {
  size_t pos = 0;
  auto token = [&]() {
    while (pos < data.size()) {
      if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else {
        break;
      }
    }
    size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  if (token() != "P6") return false;
  shot.w = std::atoi(token().c_str());
  shot.h = std::atoi(token().c_str());
  if (token() != "255") return false;
  ++pos;  // the one blank after the header
  const size_t bytes = static_cast<size_t>(shot.w) * shot.h * 3;
  if (shot.w <= 0 || shot.h <= 0 || data.size() < pos + bytes) return false;
  shot.rgb.assign(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + bytes));
  return true;
}

const pc98::FontRom& font() { return testing_support::loaded_font_rom(); }

// The 16 rows of the glyph shown in text cell (col, row) for a Shift-JIS
// character: a byte, or the left or right half of a two-byte character.
std::vector<uint8_t> glyph_rows(uint16_t sjis, int half) {
  std::vector<uint8_t> rows(16);
  if (sjis < 0x100) {
    std::memcpy(rows.data(), font().ank16(static_cast<uint8_t>(sjis)), 16);
  } else {
    const uint8_t* k = font().kanji16(pc98::sjis_to_jis_code(sjis));
    for (int r = 0; r < 16; ++r) rows[static_cast<size_t>(r)] = k[2 * r + half];
  }
  return rows;
}

// Whether text cell (col, row) of a scale-1 window shows the glyph: `ink`
// on its set dots and `paper` on the others.
bool cell_shows(const Shot& s, int col, int row, const std::vector<uint8_t>& rows, uint32_t ink, uint32_t paper) {
  if (s.w < 640 || s.h < 400) return false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool set = rows[static_cast<size_t>(y)] & (0x80 >> x);
      if (s.at((col - 1) * 8 + x, (row - 1) * 16 + y) != (set ? ink : paper)) return false;
    }
  return true;
}

// Whether the cells from (col, row) on show the Shift-JIS text.
bool text_shows(const Shot& s, int col, int row, const std::string& sjis, uint32_t ink, uint32_t paper) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(sjis[i]);
    if (pc98::sjis_is_lead(b) && i + 1 < sjis.size()) {
      const uint16_t code = static_cast<uint16_t>((b << 8) | static_cast<uint8_t>(sjis[i + 1]));
      if (!cell_shows(s, col, row, glyph_rows(code, 0), ink, paper)) return false;
      if (!cell_shows(s, col + 1, row, glyph_rows(code, 1), ink, paper)) return false;
      col += 2;
      ++i;
    } else {
      if (!cell_shows(s, col, row, glyph_rows(b, 0), ink, paper)) return false;
      ++col;
    }
  }
  return true;
}

constexpr uint32_t kGreen = 0x00FF00, kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0xCCCC00;

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = testing_support::find_program("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    xdotool_ = testing_support::find_program("xdotool");
    import_ = testing_support::find_program("import");
    ASSERT_FALSE(xdotool_.empty()) << "xdotool is not installed";
    ASSERT_FALSE(import_.empty()) << "ImageMagick's import is not installed";
    start_server();
  }

  // A server of the test's own, as SetUp starts it; a new one once the one
  // before has ended.
  void start_server() {
    std::string error;
    ASSERT_TRUE(server_.start(testing_support::find_program("Xvfb"), error, screen_size(), server_arguments()))
        << error;
  }

  // The X server's screen: room for one window at scale 1.
  virtual std::string screen_size() const { return "1024x768x24"; }
  virtual std::vector<std::string> server_arguments() const { return {}; }

  void TearDown() override {
    if (app_ > 0) {
      kill(app_, SIGKILL);
      int status;
      waitpid(app_, &status, 0);
    }
  }

  void start_program(const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> env{"PC98_SCALE=1", "PC98_SCREEN=" + dir_.file("screen.pc98")};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    app_ = spawn({ZUTEKU_BINARY}, child_env(server_.display(), env), dir_.file("out.txt"), dir_.file("err.txt"),
                 dir_.path());
    ASSERT_GT(app_, 0);
  }

  // Starts the program on a black picture and turns the grid on in the
  // drawing menu; the window's id.
  std::string start_with_grid() {
    testing_support::ScreenImage().save(dir_.file("screen.pc98"));
    const std::string window = start_at_main_menu();
    EXPECT_FALSE(window.empty()) << "no main menu";
    if (window.empty()) return "";
    xdotool({"key", "--window", window, "3"});
    EXPECT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";
    xdotool({"key", "--window", window, "8"});
    EXPECT_TRUE(testing_support::wait_until([&] { return lit_dots() > 0; }, kWithin, kPoll))
        << "the grid did not go on";
    return window;
  }

  // How many dots of the screen file are not black.
  int lit_dots() {
    const testing_support::ScreenImage picture = testing_support::ScreenImage::load(dir_.file("screen.pc98"));
    int n = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x)
        if (picture.colour(x, y) != 0) ++n;
    return n;
  }

  std::string xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{xdotool_};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = 0;
    std::string out = run_tool(argv, child_env(server_.display(), {}), status);
    EXPECT_TRUE(WIFEXITED(status)) << args[0];
    return out;
  }

  // The program's window, once it is there.
  std::string wait_window() {
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
      int status = 0;
      std::string out = run_tool({xdotool_, "search", "--name", "^ZUTEKU"}, child_env(server_.display(), {}), status);
      if (!out.empty()) return out.substr(0, out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
  }

  Shot shot(const std::string& window) {
    const std::string path = dir_.file("shot.ppm");
    int status = 0;
    run_tool({import_, "-display", server_.display(), "-window", window, "-depth", "8", "ppm:" + path}, child_env(server_.display(), {}),
             status);
    Shot s;
    if (!parse_ppm(read_file(path), s)) s = Shot{};
    return s;
  }

  // Screenshots until the window shows what `ok` looks for (at most 20 s, for
  // a machine under load); false, with the last one kept, when it does not.
  bool wait_for(const std::string& window, const std::function<bool(const Shot&)>& ok) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    Shot s;
    for (;;) {
      s = shot(window);
      if (ok(s)) return true;
      if (Clock::now() > end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    shot_on_failure(s);
    return false;
  }

  void shot_on_failure(const Shot& s) {
    // Kept for a look at what the window showed instead.
    if (s.w == 0) return;
    std::string ppm = "P6\n" + std::to_string(s.w) + " " + std::to_string(s.h) + "\n255\n";
    ppm.append(s.rgb.begin(), s.rgb.end());
    const std::string path = std::string(::testing::TempDir()) + "window_failure.ppm";
    testing_support::write_file(path, ppm);
    std::fprintf(stderr, "the window's last screenshot: %s\n", path.c_str());
  }

  // Whether the window comes to show (within 20 s) the menu whose first
  // item reads `item` (UTF-8), in the menu's colour `paper`.
  bool menu_shows(const std::string& window, const std::string& item, uint32_t paper) {
    const std::string sjis_item = testing_support::sjis(item);
    return wait_for(window, [&](const Shot& s) { return text_shows(s, 3, 2, sjis_item, 0x000000, paper); });
  }

  // Starts the program and waits for its window to show the main menu:
  // the window, or "" when either does not come.
  std::string start_at_main_menu(const std::vector<std::string>& extra_env = {}) {
    start_program(extra_env);
    const std::string window = wait_window();
    EXPECT_FALSE(window.empty()) << "no window: " << read_file(dir_.file("err.txt"));
    if (window.empty() || !menu_shows(window, "1  ...", 0x00FF00)) return "";
    return window;
  }

  // Starts the program, takes the region capture from the main menu and puts
  // the pointer at (100, 100), where the tool's coordinates say it is: the
  // window, or "" when any of it does not come.
  std::string start_region_capture() {
    const std::string window = start_at_main_menu();
    EXPECT_FALSE(window.empty()) << "the main menu is not in the window";
    if (window.empty()) return "";
    xdotool({"key", "--window", window, "1"});
    xdotool({"mousemove", "--window", window, "100", "100"});
    const bool started = wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(100,100)-", kWhite, kBlack); });
    EXPECT_TRUE(started) << "key 1 did not start the region capture";
    return started ? window : "";
  }

  // Starts the program with the shell script `text` (saved as `name`) for
  // the MS-DOS entry and takes that entry from the main menu: the window,
  // or "" when it or the menu does not come.
  std::string start_shell(const std::string& name, const std::string& text) {
    const std::string shell = dir_.file(name);
    testing_support::write_file(shell, text);
    chmod(shell.c_str(), 0755);
    const std::string window = start_at_main_menu({"SHELL=" + shell});
    if (!window.empty()) xdotool({"key", "--window", window, "8"});
    return window;
  }

  // Closes the window by its close button and waits for the program to
  // end; its status.
  void close_and_wait(const std::string& window, int& status) {
    std::string error;
    ASSERT_TRUE(send_window_close(server_.display(), std::stoul(window), error)) << error;
    status = -1;
    ASSERT_TRUE(wait_exit(app_, status, std::chrono::seconds(10))) << "the program did not end";
    app_ = -1;
  }

  window_test::XvfbServer server_;
  TempDir dir_;
  std::string xdotool_, import_;
  pid_t app_ = -1;
};

TEST_F(WindowUnderXvfb, ShowsTheMenuSeesShortClicksAndEndsWhenClosed) {
  start_program();
  const std::string window = wait_window();
  ASSERT_FALSE(window.empty()) << "no window: " << read_file(dir_.file("err.txt"));

  // The main menu at (1, 1) in reverse green: its first item from column 3
  // of row 2.
  const std::string item = testing_support::sjis("1  ...図==>データ 作成");
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 3, 2, item, kBlack, kGreen); }))
      << "the main menu is not in the window";

  // Key 1: the figure-to-data tool, whose first-point phase shows the
  // pointer's dot at column 60 of row 1.
  xdotool({"mousemove", "--window", window, "200", "150"});
  xdotool({"key", "--window", window, "1"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(200,150)-", kWhite, kBlack); }))
      << "the tool does not show the pointer position";

  // One xdotool click (press and release at once) fixes the first corner;
  // the rubber band then follows the pointer, drawn and removed by XOR
  // between polls and still shown by the window.
  xdotool({"click", "1"});
  xdotool({"mousemove", "--window", window, "300", "250"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return text_shows(s, 60, 1, "(200,150)-(300,250)", kWhite, kBlack) && s.at(250, 150) == kYellow &&
           s.at(200, 200) == kYellow && s.at(300, 200) == kYellow && s.at(250, 200) == kBlack;
  })) << "the click was not seen or the band is not shown";

  // A right click cancels the band: gone from the window, back to the first
  // point.
  xdotool({"click", "3"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return text_shows(s, 60, 1, "(300,250)-", kWhite, kBlack) && s.at(250, 150) == kBlack && s.at(200, 200) == kBlack;
  })) << "the right click was not seen";

  // Closing the window ends the program at once, normally; what the text
  // screen showed is written to the terminal.
  int status = -1;
  ASSERT_NO_FATAL_FAILURE(close_and_wait(window, status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir_.file("err.txt"));
  const std::string out = read_file(dir_.file("out.txt"));
  EXPECT_NE(out.find("(300,250)-"), std::string::npos) << out;
  EXPECT_NE(out.find("マウスで領域を指定して下さい。"), std::string::npos) << out;
}

// Closing the window while the MS-DOS entry's shell runs ends the shell too,
// one that ignores the hang-up included: it is killed two seconds on.
TEST_F(WindowUnderXvfb, ClosingTheWindowEndsTheShell) {
  const std::string pid_file = dir_.file("shell.pid");
  const std::string window =
      start_shell("stubborn.sh", "#!/bin/sh\ntrap '' HUP INT TERM\necho $$ > '" + pid_file + "'.new\nmv '" + pid_file +
                                     "'.new '" + pid_file + "'\nwhile :; do sleep 0.1; done\n");
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  std::string pid;
  testing_support::wait_until([&] { return !(pid = read_file(pid_file)).empty(); }, kWithin, kPoll);
  ASSERT_FALSE(pid.empty()) << "the shell did not start";

  int status = -1;
  ASSERT_NO_FATAL_FAILURE(close_and_wait(window, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The program waited for its shell: nothing of it is left.
  const std::string stat = read_file("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
  EXPECT_TRUE(stat.empty() || stat.find(") Z ") != std::string::npos) << stat;
}

// The keys of the window reach the shell's programs as a terminal sends
// them: the cursor keys as their sequences, CTRL with a letter as its
// control character, the others as what they type.
TEST_F(WindowUnderXvfb, KeysReachTheShellAsATerminalSendsThem) {
  const std::string keys = dir_.file("keys.txt");
  const std::string ready = dir_.file("ready");
  const std::string window = start_shell("keys.sh", "#!/bin/sh\nstty raw -echo\n: > '" + ready +
                                                        "'\ndd bs=1 count=12 2>/dev/null | od -An -tx1 > '" + keys +
                                                        "'.new\nmv '" + keys + "'.new '" + keys + "'\n");
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  ASSERT_TRUE(exists_soon(ready)) << "the shell did not start";
  xdotool({"key", "--window", window, "Up", "Left", "ctrl+c", "a", "Next"});
  std::string got;
  testing_support::wait_until([&] { return !(got = read_file(keys)).empty(); }, kWithin, kPoll);
  // ESC [ A, ESC [ D, ^C, a, ESC [ 6 ~ (ROLL UP, the next page)
  EXPECT_EQ(got, " 1b 5b 41 1b 5b 44 03 61 1b 5b 36 7e\n");
}

// A program that writes without pause still lets the keys through: CTRL+C
// stops it.
TEST_F(WindowUnderXvfb, CtrlCStopsAProgramThatWritesWithoutPause) {
  const std::string ready = dir_.file("ready");
  const std::string stopped = dir_.file("stopped");
  const std::string window = start_shell(
      "yes.sh", "#!/bin/sh\ntrap 'echo stopped > \"" + stopped + "\"; exit 0' INT\n: > '" + ready + "'\nyes\n");
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  ASSERT_TRUE(exists_soon(ready)) << "the shell did not start";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // yes writing all the while
  xdotool({"key", "--window", window, "ctrl+c"});
  EXPECT_TRUE(exists_soon(stopped, std::chrono::seconds(5))) << "CTRL+C did not reach the program";
  // The menu comes back.
  EXPECT_TRUE(menu_shows(window, "1  ...", kGreen));
}

TEST_F(WindowUnderXvfb, KeysReachGetchAndTheKeyStateFollowsTheHeldKeys) {
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  const std::string main_item = testing_support::sjis("1  ...");
  auto main_menu = [&](const Shot& s) { return text_shows(s, 3, 2, main_item, kBlack, kGreen); };

  // Key 1: a tool that polls the mouse. ESC pressed and released while it
  // runs waits in the keyboard buffer; the right button ends the tool.
  xdotool({"mousemove", "--window", window, "320", "200"});
  xdotool({"key", "--window", window, "1"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(320,200)-", kWhite, kBlack); }))
      << "key 1 did not start the tool";
  xdotool({"key", "--window", window, "Escape"});
  xdotool({"click", "3"});
  // The main menu reads that ESC, senses it released, and only redraws:
  // key 3 then opens the drawing menu.
  ASSERT_TRUE(wait_for(window, main_menu)) << "the right button did not end the tool";
  xdotool({"key", "--window", window, "3"});
  const std::string draw_item = testing_support::sjis("1  ...自由曲線描画");
  auto draw_menu = [&](const Shot& s) { return text_shows(s, 3, 2, draw_item, kBlack, 0xFF00FF); };
  ASSERT_TRUE(wait_for(window, draw_menu)) << "a released ESC ended the main menu, or key 3 was not seen";

  // ESC held down ends the drawing menu ...
  xdotool({"keydown", "--window", window, "Escape"});
  ASSERT_TRUE(wait_for(window, main_menu)) << "a held ESC did not end the drawing menu";
  // ... and a key without an entry, typed while ESC is still held, ends the
  // main menu and the program.
  xdotool({"key", "--window", window, "9"});
  int status = -1;
  EXPECT_TRUE(wait_exit(app_, status, std::chrono::seconds(10))) << "the held ESC did not end the main menu";
  app_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  xdotool({"keyup", "Escape"});
}

TEST_F(WindowUnderXvfb, ClicksInAMenuReachNoToolAndAHeldEscIsOnePress) {
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  const std::string main_item = testing_support::sjis("1  ...");
  auto main_menu = [&](const Shot& s) { return text_shows(s, 3, 2, main_item, kBlack, kGreen); };

  // Two clicks while the menu waits for a key, then key 1: the tool starts
  // at its first point, with no rectangle made of the old clicks.
  xdotool({"mousemove", "--window", window, "100", "100"});
  xdotool({"click", "1"});
  xdotool({"click", "1"});
  xdotool({"key", "--window", window, "1"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(100,100)-", kWhite, kBlack); }))
      << "key 1 did not start the tool";
  xdotool({"mousemove", "--window", window, "150", "120"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(150,120)-", kWhite, kBlack); }))
      << "the menu's clicks were replayed into the tool";
  // The title is the status line: the tool and the pointer's dot.
  std::string title;
  testing_support::wait_until(
      [&] {
        return (title = xdotool({"getwindowname", window})) == "ZUTEKU \u00b7 figure to data \u00b7 (150,120)\n";
      },
      std::chrono::milliseconds(2500), std::chrono::milliseconds(50));
  EXPECT_EQ(title, "ZUTEKU \u00b7 figure to data \u00b7 (150,120)\n");
  xdotool({"click", "3"});
  ASSERT_TRUE(wait_for(window, main_menu));

  // ESC held for longer than the auto-repeat delay ends the drawing menu
  // only: the main menu stays. (Whether the server repeats a key held by
  // the test's fake events depends on the server; a desktop's does.)
  xdotool({"key", "--window", window, "3"});
  ASSERT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF));
  xdotool({"keydown", "--window", window, "Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  xdotool({"keyup", "--window", window, "Escape"});
  int status = -1;
  EXPECT_FALSE(wait_exit(app_, status, std::chrono::milliseconds(500))) << "a held ESC left the main menu too";
  EXPECT_TRUE(wait_for(window, main_menu));
}

// The drawing tools in the window with real pointer events: every piece of
// a free-hand drag, the line's rubber band while the pointer moves, and each
// finished figure show in the window.
TEST_F(WindowUnderXvfb, DrawingToolsShowWhatTheyDrawAndTheirBands) {
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  const std::string draw_item = testing_support::sjis("1  ...自由曲線描画");
  auto draw_menu = [&](const Shot& s) { return text_shows(s, 3, 2, draw_item, kBlack, 0xFF00FF); };
  auto move = [&](int x, int y) { xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}); };
  auto white_run = [](const Shot& s, int x1, int x2, int y) {
    for (int x = x1; x <= x2; ++x)
      if (s.at(x, y) != kWhite) return false;
    return true;
  };
  xdotool({"key", "--window", window, "3"});
  ASSERT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";

  // Free-hand: a drag in two fast moves. Each move is one jump of the
  // pointer, and the tool joins the polls on either side by a line.
  xdotool({"key", "--window", window, "1"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return !draw_menu(s); }))
      << "key 1 did not start the free-hand tool";
  move(100, 100);
  xdotool({"mousedown", "1"});
  move(400, 300);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return s.at(250, 200) == kWhite; }))
      << "the first piece of the stroke is not shown";
  move(400, 100);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 70, 1, "(400,100)", kWhite, kBlack); }))
      << "the stroke's coordinates are not shown";
  xdotool({"mouseup", "1"});
  move(600, 380);  // the pointer out of the way of the curve
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    for (int x = 100; x <= 400; ++x) {  // along (100,100)-(400,300): no gaps
      const int y = 100 + (x - 100) * 2 / 3;
      if (s.at(x, y) != kWhite && s.at(x, y + 1) != kWhite && s.at(x, y - 1) != kWhite) return false;
    }
    for (int y = 100; y <= 300; ++y)
      if (s.at(400, y) != kWhite) return false;
    return s.at(250, 150) == kBlack;
  })) << "the curve has gaps or is not shown";
  xdotool({"click", "3"});
  ASSERT_TRUE(wait_for(window, draw_menu)) << "the right button did not end the free-hand tool";

  // Straight line: the band follows the pointer, the second click draws.
  xdotool({"key", "--window", window, "2"});
  move(50, 350);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "( 50,350)-", kWhite, kBlack); }))
      << "key 2 did not start the line tool";
  xdotool({"click", "1"});
  move(250, 350);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return text_shows(s, 60, 1, "( 50,350)-(250,350)", kWhite, kBlack) && s.at(150, 350) == kYellow;
  })) << "the line's rubber band is not shown";
  xdotool({"click", "1"});
  move(600, 380);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return white_run(s, 50, 250, 350) && s.at(150, 349) == kBlack; }))
      << "the finished line is not shown";
  xdotool({"click", "3"});
  ASSERT_TRUE(wait_for(window, draw_menu));

  // Filled box, then a box erase inside it: a white frame is left.
  xdotool({"key", "--window", window, "4"});
  move(450, 150);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(450,150)-", kWhite, kBlack); }))
      << "key 4 did not start the filled box";
  xdotool({"click", "1"});
  move(550, 250);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return s.at(500, 150) == kYellow; }))
      << "the box's rubber band is not shown";
  xdotool({"click", "1"});
  move(600, 380);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    for (int y = 150; y <= 250; y += 10)
      if (!white_run(s, 450, 550, y)) return false;
    return s.at(449, 200) == kBlack && s.at(551, 200) == kBlack;
  })) << "the filled box is not shown";
  xdotool({"click", "3"});
  ASSERT_TRUE(wait_for(window, draw_menu));
  xdotool({"key", "--window", window, "7"});
  move(460, 160);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(460,160)-", kWhite, kBlack); }))
      << "key 7 did not start the box erase";
  xdotool({"click", "1"});
  move(540, 240);
  xdotool({"click", "1"});
  move(600, 380);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return s.at(500, 200) == kBlack && s.at(460, 160) == kBlack && s.at(540, 240) == kBlack &&
           white_run(s, 450, 550, 155) && s.at(455, 200) == kWhite && s.at(545, 200) == kWhite;
  })) << "the box erase is not shown";
}

// A display without shared memory (a remote one is so): the frames go the
// way SDL sends them, and a band and what a tool draws show all the same.
class WindowWithoutSharedMemory : public WindowUnderXvfb {
 protected:
  std::vector<std::string> server_arguments() const override { return {"-extension", "MIT-SHM"}; }
};

TEST_F(WindowWithoutSharedMemory, ShowsTheBandAndTheLineDrawn) {
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  auto move = [&](int x, int y) { xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}); };
  xdotool({"key", "--window", window, "3"});
  ASSERT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";
  xdotool({"key", "--window", window, "2"});
  move(50, 350);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "( 50,350)-", kWhite, kBlack); }))
      << "key 2 did not start the line tool";
  xdotool({"click", "1"});
  for (int x = 100; x <= 250; x += 50) move(x, 350);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return s.at(150, 350) == kYellow && s.at(240, 350) == kYellow; }))
      << "the line's rubber band is not shown";
  xdotool({"click", "1"});
  move(600, 380);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    for (int x = 50; x <= 250; ++x)
      if (s.at(x, 350) != kWhite) return false;
    return s.at(150, 349) == kBlack;
  })) << "the finished line is not shown";
}

// A tool whose polls have gone quiet (the hand still long enough for them
// to wait on the window's events) still shows a picture that another
// program puts on the shared screen, wakes for the first click, and shows
// its band where the pointer moves, the band's old place put back.
TEST_F(WindowUnderXvfb, AToolWithTheHandStillShowsLoadedPicturesAndWakesForTheBand) {
  const std::string window = start_region_capture();
  ASSERT_FALSE(window.empty());
  auto move = [&](int x, int y) { xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}); };
  const auto hand_still = [] { std::this_thread::sleep_for(std::chrono::milliseconds(700)); };
  hand_still();

  const std::string white = dir_.file("white.png");
  ASSERT_EQ(std::system(("convert -size 640x400 xc:white '" + white + "'").c_str()), 0);
  int status = 0;
  run_tool({ZUTEKU_SCREEN_BINARY, "load", white, "--light"},
           child_env(server_.display(), {"PC98_SCREEN=" + dir_.file("screen.pc98")}), status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return s.at(320, 300) == kWhite && s.at(20, 390) == kWhite; }))
      << "the loaded picture is not shown while the tool waits";

  hand_still();
  xdotool({"click", "1"});
  hand_still();
  move(300, 250);
  constexpr uint32_t kBandOnWhite = 0x0000FF;  // colour 15 flipped by 6: 9
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return s.at(200, 100) == kBandOnWhite && s.at(300, 200) == kBandOnWhite;
  })) << "the band is not shown after the first click";
  hand_still();
  move(400, 300);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return s.at(350, 100) == kBandOnWhite && s.at(400, 200) == kBandOnWhite && s.at(200, 250) == kWhite &&
           s.at(300, 200) == kWhite;
  })) << "the band did not follow the pointer";
}

// Where a scale-1 window shows something other than the screen file's
// picture, below text rows 1 and 2 (the tool's words and coordinates) and
// outside the mouse cursor's box at (cx, cy): the first such dot, or
// (-1, -1).
std::pair<int, int> first_dot_unlike_the_file(const Shot& s, const std::string& screen, int cx, int cy) {
  const testing_support::ScreenImage file = testing_support::ScreenImage::load(screen);
  pc98::VideoRegisters regs;
  std::memcpy(&regs, file.bytes.data() + pc98::kPlanesBytes, sizeof regs);
  if (s.w < 640 || s.h < 400) return {0, 0};
  for (int y = 32; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      if (x >= cx - 16 && x < cx + 16 && y >= cy - 32 && y < cy + 32) continue;
      if (s.at(x, y) != pc98::palette_colour(regs, file.colour(x, y))) return {x, y};
    }
  return {-1, -1};
}

// On a picture of many colours (black under the text rows the tool writes
// on), the band moved about in small and large
// steps and then taken off leaves the window dot for dot as the planes: no
// cell where the band was, or passed, is left out of a frame. A dot that
// another program then writes straight into the shared screen file shows
// too, alone.
TEST_F(WindowUnderXvfb, ABandMovedAboutAndTakenOffLeavesThePlanesAndAnotherProgramsDotShows) {
  testing_support::ScreenImage picture;
  for (int y = 32; y < 400; ++y)
    for (int x = 0; x < 640; ++x) picture.set(x, y, (x / 8 + y / 5 + (x * y) % 3) % 16);
  const std::string screen = dir_.file("screen.pc98");
  picture.save(screen);
  const std::string window = start_region_capture();
  ASSERT_FALSE(window.empty());
  auto move = [&](int x, int y) { xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}); };
  xdotool({"click", "1"});
  const int path[][2] = {{300, 250}, {301, 251}, {309, 256}, {150, 380}, {630, 20}, {630, 395}, {5, 395}, {101, 101}, {420, 170}};
  for (const auto& p : path) {
    move(p[0], p[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(100,100)-(420,170)", kWhite, kBlack); }))
      << "the band did not follow the pointer";
  xdotool({"click", "3"});  // the band taken off
  move(600, 370);
  std::pair<int, int> unlike{0, 0};
  auto shows_the_file = [&](const Shot& s) {
    unlike = first_dot_unlike_the_file(s, screen, 600, 370);
    return unlike.first < 0;
  };
  EXPECT_TRUE(wait_for(window, shows_the_file)) << "the window differs from the planes at " << unlike.first << ","
                                                << unlike.second;

  // One dot of another colour, written by this process into the mapped file.
  const int fd = open(screen.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  void* map = mmap(nullptr, pc98::kPlanesBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(map, MAP_FAILED);
  const int x = 333, y = 222, colour = (picture.colour(x, y) + 5) % 16;
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    uint8_t& b = static_cast<uint8_t*>(map)[k * pc98::kPlaneBytes + y * 80 + x / 8];
    b = static_cast<uint8_t>((colour >> k & 1) ? b | (0x80 >> (x % 8)) : b & ~(0x80 >> (x % 8)));
  }
  munmap(map, pc98::kPlanesBytes);
  EXPECT_TRUE(wait_for(window, shows_the_file))
      << "the dot written by another process is not shown alone: the window differs at " << unlike.first << ","
      << unlike.second;
}

// The magnifier in the window: the real pointer leaves the panel but the
// emulated one stays in it (the cursor is drawn at the panel's edge and a
// click there edits the edge cell), and closing the window with the panel
// open still takes the panel and the area frame off the picture.
TEST_F(WindowUnderXvfb, MagnifierConfinesThePointerToThePanelAndAClosedWindowTakesThePanelOff) {
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
  xdotool({"key", "--window", window, "3"});
  ASSERT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";

  // Entry 6, the area framed with the pointer at (100, 100), and yes: the
  // panel opens at (450, 215).
  xdotool({"mousemove", "--window", window, "100", "100"});
  xdotool({"key", "--window", window, "6"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 70, 1, "(100,100)", kWhite, kBlack); }))
      << "the magnifier does not follow the pointer";
  xdotool({"click", "1"});
  const std::string question = testing_support::sjis("この領域を拡大しますか？");
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 1, 2, question, kWhite, kBlack); }))
      << "no question";
  xdotool({"key", "--window", window, "y"});
  constexpr uint32_t kPanelFrame = 0xFFFF00, kCellLine = 0x00CCCC;
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return s.at(455, 215) == kPanelFrame && s.at(459, 220) == kCellLine;
  })) << "the panel did not open";

  // The real pointer far up and left: the plus cursor sits at (451, 216),
  // and a click edits cell (0, 0), the dot (80, 80).
  xdotool({"mousemove", "--window", window, "10", "10"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return s.at(449, 216) == kGreen && s.at(453, 216) == kGreen && s.at(451, 218) == kGreen;
  })) << "the cursor is not held at the panel's top-left edge";
  xdotool({"click", "1"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return text_shows(s, 70, 1, "( 80, 80)", kWhite, kBlack) && s.at(80, 80) == kWhite && s.at(455, 220) == kWhite;
  })) << "the click at the edge did not edit cell (0, 0)";
  // Far down and right: the bottom-right edge (629, 394), cell (19, 19).
  xdotool({"mousemove", "--window", window, "635", "398"});
  xdotool({"click", "1"});
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
    return text_shows(s, 70, 1, "( 99, 99)", kWhite, kBlack) && s.at(99, 99) == kWhite && s.at(625, 390) == kWhite;
  })) << "the click at the far edge did not edit cell (19, 19)";

  // The window closed with the panel open: the edits stay, the panel and
  // the area frame go.
  int status = -1;
  ASSERT_NO_FATAL_FAILURE(close_and_wait(window, status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const testing_support::ScreenImage picture = testing_support::ScreenImage::load(dir_.file("screen.pc98"));
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x)
      if (picture.colour(x, y) != 0) lit.emplace_back(x, y);
  const std::vector<std::pair<int, int>> edits{{80, 80}, {99, 99}};
  EXPECT_EQ(lit, edits);
  EXPECT_EQ(picture.colour(80, 80), 15);
}

// A scatter chart in the window, every prompt answered by typing: the
// chart on the screen file is dot for dot the one the primitives draw.
TEST_F(WindowUnderXvfb, ScatterChartWithTypedAnswers) {
  using testing_support::sjis;
  testing_support::write_file(dir_.file("s.txt"), "0 0\n50 20\n100 100\n");
  start_program();
  const std::string window = wait_window();
  ASSERT_FALSE(window.empty()) << "no window: " << read_file(dir_.file("err.txt"));
  auto shows = [&](int col, int row, const std::string& text, uint32_t ink, uint32_t paper, const char* what) {
    const bool seen = wait_for(window, [&](const Shot& s) { return text_shows(s, col, row, text, ink, paper); });
    EXPECT_TRUE(seen) << what;
    return seen;
  };
  constexpr uint32_t kRed = 0xFF0000, kMagenta = 0xFF00FF;
  ASSERT_TRUE(shows(3, 2, sjis("1  ...図==>データ 作成"), kBlack, kGreen, "the main menu"));
  xdotool({"key", "--window", window, "5"});
  ASSERT_TRUE(shows(3, 2, sjis("1  ...折れ線グラフ描画"), kBlack, kMagenta, "the graph menu"));
  xdotool({"key", "--window", window, "2"});
  ASSERT_TRUE(shows(1, 1, sjis("入力ファイル名？==>"), kWhite, kBlack, "the file-name prompt"));
  xdotool({"type", "--window", window, "s.txt"});
  xdotool({"key", "--window", window, "Return"});

  xdotool({"mousemove", "--window", window, "100", "50"});
  ASSERT_TRUE(shows(60, 1, "(100, 50)-", kBlack, kRed, "the first corner's coordinates"));
  xdotool({"click", "1"});
  xdotool({"mousemove", "--window", window, "400", "300"});
  ASSERT_TRUE(shows(60, 1, "(100, 50)-(400,300)", kBlack, kRed, "the rubber band's coordinates"));
  xdotool({"click", "1"});
  ASSERT_TRUE(shows(1, 1, sjis("この領域に相関図を表示しますか？（ｙ／ｎ）"), kBlack, kGreen, "the region question"));
  xdotool({"key", "--window", window, "y"});
  ASSERT_TRUE(shows(1, 1, "s.txt " + sjis("の横軸データの最大値？==>"), kWhite, kBlack, "the x maximum prompt"));
  xdotool({"type", "--window", window, "100"});
  xdotool({"key", "--window", window, "Return"});
  ASSERT_TRUE(shows(1, 2, "s.txt " + sjis("の縦軸データの最大値？==>"), kWhite, kBlack, "the y maximum prompt"));
  xdotool({"type", "--window", window, "100"});
  xdotool({"key", "--window", window, "Return"});
  ASSERT_TRUE(shows(1, 3, sjis("縦・横座標の目盛り値を表示しますか？（ｙ／ｎ）"), kWhite, kBlack, "the tick question"));
  xdotool({"key", "--window", window, "y"});
  // No key is awaited after the chart: the graph menu comes back at once.
  ASSERT_TRUE(shows(3, 2, sjis("1  ...折れ線グラフ描画"), kBlack, kMagenta, "the graph menu after the chart"));

  int status = -1;
  ASSERT_NO_FATAL_FAILURE(close_and_wait(window, status));

  using namespace graph_test;
  testing_support::boot_in_process("");
  raster_test::fill_planes(0);
  frame15(100, 50, 400, 300);
  scales_of_the_box();
  set_pixel(100, 300, 15);
  set_pixel(250, 250, 15);
  set_pixel(400, 50, 15);
  char coefficient[32];
  std::snprintf(coefficient, sizeof coefficient, "%5.3f", pearson({{0, 0}, {50, 20}, {100, 100}}));
  text_at(100, 330, sjis("データ数   3 個"));
  text_at(100, 350, sjis("相関係数 ") + coefficient);
  const raster_test::Dots wrong =
      differing(raster_test::snapshot(), testing_support::ScreenImage::load(dir_.file("screen.pc98")));
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " dots differ";
}

// A signal ends the run as leaving it does, also while the window sleeps
// waiting for a key: the grid is taken off the picture, the text screen is
// written to the terminal, and the status tells the signal.
TEST_F(WindowUnderXvfb, ASignalEndsTheRunWithTheGridTakenOff) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    const std::string window = start_with_grid();
    ASSERT_FALSE(window.empty());
    kill(app_, sig);
    int status = -1;
    ASSERT_TRUE(wait_exit(app_, status, std::chrono::seconds(10))) << "the program did not end";
    app_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the program";
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_EQ(lit_dots(), 0) << "the grid was left in the picture";
    EXPECT_NE(read_file(dir_.file("out.txt")).find("自由曲線描画"), std::string::npos) << "no text screen written";
  }
}

// The window destroyed by another client, the program's connection killed,
// the server gone: the run ends at once with status 1 and one line saying
// so, the grid taken off and the text screen written out, without a crash
// or a hang in the end path.
TEST_F(WindowUnderXvfb, ALostDisplayEndsTheRunAtOnceWithTheGridTakenOff) {
  bool first = true;
  for (const std::string how : {"windowclose", "windowkill", "the server ends"}) {
    SCOPED_TRACE(how);
    if (!first) {
      // A server of its own for each way, so that no way depends on how the
      // server came through the one before.
      server_.kill_now();
      ASSERT_NO_FATAL_FAILURE(start_server());
    }
    first = false;
    const std::string window = start_with_grid();
    ASSERT_FALSE(window.empty());
    if (how == "the server ends") server_.kill_now();
    else xdotool({how, window});
    int status = -1;
    // Well under a second on an idle machine; the bound only tells an end
    // from a hang.
    ASSERT_TRUE(wait_exit(app_, status, std::chrono::seconds(5))) << "the program did not end";
    app_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = read_file(dir_.file("err.txt"));
    EXPECT_NE(err.find("the display was lost"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(lit_dots(), 0) << "the grid was left in the picture";
    EXPECT_NE(read_file(dir_.file("out.txt")).find("自由曲線描画"), std::string::npos) << "no text screen written";
  }
}

// The session ending: a signal comes as the server goes (a logout ends
// the server and hangs up on its clients). Whichever the program sees
// first, the run ends at once with the grid taken off: the end path's close
// of the window does not wait for an answer from a server that is gone.
TEST_F(WindowUnderXvfb, ASignalAsTheServerGoesEndsTheRunAtOnce) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      ASSERT_NO_FATAL_FAILURE(start_server());
    }
    const std::string window = start_with_grid();
    ASSERT_FALSE(window.empty());
    kill(app_, SIGHUP);
    kill(server_.pid(), SIGTERM);  // the server closes its clients' connections as it ends
    int status = -1;
    const bool ended = wait_exit(app_, status, std::chrono::seconds(5));
    server_.kill_now();
    ASSERT_TRUE(ended) << "the program did not end";
    app_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_TRUE(WEXITSTATUS(status) == 128 + SIGHUP || WEXITSTATUS(status) == 1) << WEXITSTATUS(status);
    EXPECT_EQ(lit_dots(), 0) << "the grid was left in the picture";
  }
}

// A hard failure in the window ("Can't open the output file!": the file's
// name is a directory's): the message stays shown, on the picture with the
// selection frame already taken off, until a key is pressed or the window
// is closed. A signal or a lost display ends the wait. The status is the
// program's.
TEST_F(WindowUnderXvfb, AHardFailureKeepsTheFinalScreenUntilAKeyOrTheCloseButton) {
  ASSERT_EQ(mkdir(dir_.file("out.tex").c_str(), 0755), 0);
  const std::string message = "Can't open the output file!";
  auto shows_message = [&](const Shot& s) {
    for (int row = 1; row <= 25; ++row)
      if (text_shows(s, 1, row, message, kWhite, kBlack)) return true;
    return false;
  };
  for (const std::string how : {"a key", "the close button", "SIGTERM", "windowkill"}) {
    SCOPED_TRACE(how);
    const std::string text_out = dir_.file("text.txt");
    std::remove(text_out.c_str());
    testing_support::ScreenImage().save(dir_.file("screen.pc98"));
    const std::string window = start_at_main_menu({"PC98_TEXT_OUT=" + text_out});
    ASSERT_FALSE(window.empty()) << "the main menu is not in the window";
    // Figure to data: the region (200,150)-(300,250), yes, as it is, the name.
    xdotool({"mousemove", "--window", window, "200", "150"});
    xdotool({"key", "--window", window, "1"});
    ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(200,150)-", kWhite, kBlack); }))
        << "key 1 did not start the tool";
    xdotool({"click", "1"});
    xdotool({"mousemove", "--window", window, "300", "250"});
    ASSERT_TRUE(wait_for(window, [&](const Shot& s) {
      return text_shows(s, 60, 1, "(200,150)-(300,250)", kWhite, kBlack);
    })) << "the first click was not seen";
    xdotool({"click", "1"});
    testing_support::wait_until([&] { return lit_dots() > 0; }, kWithin, kPoll);
    ASSERT_GT(lit_dots(), 0) << "no selection frame";
    xdotool({"key", "--window", window, "y"});
    xdotool({"key", "--window", window, "1"});
    xdotool({"type", "--window", window, "out.tex"});
    xdotool({"key", "--window", window, "Return"});

    // The end path has come to the wait once the text screen is written;
    // the program and its window are still there, showing the message.
    testing_support::wait_until([&] { return !read_file(text_out).empty(); }, kWithin, kPoll);
    ASSERT_NE(read_file(text_out).find(message), std::string::npos) << "the program did not fail: " << read_file(text_out);
    int status = -1;
    ASSERT_FALSE(wait_exit(app_, status, std::chrono::milliseconds(0))) << "the window closed at once";
    EXPECT_TRUE(wait_for(window, shows_message)) << "the message is not shown";
    EXPECT_EQ(lit_dots(), 0) << "the selection frame is still on the picture";

    if (how == "a key") {
      xdotool({"key", "--window", window, "space"});
    } else if (how == "the close button") {
      std::string error;
      ASSERT_TRUE(send_window_close(server_.display(), std::stoul(window), error)) << error;
    } else if (how == "SIGTERM") {
      kill(app_, SIGTERM);
    } else {
      xdotool({"windowkill", window});
    }
    ASSERT_TRUE(wait_exit(app_, status, std::chrono::seconds(10))) << "the window stayed";
    app_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << read_file(dir_.file("err.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(read_file(dir_.file("out.txt")).find(message), std::string::npos) << "no text screen written";
  }
}

TEST(WindowWithoutDisplay, TheProgramSaysThereIsNoMouseDriverAndEnds) {
  testing_support::RunOptions o;
  o.headless = false;
  o.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
  testing_support::RunResult r = testing_support::run_program(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("マウスドライバがありません。"), std::string::npos) << r.out << r.err;
}

}  // namespace

namespace {

// The window's own keys, on a screen with room for scale 2 (1280x800 and its
// title bar) but not for scale 3.
class WindowHotkeysUnderXvfb : public WindowUnderXvfb {
 protected:
  std::string screen_size() const override { return "1600x1000x24"; }

  // The window's size as X has it, "640x400".
  std::string size_of(const std::string& window) {
    const std::string out = xdotool({"getwindowgeometry", window});
    const size_t at = out.find("Geometry: ");
    if (at == std::string::npos) return "";
    const size_t from = at + 10;
    return out.substr(from, out.find('\n', from) - from);
  }

  // Whether the window comes to have the size `want` within 20 s.
  bool size_becomes(const std::string& window, const std::string& want) {
    std::string seen;
    const bool ok = testing_support::wait_until([&] { return (seen = size_of(window)) == want; },
                                                std::chrono::seconds(20), kPoll);
    if (!ok) ADD_FAILURE() << "the window is " << seen << ", not " << want;
    return ok;
  }

  bool title_becomes(const std::string& window, const std::string& want) {
    std::string seen;
    const bool ok = testing_support::wait_until(
        [&] { return (seen = xdotool({"getwindowname", window})) == want + "\n"; }, std::chrono::seconds(20), kPoll);
    if (!ok) ADD_FAILURE() << "the title is " << seen << ", not " << want;
    return ok;
  }

  // Whether the title comes to hold `part` within 20 s.
  bool title_has(const std::string& window, const std::string& part) {
    std::string seen;
    const bool ok = testing_support::wait_until(
        [&] { return (seen = xdotool({"getwindowname", window})).find(part) != std::string::npos; },
        std::chrono::seconds(20), kPoll);
    if (!ok) ADD_FAILURE() << "the title is " << seen << ", without " << part;
    return ok;
  }

  // A PNG as ImageMagick reads it back, or an empty Shot.
  Shot read_png(const std::string& path) {
    const std::string convert = testing_support::find_program("convert");
    if (convert.empty()) {
      ADD_FAILURE() << "ImageMagick's convert is not installed";
      return Shot{};
    }
    const std::string ppm = dir_.file("back.ppm");
    int status = 0;
    run_tool({convert, path, "-depth", "8", "ppm:" + ppm}, child_env(server_.display(), {}), status);
    Shot s;
    if (!parse_ppm(read_file(ppm), s)) s = Shot{};
    return s;
  }
};

TEST_F(WindowHotkeysUnderXvfb, F12SavesTheScreenAsShownToTheNextFreeNumberAndTheProgramNeverSeesIt) {
  testing_support::ScreenImage picture;
  for (int y = 100; y < 300; ++y)
    for (int x = 50; x < 400; ++x) picture.set(x, y, (x / 40 + y / 30) % 16);
  picture.save(dir_.file("screen.pc98"));
  // A shot there already is kept as it is.
  testing_support::write_file(dir_.file("zuteku-shot-0001.png"), "earlier");
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(title_becomes(window, "ZUTEKU \u00b7 main menu"));
  const Shot before = shot(window);
  ASSERT_EQ(before.w, 640);
  ASSERT_EQ(before.h, 400);

  xdotool({"key", "--window", window, "F12"});
  ASSERT_TRUE(title_becomes(window, "ZUTEKU \u00b7 main menu \u00b7 saved zuteku-shot-0002.png"));
  EXPECT_EQ(read_file(dir_.file("zuteku-shot-0001.png")), "earlier");
  const Shot saved = read_png(dir_.file("zuteku-shot-0002.png"));
  ASSERT_EQ(saved.w, 640);
  ASSERT_EQ(saved.h, 400);
  // At scale 1 the window's pixels are the screen's dots: the picture, its
  // palette and the menu's text over it.
  EXPECT_TRUE(saved.rgb == before.rgb) << "the PNG is not the screen the window shows";
  // The menu saw no key: the screen is as it was.
  EXPECT_TRUE(shot(window).rgb == before.rgb) << "the screen changed after F12";

  xdotool({"key", "--window", window, "F12"});
  ASSERT_TRUE(title_becomes(window, "ZUTEKU \u00b7 main menu \u00b7 saved zuteku-shot-0003.png"));
  EXPECT_TRUE(read_png(dir_.file("zuteku-shot-0003.png")).rgb == before.rgb);

  // The keys after it still reach the menu, first of all.
  xdotool({"key", "--window", window, "3"});
  EXPECT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";
}

TEST_F(WindowHotkeysUnderXvfb, CtrlPlusAndMinusStepTheScaleWithinWhatFitsTheDesktop) {
  testing_support::ScreenImage().save(dir_.file("screen.pc98"));
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(size_becomes(window, "640x400"));
  struct Step {
    const char* key;
    const char* size;  // the window's after it
  };
  // Scale 3 (1920x1200) does not fit 1600x1000; there is no scale 0.
  const Step steps[] = {{"ctrl+plus", "1280x800"}, {"ctrl+plus", "1280x800"}, {"ctrl+minus", "640x400"},
                        {"ctrl+minus", "640x400"}, {"ctrl+equal", "1280x800"}, {"ctrl+KP_Subtract", "640x400"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    xdotool({"key", "--window", window, s.key});
    ASSERT_TRUE(size_becomes(window, s.size));
  }
  // The menu took none of them: it is still the main menu, and a key for
  // it still works.
  EXPECT_TRUE(title_becomes(window, "ZUTEKU \u00b7 main menu"));
  xdotool({"key", "--window", window, "3"});
  EXPECT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";
}

TEST_F(WindowHotkeysUnderXvfb, AltEnterFillsTheScreenAndAgainRestoresTheWindow) {
  testing_support::ScreenImage().save(dir_.file("screen.pc98"));
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(size_becomes(window, "640x400"));
  xdotool({"key", "--window", window, "alt+Return"});
  ASSERT_TRUE(size_becomes(window, "1600x1000"));
  // The picture keeps a whole scale, centred: at scale 2, 1280x800 from
  // (160,100); black around it.
  ASSERT_TRUE(wait_for(window, [](const Shot& s) {
    return s.w == 1600 && s.h == 1000 && s.at(10, 10) == 0 && s.at(1590, 990) == 0 &&
           s.at(160 + 2 * 24, 100 + 2 * 16 + 4) != 0;  // the menu's first item on its green
  }));
  xdotool({"key", "--window", window, "alt+Return"});
  ASSERT_TRUE(size_becomes(window, "640x400"));
  EXPECT_TRUE(title_becomes(window, "ZUTEKU \u00b7 main menu"));
  EXPECT_TRUE(menu_shows(window, "1  ...", 0x00FF00)) << "the menu did not stay";
}

// Ctrl+Z and Ctrl+Y belong to the window: they take the line back and
// bring it forward, the title says so, and the tool goes on as if no key had
// been pressed (its next click still starts a line).
TEST_F(WindowHotkeysUnderXvfb, CtrlZTakesTheLastFigureBackAndCtrlYBringsItForward) {
  testing_support::ScreenImage().save(dir_.file("screen.pc98"));
  const std::string window = start_at_main_menu();
  ASSERT_FALSE(window.empty());
  auto move = [&](int x, int y) { xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}); };
  auto line_shown = [](const Shot& s) { return s.at(100, 300) == kWhite && s.at(200, 300) == kWhite; };
  xdotool({"key", "--window", window, "3"});
  ASSERT_TRUE(menu_shows(window, "1  ...自由曲線描画", 0xFF00FF)) << "no drawing menu";
  xdotool({"key", "--window", window, "2"});
  move(50, 300);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "( 50,300)-", kWhite, kBlack); }));
  xdotool({"click", "1"});
  move(250, 300);
  xdotool({"click", "1"});
  move(600, 380);
  ASSERT_TRUE(wait_for(window, line_shown)) << "the line is not shown";

  xdotool({"key", "--window", window, "ctrl+z"});
  ASSERT_TRUE(title_has(window, "undid: line 50,300-250,300"));
  EXPECT_TRUE(wait_for(window, [&](const Shot& s) { return !line_shown(s) && s.at(150, 300) == kBlack; }))
      << "the line is still shown";
  xdotool({"key", "--window", window, "ctrl+z"});
  EXPECT_TRUE(title_has(window, "nothing left to undo"));
  xdotool({"key", "--window", window, "ctrl+y"});
  EXPECT_TRUE(title_has(window, "redid: line 50,300-250,300"));
  EXPECT_TRUE(wait_for(window, line_shown)) << "redo did not bring the line back";
  xdotool({"key", "--window", window, "ctrl+z"});
  ASSERT_TRUE(title_has(window, "undid: line"));
  xdotool({"key", "--window", window, "ctrl+shift+z"});
  EXPECT_TRUE(title_has(window, "redid: line 50,300-250,300"));
  EXPECT_TRUE(wait_for(window, line_shown));

  // The tool saw none of it: its next two clicks draw a line.
  move(50, 100);
  ASSERT_TRUE(wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "( 50,100)-", kWhite, kBlack); }));
  xdotool({"click", "1"});
  move(250, 100);
  xdotool({"click", "1"});
  move(600, 380);
  EXPECT_TRUE(wait_for(window, [](const Shot& s) { return s.at(150, 100) == kWhite; }))
      << "the tool did not go on after the keys";
}

}  // namespace
