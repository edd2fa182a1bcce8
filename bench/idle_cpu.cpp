// CPU use of zuteku in its window while a tool waits: the built zuteku runs
// on an Xvfb of our own, main-menu key 1 starts the region capture (its
// name on the window's title says that it did), and the process's user and
// system time is read over some seconds, as a share of one core: while the
// tool waits for its first click, while the rubber band is held still, and
// while the band follows a pointer that moves sixty times a second. Beside
// them the same at the main menu, which sleeps until a key comes. Needs Xvfb
// and xdotool.
//
// Usage: bench_idle_cpu [seconds for each]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_paths.h"

namespace {

pid_t spawn(const char* const argv[], const char* out_path) {
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* null = std::fopen("/dev/null", "r+");
    FILE* out = out_path ? std::fopen(out_path, "w") : null;
    dup2(fileno(null), 0);
    dup2(fileno(out), 1);
    dup2(fileno(null), 2);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// User and system time of a process, in clock ticks.
bool cpu_ticks(pid_t pid, long& user, long& sys) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(s.substr(close + 2));
  std::string f;
  for (int i = 3; i <= 13; ++i) fields >> f;  // state .. cmajflt
  return static_cast<bool>(fields >> user >> sys);
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The share of one core that process z used over `seconds`; negative when
// it ended.
double cpu_share(pid_t z, int seconds) {
  long u0 = 0, s0 = 0, u1 = 0, s1 = 0;
  const auto t0 = std::chrono::steady_clock::now();
  if (!cpu_ticks(z, u0, s0)) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  if (!cpu_ticks(z, u1, s1)) return -1;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return 100.0 * static_cast<double>(u1 - u0 + s1 - s0) / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall;
}

// Waits up to two seconds for the window's title to hold `part`.
bool title_shows(const std::string& wid, const std::string& part) {
  for (int i = 0; i < 40; ++i) {
    if (output_of("xdotool getwindowname " + wid).find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char display_file[] = "/tmp/bench_idle_cpu_XXXXXX";
  const int fd = mkstemp(display_file);
  if (fd < 0) return 1;
  close(fd);
  const std::string dir = std::string(display_file) + ".d";
  run("mkdir -p " + dir);

  // Xvfb reports its display number on the file once it is ready.
  const pid_t xvfb = fork();
  if (xvfb == 0) {
    FILE* f = std::fopen(display_file, "w");
    dup2(fileno(f), 3);
    FILE* null = std::fopen("/dev/null", "r+");
    dup2(fileno(null), 1);
    dup2(fileno(null), 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string number;
  for (int i = 0; i < 100 && number.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(display_file);
    std::getline(in, number);
  }
  if (number.empty()) {
    std::printf("idle CPU: skipped (Xvfb could not be started)\n");
    stop(xvfb);
    return 0;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("PC98_SCREEN", (dir + "/screen.pc98").c_str(), 1);
  unsetenv("PC98_SCRIPT");

  const std::string zuteku = beside_me("zuteku");
  const char* zargv[] = {zuteku.c_str(), nullptr};
  const pid_t z = spawn(zargv, (dir + "/out.txt").c_str());
  int status = 1;
  pid_t mover = -1;
  auto finish = [&](const char* why) {
    if (why) std::printf("idle CPU: %s\n", why);
    stop(mover);
    stop(z);
    stop(xvfb);
    run("rm -rf " + dir + " " + display_file);
    return status;
  };
  const bool found = run("xdotool search --sync --name ZUTEKU > " + dir + "/wid");
  const std::string wid = found ? output_of("head -1 " + dir + "/wid").substr(0, output_of("head -1 " + dir + "/wid").find('\n')) : "";
  if (!found || wid.empty() || !run("xdotool mousemove --window " + wid + " 100 100") ||
      !run("xdotool windowfocus --sync " + wid)) {
    status = 0;
    return finish("skipped (xdotool could not find the window)");
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the main menu waits for a key
  const double menu = cpu_share(z, seconds);

  // Key 1, the region capture; its name on the title says it has started.
  if (!run("xdotool key --window " + wid + " 1") || !title_shows(wid, "figure to data"))
    return finish("the region capture did not start (no \"figure to data\" on the title)");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double waiting = cpu_share(z, seconds);

  // The first point, then the pointer away from it: the band, its size on the title.
  if (!run("xdotool mousemove --window " + wid + " 100 100 click 1 mousemove --window " + wid + " 500 400") ||
      !title_shows(wid, "\xc3\x97"))
    return finish("no rubber band after the first click");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double held = cpu_share(z, seconds);

  // The pointer moving back and forth, a step every 1/60 s.
  const std::string moves = "while :; do for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- 4 3; sleep 0.0167; "
                            "done; for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- -4 -3; sleep 0.0167; "
                            "done; done";
  const char* margv[] = {"sh", "-c", moves.c_str(), nullptr};
  mover = spawn(margv, nullptr);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double moving = cpu_share(z, seconds);
  if (menu < 0 || waiting < 0 || held < 0 || moving < 0) return finish("the program ended early");

  std::printf("CPU of zuteku in the window under Xvfb, share of one core over %d s each:\n", seconds);
  std::printf("  at the main menu (sleeps until a key comes)        %6.2f%%\n", menu);
  std::printf("  a tool waiting for its first click                 %6.2f%%  (ratio to the menu %.1f; target under 0.5%%: %s)\n",
              waiting, menu > 0 ? waiting / menu : 0.0, waiting < 0.5 ? "met" : "MISSED");
  std::printf("  the rubber band held still                         %6.2f%%  (ratio to the menu %.1f; target under 0.5%%: %s)\n",
              held, menu > 0 ? held / menu : 0.0, held < 0.5 ? "met" : "MISSED");
  std::printf("  the band following a pointer moved 60 times a second %4.2f%%  (target under 10%%: %s)\n", moving,
              moving < 10 ? "met" : "MISSED");
  status = 0;
  return finish(nullptr);
}
