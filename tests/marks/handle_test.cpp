// Handles that own a mark, and the journal's ways out when it cannot hold a
// mark: full, owned by another live run, or left by a run that is gone.
// Whatever the way, every mark comes off again and the picture is as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "marks/handle.h"
#include "marks/owner.h"
#include "marks/square_file.h"
#include "pc98/screen_file/vram.h"

namespace {

constexpr int kJournal = pc98::kPlanesBytes + 64;

class Handles : public ::testing::Test {
 protected:
  void SetUp() override {
    file_.assign(pc98::kScreenFileBytes, 0);
    std::mt19937 rng(5);
    for (int i = 0; i < pc98::kPlanesBytes; ++i) file_[i] = static_cast<uint8_t>(rng());
    picture_.assign(file_.begin(), file_.begin() + pc98::kPlanesBytes);
    pc98::set_draw_target(file_.data(), flips_.data());
  }
  void TearDown() override {
    take_own_marks_off();
    pc98::set_draw_target(nullptr, nullptr);
  }

  bool as_it_was() const { return std::memcmp(file_.data(), picture_.data(), picture_.size()) == 0; }
  // The number of journal entries in a state other than empty.
  int entries_in_use() const {
    int n = 0;
    for (int e = 0; e < 4; ++e) n += file_[kJournal + 16 + 11 * e] != 0;
    return n;
  }
  uint64_t owner() const {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(file_[kJournal + i]) << (8 * i);
    return v;
  }
  void set_owner(uint64_t v) {
    for (int i = 0; i < 8; ++i) file_[kJournal + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  std::vector<uint8_t> file_;
  std::vector<uint8_t> flips_ = std::vector<uint8_t>(pc98::kPlanesBytes);
  std::vector<uint8_t> picture_;
};

// Distinct rectangles, so that each one's flips can be told apart.
Mark box(int i) {
  return rect_mark(static_cast<int16_t>(10 + 7 * i), static_cast<int16_t>(5 + 3 * i), static_cast<int16_t>(300 + i),
                   static_cast<int16_t>(200 + 2 * i), 6);
}

TEST_F(Handles, AMarkIsOnWhileItsHandleHoldsItAndOffOnEveryWayTheHandleGoes) {
  {
    MarkHandle h = mark_on(box(0));
    EXPECT_TRUE(h.on());
    EXPECT_FALSE(as_it_was());
    EXPECT_EQ(entries_in_use(), 1);
  }
  EXPECT_TRUE(as_it_was()) << "scope end";
  EXPECT_EQ(entries_in_use(), 0);
  EXPECT_EQ(owner(), 0u) << "an empty journal names no owner";

  EXPECT_THROW(
      {
        MarkHandle h = mark_on(box(1));
        throw std::runtime_error("a tool gives up");
      },
      std::runtime_error);
  EXPECT_TRUE(as_it_was()) << "an exception";

  MarkHandle moved;
  {
    MarkHandle h = mark_on(box(2));
    moved = std::move(h);
    EXPECT_FALSE(h.on());
  }
  EXPECT_FALSE(as_it_was()) << "a moved handle keeps its mark";
  moved = mark_on(box(3));  // the first mark is taken off as the second comes
  EXPECT_EQ(entries_in_use(), 1);
  moved.off();
  moved.off();  // a second time does nothing
  EXPECT_TRUE(as_it_was());
}

TEST_F(Handles, AKeptMarkStaysInThePictureAndLeavesTheJournal) {
  std::vector<uint8_t> framed;
  {
    MarkHandle h = mark_on(box(0));
    framed.assign(file_.begin(), file_.begin() + pc98::kPlanesBytes);
    h.keep();
  }
  EXPECT_EQ(std::memcmp(file_.data(), framed.data(), framed.size()), 0);
  EXPECT_EQ(entries_in_use(), 0);
  EXPECT_EQ(take_own_marks_off(), 0) << "the end of the run has nothing to take off";
  EXPECT_EQ(std::memcmp(file_.data(), framed.data(), framed.size()), 0);
}

TEST_F(Handles, MoreMarksThanTheJournalHoldsAreShownAndAllComeOff) {
  // Four go into the journal's entries, the rest are drawn unjournaled and
  // remembered; up to the room of that list, none is lost.
  for (bool by_the_end : {false, true}) {
    SCOPED_TRACE(by_the_end ? "taken off by the end of the run" : "taken off by their handles");
    {
      std::vector<MarkHandle> marks;
      for (int i = 0; i < 10; ++i) {
        marks.push_back(mark_on(box(i)));
        EXPECT_TRUE(marks.back().on()) << i;
      }
      EXPECT_EQ(entries_in_use(), 4);
      EXPECT_FALSE(as_it_was());
      if (by_the_end) {
        EXPECT_EQ(take_own_marks_off(), 10);
        EXPECT_TRUE(as_it_was());
      }
      // Taken off out of order.
      for (int i : {7, 1, 9, 0, 4, 2, 8, 3, 6, 5}) marks[static_cast<size_t>(i)].off();
    }
    EXPECT_TRUE(as_it_was());
    EXPECT_EQ(entries_in_use(), 0);
  }
}

TEST_F(Handles, BeyondTheRoomForUnjournaledMarksNoneIsDrawnRatherThanOneLeftBehind) {
  std::vector<MarkHandle> marks;
  int on = 0;
  for (int i = 0; i < 40; ++i) {
    marks.push_back(mark_on(box(i)));
    on += marks.back().on();
  }
  EXPECT_EQ(on, 4 + 16);
  marks.clear();
  EXPECT_TRUE(as_it_was());
}

// Another live run owns the screen file's journal and shows a mark in it:
// its journal is left alone, and our marks go into the side journal beside
// the screen file (whence a later run takes them off after a kill of ours),
// or are drawn unjournaled where there is none (no screen file, or a link
// planted under its name, which is never written through).
TEST_F(Handles, AJournalOfAnotherLiveRunIsLeftAloneAndOurMarksStillComeOff) {
  std::fflush(nullptr);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    pause();
    _exit(0);
  }
  uint64_t start = 0;
  ASSERT_TRUE(read_start_time(other, &start));
  const uint64_t theirs = make_owner(other, start);
  const std::vector<uint8_t> their_journal = [&] {
    set_owner(theirs);
    uint8_t* e = file_.data() + kJournal + 16;
    e[0] = 2;  // shown
    e[1] = static_cast<uint8_t>(MarkKind::line);
    e[2] = 6;
    std::memcpy(file_.data() + kJournal + 60, "MRK1", 4);
    return std::vector<uint8_t>(file_.begin() + kJournal, file_.begin() + kJournal + 64);
  }();
  char dir_template[] = "/tmp/zuteku-handles-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template, screen = dir + "/screen.pc98", side = screen + ".marks";
  const std::string precious = dir + "/precious.txt";
  {
    FILE* f = std::fopen(precious.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("keep me\n", f);
    std::fclose(f);
  }
  enum class Side { none, planted_link, made };
  for (Side c : {Side::none, Side::planted_link, Side::made}) {
    SCOPED_TRACE(static_cast<int>(c));
    unlink(side.c_str());
    if (c == Side::planted_link) {
      ASSERT_EQ(symlink(precious.c_str(), side.c_str()), 0);
    }
    marks_attach(c == Side::none ? "" : screen);
    {
      MarkHandle mine = mark_on(box(0));
      EXPECT_TRUE(mine.on()) << "drawn all the same";
      EXPECT_FALSE(as_it_was());
      struct stat st {};
      const bool journaled = c == Side::made;
      EXPECT_EQ(lstat(side.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 64, journaled);
      EXPECT_EQ(take_own_marks_off(), 1);
      EXPECT_TRUE(as_it_was());
      mine = mark_on(box(1));
    }
    EXPECT_TRUE(as_it_was());
    EXPECT_EQ(std::memcmp(file_.data() + kJournal, their_journal.data(), their_journal.size()), 0)
        << "the other run's journal was changed";
    EXPECT_EQ(marks_shown_by_other(), other);
  }
  marks_attach("");
  char text[16] = {};
  FILE* f = std::fopen(precious.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_NE(std::fgets(text, sizeof text, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(text, "keep me\n");
  unlink(side.c_str());
  unlink(precious.c_str());
  rmdir(dir.c_str());
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
}

TEST_F(Handles, MarksLeftByARunThatIsGoneComeOffBeforeANewOneGoesOn) {
  const Mark left = box(0);
  {
    MarkHandle h = mark_on(left);
    // The run that showed it is gone: its owner word names no process.
    set_owner(make_owner(4194303, 12345));
    h = mark_on(box(1));  // finds the journal of a dead run, takes its marks off, then shows its own
    EXPECT_EQ(owner(), this_mark_owner());
    EXPECT_EQ(entries_in_use(), 1);
  }
  EXPECT_TRUE(as_it_was());
}

// Whether the 20x20 square at (200, 100) of the planes holds the colours
// `dots` (laid out as marks/square_file.h says), in all four planes.
bool square_holds(const std::vector<uint8_t>& file, const std::vector<uint8_t>& dots) {
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      const int off = (100 + y) * 80 + (200 + x) / 8;
      const int bit = 0x80 >> ((200 + x) % 8);
      const int colour = dots[static_cast<size_t>(x * 20 + y)];
      for (int k = 0; k < 4; ++k)
        if (((file[static_cast<size_t>(k * pc98::kPlaneBytes + off)] & bit) != 0) != (((colour >> k) & 1) != 0))
          return false;
    }
  return true;
}

// Every colour of the sixteen, in no order the planes would hide.
std::vector<uint8_t> square_colours() {
  std::vector<uint8_t> dots(20 * 20);
  for (size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<uint8_t>((i * 7 + i / 20) % 16);
  return dots;
}

TEST_F(Handles, TheSquareComesBackFromMemoryWhenItsHandleGoesOrTheRunEnds) {
  // Without a screen file there is no side file: the square's dots in
  // memory are what brings it back, on either way out, every colour as it
  // was.
  marks_attach("");
  const std::vector<uint8_t> dots = square_colours();
  for (bool by_the_end : {false, true}) {
    SCOPED_TRACE(by_the_end ? "the end of the run" : "the handle");
    std::memset(file_.data(), 0x3C, pc98::kPlanesBytes);
    {
      std::optional<SquareHandle> panel;
      panel.emplace(200, 100, 20, dots.data());
      for (int y = 100; y < 120; ++y) std::memset(file_.data() + y * 80 + 25, 0xFF, 3);  // drawn over
      if (by_the_end) {
        EXPECT_EQ(take_own_marks_off(), 1);
      }
    }
    EXPECT_TRUE(square_holds(file_, dots));
  }
}

// A run that is gone left its square in the journal and its dots in the
// side file: the next run puts every colour back from the file. A side file
// of the former layout (one set bit a dot, magic ZTKSQR01) would put them
// back wrong, so it is not used: the square stays as it is, and the journal
// is emptied all the same.
TEST_F(Handles, ADeadRunsSquareComesBackFromItsSideFileInItsColoursUnlessTheFileIsOfTheOldLayout) {
  char dir_template[] = "/tmp/zuteku-square-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template, screen = dir + "/screen.pc98", side = square_file_path(screen);
  const std::vector<uint8_t> dots = square_colours();
  const uint64_t dead = make_owner(4194303, 12345);
  for (const char* magic : {"ZTKSQR02", "ZTKSQR01"}) {
    SCOPED_TRACE(magic);
    marks_attach(screen);
    ASSERT_TRUE(write_square_file(0, dead, 200, 100, 20, dots.data()));
    {
      // The file as it would be written under that magic, and the dead
      // run's journal naming the square.
      FILE* f = std::fopen(side.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      std::fwrite(magic, 1, 8, f);
      std::fclose(f);
    }
    set_owner(dead);
    uint8_t* e = file_.data() + kJournal + 16;
    const uint8_t entry[11] = {2, static_cast<uint8_t>(MarkKind::square), 0, 200, 0, 100, 0, 20, 0, 0, 0};
    std::memcpy(e, entry, sizeof entry);
    std::memcpy(file_.data() + kJournal + 60, "MRK1", 4);
    for (int y = 100; y < 120; ++y) std::memset(file_.data() + y * 80 + 25, 0xFF, 3);  // the panel over it
    const std::vector<uint8_t> covered(file_.begin(), file_.begin() + pc98::kPlanesBytes);

    EXPECT_EQ(recover_marks(), 1);
    const bool new_layout = std::strcmp(magic, "ZTKSQR02") == 0;
    EXPECT_EQ(square_holds(file_, dots), new_layout);
    if (!new_layout) {
      EXPECT_EQ(std::memcmp(file_.data(), covered.data(), covered.size()), 0) << "an old file changes nothing";
    }
    EXPECT_EQ(entries_in_use(), 0);
    struct stat st {};
    EXPECT_NE(lstat(side.c_str(), &st), 0) << "the side file is gone with the square";
  }
  marks_attach("");
  rmdir(dir.c_str());
}

}  // namespace
