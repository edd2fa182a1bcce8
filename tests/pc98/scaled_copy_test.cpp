// A rectangle of a frame copied at a whole scale: every pixel becomes its
// square, in its place, and nothing outside the squares is written.
#include "pc98/scaled_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScaledCopy, EveryPixelBecomesItsSquareAndNothingElseIsWritten) {
  constexpr int kW = 40, kH = 25;
  std::vector<uint32_t> frame(kW * kH);
  for (int i = 0; i < kW * kH; ++i) frame[i] = 0x010203u * static_cast<uint32_t>(i + 1);
  const struct { int scale, x0, y0, x1, y1, left, top; } cases[] = {
      {1, 0, 0, kW, kH, 0, 0},  {2, 0, 0, kW, kH, 3, 1},  {2, 8, 5, 16, 10, 16, 10},
      {3, 39, 24, 40, 25, 0, 0}, {4, 5, 0, 6, 25, 7, 2},   {2, 10, 10, 10, 20, 0, 0},  // the last: no pixels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " rect " << c.x0 << "," << c.y0 << "-" << c.x1 << ","
                                    << c.y1);
    const int pitch = kW * c.scale + 11, rows = kH * c.scale + 3;
    std::vector<uint32_t> out(static_cast<size_t>(pitch * rows), 0xDEADBEEF);
    pc98::copy_scaled(frame.data(), kW, c.x0, c.y0, c.x1, c.y1, c.scale, {out.data(), pitch}, c.left, c.top);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < pitch; ++x) {
        const int fx = x - c.left, fy = y - c.top;
        const bool inside = fx >= 0 && fy >= 0 && fx < (c.x1 - c.x0) * c.scale && fy < (c.y1 - c.y0) * c.scale;
        const uint32_t want = inside ? frame[(c.y0 + fy / c.scale) * kW + c.x0 + fx / c.scale] : 0xDEADBEEF;
        ASSERT_EQ(out[static_cast<size_t>(y * pitch + x)], want) << "at " << x << "," << y;
      }
  }
}

}  // namespace
