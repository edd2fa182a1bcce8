// A run of zuteku killed (SIGKILL) at random moments while its temporary
// marks come and go: the grid, rubber bands, the capture's selection frame,
// the reader's placement box, the magnifier's frame and panel. Whatever the
// moment, the next run of zuteku or zuteku-screen must find the picture the
// tool started on, dot for dot, and an empty journal.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/marks/marks_process.h"
#include "tests/support/harness.h"

using namespace marks_test;

namespace {

// Every colour, the four planes apart, so that a square given back with
// any plane wrong shows.
std::string coloured_screen() {
  std::string bytes(128128, '\0');
  std::mt19937 rng(7);
  for (int i = 0; i < 4 * 32000; ++i) bytes[i] = static_cast<char>(rng() & 0xFF);
  return bytes;
}

struct Scenario {
  const char* name;
  std::string script;
};

std::vector<Scenario> scenarios() {
  std::mt19937 rng(11);
  std::vector<Scenario> all;
  // The grid on, then the line tool's band following the pointer.
  std::string band = "key 3\nkey 8\nkey 2\nmouse 100 100 x2\nmouse 100 100 left\nmouse 100 100\n";
  for (int i = 0; i < 20000; ++i) band += "mouse " + std::to_string(rng() % 640) + " " + std::to_string(rng() % 400) + " x5\n";
  all.push_back({"grid and line band", band});
  // Region capture: a band, then the selection frame while the question
  // waits, answered no, again and again.
  std::string capture = "key 1\n";
  for (int i = 0; i < 400; ++i) {
    const int x = 200 + static_cast<int>(rng() % 400), y = 100 + static_cast<int>(rng() % 290);
    capture += "mouse 10 20 x2\nmouse 10 20 left\nmouse " + std::to_string(x) + " " + std::to_string(y) +
               " x100\nmouse " + std::to_string(x) + " " + std::to_string(y) + " left\nmouse " + std::to_string(x) +
               " " + std::to_string(y) + "\nkey n\n";
  }
  all.push_back({"capture frame", capture});
  // The reader's placement box, taken off and put back by every click
  // outside it.
  std::string reader = "key 2\nkey 1\ntype s.tex\n";
  for (int i = 0; i < 20000; ++i) reader += "mouse 639 399 x3\nmouse 639 399 left\nmouse 639 399\n";
  all.push_back({"placement box", reader});
  // The grid, the magnifier's frame following the pointer, asked and
  // refused, then the panel open for a long time.
  std::string magnifier = "key 3\nkey 8\nkey 6\n";
  for (int i = 0; i < 200; ++i) {
    magnifier += "mouse 300 300 x50\nmouse " + std::to_string(100 + i) + " 300 left\nmouse 300 300\nkey n\n";
  }
  magnifier += "mouse 300 300 left\nmouse 300 300\nkey y\nmouse 100 100 x1000000\n";
  all.push_back({"magnifier", magnifier});
  return all;
}

TEST(KilledRun, AtAnyMomentLeavesThePictureAsACleanEndWould) {
  constexpr int kKills = 200;
  constexpr int kWorkers = 8;
  const std::vector<Scenario> all = scenarios();
  const std::string picture = coloured_screen();

  std::atomic<int> next{0}, mid_figure{0}, shown_marks{0}, checked{0};
  std::mutex failures_lock;
  std::vector<std::string> failures;
  auto worker = [&](int w) {
    testing_support::TempDir dir;
    for (size_t s = 0; s < all.size(); ++s) write_text(dir.file("script" + std::to_string(s) + ".txt"), all[s].script);
    write_text(dir.file("quit.txt"), "key q\n");
    // The reader's file: a 60x40 sprite made from a black scratch screen.
    run(ZUTEKU_SCREEN_BINARY, {"sprite", "0", "0", "59", "39", "s.tex"}, dir.path(), dir.file("scratch.pc98"));
    std::mt19937 rng(static_cast<unsigned>(100 + w));
    const std::string screen = dir.file("screen.pc98");
    for (;;) {
      const int i = next++;
      if (i >= kKills) return;
      const size_t s = static_cast<size_t>(i) % all.size();
      write_text(screen, picture);
      const pid_t pid = start(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("script" + std::to_string(s) + ".txt"));
      // The kill comes at a random moment after the run has begun to show
      // marks (the journal is tagged by its first mark), however long its
      // start took on a busy machine or under a sanitizer.
      testing_support::wait_until(
          [&] {
            const std::vector<uint8_t> now = journal_bytes(screen);
            return now.size() == 64 && std::memcmp(now.data() + 60, "MRK1", 4) == 0;
          },
          std::chrono::seconds(10), std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 120000));
      kill(pid, SIGKILL);
      finish(pid);

      // What the journal held at the kill.
      const std::vector<uint8_t> j = journal_bytes(screen);
      bool cut = false, shown = false;
      for (int e = 0; e < 4 && j.size() == 64; ++e) {
        const uint8_t state = j[16 + 11 * e];
        if (state == 1 || state == 3 || state == 4) cut = (j[15] & 0x80) != 0;
        if (state == 2) shown = true;
      }
      mid_figure += cut;
      shown_marks += shown;

      // The next run: zuteku-screen or zuteku, by turns.
      const bool by_screen_command = i % 2 == 0;
      if (by_screen_command) {
        run(ZUTEKU_SCREEN_BINARY, {"history"}, dir.path(), screen);
      } else {
        run(ZUTEKU_BINARY, {}, dir.path(), screen, dir.file("quit.txt"));
      }
      const std::string after = read_text(screen);
      std::string problem;
      if (after.size() != picture.size()) {
        problem = "the screen file changed size";
      } else {
        int wrong = 0;
        for (int b = 0; b < 128000; ++b) wrong += after[b] != picture[b];
        bool journal_empty = true;
        for (int b = 128064; b < 128080; ++b) journal_empty = journal_empty && after[b] == 0;
        if (wrong != 0) problem = std::to_string(wrong) + " plane bytes differ";
        if (!journal_empty) problem += " the journal still names an owner";
      }
      ++checked;
      if (!problem.empty()) {
        std::lock_guard<std::mutex> lock(failures_lock);
        failures.push_back(std::string(all[s].name) + ", kill " + std::to_string(i) +
                           (cut ? " inside a figure" : "") + (by_screen_command ? ", zuteku-screen" : ", zuteku") +
                           ": " + problem);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w) threads.emplace_back(worker, w);
  for (auto& t : threads) t.join();

  std::printf("%d kills: %d inside a figure being drawn or taken off, %d with marks shown\n", checked.load(),
              mid_figure.load(), shown_marks.load());
  EXPECT_EQ(checked.load(), kKills);
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // The test means something only when the kills land in the hard places.
  EXPECT_GE(mid_figure.load(), kKills / 20);
  EXPECT_GE(shown_marks.load(), kKills / 4);
}

}  // namespace
