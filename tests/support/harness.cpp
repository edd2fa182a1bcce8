// Test support: the program in a process of its own on the headless machine,
// or the machine booted inside the test process.
#include "tests/support/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pc98/machine.h"
#include "pc98/screen_file/planes.h"
#include "pc98/sjis.h"
#include "pc98/stdio_hooks.h"
#include "pc98/screen_file/vram.h"

// Runs a program in a child process, or boots the machine inside the test process, and collects
// what either leaves behind. run_program puts the picture and script into files in a temporary
// directory, names them to the child through PC98_ settings, waits for it to end and reads its
// files into a RunResult. boot_in_process installs copy_to_real_stdout as the console copy; its
// decoding state lives in globals that each boot resets. text_row, text_dump and
// when_script_used_up act on that booted machine, so the boot comes first. ScreenImage carries
// pictures to and from both.
extern char** environ;

namespace testing_support {
namespace {

// A run that takes longer than this is stuck (a test waiting on itself).
constexpr int kRunTimeoutSeconds = 120;

// What the program prints goes to the emulated console; the test's own
// messages (and the program's printf) are also shown on the real stdout,
// Shift-JIS turned into UTF-8 and the console's escape sequences left out.
FILE* g_real_stdout = nullptr;
// A Shift-JIS lead byte waiting for its second byte, -1 when there is none. It outlives the call,
// so a character split between two console writes is still converted whole.
int g_copy_lead = -1;
int g_copy_in_escape = 0;  // bytes of the escape sequence seen, 0 outside one

void copy_to_real_stdout(const char* data, size_t n) {
  if (!g_real_stdout) return;
  std::string sjis_text;
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = static_cast<uint8_t>(data[i]);
    // A sequence ends at a byte from 0x40 to 0x7E, except a '[' straight after ESC, which opens a
    // longer one. For ESC [ 2 J the count goes 1, 2, 3 and back to 0 at the J. A sequence that
    // finds no end is given up after 17 bytes, so it cannot swallow all later output.
    if (g_copy_in_escape) {
      bool final_byte = b >= 0x40 && b <= 0x7E && !(b == '[' && g_copy_in_escape == 1);
      g_copy_in_escape = final_byte || g_copy_in_escape > 16 ? 0 : g_copy_in_escape + 1;
      continue;
    }
    if (b == 0x1B) {
      g_copy_in_escape = 1;
      continue;
    }
    // This comes before the lead test because a second byte can itself have a value in the lead
    // range.
    if (g_copy_lead >= 0) {
      sjis_text.push_back(static_cast<char>(g_copy_lead));
      sjis_text.push_back(static_cast<char>(b));
      g_copy_lead = -1;
      continue;
    }
    if (pc98::sjis_is_lead(b)) {
      g_copy_lead = b;
      continue;
    }
    if (b == '\r') continue;
    sjis_text.push_back(static_cast<char>(b));
  }
  std::string utf8 = pc98::sjis_to_utf8(sjis_text);
  std::fwrite(utf8.data(), 1, utf8.size(), g_real_stdout);
  std::fflush(g_real_stdout);
}

// The test runner's messages between tests (a test's end, the next one's
// start) are not the program's output: they are kept off the emulated text
// screen, which a suite may share between its tests.
class KeepRunnerMessagesOffTheScreen : public ::testing::EmptyTestEventListener {
  // Listeners hear a start after the runner's printer and an end before it.
  void OnTestStart(const ::testing::TestInfo&) override { pc98::set_console_muted(false); }
  void OnTestEnd(const ::testing::TestInfo&) override { pc98::set_console_muted(true); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { pc98::set_console_muted(true); }
};

// The runner keeps an appended listener for the rest of the process, so it is added at the first
// boot only.
bool g_listener_installed = false;

std::string make_temp_dir() {
  // An empty TMPDIR counts as unset.
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zuteku-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a null
  // byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    ADD_FAILURE() << "cannot make a temporary directory: " << std::strerror(errno);
    return "/tmp";
  }
  return buf.data();
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The environment of the child: ours, less every machine setting and the
// display (a test asks for those it wants), plus the given settings.
std::vector<std::string> child_environment(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (starts_with(s, "PC98_") || starts_with(s, "DISPLAY=") || starts_with(s, "WAYLAND_DISPLAY=")) continue;
    env.push_back(s);
  }
  // A setting replaces any entry of the same name, so the last one wins: given A=1 and then A=2,
  // the child sees only A=2. This lets options.env override the paths that run_program lists
  // first.
  for (const std::string& s : settings) {
    std::string name = s.substr(0, s.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    env.push_back(s);
  }
  return env;
}

// The zuteku binary of this build.
std::string program_binary() { return ZUTEKU_BINARY; }

}  // namespace

void console_copy_to_real_stdout(const char* data, size_t n) { copy_to_real_stdout(data, n); }

TempDir::TempDir() : path_(make_temp_dir()) {}

TempDir::~TempDir() {
  std::error_code ec;
  // "/tmp" is what make_temp_dir falls back to on failure; it is shared, so it must not be
  // deleted. The error code keeps remove_all from throwing out of a destructor.
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

ScreenImage::ScreenImage() : bytes(pc98::kScreenFileBytes, 0) {}

// Dots off the screen read as 0, and set ignores them, so callers need not clip.
int ScreenImage::colour(int x, int y) const {
  return pc98::dot_on_screen(x, y) ? pc98::dot_colour(bytes.data(), x, y) : 0;
}

void ScreenImage::set(int x, int y, int c) {
  if (pc98::dot_on_screen(x, y)) pc98::set_dot_colour(bytes.data(), x, y, c);
}

ScreenImage ScreenImage::of_machine() {
  ScreenImage image;
  // One copy takes all the planes, which relies on them lying one after another in memory from
  // plane 0, in the order of the screen file.
  std::memcpy(image.bytes.data(), pc98::gvram_plane(0), pc98::kPlanesBytes);
  return image;
}

void ScreenImage::to_machine() const { std::memcpy(pc98::gvram_plane(0), bytes.data(), pc98::kPlanesBytes); }

bool ScreenImage::same_picture(const ScreenImage& o) const {
  return std::equal(bytes.begin(), bytes.begin() + pc98::kPlanesBytes, o.bytes.begin());
}

ScreenImage ScreenImage::load(const std::string& path) {
  ScreenImage image;
  std::string data = read_file(path);
  // read_file gives an empty string for a file it cannot open, so a missing file is reported here
  // as holding 0 bytes. The caller then gets a black image.
  if (data.size() != static_cast<size_t>(pc98::kScreenFileBytes)) {
    ADD_FAILURE() << "screen file " << path << " holds " << data.size() << " bytes, not "
                  << pc98::kScreenFileBytes;
    return image;
  }
  image.bytes.assign(data.begin(), data.end());
  return image;
}

void ScreenImage::save(const std::string& path) const {
  write_file(path, std::string(bytes.begin(), bytes.end()));
}

RunResult run_program(const RunOptions& options) {
  RunResult result;
  // Removed on return, so everything the caller needs has to be copied into the result first.
  TempDir dir;
  std::string screen_path = options.screen_path.empty() ? dir.file("screen.pc98") : options.screen_path;
  std::string script_path = dir.file("script.txt");
  std::string text_path = dir.file("text.txt");
  std::string out_path = dir.file("stdout.txt");
  std::string err_path = dir.file("stderr.txt");
  if (options.screen) options.screen->save(screen_path);
  std::vector<std::string> settings = {"PC98_SCREEN=" + screen_path, "PC98_TEXT_OUT=" + text_path};
  if (options.headless) {
    write_file(script_path, options.script);
    settings.push_back("PC98_SCRIPT=" + script_path);
  }
  settings.insert(settings.end(), options.env.begin(), options.env.end());
  std::vector<std::string> env = child_environment(settings);

  std::string binary = options.binary.empty() ? program_binary() : options.binary;
  std::vector<std::string> args = {binary};
  args.insert(args.end(), options.args.begin(), options.args.end());

  std::string cwd = options.cwd;
  // Held outside the if so that the directory lasts until the run is over and its files have been
  // read.
  std::unique_ptr<TempDir> cwd_dir;
  if (cwd.empty()) {
    cwd_dir = std::make_unique<TempDir>();
    cwd = cwd_dir->path();
  }

  // These point into the strings of args and env, which must not change from here until execve.
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int stdin_pipe[2] = {-1, -1};
  if (options.open_stdin && pipe(stdin_pipe) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    int in = options.open_stdin ? stdin_pipe[0] : open("/dev/null", O_RDONLY);
    // If the child kept its copy of the write end, its own reads could never see the end of input.
    if (options.open_stdin) close(stdin_pipe[1]);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed setup shows up as status 126 and a failed execve as 127, with no test failure
    // recorded here. _exit skips the exit handlers and stream buffers inherited from the test
    // process.
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  if (options.open_stdin) close(stdin_pipe[0]);
  // The child may not have reached execve yet, so the callback has to wait for any effect it
  // relies on. The deadline is set after it returns, so its time is not counted.
  if (options.while_running) options.while_running(pid, screen_path);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
  for (;;) {
    // Polling without blocking leaves room to check the deadline; an interrupted call is simply
    // tried again.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return result;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child so that no zombie stays and status is filled in; the result then
      // shows 128 + 9 = 137 with signalled set.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program ran longer than " << kRunTimeoutSeconds << " s and was stopped";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Kept open until now so that the child's reads waited instead of meeting the end of input.
  if (options.open_stdin) close(stdin_pipe[1]);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  result.signalled = WIFSIGNALED(status);

  if (std::filesystem::exists(text_path)) result.text = read_file(text_path);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  // load fails the test on a missing file, so a run that left no screen file keeps the black image
  // instead.
  if (std::filesystem::exists(screen_path)) result.screen = ScreenImage::load(screen_path);
  return result;
}

void boot_in_process(const std::string& script, const std::string& screen_path) {
  // Taken only before the first hooking: after it, stdout leads to the emulated console, and the
  // copy would no longer reach the real one.
  if (!pc98::stdio_hooked()) g_real_stdout = stdout;
  pc98::BootOptions options;
  options.screen_path = screen_path;
  options.use_script_text = true;
  options.script_text = script;
  options.throw_when_used_up = true;
  options.hook_stdio = true;
  options.catch_signals = false;  // a test runner ends on Ctrl-C as it always does
  pc98::Machine::boot(options);
  // Output of an earlier machine may have stopped in mid-character or mid-sequence; its remains
  // must not spoil the first bytes of this one.
  g_copy_lead = -1;
  g_copy_in_escape = 0;
  pc98::set_console_copy(copy_to_real_stdout);
  if (!g_listener_installed) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeepRunnerMessagesOffTheScreen);
    g_listener_installed = true;
  }
  // Booted by a test: its output is the program's. Booted before a suite's
  // tests: the runner's next message is not.
  pc98::set_console_muted(::testing::UnitTest::GetInstance()->current_test_info() == nullptr);
}

void when_script_used_up(std::function<void()> look) { pc98::Machine::get().set_when_used_up(std::move(look)); }

std::string text_row(int row) { return pc98::Machine::get().text().row_utf8(row); }

std::string text_dump() { return pc98::Machine::get().text().dump_utf8(); }

std::string sjis(const std::string& utf8) { return pc98::utf8_to_sjis(utf8); }

// A file that cannot be opened and an empty one both give "". Binary mode keeps CR LF as it is.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

const pc98::FontRom& loaded_font_rom() {
  static pc98::FontRom rom;
  // The load runs at the first call only, but its outcome is kept and checked at every call, so
  // each test that asks for a font that failed to load fails.
  static bool ok = [] {
    std::string error;
    return rom.load(error);
  }();
  EXPECT_TRUE(ok);
  return rom;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    // With no colon left, find gives npos and min turns it into the length. For "/a:/b" the
    // entries are 0 to 2 and 3 to 5; start then becomes 6, past the length, and the loop ends.
    // Empty entries are skipped.
    const size_t colon = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, colon - start) + "/" + name;
    if (colon > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = colon + 1;
  }
  return "";
}

RunResult run_zuteku_screen(const std::vector<std::string>& args, const ScreenImage& screen, const std::string& cwd) {
  RunOptions o;
  o.binary = ZUTEKU_SCREEN_BINARY;
  o.args = args;
  o.headless = false;
  o.screen = &screen;
  o.cwd = cwd;
  return run_program(o);
}

bool ScreenImage::journal_has_held(uint8_t kind) const {
  // Reads one byte from each of four 11-byte entries, at offsets 81, 92, 103 and 114 past the
  // planes. In a zeroed image kind 0 matches, so only nonzero kinds tell anything.
  for (int e = 0; e < 4; ++e) {
    if (bytes[static_cast<size_t>(pc98::kPlanesBytes + 64 + 16 + 11 * e + 1)] == kind) return true;
  }
  return false;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, just as an empty one does.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  // readdir promises no order; sorting lets tests compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testing_support
