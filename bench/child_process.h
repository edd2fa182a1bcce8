// What the benchmarks that time whole programs share: the environment a
// run of ours gets, the argument lists that exec takes, and the directory
// for the files they write.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

// Our environment without the machine's PC98_ settings, for a run that is
// given its own.
inline std::vector<std::string> environment_without_pc98() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("PC98_", 0) != 0) env.push_back(*e);
  return env;
}

// That environment with PC98_SCREEN set to screen.
inline std::vector<std::string> environment_with_screen(const std::string& screen) {
  std::vector<std::string> env = environment_without_pc98();
  env.push_back("PC98_SCREEN=" + screen);
  return env;
}

// The words as the list that exec and posix_spawn take, ended by a null
// pointer; it points into `words`, and lasts as long as they do unchanged.
inline std::vector<char*> exec_list(const std::vector<std::string>& words) {
  std::vector<char*> list;
  for (const std::string& w : words) list.push_back(const_cast<char*>(w.c_str()));
  list.push_back(nullptr);
  return list;
}

// A fresh directory for the files of a run, where the user's would be: the
// current directory unless BENCH_DIR names another. "" when it cannot be
// made (the reason printed).
inline std::string fresh_bench_dir() {
  const char* base = std::getenv("BENCH_DIR");
  std::string dir = std::string(base && *base ? base : ".") + "/zuteku-bench-XXXXXX";
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return "";
  }
  // Whole, so that it names the same place from a run that changes its
  // working directory.
  if (char* whole = realpath(dir.c_str(), nullptr)) {
    dir = whole;
    std::free(whole);
  }
  return dir;
}

// Milliseconds from the start of the program to its end, its input and
// output /dev/null; negative when it could not be run or did not exit with
// the status expected.
inline double timed_run(const std::vector<std::string>& args, const std::vector<std::string>& env_strings,
                        int expected_status = 0) {
  std::vector<char*> argv = exec_list(args), env = exec_list(env_strings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != expected_status) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
