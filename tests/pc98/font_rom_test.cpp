// The font ROM: the three read forms, real glyphs from the Shinonome fonts,
// the NEC ruled-line pieces, and a missing font file.
#include "pc98/font_rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc98/font_image.h"
#include "pc98/ruled_pieces.h"

namespace {

const pc98::FontRom& font() {
  static pc98::FontRom rom;
  static bool ok = [] {
    std::string error;
    bool loaded = rom.load(error);
    EXPECT_TRUE(loaded) << error;
    return loaded;
  }();
  (void)ok;
  return rom;
}

struct Read {
  int length;
  std::array<uint8_t, 34> buf;
};

Read read(uint16_t code) {
  Read r;
  r.buf.fill(0xEE);
  r.length = font().read(code, r.buf.data());
  return r;
}

int set_dots(const Read& r) {
  int n = 0;
  for (int i = 2; i < r.length; ++i) n += __builtin_popcount(r.buf[i]);
  return n;
}

// Dots of 16-row cells laid side by side (patterns of 2 bytes a row).
struct Canvas {
  int w, h;
  std::vector<uint8_t> dots;
  Canvas(int w_, int h_) : w(w_), h(h_), dots(static_cast<size_t>(w_ * h_)) {}
  void put(int x0, int y0, const uint8_t* pattern, int width) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < width; ++x)
        if (pattern[y * 2 + x / 8] & (0x80 >> (x % 8))) dots[static_cast<size_t>((y0 + y) * w + x0 + x)] = 1;
  }
  bool at(int x, int y) const { return dots[static_cast<size_t>(y * w + x)] != 0; }
};

TEST(FontRom, EachCodeRangeReadsItsFormBehindTwoSizeBytes) {
  struct Case {
    uint16_t code;
    int length, width_units, height_units;
  } cases[] = {
      {0x0041, 10, 1, 1}, {0x0FFF, 10, 1, 1},  // 8x8
      {0x1000, 34, 2, 2}, {0x3021, 34, 2, 2}, {0x8000, 34, 2, 2},  // 16x16
      {0x8001, 18, 1, 2}, {0x8041, 18, 1, 2}, {0xF040, 18, 1, 2},  // 8x16
  };
  for (const Case& c : cases) {
    Read r = read(c.code);
    EXPECT_EQ(r.length, c.length) << std::hex << c.code;
    EXPECT_EQ(r.buf[0], c.width_units) << std::hex << c.code;
    EXPECT_EQ(r.buf[1], c.height_units) << std::hex << c.code;
    // Nothing is written past the pattern.
    for (size_t i = static_cast<size_t>(r.length); i < r.buf.size(); ++i) EXPECT_EQ(r.buf[i], 0xEE) << std::hex << c.code;
  }
}

TEST(FontRom, SingleByteGlyphsHaveDotsAndTheSpaceNone) {
  // 'A', a digit, the half-width katakana ア, ン: dots in both sizes.
  for (uint8_t ch : {uint8_t('A'), uint8_t('7'), uint8_t(0xB1), uint8_t(0xDD)}) {
    EXPECT_GT(set_dots(read(static_cast<uint16_t>(0x8000 | ch))), 8) << std::hex << int(ch);
    EXPECT_GT(set_dots(read(ch)), 4) << std::hex << int(ch);
  }
  EXPECT_EQ(set_dots(read(0x8020)), 0);
  EXPECT_EQ(set_dots(read(0x0020)), 0);
  // Different characters have different patterns.
  EXPECT_NE(read(0x8041).buf, read(0x8042).buf);
  EXPECT_NE(read(0x80B1).buf, read(0x80B2).buf);
}

TEST(FontRom, TheEightByEightPatternKeepsEveryStrokeOfTheTallOne) {
  // Every inked row pair of the 8x16 pattern leaves ink in the 8x8 one.
  for (uint8_t ch : {uint8_t('A'), uint8_t('g'), uint8_t('|'), uint8_t(0xB1)}) {
    const uint8_t* tall = font().ank16(ch);
    const uint8_t* small = font().ank8(ch);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(small[r], tall[2 * r] | tall[2 * r + 1]) << int(ch) << " row " << r;
  }
}

TEST(FontRom, KanjiHaveDotsInBothHalves) {
  // 亜 (0x3021), あ (0x2422), 漢 (0x3441).
  for (uint16_t jis : {0x3021, 0x2422, 0x3441}) {
    Read r = read(jis);
    int left = 0, right = 0;
    for (int row = 0; row < 16; ++row) {
      left += __builtin_popcount(r.buf[2 + 2 * row]);
      right += __builtin_popcount(r.buf[3 + 2 * row]);
    }
    EXPECT_GT(left, 4) << std::hex << jis;
    EXPECT_GT(right, 4) << std::hex << jis;
    EXPECT_TRUE(font().has_kanji(jis));
  }
}

