// Helpers for the raster tests: the machine's planes as a picture, and the
// dots in which two pictures differ.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "pc98/screen_file/vram.h"
#include "tests/support/harness.h"

namespace raster_test {

using Dot = std::pair<int, int>;  // (x, y)
using Dots = std::set<Dot>;

using testing_support::ScreenImage;

// The machine's planes now, and back.
inline ScreenImage snapshot() { return ScreenImage::of_machine(); }
inline void restore(const ScreenImage& p) { p.to_machine(); }

inline void fill_planes(uint8_t value) {
  std::memset(pc98::gvram_plane(0), value, pc98::kPlaneBytes * pc98::kPlaneCount);
}

// A picture with every colour in it, so that a wrong flip or a wrong plane
// shows whatever the dot held before.
inline void fill_pattern() {
  uint8_t* base = pc98::gvram_plane(0);
  uint32_t s = 12345;
  for (int i = 0; i < pc98::kPlaneBytes * pc98::kPlaneCount; ++i) {
    s = s * 1103515245u + 12345u;
    base[i] = static_cast<uint8_t>(s >> 16);
  }
}

inline Dots changed(const ScreenImage& before, const ScreenImage& after) {
  Dots d;
  for (int y = 0; y < pc98::kScreenHeight; ++y)
    for (int x = 0; x < pc98::kScreenWidth; ++x)
      if (before.colour(x, y) != after.colour(x, y)) d.insert({x, y});
  return d;
}

// The dots of a picture whose colour is not 0.
inline Dots lit(const ScreenImage& p) {
  Dots d;
  for (int y = 0; y < pc98::kScreenHeight; ++y)
    for (int x = 0; x < pc98::kScreenWidth; ++x)
      if (p.colour(x, y) != 0) d.insert({x, y});
  return d;
}

inline Dots offset(const Dots& d, int dx, int dy) {
  Dots out;
  for (auto [x, y] : d) out.insert({x + dx, y + dy});
  return out;
}

}  // namespace raster_test
