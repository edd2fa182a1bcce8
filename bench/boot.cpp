// Start-up as a user sees it: the one-shot runs zuteku /C, /V and /H, each
// a fresh process timed from its start to its exit, beside a fresh process
// of `true` (what any program costs to start). The screen file lies in a
// temporary directory on the disk, and again on a RAM disk (the picture
// history that these runs keep is flushed to the disk, which waits on it).
// Prints the medians of several runs and the ratios; the target is 5 ms.
//
// Usage: bench_boot [runs]   (zuteku is taken from beside this program)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/child_process.h"
#include "bench/medians.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const std::string zuteku = beside_me("zuteku");
  char disk_buf[] = "/tmp/zuteku-bench-XXXXXX";
  char ram_buf[] = "/dev/shm/zuteku-bench-XXXXXX";
  if (!mkdtemp(disk_buf)) return 1;
  const bool have_ram = mkdtemp(ram_buf) != nullptr;
  const std::vector<std::string> disk_env = environment_with_screen(std::string(disk_buf) + "/screen.pc98");
  const std::vector<std::string> ram_env = environment_with_screen(std::string(ram_buf) + "/screen.pc98");

  // Every run is preceded by one of the others, in turn, so that a slow
  // moment of the machine falls on all of them alike.
  const char* options[] = {"/C", "/V", "/H"};
  std::vector<double> floor, disk[3], ram[3];
  for (int i = 0; i < runs; ++i) {
    floor.push_back(timed_run({"true"}, disk_env));
    for (int k = 0; k < 3; ++k) {
      disk[k].push_back(timed_run({zuteku, options[k]}, disk_env));
      if (have_ram) ram[k].push_back(timed_run({zuteku, options[k]}, ram_env));
    }
  }
  for (int k = 0; k < 3; ++k)
    if (std::count_if(disk[k].begin(), disk[k].end(), [](double t) { return t < 0; })) {
      std::printf("%s %s could not be run\n", zuteku.c_str(), options[k]);
      return 1;
    }
  const double f = median(floor);
  std::printf("fresh processes, start to exit, median of %d runs (a fresh `true`: %.2f ms):\n", runs, f);
  bool met = true;
  for (int k = 0; k < 3; ++k) {
    const double d = median(disk[k]);
    std::printf("  zuteku %s  %6.2f ms  (ratio to `true` %.1f; target under 5 ms: %s)", options[k], d, d / f,
                d < 5 ? "met" : "MISSED");
    if (have_ram) std::printf("   on a RAM disk %6.2f ms (ratio %.1f)", median(ram[k]), median(ram[k]) / f);
    std::printf("\n");
    met = met && d < 5;
  }
  std::system(("rm -rf " + std::string(disk_buf) + (have_ram ? std::string(" ") + ram_buf : "")).c_str());
  return met ? 0 : 1;
}