TEST(FontRom, CodesWithoutAGlyphReadBlank) {
  for (uint16_t jis : {0x1000, 0x2B21, 0x7F7F, 0x8000}) {
    EXPECT_EQ(set_dots(read(jis)), 0) << std::hex << jis;
    EXPECT_FALSE(font().has_kanji(jis)) << std::hex << jis;
  }
  EXPECT_EQ(set_dots(read(0xF040)), 0);  // no single-byte character up there
}

TEST(FontRom, RuledPiecesOfTheMenuFrameJoinWithoutGaps) {
  // ┏━━┓ / ┃  ┃ / ┗━━┛ as the menus print it: full-width corners and verticals
  // (Shift-JIS 0x86B1 0x86B5 0x86B9 0x86BD 0x86A5), a half-width horizontal
  // (0x8644) and the two-column one (0x86A3) side by side in each edge.
  const uint16_t tl = 0x2C33, tr = 0x2C37, bl = 0x2C3B, br = 0x2C3F, vert = 0x2C27;
  const uint16_t half_h = 0x2B25, full_h = 0x2C25;
  Canvas c(16 + 8 + 16 + 16, 48);
  c.put(0, 0, read(tl).buf.data() + 2, 16);
  c.put(16, 0, read(half_h).buf.data() + 2, 8);
  c.put(24, 0, read(full_h).buf.data() + 2, 16);
  c.put(40, 0, read(tr).buf.data() + 2, 16);
  c.put(0, 16, read(vert).buf.data() + 2, 16);
  c.put(40, 16, read(vert).buf.data() + 2, 16);
  c.put(0, 32, read(bl).buf.data() + 2, 16);
  c.put(16, 32, read(half_h).buf.data() + 2, 8);
  c.put(24, 32, read(full_h).buf.data() + 2, 16);
  c.put(40, 32, read(br).buf.data() + 2, 16);

  // Find the frame's line: the first inked column of the top-left cell's
  // middle row and the first inked row of its vertical stroke.
  int left_x = -1, top_y = -1;
  for (int x = 0; x < 16 && left_x < 0; ++x)
    for (int y = 0; y < 16; ++y)
      if (c.at(x, y)) { left_x = x; break; }
  for (int y = 0; y < 16 && top_y < 0; ++y)
    for (int x = 0; x < 16; ++x)
      if (c.at(x, y)) { top_y = y; break; }
  ASSERT_GE(left_x, 0);
  ASSERT_GE(top_y, 0);
  const int right_x = 40 + left_x, bottom_y = 32 + top_y;
  // Top and bottom edges: unbroken from corner to corner, through the half-
  // and full-width pieces.
  for (int x = left_x; x <= right_x; ++x) {
    EXPECT_TRUE(c.at(x, top_y)) << "top edge gap at x=" << x;
    EXPECT_TRUE(c.at(x, bottom_y)) << "bottom edge gap at x=" << x;
  }
  // Left and right sides: unbroken from corner to corner through the vertical
  // pieces of the middle row.
  for (int y = top_y; y <= bottom_y; ++y) {
    EXPECT_TRUE(c.at(left_x, y)) << "left side gap at y=" << y;
    EXPECT_TRUE(c.at(right_x, y)) << "right side gap at y=" << y;
  }
  // Nothing sticks out of the frame.
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (x < left_x || x > right_x + 1 || y < top_y || y > bottom_y + 1) {
        EXPECT_FALSE(c.at(x, y)) << x << "," << y;
      }
}

