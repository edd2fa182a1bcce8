// An X server of the tests' (and the window's benchmarks') own on a free display (Xvfb with -displayfd),
// ended when the object goes. Key auto-repeat is off: a key held down gives
// one press, as the tests expect.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace window_test {

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { stop(); }

  // False with the reason when the server does not come up. `binary` is a
  // path, or a name looked up in PATH; `screen` is its one screen's size
  // and depth; `more` further arguments of the server's.
  bool start(const std::string& binary, std::string& error, const std::string& screen = "1024x768x24",
             const std::vector<std::string>& more = {}) {
    int fds[2];
    if (pipe(fds) != 0) {
      error = "pipe";
      return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      std::vector<std::string> args{binary, "-displayfd", fd,       "-screen", "0",      screen,
                                    "-nolisten", "tcp",   "-noreset", "-ardelay", "60000"};
      args.insert(args.end(), more.begin(), more.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(binary.c_str(), argv.data());
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
      error = "Xvfb did not start";
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }

  // Ends the server now, as a display server that dies does.
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Asked to end, and killed when it has not within five seconds.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 500; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill_now();
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace window_test
