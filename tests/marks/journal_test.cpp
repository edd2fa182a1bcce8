// Recovery from every place a run can stop inside a journaled figure: after
// each flip's cursor is written, and after each plane of the flip, while the
// figure is being drawn, taken off, or flashed as a band. The journal is set
// up as the run would have left it (its layout is the screen file's format);
// recovery must give back the picture without the mark.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "marks/handle.h"
#include "pc98/screen_file/vram.h"

namespace {

constexpr int kPlane = pc98::kPlaneBytes;

struct Flip {
  int offset;  // in plane 0
  uint8_t bits;
  ColourIndex colour;
};

std::vector<uint8_t> g_file(pc98::kScreenFileBytes);
uint8_t g_flips[pc98::kPlanesBytes];
std::vector<Flip>* g_recording = nullptr;

void record(uint8_t* p, uint8_t*, uint8_t bits, ColourIndex colour) {
  g_recording->push_back({static_cast<int>(p - g_file.data()), bits, colour});
}

// The flips of the mark's figure, in the order it makes them.
std::vector<Flip> flips_of(const Mark& m) {
  std::vector<Flip> flips;
  g_recording = &flips;
  graphics_detail::flip_hook = record;
  draw_mark_figure(m);
  graphics_detail::flip_hook = nullptr;
  return flips;
}

void flip_planes(uint8_t* planes, const Flip& f, int planes_done = 4) {
  int done = 0;
  for (int k = 0; k < 4 && done < planes_done; ++k) {
    if (!(f.colour & (1 << k))) continue;
    planes[k * kPlane + f.offset] ^= f.bits;
    ++done;
  }
}

void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The journal of a dead run with one entry in `state` for m and the cursor
// naming flip `at` with the bytes `old`.
void write_journal(const Mark& m, uint8_t state, bool cursor_set, uint32_t at, uint32_t old) {
  uint8_t* j = g_file.data() + pc98::kPlanesBytes + 64;
  std::memset(j, 0, 64);
  put64(j, 4194303ull | 12345ull << 22);  // no such process
  put64(j + 8, cursor_set ? (1ull << 63) | static_cast<uint64_t>(at) << 32 | old : 0);
  const uint8_t entry[11] = {state,
                             static_cast<uint8_t>(m.kind),
                             m.colour,
                             static_cast<uint8_t>(m.a),
                             static_cast<uint8_t>(m.a >> 8),
                             static_cast<uint8_t>(m.b),
                             static_cast<uint8_t>(m.b >> 8),
                             static_cast<uint8_t>(m.c),
                             static_cast<uint8_t>(m.c >> 8),
                             static_cast<uint8_t>(m.d),
                             static_cast<uint8_t>(m.d >> 8)};
  std::memcpy(j + 16, entry, sizeof entry);
  std::memcpy(j + 60, "MRK1", 4);
}

uint32_t bytes_at(const uint8_t* planes, int offset) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(planes[k * kPlane + offset]) << (8 * k);
  return v;
}

TEST(JournalRecovery, FromEveryFlipOfAFigureDrawnTakenOffOrFlashed) {
  pc98::set_draw_target(g_file.data(), g_flips);
  std::vector<uint8_t> picture(pc98::kPlanesBytes);
  std::mt19937 rng(9);
  for (auto& b : picture) b = static_cast<uint8_t>(rng());

  const struct {
    const char* what;
    Mark mark;
    int every;  // the flips tried: every n-th (all of them for the small figures)
  } figures[] = {
      {"line in three planes", line_mark(3, 5, 30, 17, 13), 1},
      {"rectangle, corners flipped twice", rect_mark(10, 10, 20, 15, 6), 1},
      {"circle", circle_mark(50, 50, 9, 7), 1},
      {"placement box", corner_mark(600, 380, 6), 7},
      {"grid, eight dots a flip on its rows", grid_mark(20, 13), 97},
  };
  // An entry's state byte as the screen file stores it.
  constexpr uint8_t kDrawing = 1, kRemoving = 3, kFlashing = 4;
  int cases = 0;
  for (const auto& fig : figures) {
    SCOPED_TRACE(fig.what);
    const std::vector<Flip> once = flips_of(fig.mark);
    ASSERT_FALSE(once.empty());
    for (uint8_t state : {kDrawing, kRemoving, kFlashing}) {
      std::vector<Flip> run = once;
      if (state == kFlashing) run.insert(run.end(), once.begin(), once.end());
      std::vector<uint8_t> start = picture;  // what the screen held as the change began
      if (state == kRemoving)
        for (const Flip& f : once) flip_planes(start.data(), f);
      // No flip made yet: the cursor not set.
      std::vector<std::pair<size_t, int>> cuts = {{0, -1}};
      for (size_t at = 0; at < run.size(); at += static_cast<size_t>(fig.every))
        for (int planes = 0; planes <= __builtin_popcount(run[at].colour); ++planes) cuts.push_back({at, planes});
      cuts.push_back({run.size() - 1, 4});
      for (auto [at, planes] : cuts) {
        std::memcpy(g_file.data(), start.data(), start.size());
        for (size_t i = 0; i < at && planes >= 0; ++i) flip_planes(g_file.data(), run[i]);
        const uint32_t old = bytes_at(g_file.data(), run[at].offset);
        if (planes > 0) flip_planes(g_file.data(), run[at], planes);
        write_journal(fig.mark, state, planes >= 0, static_cast<uint32_t>(at), old);
        EXPECT_EQ(recover_marks(), 1);
        ASSERT_EQ(std::memcmp(g_file.data(), picture.data(), picture.size()), 0)
            << "state " << int(state) << ", stopped at flip " << at << " after " << planes << " planes";
        const uint8_t* j = g_file.data() + pc98::kPlanesBytes + 64;
        for (int b = 0; b < 16; ++b) ASSERT_EQ(j[b], 0) << "owner and cursor cleared";
        ASSERT_EQ(j[16], 0) << "entry emptied";
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 1000);
}

TEST(JournalRecovery, AShownMarkAndAPlacementBoxComeOffTogether) {
  pc98::set_draw_target(g_file.data(), g_flips);
  std::vector<uint8_t> picture(pc98::kPlanesBytes, 0x5A);
  std::memcpy(g_file.data(), picture.data(), picture.size());
  // Two marks of a run that then died: they are in its journal.
  MarkHandle grid = mark_on(grid_mark(10, 13));
  MarkHandle box = mark_on(corner_mark(500, 300, 6));
  ASSERT_NE(std::memcmp(g_file.data(), picture.data(), picture.size()), 0);
  uint8_t* j = g_file.data() + pc98::kPlanesBytes + 64;
  put64(j, 4194303ull | 1ull << 22);  // the run is gone
  EXPECT_EQ(recover_marks(), 2);
  EXPECT_EQ(std::memcmp(g_file.data(), picture.data(), picture.size()), 0);
  // A second look finds nothing to do.
  EXPECT_EQ(recover_marks(), 0);
}

}  // namespace
