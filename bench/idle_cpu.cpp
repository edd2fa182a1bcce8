// CPU use of zuteku while a tool waits for a click in the window: the built
// zuteku runs in a window on an Xvfb of our own, main-menu key 1 starts the
// region capture, whose figure loop then polls the mouse with the hand
// still; the process's user and system time over some seconds, as a share
// of one core. Needs Xvfb and xdotool.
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

namespace {

std::string sibling(const char* name) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  self[n] = '\0';
  std::string dir(self);
  return dir.substr(0, dir.rfind('/') + 1) + name;
}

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

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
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

  const std::string zuteku = sibling("zuteku");
  const char* zargv[] = {zuteku.c_str(), nullptr};
  const pid_t z = spawn(zargv, (dir + "/out.txt").c_str());
  // The window, the pointer over it, key 1: the region capture's figure loop.
  const bool driven = run("xdotool search --sync --name ZUTEKU > " + dir + "/wid") &&
                      run("xdotool mousemove --window $(head -1 " + dir + "/wid) 100 100") &&
                      run("xdotool windowfocus --sync $(head -1 " + dir + "/wid)") &&
                      run("xdotool key --window $(head -1 " + dir + "/wid) 1");
  if (!driven) {
    std::printf("idle CPU: skipped (xdotool could not drive the window)\n");
    stop(z);
    stop(xvfb);
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the tool has started
  long u0 = 0, s0 = 0, u1 = 0, s1 = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok0 = cpu_ticks(z, u0, s0);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const bool ok1 = cpu_ticks(z, u1, s1);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  stop(z);
  stop(xvfb);
  run("rm -rf " + dir + " " + display_file);
  if (!ok0 || !ok1) {
    std::printf("idle CPU: the program ended early\n");
    return 1;
  }
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double user = (u1 - u0) / tick, sys = (s1 - s0) / tick;
  std::printf("CPU while a tool waits for a click in the window (%.0f s): %.1f%% of one core "
              "(user %.1f%%, system %.1f%%; target below 5%%)\n",
              wall, 100 * (user + sys) / wall, 100 * user / wall, 100 * sys / wall);
  return 0;
}
