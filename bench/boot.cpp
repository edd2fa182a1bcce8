// Start-up as a user sees it: the one-shot runs zuteku /C, /V and /H, each
// a fresh process timed from its start to its exit, beside a fresh process
// of `true` (what any program costs to start) and beside zuteku-screen
// clear (the same work as /C: the picture kept in the history, the planes
// cleared). The screen file lies in a temporary directory on the disk, and
// again on a RAM disk (the picture history that these runs keep is flushed
// to the disk, which waits on it). Prints the medians of interleaved runs
// and the ratios; the targets are 5 ms, and 2 times `true` where the
// flushes do not wait on a disk.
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
  const std::string zuteku = beside_me("zuteku"), zs = beside_me("zuteku-screen");
  char disk_buf[] = "/tmp/zuteku-bench-XXXXXX";
  char ram_buf[] = "/dev/shm/zuteku-bench-XXXXXX";
  if (!mkdtemp(disk_buf)) return 1;
  const bool have_ram = mkdtemp(ram_buf) != nullptr;
  const std::vector<std::string> disk_env = environment_with_screen(std::string(disk_buf) + "/screen.pc98");
  const std::vector<std::string> ram_env = environment_with_screen(std::string(ram_buf) + "/screen.pc98");

  // Every run is preceded by one of the others, in turn, so that a slow
  // moment of the machine falls on all of them alike.
  const char* options[] = {"/C", "/V", "/H"};
  std::vector<double> floor, disk[3], ram[3], clear_disk, clear_ram;
  for (int i = 0; i < runs; ++i) {
    floor.push_back(timed_run({"true"}, disk_env));
    clear_disk.push_back(timed_run({zs, "clear"}, disk_env));
    if (have_ram) clear_ram.push_back(timed_run({zs, "clear"}, ram_env));
    for (int k = 0; k < 3; ++k) {
      // The one-shot runs end with status 1, as they always have.
      disk[k].push_back(timed_run({zuteku, options[k]}, disk_env, 1));
      if (have_ram) ram[k].push_back(timed_run({zuteku, options[k]}, ram_env, 1));
    }
  }
  auto failed = [](const std::vector<double>& times) {
    return std::count_if(times.begin(), times.end(), [](double t) { return t < 0; }) > 0;
  };
  for (int k = 0; k < 3; ++k)
    if (failed(disk[k]) || failed(ram[k])) {
      std::printf("%s %s could not be run\n", zuteku.c_str(), options[k]);
      return 1;
    }
  if (failed(clear_disk) || failed(clear_ram)) {
    std::printf("%s clear could not be run\n", zs.c_str());
    return 1;
  }
  const double f = median(floor);
  std::printf("fresh processes, start to exit, median of %d runs (a fresh `true`: %.2f ms):\n", runs, f);
  bool met = true;
  for (int k = 0; k < 3; ++k) {
    const double d = median(disk[k]);
    std::printf("  zuteku %s           on the disk %6.2f ms (ratio to `true` %.1f; target under 5 ms: %s)", options[k], d,
                d / f, d < 5 ? "met" : "MISSED");
    met = met && d < 5;
    if (have_ram) {
      const double r = median(ram[k]);
      std::printf("   on a RAM disk %6.2f ms (ratio %.1f; target at most 2: %s)", r, r / f, r <= 2 * f ? "met" : "MISSED");
      met = met && r <= 2 * f;
    }
    std::printf("\n");
  }
  std::printf("  zuteku-screen clear  on the disk %6.2f ms (ratio to `true` %.1f)", median(clear_disk),
              median(clear_disk) / f);
  if (have_ram) std::printf("                       on a RAM disk %6.2f ms (ratio %.1f)", median(clear_ram), median(clear_ram) / f);
  std::printf("\n");
  std::system(("rm -rf " + std::string(disk_buf) + (have_ram ? std::string(" ") + ram_buf : "")).c_str());
  return met ? 0 : 1;
}
