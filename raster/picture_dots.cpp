/*
 * Turns a decoded picture into plane bytes for the screen without drawing anything. The picture is
 * clipped, each remaining dot becomes a colour index by nearest colour or brightness threshold,
 * and the indices are packed eight to a byte in each plane. The result pairs those values with a
 * mask of the dots covered, so bytes at the picture's edges can be told apart from full ones.
 */
#include "raster/picture_dots.h"

#include <algorithm>

#include "pc98/screen_file/planes.h"
#include "raster/pixels.h"

namespace {

// Straight alpha laid over a ground level (0 black, 255 white).
inline int over(int value, int alpha, int ground) {
  if (alpha == 255) return value;
  // Adding 127 rounds to nearest: value 0 at alpha 128 over white gives 32512 / 255 = 127.
  return (value * alpha + ground * (255 - alpha) + 127) / 255;
}

// The colour index whose colour on the screen is nearest to (r, g, b).
uint8_t nearest_colour(const uint32_t colours[16], int r, int g, int b) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    const int pr = (colours[i] >> 16) & 0xFF, pg = (colours[i] >> 8) & 0xFF, pb = colours[i] & 0xFF;
    const long d = static_cast<long>(r - pr) * (r - pr) + static_cast<long>(g - pg) * (g - pg) +
                   static_cast<long>(b - pb) * (b - pb);
    // The strict comparison leaves a tie with the lowest index.
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

uint32_t shown_colour(const pc98::VideoRegisters& registers, int index) {
  if (pc98::palette_loaded(registers)) return pc98::palette_colour(registers, index);
  // With no palette loaded, the program's own goes through the same conversion, stored green, red,
  // blue as the registers hold it.
  pc98::VideoRegisters program{};
  for (int i = 0; i < 16; ++i) {
    program.palette[i][0] = kPalette[i].green;
    program.palette[i][1] = kPalette[i].red;
    program.palette[i][2] = kPalette[i].blue;
  }
  return pc98::palette_colour(program, index);
}

PictureDots place_picture(const DecodedPicture& image, long at_x, long at_y, long threshold, DotMapping mapping,
                          const uint32_t colours[16]) {
  PictureDots out;
  const int w = image.width, h = image.height;
  const long x0 = std::max(0L, at_x), y0 = std::max(0L, at_y);
  const long x1 = std::min<long>(pc98::kScreenWidth, at_x + w);
  const long y1 = std::min<long>(pc98::kScreenHeight, at_y + h);
  out.x0 = x0, out.y0 = y0, out.x1 = x1, out.y1 = y1;
  // Worked out before the early return, so a picture wholly off the screen also counts as cut,
  // with covered and value left empty.
  out.cut = at_x < 0 || at_y < 0 || at_x + w > pc98::kScreenWidth || at_y + h > pc98::kScreenHeight;
  out.on_screen = x0 < x1 && y0 < y1;
  if (!out.on_screen) return out;
  out.covered.assign(pc98::kPlaneBytes, 0);
  out.value.assign(pc98::kPlanesBytes, 0);
  // At threshold 50 the limit is 127500: grey 127 (127000) is dark, grey 128 (128000) is not.
  const long dark_below = threshold * 2550;  // luminance x 1000 against N% of 255
  const bool light_set = mapping == DotMapping::light_set;
  auto colour_of = [&](int r, int g, int b, int a) -> uint8_t {
    // Transparent parts blend into black here, but into white for the threshold below.
    if (mapping == DotMapping::colours) return nearest_colour(colours, over(r, a, 0), over(g, a, 0), over(b, a, 0));
    const long lum = 299L * over(r, a, 255) + 587L * over(g, a, 255) + 114L * over(b, a, 255);
    return (lum < dark_below) != light_set ? 15 : 0;
  };
  // A picture of up to 256 colours is taken through its palette (each entry
  // worked out once).
  uint8_t by_index[256] = {};
  if (image.indexed) {
    for (int i = 0; i < image.colours; ++i) {
      const auto& e = image.palette[i];
      by_index[i] = colour_of(e[0], e[1], e[2], e[3]);
    }
  }
  uint8_t colour_row[pc98::kScreenWidth + 8];
  for (long sy = y0; sy < y1; ++sy) {
    // The colours of the row's covered dots first, then the plane bits.
    const uint8_t* row = image.row(static_cast<int>(sy - at_y));
    const int n = static_cast<int>(x1 - x0);
    if (image.indexed) {
      const uint8_t* p = row + (x0 - at_x);
      for (int i = 0; i < n; ++i) colour_row[i] = by_index[p[i]];
    } else {
      const uint8_t* p = row + (x0 - at_x) * 4;
      for (int i = 0; i < n; ++i, p += 4) colour_row[i] = colour_of(p[0], p[1], p[2], p[3]);
    }
    // Eight dots make a byte of each plane: gather them, then store once.
    const size_t row_offset = static_cast<size_t>(pc98::dot_offset(0, static_cast<int>(sy)));
    // Only the first and last bytes can be partial: x0 = 5 with 10 dots gives 3 dots, then 7, with
    // masks 0x07 and 0xFE.
    for (int i = 0; i < n;) {
      const int sx = static_cast<int>(x0) + i;
      const size_t offset = row_offset + static_cast<size_t>(sx >> 3);
      const int first = sx & 7;
      const int count = std::min(8 - first, n - i);
      uint8_t bytes[pc98::kPlaneCount];
      if (count == 8) {
        pc98::eight_colours_to_bytes(colour_row + i, bytes);
      } else {
        pc98::colours_to_bytes(colour_row + i, first, count, bytes);
      }
      out.covered[offset] = static_cast<uint8_t>((0xFF >> first) & (0xFF << (8 - first - count)));
      for (int k = 0; k < pc98::kPlaneCount; ++k) out.value[offset + k * pc98::kPlaneBytes] = bytes[k];
      i += count;
    }
  }
  // Looks at plane 0 alone, stopping at the first covered dot set there.
  for (int i = 0; i < pc98::kPlaneBytes && !out.any_blue; ++i) out.any_blue = (out.value[i] & out.covered[i]) != 0;
  return out;
}
