// The program in a real window under Xvfb, driven by synthetic X events
// (xdotool): the window shows what the program prints, a click as short as
// xdotool makes is seen, and closing the window ends the program with the
// text screen written to the terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pc98/font_rom.h"
#include "pc98/sjis.h"
#include "tests/support/harness.h"
#include "tests/window/x11_close.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::read_file;
using testing_support::TempDir;

std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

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

class Xvfb {
 public:
  // False with the reason when the server does not come up.
  bool start(const std::string& binary, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
      error = "pipe";
      return false;
    }
    // -displayfd: the server picks a free display and writes its number.
    // No auto-repeat: a key held down gives one press, as the tests expect.
    pid_ = spawn({binary, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  "-ardelay", "60000"},
                 child_env(":0", {}), "/dev/null", "/dev/null", "", fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
      error = "Xvfb did not start";
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      if (!wait_exit(pid_, status, std::chrono::seconds(5))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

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

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = find_in_path("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    xdotool_ = find_in_path("xdotool");
    import_ = find_in_path("import");
    ASSERT_FALSE(xdotool_.empty()) << "xdotool is not installed";
    ASSERT_FALSE(import_.empty()) << "ImageMagick's import is not installed";
    std::string error;
    ASSERT_TRUE(server_.start(xvfb, error)) << error;
  }

  void TearDown() override {
    if (app_ > 0) {
      kill(app_, SIGKILL);
      int status;
      waitpid(app_, &status, 0);
    }
  }

  void start_program() {
    app_ = spawn({ZUTEKU_BINARY}, child_env(server_.display(), {"PC98_SCALE=1", "PC98_SCREEN=" + dir_.file("screen.pc98")}),
                 dir_.file("out.txt"), dir_.file("err.txt"), dir_.path());
    ASSERT_GT(app_, 0);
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
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
      int status = 0;
      std::string out = run_tool({xdotool_, "search", "--name", "^ZUTEKU$"}, child_env(server_.display(), {}), status);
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

  // Screenshots until the window shows what `ok` looks for (at most 10 s);
  // returns the last one.
  Shot wait_for(const std::string& window, const std::function<bool(const Shot&)>& ok, bool& seen) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    Shot s;
    for (;;) {
      s = shot(window);
      if (ok(s)) {
        seen = true;
        return s;
      }
      if (Clock::now() > end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    seen = false;
    shot_on_failure(s);
    return s;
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

  Xvfb server_;
  TempDir dir_;
  std::string xdotool_, import_;
  pid_t app_ = -1;
};

constexpr uint32_t kGreen = 0x00FF00, kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0xCCCC00;

TEST_F(WindowUnderXvfb, ShowsTheMenuSeesShortClicksAndEndsWhenClosed) {
  start_program();
  const std::string window = wait_window();
  ASSERT_FALSE(window.empty()) << "no window: " << read_file(dir_.file("err.txt"));

  // The main menu at (1, 1) in reverse green: its first item from column 3
  // of row 2.
  bool seen = false;
  const std::string item = testing_support::sjis("1  ...図==>データ 作成");
  wait_for(window, [&](const Shot& s) { return text_shows(s, 3, 2, item, kBlack, kGreen); }, seen);
  ASSERT_TRUE(seen) << "the main menu is not in the window";

  // Key 1: the figure-to-data tool, whose first-point phase shows the
  // pointer's dot at column 60 of row 1.
  xdotool({"mousemove", "--window", window, "200", "150"});
  xdotool({"key", "--window", window, "1"});
  wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(200,150)-", kWhite, kBlack); }, seen);
  ASSERT_TRUE(seen) << "the tool does not show the pointer position";

  // One xdotool click (press and release at once) fixes the first corner;
  // the rubber band then follows the pointer, drawn and removed by XOR
  // between polls and still shown by the window.
  xdotool({"click", "1"});
  xdotool({"mousemove", "--window", window, "300", "250"});
  wait_for(window,
           [&](const Shot& s) {
             return text_shows(s, 60, 1, "(200,150)-(300,250)", kWhite, kBlack) && s.at(250, 150) == kYellow &&
                    s.at(200, 200) == kYellow && s.at(300, 200) == kYellow && s.at(250, 200) == kBlack;
           },
           seen);
  ASSERT_TRUE(seen) << "the click was not seen or the band is not shown";

  // A right click cancels the band: gone from the window, back to the first
  // point.
  xdotool({"click", "3"});
  wait_for(window,
           [&](const Shot& s) {
             return text_shows(s, 60, 1, "(300,250)-", kWhite, kBlack) && s.at(250, 150) == kBlack &&
                    s.at(200, 200) == kBlack;
           },
           seen);
  ASSERT_TRUE(seen) << "the right click was not seen";

  // Closing the window ends the program at once, normally; what the text
  // screen showed is written to the terminal.
  std::string error;
  ASSERT_TRUE(send_window_close(server_.display(), std::stoul(window), error)) << error;
  int status = -1;
  ASSERT_TRUE(wait_exit(app_, status, std::chrono::seconds(10))) << "the program did not end";
  app_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir_.file("err.txt"));
  const std::string out = read_file(dir_.file("out.txt"));
  EXPECT_NE(out.find("(300,250)-"), std::string::npos) << out;
  EXPECT_NE(out.find("マウスで領域を指定して下さい。"), std::string::npos) << out;
}

TEST_F(WindowUnderXvfb, KeysReachGetchAndTheKeyStateFollowsTheHeldKeys) {
  start_program();
  const std::string window = wait_window();
  ASSERT_FALSE(window.empty()) << "no window: " << read_file(dir_.file("err.txt"));
  bool seen = false;
  const std::string main_item = testing_support::sjis("1  ...");
  auto main_menu = [&](const Shot& s) { return text_shows(s, 3, 2, main_item, kBlack, kGreen); };
  wait_for(window, main_menu, seen);
  ASSERT_TRUE(seen);

  // Key 1: a tool that polls the mouse. ESC pressed and released while it
  // runs waits in the keyboard buffer; the right button ends the tool.
  xdotool({"mousemove", "--window", window, "320", "200"});
  xdotool({"key", "--window", window, "1"});
  wait_for(window, [&](const Shot& s) { return text_shows(s, 60, 1, "(320,200)-", kWhite, kBlack); }, seen);
  ASSERT_TRUE(seen) << "key 1 did not start the tool";
  xdotool({"key", "--window", window, "Escape"});
  xdotool({"click", "3"});
  // The main menu reads that ESC, senses it released, and only redraws:
  // key 3 then opens the drawing menu.
  wait_for(window, main_menu, seen);
  ASSERT_TRUE(seen) << "the right button did not end the tool";
  xdotool({"key", "--window", window, "3"});
  const std::string draw_item = testing_support::sjis("1  ...自由曲線描画");
  auto draw_menu = [&](const Shot& s) { return text_shows(s, 3, 2, draw_item, kBlack, 0xFF00FF); };
  wait_for(window, draw_menu, seen);
  ASSERT_TRUE(seen) << "a released ESC ended the main menu, or key 3 was not seen";

  // ESC held down ends the drawing menu ...
  xdotool({"keydown", "--window", window, "Escape"});
  wait_for(window, main_menu, seen);
  ASSERT_TRUE(seen) << "a held ESC did not end the drawing menu";
  // ... and a key without an entry, typed while ESC is still held, ends the
  // main menu and the program.
  xdotool({"key", "--window", window, "9"});
  int status = -1;
  EXPECT_TRUE(wait_exit(app_, status, std::chrono::seconds(10))) << "the held ESC did not end the main menu";
  app_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  xdotool({"keyup", "Escape"});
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
