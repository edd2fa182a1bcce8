// The graphics planes: the pixel operations (in the header) reach the plane
// memory directly. The plane pointers are kept here and fetched again only
// when another drawing target is set (pc98/screen_file/vram.h). No machine is needed
// here: a command that maps the screen file draws with the same code.
#include "raster/pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "pc98/screen_file/vram.h"

namespace graphics_detail {

uint8_t* planes = nullptr;
uint8_t* flips = nullptr;
uint32_t epoch = ~0u;
FlipHook flip_hook = nullptr;
const uint32_t* shared_word = nullptr;

void refresh() {
  planes = pc98::draw_target.planes;
  flips = pc98::draw_target.flips;
  epoch = pc98::gvram_epoch;
  shared_word = pc98::draw_target.planes != nullptr ? pc98::shared_word(pc98::draw_target.planes) : nullptr;
}

}  // namespace graphics_detail

void clear_planes() {
  // Word by word, the same offset in all four planes before the next one.
  using graphics_detail::kPlane;
  uint8_t* p = graphics_detail::plane0();
  const uint16_t zero = 0;
  for (int offset = 0; offset < kPlane; offset += 2) {
    for (int k = 0; k < pc98::kPlaneCount; ++k) std::memcpy(p + k * kPlane + offset, &zero, 2);
  }
}

namespace {

// Kept out of line, so that the stores are the C library's at every length:
// the string store that the compiler puts inline for short lengths it can
// foresee takes longer to start than a whole row takes the library.
[[gnu::noipa]] void fill_bytes(uint8_t* p, uint8_t fill, size_t n) { std::memset(p, fill, n); }

}  // namespace

void set_span(int16_t y, int16_t x1, int16_t x2, ColourIndex colour) { set_block(y, y, x1, x2, colour); }

// Plane by plane, row by row: the dots of the end bytes that lie outside the
// span keep their bits, the bytes in between are stored whole. When the
// rows are whole from edge to edge they are one run of bytes in each plane.
void set_block(int16_t y1, int16_t y2, int16_t x1, int16_t x2, ColourIndex colour) {
  using namespace graphics_detail;
  if (y2 < 0 || y1 >= kScreenH || y1 > y2 || x2 < 0 || x1 >= kScreenW || x1 > x2) return;
  const int top = y1 < 0 ? 0 : y1;
  const int bottom = y2 >= kScreenH ? kScreenH - 1 : y2;
  const int from = x1 < 0 ? 0 : x1;
  const int to = x2 >= kScreenW ? kScreenW - 1 : x2;
  const int first = from >> 3;
  const int last = to >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFFu >> (from & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF00u >> ((to & 7) + 1));
  const uint8_t one_byte = head & tail;  // first == last
  // The whole bytes of a row: [lo, hi).
  const int lo = head == 0xFF ? first : first + 1;
  const int hi = tail == 0xFF ? last + 1 : last;
  const bool whole_rows = lo == 0 && hi == kRowBytes;
  const bool atomic = shared();
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    uint8_t* plane = plane0() + k * kPlane;
    const uint8_t fill = static_cast<uint8_t>(-((colour >> k) & 1));
    if (whole_rows) {
      std::memset(plane + top * kRowBytes, fill, static_cast<size_t>((bottom - top + 1) * kRowBytes));
      continue;
    }
    for (int y = top; y <= bottom; ++y) {
      uint8_t* p = plane + y * kRowBytes;
      if (first == last) {
        put_bits(p + first, one_byte, fill, atomic);
        continue;
      }
      if (head != 0xFF) put_bits(p + first, head, fill, atomic);
      if (tail != 0xFF) put_bits(p + last, tail, fill, atomic);
      if (hi > lo) fill_bytes(p + lo, fill, static_cast<size_t>(hi - lo));
    }
  }
}

void set_dots_colours(int16_t y, int16_t x, int16_t n, const uint8_t* colours, int stride) {
  using namespace graphics_detail;
  if (y < 0 || y >= kScreenH || n <= 0) return;
  int from = x;
  const int to = x + n - 1 >= kScreenW ? kScreenW - 1 : x + n - 1;
  if (from < 0) {
    colours += static_cast<ptrdiff_t>(-from) * stride;
    from = 0;
  }
  if (from > to) return;
  uint8_t* row = plane0() + y * kRowBytes;
  const bool atomic = shared();
  int dot = from;
  while (dot <= to) {
    const int byte = dot >> 3;
    const int end = std::min(to, byte * 8 + 7);
    // The dots' colours spread into the byte's bits of each plane: the
    // colour's bit k, moved to the dot's place, ORed into plane k's byte.
    uint8_t mask = 0;
    uint32_t spread = 0;  // plane k's bits in byte k
    for (; dot <= end; ++dot, colours += stride) {
      const int shift = 7 - (dot & 7);
      mask = static_cast<uint8_t>(mask | (1u << shift));
      // Bits 0..3 of the colour to bits 0, 8, 16, 24: without a branch, as a
      // picture's dots follow no pattern to foresee.
      const uint32_t c = *colours & 0x0Fu;
      spread |= ((c & 1u) | ((c & 2u) << 7) | ((c & 4u) << 14) | ((c & 8u) << 21)) << shift;
    }
    const uint8_t bits[pc98::kPlaneCount] = {static_cast<uint8_t>(spread), static_cast<uint8_t>(spread >> 8),
                                             static_cast<uint8_t>(spread >> 16), static_cast<uint8_t>(spread >> 24)};
    for (int k = 0; k < pc98::kPlaneCount; ++k) put_bits(row + k * kPlane + byte, mask, bits[k], atomic);
  }
}
