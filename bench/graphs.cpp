// The two graph tools on large data files, each run of the program a fresh
// headless process driven by a script: a scatter chart of 1,000,000 pairs
// (three passes over the file) and a line graph of 100,000 groups of five
// columns. Prints the median wall time, the peak memory (for the scatter
// chart at two sizes, which should be the same), and beside each the floor
// of reading the numbers at all: a fresh process (this program, started
// again with --floor) that reads the file into memory and converts it once
// with strtod. The runs are interleaved, so that a busy moment of the
// machine falls on both. Targets: the scatter chart (three passes over the
// file) within 2 times that one pass, memory flat.
//
// Usage: bench_graphs [runs]   (zuteku is taken from beside this program;
// the files go to BENCH_DIR, else the current directory)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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
#include "bench/pseudo_random.h"

namespace {

struct Run {
  double seconds = 0;
  long peak_kib = 0;
  bool ok = false;
};

// Runs a program with the given environment in dir, stdout to /dev/null.
Run run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = exec_list(args), envp = exec_list(env);
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(dir.c_str()) != 0) return {};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Run r;
  int status = 0;
  rusage usage{};
  if (err == 0 && wait4(pid, &status, 0, &usage) == pid) {
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peak_kib = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (chdir(old) != 0) r.ok = false;
  return r;
}

Run median_run(std::vector<Run> all) {
  for (const Run& r : all)
    if (!r.ok) return r;
  std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  return all[all.size() / 2];
}

// The floor: the whole file read into memory, every number converted once
// by strtod; prints the count and the sums so that nothing is left out.
int floor_run(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 1;
  std::string text;
  char chunk[1 << 16];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, got);
  std::fclose(f);
  long n = 0;
  double sum = 0.0;
  const char* p = text.c_str();
  for (char* end = nullptr;; p = end) {
    const double v = std::strtod(p, &end);
    if (end == p) break;
    ++n;
    sum += v;
  }
  std::printf("%ld %g\n", n, sum);
  return 0;
}

bool write_text(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// Pairs x in 0..100 and y near x / 2, four decimals, as a logger writes them.
bool write_pairs(const std::string& path, long rows) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  PseudoRandom r(2024);
  for (long i = 0; i < rows; ++i) {
    const double x = 100.0 * r.uniform();
    std::fprintf(f, "%.4f %.4f\n", x, x / 2.0 + 20.0 * r.uniform());
  }
  return std::fclose(f) == 0;
}

// x from 1 up by one, four series between 0 and 100.
bool write_series(const std::string& path, long rows) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  PseudoRandom r(7);
  auto next = [&]() { return 100.0 * r.uniform(); };
  for (long i = 1; i <= rows; ++i) {
    const double a = next(), b = next(), c = next(), d = next();
    std::fprintf(f, "%ld %.3f %.3f %.3f %.3f\n", i, a, b, c, d);
  }
  return std::fclose(f) == 0;
}

// Graph menu, the tool, the file, the frame (20, 20)-(620, 330), yes, the
// maxima, ticks, and out of both menus.
std::string script_for(const char* key, const char* name, const char* x_max, const char* y_max) {
  std::string s = std::string("key 5\nkey ") + key + "\ntype " + name + "\n";
  s += "mouse 20 20 x2\nmouse 20 20 left\nmouse 620 330 x3\nmouse 620 330 left\nmouse 620 330\n";
  s += std::string("key y\ntype ") + x_max + "\ntype " + y_max + "\nkey y\nkey q\nkey q\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--floor") return floor_run(argv[2]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string dir = fresh_bench_dir();
  if (dir.empty()) return 1;
  const std::string zuteku = beside_me("zuteku");
  if (!write_pairs(dir + "/big.txt", 1000000) || !write_pairs(dir + "/small.txt", 10000) ||
      !write_series(dir + "/five.txt", 100000) ||
      !write_text(dir + "/big.script", script_for("2", "big.txt", "100", "100")) ||
      !write_text(dir + "/small.script", script_for("2", "small.txt", "100", "100")) ||
      !write_text(dir + "/five.script", script_for("1", "five.txt", "100000", "100"))) {
    std::printf("cannot write the data files in %s\n", dir.c_str());
    return 1;
  }
  const std::vector<std::string> base_env = environment_without_pc98();
  auto env_for = [&](const std::string& script) {
    std::vector<std::string> env = base_env;
    env.push_back("PC98_SCREEN=" + dir + "/screen.pc98");
    env.push_back("PC98_SCRIPT=" + dir + "/" + script);
    return env;
  };

  const std::string self = beside_me("bench_graphs");
  std::vector<Run> bigs, smalls, fives, floor_bigs, floor_fives;
  for (int i = 0; i < runs; ++i) {
    bigs.push_back(run({zuteku}, env_for("big.script"), dir));
    floor_bigs.push_back(run({self, "--floor", "big.txt"}, base_env, dir));
    smalls.push_back(run({zuteku}, env_for("small.script"), dir));
    fives.push_back(run({zuteku}, env_for("five.script"), dir));
    floor_fives.push_back(run({self, "--floor", "five.txt"}, base_env, dir));
  }
  const Run big = median_run(bigs), small = median_run(smalls), five = median_run(fives);
  const Run floor_big = median_run(floor_bigs), floor_five = median_run(floor_fives);
  if (!big.ok || !small.ok || !five.ok) {
    std::printf("a run of %s failed\n", zuteku.c_str());
    return 1;
  }
  if (!floor_big.ok || !floor_five.ok) {
    std::printf("the strtod floor failed\n");
    return 1;
  }
  const double ratio = big.seconds / floor_big.seconds;

  std::printf("median of %d runs, each a fresh process (boot, script, file passes, drawing):\n", runs);
  std::printf("scatter chart, 1,000,000 pairs (three passes)     %7.3f s  peak %6ld KiB\n", big.seconds,
              big.peak_kib);
  std::printf("  C floor: the file in memory, one strtod pass    %7.3f s  peak %6ld KiB\n", floor_big.seconds,
              floor_big.peak_kib);
  std::printf("  ratio (chart / floor)                            %7.2f   (target at most 2: %s)\n", ratio,
              ratio <= 2.0 ? "met" : "MISSED");
  std::printf("scatter chart, 10,000 pairs                       %7.3f s  peak %6ld KiB\n", small.seconds,
              small.peak_kib);
  std::printf("  peak memory, 1,000,000 against 10,000 pairs      %+6ld KiB  (flat: %s)\n",
              big.peak_kib - small.peak_kib, big.peak_kib - small.peak_kib < 1024 ? "yes" : "NO");
  std::printf("line graph, 100,000 groups of five columns        %7.3f s  peak %6ld KiB\n", five.seconds,
              five.peak_kib);
  std::printf("  C floor: the file in memory, one strtod pass    %7.3f s\n", floor_five.seconds);
  std::printf("  ratio (graph / floor)                            %7.2f\n", five.seconds / floor_five.seconds);

  for (const char* f : {"big.txt", "small.txt", "five.txt", "big.script", "small.script", "five.script", "screen.pc98"})
    unlink((dir + "/" + f).c_str());
  rmdir(dir.c_str());
  return ratio <= 2.0 ? 0 : 1;
}
