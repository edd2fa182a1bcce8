// zuteku-screen load + sprite of a 640x400 black-and-white picture (a 1-bit
// PNG, as a paint program saves line art) beside netpbm's pngtopnm |
// pnmtoplainpnm on the same PNG: both turn a PNG into a text picture. And
// beside the floor: one fresh process (this program, started again with
// --floor) that decodes the PNG with libpng and writes one mark a dot.
// Every run is a fresh process; prints the medians and the ratios. Targets:
// netpbm's route at least 3 times as long as ours, ours within 2 times the
// floor.
//
// Usage: bench_screen_convert [runs]   (zuteku-screen is taken from beside
// this program; ImageMagick's convert makes the picture)
#include <fcntl.h>
#include <png.h>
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

// The floor: the PNG decoded to one grey byte a dot by libpng, every dot a
// mark (dark below half), the text written in one go.
int floor_run(const char* in, const char* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, in)) return 1;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return 1;
  std::string text = "\\sprite{\\PICTURE}(" + std::to_string(image.height) + "," + std::to_string(image.width) +
                     ")[1zw,1zh]\r\n";
  for (png_uint_32 y = 0; y < image.height; ++y) {
    text += ':';
    for (png_uint_32 x = 0; x < image.width; ++x) text += grey[y * image.width + x] < 128 ? 'B' : '.';
    text += "|\r\n";
  }
  text += "\\endsprite\r\n";
  FILE* f = std::fopen(out, "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return floor_run(argv[2], argv[3]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char dir_buf[] = "/tmp/zuteku-bench-XXXXXX";
  if (!mkdtemp(dir_buf)) return 1;
  const std::string dir = dir_buf;
  const std::string png = dir + "/picture.png", tex = dir + "/picture.tex", pnm = dir + "/picture.pnm";
  const std::string screen = dir + "/screen.pc98", floor_tex = dir + "/floor.tex";
  const std::string zs = beside_me("zuteku-screen");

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

  const std::string self = beside_me("bench_screen_convert");
  // zuteku-screen flushes what it writes to the disk (the picture history
  // before load, the sprite data file): the same runs with the screen file
  // and the text on a RAM disk show what those flushes cost.
  char ram_buf[] = "/dev/shm/zuteku-bench-XXXXXX";
  const bool have_ram = mkdtemp(ram_buf) != nullptr;
  const std::string ram = have_ram ? ram_buf : "";
  const std::vector<std::string> ram_env_strings = environment_with_screen(ram + "/screen.pc98");
  std::vector<char*> ram_env = exec_list(ram_env_strings);
  const std::string ram_tex = ram + "/picture.tex";

  std::vector<double> ours, ours_ram, theirs, floor;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (!run({zs, "load", png}, env.data()) || !run({zs, "sprite", "0", "0", "639", "399", tex}, env.data())) {
      std::printf("%s failed\n", zs.c_str());
      return 1;
    }
    ours.push_back(ms_since(t0));

    if (have_ram) {
      t0 = std::chrono::steady_clock::now();
      if (!run({zs, "load", png}, ram_env.data()) ||
          !run({zs, "sprite", "0", "0", "639", "399", ram_tex}, ram_env.data())) {
        std::printf("%s failed\n", zs.c_str());
        return 1;
      }
      ours_ram.push_back(ms_since(t0));
    }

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
    if (!run({self, "--floor", png, floor_tex}, environ)) {
      std::printf("the one-process floor failed\n");
      return 1;
    }
    floor.push_back(ms_since(t0));
  }
  const double a = median(ours), b = median(theirs), c = median(floor);
  std::printf("640x400 1-bit PNG to text, fresh processes, median of %d runs:\n", runs);
  std::printf("  zuteku-screen load + zuteku-screen sprite   %8.2f ms\n", a);
  if (have_ram)
    std::printf("    the same on a RAM disk (no flush waits)   %8.2f ms   (ratio netpbm / these %.2f)\n", median(ours_ram),
                b / median(ours_ram));
  std::printf("  pngtopnm | pnmtoplainpnm                    %8.2f ms   (ratio netpbm / ours %.2f; target at least 3: %s)\n",
              b, b / a, b >= 3 * a ? "met" : "MISSED");
  std::printf("  one process: libpng and a mark a dot        %8.2f ms   (ratio ours / floor %.2f; target at most 2: %s)\n",
              c, a / c, a <= 2 * c ? "met" : "MISSED");
  const bool all_met = b >= 3 * a && a <= 2 * c;
  if (have_ram) {
    run({"rm", "-rf", ram}, environ);
  }
  for (const std::string& f : {png, tex, pnm, floor_tex, screen}) unlink(f.c_str());
  rmdir(dir.c_str());
  return all_met ? 0 : 1;
}
