// A decoded picture as dots of the screen: which bits of the planes it
// covers and what they become, as a dark-on-light drawing (dark dots set),
// light-on-dark, or in the nearest of the screen's sixteen colours. The
// reckoning only; whoever puts it on the planes decides how.
#pragma once

#include <cstdint>
#include <vector>

#include "pc98/screen_file/vram.h"
#include "raster/decoded_picture.h"

enum class DotMapping { dark_set, light_set, colours };

struct PictureDots {
  long x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its dots on the screen: x0 <= x < x1, y0 <= y < y1
  bool on_screen = false;  // any dot of it on the 640x400 screen
  bool cut = false;        // parts of it outside the screen
  bool any_blue = false;   // any dot set in the blue plane (what sprite data takes)
  std::vector<uint8_t> covered;  // kPlaneBytes: the bits of each plane byte it covers
  std::vector<uint8_t> value;    // kPlanesBytes: what those bits become
};

// The colour of index 0..15 as the display shows it (0x00RRGGBB): the
// registers' palette, or the program's own while the registers hold none.
uint32_t shown_colour(const pc98::VideoRegisters& registers, int index);

// The picture with its top left dot at (at_x, at_y). A dot is dark when its
// luminance, 0.299 R + 0.587 G + 0.114 B with transparency laid over white,
// is below `threshold` percent of white; with colours, transparency is laid
// over black and `colours` are the screen's sixteen (not read otherwise).
PictureDots place_picture(const DecodedPicture& image, long at_x, long at_y, long threshold, DotMapping mapping,
                          const uint32_t colours[16]);
