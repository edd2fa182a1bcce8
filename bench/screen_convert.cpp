// zuteku-screen load + sprite of a 640x400 picture beside netpbm's
// pngtopnm | pnmtoplainpnm on the same PNG: both turn a PNG into a text
// picture. Runs each many times in one go and prints the medians and their
// ratio; the target is a ratio of at most 1.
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
#include <string>
#include <vector>

extern char** environ;

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Starts a program with the given stdin and stdout (-1: inherited); 0 on
// failure. The descriptors should be close-on-exec, so that a pipe's other
// end does not stay open in the child.
pid_t start(const std::vector<std::string>& args, int in_fd, int out_fd, char** env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in_fd >= 0) posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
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

double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

std::string beside_me(const char* name) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  self[n] = '\0';
  std::string path = self;
  return path.substr(0, path.rfind('/') + 1) + name;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  if (runs < 1) runs = 1;
  char dir_buf[] = "/tmp/zuteku-bench-XXXXXX";
  if (!mkdtemp(dir_buf)) return 1;
  const std::string dir = dir_buf;
  const std::string png = dir + "/picture.png", tex = dir + "/picture.tex", pnm = dir + "/picture.pnm";
  const std::string screen = dir + "/screen.pc98";
  const std::string zs = beside_me("zuteku-screen");

  // Black line art on white, with a patch of noise: what a paint program
  // leaves for the sprite data. Once with 8 bits a dot, as paint programs
  // write, and once with 16 (ImageMagick's own choice for this drawing).
  const std::string png16 = dir + "/picture16.png";
  if (!run({"convert", "-size", "640x400", "xc:white", "-fill", "none", "-stroke", "black", "-strokewidth", "3",
            "-draw", "circle 320,200 320,30", "-draw", "line 0,0 639,399", "-draw", "rectangle 40,40 600,360",
            "(", "-size", "160x100", "xc:", "+noise", "Random", "-colorspace", "Gray", "-threshold", "50%", ")",
            "-geometry", "+400+260", "-composite", "-type", "Grayscale", "-depth", "16", png16},
           environ) ||
      !run({"convert", png16, "-depth", "8", png}, environ)) {
    std::printf("cannot make the picture with ImageMagick's convert\n");
    return 1;
  }

  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("PC98_", 0) != 0) env_strings.push_back(*e);
  }
  env_strings.push_back("PC98_SCREEN=" + screen);
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);

  bool all_met = true;
  std::printf("640x400 PNG to text, median of %d runs:\n", runs);
  for (const std::string& picture : {png, png16}) {
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      if (!run({zs, "load", picture}, env.data()) || !run({zs, "sprite", "0", "0", "639", "399", tex}, env.data())) {
        std::printf("%s failed\n", zs.c_str());
        return 1;
      }
      ours.push_back(ms_since(t0));

      t0 = std::chrono::steady_clock::now();
      int pipe_fds[2];
      if (pipe2(pipe_fds, O_CLOEXEC) != 0) return 1;
      const int out = open(pnm.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      pid_t decode = start({"pngtopnm", picture}, -1, pipe_fds[1], environ);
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
    }
    const double a = median(ours), b = median(theirs);
    std::printf("%s:\n", picture == png ? "8 bits a dot" : "16 bits a dot");
    std::printf("  zuteku-screen load + zuteku-screen sprite   %8.2f ms\n", a);
    std::printf("  pngtopnm | pnmtoplainpnm                    %8.2f ms\n", b);
    std::printf("  ratio (ours / netpbm)                       %8.2f  (target at most 1: %s)\n", a / b,
                a <= b ? "met" : "MISSED");
    all_met = all_met && a <= b;
  }
  for (const std::string& f : {png, png16, tex, pnm, screen}) unlink(f.c_str());
  rmdir(dir.c_str());
  return all_met ? 0 : 1;
}