TEST(FontRom, EveryRuledPieceMeetsItsNeighboursAtTheCellEdges) {
  // Whatever a piece's arm reaches a cell edge with, it is exactly the line
  // of the straight piece of the same weight at that edge, in both widths.
  const int kLightH = 0, kHeavyH = 1, kLightV = 2, kHeavyV = 3;
  for (int width : {8, 16}) {
    std::array<uint8_t, 32> straight[4];
    for (int s = 0; s < 4; ++s) pc98::draw_ruled_piece(s, width, straight[s].data());
    auto col = [&](const uint8_t* cell, int x) {
      uint32_t bits = 0;
      for (int y = 0; y < 16; ++y)
        if (cell[y * (width / 8) + x / 8] & (0x80 >> (x % 8))) bits |= 1u << y;
      return bits;
    };
    auto row = [&](const uint8_t* cell, int y) {
      uint32_t bits = 0;
      for (int x = 0; x < width; ++x)
        if (cell[y * (width / 8) + x / 8] & (0x80 >> (x % 8))) bits |= 1u << x;
      return bits;
    };
    const uint32_t h_edges[3] = {0, col(straight[kLightH].data(), 0), col(straight[kHeavyH].data(), 0)};
    const uint32_t v_edges[3] = {0, row(straight[kLightV].data(), 0), row(straight[kHeavyV].data(), 0)};
    ASSERT_NE(h_edges[1], h_edges[2]);
    ASSERT_NE(v_edges[1], v_edges[2]);
    for (int i = 12; i < pc98::kRuledPieceCount; ++i) {  // corners, tees, crosses
      std::array<uint8_t, 32> cell{};
      pc98::draw_ruled_piece(i, width, cell.data());
      const uint32_t left = col(cell.data(), 0), right = col(cell.data(), width - 1);
      const uint32_t top = row(cell.data(), 0), bottom = row(cell.data(), 15);
      auto known = [](uint32_t v, const uint32_t* edges) { return v == edges[0] || v == edges[1] || v == edges[2]; };
      EXPECT_TRUE(known(left, h_edges) && known(right, h_edges)) << "piece " << i << " width " << width;
      EXPECT_TRUE(known(top, v_edges) && known(bottom, v_edges)) << "piece " << i << " width " << width;
      // Every piece here has at least two arms.
      int arms = (left != 0) + (right != 0) + (top != 0) + (bottom != 0);
      EXPECT_GE(arms, 2) << "piece " << i << " width " << width;
    }
  }
}

TEST(FontRom, HalfWidthPiecesUseTheLeftHalfOfTheirPattern) {
  Read half = read(0x2B25), full = read(0x2C25);
  int half_right = 0, half_left = 0, full_right = 0;
  for (int row = 0; row < 16; ++row) {
    half_left += __builtin_popcount(half.buf[2 + 2 * row]);
    half_right += __builtin_popcount(half.buf[3 + 2 * row]);
    full_right += __builtin_popcount(full.buf[3 + 2 * row]);
  }
  EXPECT_EQ(half_left, 16);  // a heavy line: two rows of eight
  EXPECT_EQ(half_right, 0);
  EXPECT_EQ(full_right, 16);
}

TEST(FontRom, AMissingImageLeavesNothingHalfLoaded) {
  pc98::FontRom rom;
  std::string error;
  EXPECT_FALSE(rom.load_image("/nonexistent-font-dir/zuteku-font.rom", error));
  EXPECT_FALSE(rom.loaded());
  EXPECT_NE(error.find("/nonexistent-font-dir/zuteku-font.rom"), std::string::npos) << error;
  uint8_t buf[34];
  rom.read(0x8041, buf);
  for (int i = 2; i < 18; ++i) EXPECT_EQ(buf[i], 0);
}

// PC98_FONT: a dump in the image's layout is read in place of the
// program's own image; anything else is refused in one line and the
// program's own is read.
TEST(FontRom, PC98FontTakesADumpInTheImagesLayoutAndRefusesAnythingElse) {
  std::vector<uint8_t> own;
  {
    std::ifstream in(std::string(ZUTEKU_BUILD_DIR) + "/" + pc98::kFontImageName, std::ios::binary);
    own.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(own.size(), pc98::kFontImageBytes);
  std::vector<uint8_t> marked = own;  // a dump whose 8x16 'A' is a full block
  std::fill_n(marked.begin() + pc98::kFontAnk16At + 16 * 'A', 16, 0xFF);
  std::vector<uint8_t> shifted(own.begin() + 16, own.end());  // the layout off by one pattern
  shifted.resize(own.size(), 0);
  std::vector<uint8_t> blank_kanji = marked;
  std::fill(blank_kanji.begin() + pc98::kFontKanjiAt, blank_kanji.end(), 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool taken;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a dump in the layout", marked, true, ""},
      {"too short", std::vector<uint8_t>(own.begin(), own.end() - 1), false, "288895 bytes"},
      {"empty", {}, false, "0 bytes"},
      {"shifted", shifted, false, "single-byte"},
      {"no kanji", blank_kanji, false, "16x16 kanji"},
  };
  const std::string path = testing::TempDir() + "pc98_font_dump.rom";
  for (const Case& c : cases) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    }
    setenv("PC98_FONT", path.c_str(), 1);
    pc98::FontRom rom;
    std::string error;
    testing::internal::CaptureStderr();
    const bool loaded = rom.load(error);
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("PC98_FONT");
    ASSERT_TRUE(loaded) << c.what << ": " << error;
    const uint8_t* a = rom.ank16('A');
    const bool block = std::all_of(a, a + 16, [](uint8_t b) { return b == 0xFF; });
    EXPECT_EQ(block, c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": " << said;
      EXPECT_NE(said.find("PC98_FONT=" + path), std::string::npos) << said;
      EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << ": " << said;
      EXPECT_TRUE(rom.has_kanji(0x3021)) << c.what << ": the program's own image is read";
    }
  }
  std::remove(path.c_str());
}
}  // namespace
