// A picture file decoded for load: its dots as palette indexes or as red,
// green, blue and alpha bytes, whichever decoder read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The largest picture that is decoded: this many dots a side, and this many
// dots in all.
inline constexpr long kPictureMaxSide = 16384;
inline constexpr long kPictureMaxDots = 64L * 1000 * 1000;

struct DecodedPicture {
  int width = 0, height = 0;
  // One byte a dot, an index into `palette` (true), or four bytes a dot:
  // red, green, blue, alpha (false).
  bool indexed = false;
  // Red, green, blue, alpha of each index; `colours` of them are given, the
  // others stand for nothing (a dot with such an index is left black).
  std::array<std::array<uint8_t, 4>, 256> palette{};
  int colours = 0;
  std::vector<uint8_t> pixels;  // `height` rows of `pitch` bytes
  size_t pitch = 0;

  const uint8_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * pitch; }
};
