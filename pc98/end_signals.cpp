// The end signals: a flag set by the handler, looked at by the machine.
#include "pc98/end_signals.h"

#include <signal.h>

#include <cstdlib>
#include <initializer_list>

namespace pc98 {
namespace {

volatile sig_atomic_t g_signal = 0;

void note_signal(int sig) {
  // The first one counts; a second Ctrl-C while the end runs changes nothing.
  if (g_signal == 0) g_signal = sig;
}

}  // namespace

void catch_end_signals() {
  struct sigaction sa{};
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns with EINTR
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
}

int end_signal() { return g_signal; }

void end_if_signalled() {
  if (const int sig = g_signal; sig != 0) std::exit(128 + sig);
}

}  // namespace pc98
