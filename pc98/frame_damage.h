// Which parts of the display a new frame shows differently from the last
// one, in cells of one plane byte (8 dots, one text column) by 5 rows: a
// moving band or pointer changes a few of them, and only those are composed
// and sent. Five rows stay whole rows of the window at the 4:3 shape's 6/5
// as at any whole scale. A pure record, so that it can be tested and timed
// on its own.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc98/screen_file/screen_format.h"
#include "pc98/screen_file/vram.h"

namespace pc98 {

inline constexpr int kDamageCellW = 8;
inline constexpr int kDamageCellH = 5;
inline constexpr int kDamageCols = kScreenWidth / kDamageCellW;   // 80
inline constexpr int kDamageRows = kScreenHeight / kDamageCellH;  // 80

// The dots x0..x1-1 by y0..y1-1.
struct DotRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const DotRect&) const = default;
};

class FrameDamage {
 public:
  // The cells that hold any of the dots x0..x1-1, y0..y1-1 (clipped to the
  // screen).
  void add_dots(int x0, int y0, int x1, int y1);
  void add_all();
  // The cells where the planes or their flips differ from the ones the last
  // frame was composed from (kPlanesBytes each). The marks are the flips
  // since the last frame: a band drawn and drawn again in the same place
  // leaves the flips that the last frame showed, and no damage. Null
  // flips and last_flips: the planes alone.
  void add_plane_changes(const uint8_t* planes, const uint8_t* last_planes, const uint8_t* flips,
                         const uint8_t* last_flips);
  // The same, looking only at the cells that `where` holds; null
  // last_flips: there were none.
  void add_plane_changes_in(const FrameDamage& where, const uint8_t* planes, const uint8_t* last_planes,
                            const uint8_t* flips, const uint8_t* last_flips);
  // The cells that a frame must show anew when nothing but this process's
  // flips (the touch map) can have changed the planes since the last one,
  // given the cells `looked` that the last frame changed or that had been
  // flipped before it (elsewhere last_flips may hold flips of older frames,
  // and the flips then were none): the cells touched since, compared with
  // the last frame's planes, and with its flips where `looked` has them,
  // with none elsewhere; and the cells where the window shows marks no
  // longer on the planes (`returned`, add_returned_marks) that were not
  // flipped again. Elsewhere the planes are as they were shown.
  void add_flip_changes(const TouchMap& touched, const FrameDamage& looked, const FrameDamage& returned,
                        const uint8_t* planes, const uint8_t* last_planes, const uint8_t* flips,
                        const uint8_t* last_flips);
  // The cells that `touched` names.
  void add_touched(const TouchMap& touched);
  // The cells of `other` that are not in `except`.
  void add_except(const FrameDamage& other, const FrameDamage& except);
  // The cells of `other` that are in `also` too.
  void add_common(const FrameDamage& other, const FrameDamage& also);
  // The cells under the rectangles where a frame composed of `planes`
  // shows marks that are no longer on them: a bit flipped (`flips`) that is
  // back at its value in `last_planes`, the planes of the frame before.
  void add_returned_marks(const std::vector<DotRect>& rects, const uint8_t* planes, const uint8_t* last_planes,
                          const uint8_t* flips);
  void clear();

  bool any() const { return count_ > 0; }
  bool all() const { return count_ == kDamageCols * kDamageRows; }
  bool at(int col, int row) const { return rows_[row].test(static_cast<std::size_t>(col)); }

  // Rectangles of dots that cover the damaged cells and nothing else: the
  // runs of damaged cells along a row of cells, each run stretched down
  // over the rows below that have the same run (the sides of a band, a
  // column of text).
  std::vector<DotRect> rects() const;

 private:
  // The cells of word w of a row (cells 8w..8w+7) whose byte of `diff` is
  // not 0.
  void mark_bytes(uint64_t diff, int w, int row) {
    for (int i = 0; diff != 0; ++i, diff >>= 8)
      if (diff & 0xFF) mark(w * 8 + i, row);
  }
  using Row = std::bitset<kDamageCols>;
  // Each row of cells ORed with pick(a's row, b's row).
  template <typename Pick>
  void add_rows(const FrameDamage& a, const FrameDamage& b, Pick pick) {
    count_ = 0;
    for (int row = 0; row < kDamageRows; ++row) {
      rows_[row] |= pick(a.rows_[row], b.rows_[row]);
      count_ += static_cast<int>(rows_[row].count());
    }
  }
  void mark(int col, int row) {
    std::bitset<kDamageCols>& r = rows_[row];
    count_ += !r.test(static_cast<std::size_t>(col));
    r.set(static_cast<std::size_t>(col));
  }
  std::array<std::bitset<kDamageCols>, kDamageRows> rows_{};
  int count_ = 0;
};

// Copies the bytes of every plane under the rectangles (FrameDamage::rects:
// whole bytes) from `from` into `to` (kPlanesBytes each).
void copy_rects(const std::vector<DotRect>& rects, const uint8_t* from, uint8_t* to);

}  // namespace pc98
