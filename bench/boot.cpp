// Time to start the machine: map a screen file, load the font ROM, set up
// the headless backend. Prints the figures of many boots, each the first
// of its process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "pc98/font_rom.h"
#include "pc98/machine.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* what, std::vector<double> t) {
  std::sort(t.begin(), t.end());
  std::printf("%-36s min %7.3f ms  median %7.3f ms  max %7.3f ms  (%zu runs)\n", what, t.front(),
              t[t.size() / 2], t.back(), t.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 30;
  if (runs < 1) runs = 1;
  char dir[] = "/tmp/zuteku-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string screen = std::string(dir) + "/screen.pc98";

  std::vector<double> font_times;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    pc98::FontRom font;
    std::string error;
    bool ok = font.load(error);
    font_times.push_back(ms_since(t0));
    if (!ok) {
      std::printf("font ROM: %s\n", error.c_str());
      break;
    }
  }

  // A process boots its machine once: each boot is timed in a fresh child.
  pc98::BootOptions options;
  options.screen_path = screen;
  options.use_script_text = true;
  options.hook_stdio = false;
  std::vector<double> boot_times;
  for (int i = 0; i < runs; ++i) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      auto t0 = std::chrono::steady_clock::now();
      pc98::Machine::boot(options);
      double ms = ms_since(t0);
      if (write(fds[1], &ms, sizeof ms) != sizeof ms) _exit(1);
      _exit(0);
    }
    close(fds[1]);
    double ms = 0;
    bool got = read(fds[0], &ms, sizeof ms) == sizeof ms;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (got) boot_times.push_back(ms);
  }
  if (boot_times.empty()) return 1;

  // Booting again in the same process (as tests do) keeps the font ROM.
  std::vector<double> reboot_times;
  pc98::Machine::boot(options);
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    pc98::Machine::boot(options);
    reboot_times.push_back(ms_since(t0));
  }

  report("font ROM load", font_times);
  report("first boot (screen file + font ROM)", boot_times);
  report("boot again in the same process", reboot_times);
  std::printf("target: boot under 30 ms\n");
  unlink(screen.c_str());
  rmdir(dir);
  return 0;
}
