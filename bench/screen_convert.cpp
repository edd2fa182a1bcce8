// A 640x400 black-and-white picture (a 1-bit PNG, as a paint program saves
// line art) to sprite data text, every run a fresh process on the disk:
// zuteku-screen convert (one step) and zuteku-screen load + sprite (two
// processes, through the screen file), beside netpbm's pngtopnm |
// pnmtoplainpnm on the same PNG (both turn a PNG into a text picture) and
// beside the floor, a plain C program with libpng (png_to_text_floor, built
// beside this one) that writes a mark a dot: once writing its file plainly,
// and once with the same two flushes that zuteku-screen's files take (the
// file, then its folder, so that a written file is never lost). The runs
// are interleaved, so that a busy moment of the machine falls on all of
// them; prints the medians and the ratios. Targets: netpbm's route at least
// 3 times as long as convert; convert within 1.3 times the same-flush floor.
//
// Usage: bench_screen_convert [runs]   (zuteku-screen is taken from beside
// this program; ImageMagick's convert makes the picture)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/child_process.h"
#include "bench/medians.h"

namespace {

// Starts a program with the given stdin and stdout (-1: inherited); 0 on
// failure. The descriptors should be close-on-exec, so that a pipe's other
// end does not stay open in the child.
pid_t start(const std::vector<std::string>& args, int in_fd, int out_fd, char** env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  std::vector<char*> argv = exec_list(args);
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : 0;
}

bool finished_well(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run(const std::vector<std::string>& args, char** env) { return finished_well(start(args, -1, -1, env)); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char dir_buf[] = "/tmp/zuteku-bench-XXXXXX";
  if (!mkdtemp(dir_buf)) return 1;
  const std::string dir = dir_buf;
  const std::string png = dir + "/picture.png", tex = dir + "/picture.tex", pnm = dir + "/picture.pnm";
  const std::string screen = dir + "/screen.pc98", floor_tex = dir + "/floor.tex", direct_tex = dir + "/direct.tex";
  const std::string zs = beside_me("zuteku-screen"), floor_program = beside_me("png_to_text_floor");

  // Black line art on white, with a patch of noise: what a paint program
  // leaves for the sprite data, saved with one bit a dot.
  if (!run({"convert", "-size", "640x400", "xc:white", "-fill", "none", "-stroke", "black", "-strokewidth", "3",
            "-draw", "circle 320,200 320,30", "-draw", "line 0,0 639,399", "-draw", "rectangle 40,40 600,360",
            "(", "-size", "160x100", "xc:", "+noise", "Random", "-colorspace", "Gray", "-threshold", "50%", ")",
            "-geometry", "+400+260", "-composite", "-monochrome", png},
           environ)) {
    std::printf("cannot make the picture with ImageMagick's convert\n");
    return 1;
  }

  const std::vector<std::string> env_strings = environment_with_screen(screen);
  std::vector<char*> env = exec_list(env_strings);

  std::vector<double> two_step, direct, theirs, floor_plain, floor_flushed;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (!run({zs, "load", png}, env.data()) || !run({zs, "sprite", "0", "0", "639", "399", tex}, env.data())) {
      std::printf("%s load + sprite failed\n", zs.c_str());
      return 1;
    }
    two_step.push_back(ms_since(t0));

    t0 = std::chrono::steady_clock::now();
    if (!run({zs, "convert", png, direct_tex}, env.data())) {
      std::printf("%s convert failed\n", zs.c_str());
      return 1;
    }
    direct.push_back(ms_since(t0));

    t0 = std::chrono::steady_clock::now();
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return 1;
    const int out = open(pnm.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t decode = start({"pngtopnm", png}, -1, pipe_fds[1], environ);
    pid_t plain = start({"pnmtoplainpnm"}, pipe_fds[0], out, environ);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    close(out);
    const bool ok = finished_well(decode) & finished_well(plain);
    theirs.push_back(ms_since(t0));
    if (!ok) {
      std::printf("pngtopnm | pnmtoplainpnm failed\n");
      return 1;
    }

    t0 = std::chrono::steady_clock::now();
    if (!run({floor_program, png, floor_tex}, environ)) {
      std::printf("%s failed\n", floor_program.c_str());
      return 1;
    }
    floor_plain.push_back(ms_since(t0));

    t0 = std::chrono::steady_clock::now();
    if (!run({floor_program, "--flush", png, floor_tex}, environ)) {
      std::printf("%s --flush failed\n", floor_program.c_str());
      return 1;
    }
    floor_flushed.push_back(ms_since(t0));
  }
  const double a = median(two_step), d = median(direct), b = median(theirs);
  const double c = median(floor_plain), f = median(floor_flushed);
  std::printf("640x400 1-bit PNG to text on the disk, fresh processes, median of %d interleaved runs:\n", runs);
  std::printf("  zuteku-screen convert                        %8.2f ms   (netpbm / this %.2f, target at least 3: %s;\n"
              "                                                             this / same-flush floor %.2f, target at most 1.3: %s)\n",
              d, b / d, b >= 3 * d ? "met" : "MISSED", d / f, d <= 1.3 * f ? "met" : "MISSED");
  std::printf("  zuteku-screen load + zuteku-screen sprite    %8.2f ms   (netpbm / this %.2f; this / plain floor %.2f,"
              " / same-flush floor %.2f)\n",
              a, b / a, a / c, a / f);
  std::printf("  pngtopnm | pnmtoplainpnm                     %8.2f ms\n", b);
  std::printf("  plain C and libpng, the file written plainly %8.2f ms\n", c);
  std::printf("  the same with the two flushes of ours        %8.2f ms\n", f);
  const bool all_met = b >= 3 * d && d <= 1.3 * f;
  run({"rm", "-rf", dir}, environ);
  return all_met ? 0 : 1;
}
