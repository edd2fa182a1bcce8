// The end of a run that comes at any instant, as a signal does:
// take_own_marks_off from a handler that may have interrupted a figure half
// drawn or the journal half written. Whatever the instant, the picture must
// come out as it was and the journal empty.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>
#include <thread>

#include "marks/handle.h"
#include "pc98/screen_file/vram.h"

namespace {

constexpr int kFileBytes = pc98::kScreenFileBytes;

uint8_t* g_shared = nullptr;  // a screen file's bytes, shared with the child
uint8_t g_flips[pc98::kPlanesBytes];
const Mark kGrid = grid_mark(10, 13);
const Mark kFrame = rect_mark(100, 50, 400, 300, 6);

// The last step of a run's end: the journal takes off whatever is on.
void end_now(int) {
  take_own_marks_off();
  _exit(0);
}

[[noreturn]] void child_draws() {
  pc98::set_draw_target(g_shared, g_flips);
  signal(SIGUSR1, end_now);
  std::mt19937 rng(static_cast<unsigned>(getpid()));
  g_shared[kFileBytes] = 1;  // ready
  for (int round = 0;; ++round) {
    // Marks held by handles, as the tools hold them, with bands between.
    MarkHandle grid = mark_on(kGrid);
    for (int i = 0; i < 20; ++i) {
      mark_flash(rect_mark(static_cast<int16_t>(rng() % 640), static_cast<int16_t>(rng() % 400),
                           static_cast<int16_t>(rng() % 640), static_cast<int16_t>(rng() % 400), 6));
      mark_flash(circle_mark(320, 200, static_cast<int16_t>(rng() % 300), 6));
    }
    {
      MarkHandle frame = mark_on(kFrame);
      mark_flash(line_mark(0, 0, 639, 399, 6));
    }
    grid.off();
  }
}

TEST(EndOfARun, AtAnyInstantTakesEveryMarkOff) {
  void* p = mmap(nullptr, kFileBytes + 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  g_shared = static_cast<uint8_t*>(p);
  std::vector<uint8_t> picture(pc98::kPlanesBytes);
  std::mt19937 rng(1);
  for (auto& b : picture) b = static_cast<uint8_t>(rng());

  int wrong_runs = 0;
  for (int run = 0; run < 150; ++run) {
    std::memset(g_shared, 0, kFileBytes + 1);
    std::memcpy(g_shared, picture.data(), picture.size());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) child_draws();
    while (__atomic_load_n(&g_shared[kFileBytes], __ATOMIC_ACQUIRE) == 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    kill(pid, SIGUSR1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "run " << run;
    const bool same = std::memcmp(g_shared, picture.data(), picture.size()) == 0;
    // The entries keep their figures when emptied; the owner, the cursor
    // and the states must be clear.
    bool journal_empty = true;
    for (int b = 64; b < 80; ++b) journal_empty = journal_empty && g_shared[pc98::kPlanesBytes + b] == 0;
    for (int e = 0; e < 4; ++e) journal_empty = journal_empty && g_shared[pc98::kPlanesBytes + 80 + 11 * e] == 0;
    wrong_runs += !same || !journal_empty;
    EXPECT_TRUE(same) << "run " << run << ": the picture changed";
    EXPECT_TRUE(journal_empty) << "run " << run << ": the journal still holds something";
  }
  EXPECT_EQ(wrong_runs, 0);
  munmap(p, kFileBytes + 4096);
}

}  // namespace
