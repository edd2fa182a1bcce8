// Test support: running the program on the headless machine, in a process of
// its own or in this one, and reading what it left behind.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc98/font_rom.h"

namespace testing_support {

// A fresh temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
 private:
  std::string path_;
};

// Sets an environment variable (or, given nullptr, unsets it) for the life
// of the object; the old setting comes back at its end.
class EnvSetting {
 public:
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  EnvSetting(const char* name, const std::string& value) : EnvSetting(name, value.c_str()) {}
  ~EnvSetting() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  EnvSetting(const EnvSetting&) = delete;
  EnvSetting& operator=(const EnvSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A screen file's picture in memory: the four planes and the registers,
// byte for byte as the screen file holds them.
struct ScreenImage {
  std::vector<uint8_t> bytes;  // the whole screen file
  ScreenImage();               // black, registers zeroed
  int colour(int x, int y) const;           // 0..15, from the four planes
  void set(int x, int y, int colour);
  bool operator==(const ScreenImage& o) const { return bytes == o.bytes; }
  // Planes only (the registers are not compared).
  bool same_picture(const ScreenImage& o) const;
  // Whether the journal of marks in the register block holds, or has held
  // since it was last cleared, a mark of this kind (1 a line, 2 a rectangle,
  // 4 the grid, ...): an entry keeps its figure after the mark is off.
  bool journal_has_held(uint8_t kind) const;
  static ScreenImage load(const std::string& path);  // fails the test when unreadable
  // The planes of the booted machine (registers zeroed), and back.
  static ScreenImage of_machine();
  void to_machine() const;
  void save(const std::string& path) const;
};

struct RunResult {
  int status = -1;        // exit status, or 128 + signal
  bool signalled = false; // ended by a signal rather than by exit
  std::string text;       // the final text screen as UTF-8 (PC98_TEXT_OUT)
  std::string out, err;   // what the process wrote to its real stdout / stderr
  ScreenImage screen;     // the screen file after the run
};

struct RunOptions {
  std::vector<std::string> args;  // program arguments (argv[1]...)
  std::string script;             // the headless script; empty string still runs headless
  bool headless = true;           // false: no PC98_SCRIPT at all (terminal machine)
  const ScreenImage* screen = nullptr;  // picture to start from (black when null)
  std::string screen_path;        // the screen file (a fresh one in a temp dir when empty)
  std::string cwd;                // working directory (a fresh temp dir when empty)
  std::vector<std::string> env;   // extra NAME=VALUE settings
  std::string binary;             // defaults to the zuteku binary of this build
  bool open_stdin = false;        // stdin an empty pipe kept open (reads wait), not /dev/null
  // Called once the program has started, with its process id and its
  // screen file, for a test that acts on the running program.
  std::function<void(int pid, const std::string& screen_path)> while_running;
};

// Runs the program in a process of its own on a fresh screen file.
RunResult run_program(const RunOptions& options);

// Runs zuteku-screen with these arguments on a fresh screen file holding
// `screen`, in cwd (a fresh temporary directory when empty).
RunResult run_zuteku_screen(const std::vector<std::string>& args, const ScreenImage& screen,
                            const std::string& cwd = "");

// Boots the machine inside this test process: headless, screen in memory,
// the given script, ScriptUsedUp thrown instead of exiting, stdout and stdin
// handed to the emulated console (console output is also copied to the real
// stdout so that test messages stay visible).
// With a screen path, the machine maps that screen file instead.
void boot_in_process(const std::string& script = "", const std::string& screen_path = "-");
// Runs look once, when the script of the machine booted in process is used
// up: before the throw, with the program's stack (and its marks) still up,
// as the end of a real run finds them.
void when_script_used_up(std::function<void()> look);

// The console copy that boot_in_process installs (the bytes as UTF-8 on the
// real stdout), for a test that puts a copy of its own in front of it.
void console_copy_to_real_stdout(const char* data, size_t n);

// The text screen of the in-process machine: one row (1..25) or all of it,
// as UTF-8 with trailing blanks removed.
std::string text_row(int row);
std::string text_dump();

// Shift-JIS bytes of a UTF-8 literal, for comparing with what the program prints.
std::string sjis(const std::string& utf8);

// The font ROM of the system's fonts, loaded once (the test fails when it
// cannot be loaded).
const pc98::FontRom& loaded_font_rom();

// The full path of a program on PATH, or "" when there is none.
std::string find_program(const std::string& name);

// Waits until ok() holds, looking again every `step`: false when it still
// does not after `within`.
template <typename Ok>
bool wait_until(Ok ok, std::chrono::milliseconds within = std::chrono::seconds(20),
                std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (!ok()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The names in a directory, sorted, without . and ..
std::vector<std::string> files_in(const std::string& dir);

}  // namespace testing_support
