// load: a picture file onto the screen, as two colours or as the sixteen.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc98/screen_file/planes.h"
#include "pc98/screen_file/vram.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/picture_file.h"
#include "zuteku_screen/screen_access.h"

namespace {

constexpr long kFarOff = 1000000;  // --at beyond this is surely a mistake

enum class Mapping { dark_set, light_set, colours };

// Straight alpha laid over a ground level (0 black, 255 white).
inline int over(int value, int alpha, int ground) {
  if (alpha == 255) return value;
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
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

int command_load(int argc, char** argv) {
  const char* image_path = nullptr;
  long at_x = 0, at_y = 0, threshold = 50;
  Mapping mapping = Mapping::dark_set;
  bool mapping_named = false;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--at") == 0) {
      if (i + 1 >= argc || !parse_pair(argv[i + 1], -kFarOff, kFarOff, &at_x, &at_y)) {
        refuse("--at wants X,Y, two whole numbers (as --at 10,20)");
      }
      ++i;
    } else if (std::strcmp(word, "--threshold") == 0) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], 0, 100, &threshold)) {
        refuse("--threshold wants a whole number from 0 to 100");
      }
      ++i;
    } else if (std::strcmp(word, "--light") == 0 || std::strcmp(word, "--colours") == 0 ||
               std::strcmp(word, "--colors") == 0) {
      Mapping m = word[2] == 'l' ? Mapping::light_set : Mapping::colours;
      if (mapping_named && m != mapping) refuse("--light and --colours exclude each other");
      mapping = m;
      mapping_named = true;
    } else if (word[0] == '-' && word[1] != '\0') {
      refuse("load: unknown option %s", word);
    } else if (image_path == nullptr) {
      image_path = word;
    } else {
      refuse("load takes one picture file, not also %s", word);
    }
  }
  if (image_path == nullptr) refuse("load: which picture file? (zuteku-screen load IMAGE)");
  if (mapping == Mapping::colours && threshold != 50) {
    // Harmless, but the user may think it does something.
    std::fprintf(stderr, "zuteku-screen: warning: --threshold has no effect with --colours\n");
  }

  const DecodedPicture image = load_picture(image_path);

  // The colours are the screen's, as save writes them.
  open_screen();
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = screen_colour(i);

  // Which bits of the planes the picture covers and what they become,
  // worked out before the screen is touched.
  const int w = image.width, h = image.height;
  const long x0 = std::max(0L, at_x), y0 = std::max(0L, at_y);
  const long x1 = std::min<long>(pc98::kScreenWidth, at_x + w);
  const long y1 = std::min<long>(pc98::kScreenHeight, at_y + h);
  const bool cut = at_x < 0 || at_y < 0 || at_x + w > pc98::kScreenWidth || at_y + h > pc98::kScreenHeight;
  if (x0 >= x1 || y0 >= y1) {
    refuse("the picture (%dx%d at %ld,%ld) has no dot on the 640x400 screen", w, h, at_x, at_y);
  }
  std::vector<uint8_t> covered(pc98::kPlaneBytes, 0);
  std::vector<uint8_t> value(pc98::kPlanesBytes, 0);
  const long dark_below = threshold * 2550;  // luminance x 1000 against N% of 255
  const bool light_set = mapping == Mapping::light_set;
  auto colour_of = [&](int r, int g, int b, int a) -> uint8_t {
    if (mapping == Mapping::colours) return nearest_colour(colours, over(r, a, 0), over(g, a, 0), over(b, a, 0));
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
      covered[offset] = static_cast<uint8_t>((0xFF >> first) & (0xFF << (8 - first - count)));
      for (int k = 0; k < pc98::kPlaneCount; ++k) value[offset + k * pc98::kPlaneBytes] = bytes[k];
      i += count;
    }
  }

  // Only the bytes the picture covers are written, those of its edges under
  // their masks, one plane byte at a time and each change of a byte atomic:
  // the dots around it are never written, so a running zuteku that draws
  // there at the same moment loses nothing. The picture is kept for undo once
  // the journal is held, so that no band of a running zuteku is in it.
  claim_screen_for_change();
  keep_screen_before(std::string("load ") + image_path);
  uint8_t* planes = screen_planes();
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    uint8_t* plane = planes + static_cast<size_t>(k) * pc98::kPlaneBytes;
    const uint8_t* bits = value.data() + static_cast<size_t>(k) * pc98::kPlaneBytes;
    for (int i = 0; i < pc98::kPlaneBytes; ++i) {
      if (covered[i] == 0) continue;
      __atomic_fetch_and(&plane[i], static_cast<uint8_t>(~covered[i]), __ATOMIC_RELAXED);
      __atomic_fetch_or(&plane[i], bits[i], __ATOMIC_RELAXED);
    }
  }
  release_screen();

  if (cut) {
    std::fprintf(stderr,
                 "zuteku-screen: warning: the picture (%dx%d at %ld,%ld) runs past the 640x400 screen; "
                 "the parts outside are cut\n",
                 w, h, at_x, at_y);
  }
  if (mapping == Mapping::colours) {
    // Sprite data takes only the blue plane: a picture without it there
    // would give data of nothing but "." dots.
    bool any_set = false;
    for (int i = 0; i < pc98::kPlaneBytes && !any_set; ++i) any_set = (value[i] & covered[i]) != 0;
    if (!any_set) {
      std::fprintf(stderr,
                   "zuteku-screen: warning: no dot of the picture took a colour with the blue-plane bit "
                   "(1, 3, 5, ... 15), so sprite data of it will be empty\n");
    }
  }
  return 0;
}
