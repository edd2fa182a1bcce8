/*
 * Spawns a program under test with a fixed environment, waits for it and turns how it ended into
 * one integer, and reads back the files it leaves. A caller either uses run, which blocks until
 * the end, or keeps the pid from start, acts while the process lives, and passes it to finish. A
 * failed spawn travels through finish as -1.
 */
#include "tests/marks/marks_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace marks_test {

pid_t start(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
            const std::string& screen, const std::string& script) {
  std::vector<std::string> words = {binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<std::string> env = {"PC98_SCREEN=" + screen, "HOME=" + dir, "PATH=/usr/bin:/bin"};
  if (!script.empty()) env.push_back("PC98_SCRIPT=" + script);
  std::vector<char*> argv, envp;
  // These pointers lead into the strings of words and env, so neither vector may change before
  // posix_spawn returns.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir + "/out.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir + "/err.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Actions run in the order added, so the output files open before the directory changes, while a
  // relative binary path resolves after it.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(err, 0) << "posix_spawn " << binary;
  return err == 0 ? pid : -1;
}

int finish(pid_t pid) {
  // Without this, waitpid would take -1 as any child and could reap another test's process.
  if (pid <= 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A process killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int run(const std::string& binary, const std::vector<std::string>& args, const std::string& dir,
        const std::string& screen, const std::string& script) {
  return finish(start(binary, args, dir, screen, script));
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<uint8_t> journal_bytes(const std::string& screen) {
  const std::string data = read_text(screen);
  // A missing file reads as empty text and ends here too, so callers check for 64 bytes.
  if (data.size() < 128128) return {};
  return std::vector<uint8_t>(data.begin() + 128064, data.begin() + 128128);
}

}  // namespace marks_test
