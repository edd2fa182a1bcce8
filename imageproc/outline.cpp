// The outline filters, in place on the graphics planes.
//
// Each line of the scan (a row for the vertical filter, a column for the
// horizontal one) is walked from its first dot, the dot after the last one
// reading as clear. At dot p with successor q: equal neighbours make p black
// (0); a set p before a clear q makes p white (15); a clear p before a set q
// makes q white and the walk steps over q, leaving p as it was.
//
// The walk steps over exactly the set dots that follow a clear one, and it
// reads every dot before writing it, so it comes to a rule for each dot on
// its own, given the blue bits of the dot (a), of the one before it (prev)
// and of the one after it (next):
//
//   white  when a and not (prev and next)   (the first or last dot of a run)
//   kept   when not a and next              (the clear dot just before a run)
//   black  otherwise
//
// The first dot of a line counts as following a set dot, as the walk never
// sees a run begin there: a run from the first dot longer than one dot loses
// that dot. The rule is applied here to 64 dots at a time.
#include "imageproc/outline.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "raster/pixels.h"

namespace {

constexpr int kRowBytes = kScreenW / 8;  // 80
constexpr int kRowWords = kRowBytes / 8;  // 10 words of 64 dots
constexpr uint64_t kAll = ~uint64_t{0};

uint64_t load(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void store(uint8_t* p, uint64_t w) { std::memcpy(p, &w, sizeof w); }

// From the bytes' order in memory to dot order (the leftmost dot in the most
// significant bit), in which the neighbours along a row are shifts, and back:
// the change is its own inverse.
uint64_t dot_order(uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(w);
  return w;
}

struct Planes {
  uint8_t* p[pc98::kPlaneCount];
  Planes() {
    for (int k = 0; k < pc98::kPlaneCount; ++k) p[k] = pc98::gvram_plane(k);
  }

  // The rule's outcome for the 64 dots at `offset`: the white ones become
  // 15, the kept ones stay, all others become 0.
  void write(int offset, uint64_t white, uint64_t kept) const {
    for (uint8_t* plane : p) store(plane + offset, (load(plane + offset) & kept) | white);
  }
};

uint64_t white_of(uint64_t a, uint64_t prev, uint64_t next) { return a & ~(prev & next); }
uint64_t kept_of(uint64_t a, uint64_t next) { return ~a & next; }

}  // namespace

// Columns, each from y = 0 down: a dot's neighbours are the dots of the rows
// above and below, so a word of one row holds 64 columns side by side.
void outline_horizontal() {
  const Planes planes;
  const uint8_t* blue = planes.p[0];
  uint64_t above[kRowWords];  // the row above as it was before it was written
  for (uint64_t& w : above) w = kAll;
  for (int y = 0; y < kScreenH; ++y) {
    for (int i = 0; i < kRowWords; ++i) {
      const int offset = y * kRowBytes + i * 8;
      const uint64_t a = load(blue + offset);
      const uint64_t next = y + 1 < kScreenH ? load(blue + offset + kRowBytes) : 0;
      planes.write(offset, white_of(a, above[i], next), kept_of(a, next));
      above[i] = a;
    }
  }
}

// Rows, each from x = 0 right: a dot's neighbours are the bits beside it, the
// words' edge bits coming from the words beside them.
void outline_vertical() {
  const Planes planes;
  const uint8_t* blue = planes.p[0];
  for (int y = 0; y < kScreenH; ++y) {
    const int row = y * kRowBytes;
    uint64_t before = 1;  // the dot before x = 0 counts as set
    uint64_t a = dot_order(load(blue + row));
    for (int i = 0; i < kRowWords; ++i) {
      const uint64_t after = i + 1 < kRowWords ? dot_order(load(blue + row + (i + 1) * 8)) : 0;
      const uint64_t prev = (a >> 1) | (before << 63);
      const uint64_t next = (a << 1) | (after >> 63);
      planes.write(row + i * 8, dot_order(white_of(a, prev, next)), dot_order(kept_of(a, next)));
      before = a & 1;
      a = after;
    }
  }
}
