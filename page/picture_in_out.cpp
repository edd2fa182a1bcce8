// The page's pictures in and out, as zuteku-screen load and save have them:
// a picture file dropped on the screen (decoded by the browser) goes on the
// screen at its top left corner, its dark dots set; and the screen's
// picture comes out as the pixels of a PNG, in the colours the display
// shows.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "marks/journal.h"
#include "pc98/machine.h"
#include "pc98/screen_file/planes.h"
#include "raster/picture_dots.h"
#include "screen/picture_change.h"

namespace {

std::string g_said;  // the last load's message

}  // namespace

extern "C" {

// Puts the picture file `name`, `w` x `h` dots, on the screen: `rgba` holds
// the part of it that can be on the screen, its top left `crop_w` x `crop_h`
// pixels (red, green, blue, alpha, row after row). 0 when it was put there; otherwise
// nothing changed, and zuteku_page_said tells why. A message after success
// is a warning.
EMSCRIPTEN_KEEPALIVE int zuteku_page_put_picture(const uint8_t* rgba, int w, int h, int crop_w, int crop_h, const char* name) {
  g_said.clear();
  char line[256];
  if (w < 1 || h < 1 || w > kPictureMaxSide || h > kPictureMaxSide || static_cast<long>(w) * h > kPictureMaxDots) {
    std::snprintf(line, sizeof line, "%s: a picture of %dx%d dots is refused (at most %ld a side, %ld dots)", name, w,
                  h, kPictureMaxSide, kPictureMaxDots);
    g_said = line;
    return 1;
  }
  pc98::Machine& m = pc98::Machine::get();
  DecodedPicture image;
  image.width = w;
  image.height = h;
  if (crop_w != std::min(w, pc98::kScreenWidth) || crop_h != std::min(h, pc98::kScreenHeight)) {
    g_said = std::string(name) + ": the pixels handed over are not the part of the picture on the screen";
    return 1;
  }
  image.pitch = static_cast<size_t>(crop_w) * 4;
  image.pixels.assign(rgba, rgba + image.pitch * crop_h);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = shown_colour(m.screen().registers(), i);
  const PictureDots dots = place_picture(image, 0, 0, 50, DotMapping::dark_set, colours);
  // No band or grid under the change: their marks would come off wrong.
  pid_t holder = 0;
  if (own_marks_shown() || !claim_marks_for_change(holder)) {
    g_said = std::string(name) + ": not put on the screen while a band, frame or the grid shows; try again at a menu";
    return 1;
  }
  keep_picture_before(("load " + std::string(name)).c_str());
  uint8_t* planes = m.screen().planes();
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    uint8_t* plane = planes + static_cast<size_t>(k) * pc98::kPlaneBytes;
    const uint8_t* bits = dots.value.data() + static_cast<size_t>(k) * pc98::kPlaneBytes;
    for (int i = 0; i < pc98::kPlaneBytes; ++i) {
      if (dots.covered[i] == 0) continue;
      plane[i] = static_cast<uint8_t>((plane[i] & ~dots.covered[i]) | bits[i]);
    }
  }
  release_marks_claim();
  if (dots.cut) {
    std::snprintf(line, sizeof line, "%s: the picture (%dx%d) runs past the 640x400 screen; the parts outside are cut",
                  name, w, h);
    g_said = line;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* zuteku_page_said() { return g_said.c_str(); }

// The screen's picture as 640 x 400 pixels, red, green, blue, alpha, into
// `out`.
EMSCRIPTEN_KEEPALIVE void zuteku_page_picture(uint8_t* out) {
  pc98::ScreenFile& screen = pc98::Machine::get().screen();
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = shown_colour(screen.registers(), i);
  for (int y = 0; y < pc98::kScreenHeight; ++y)
    for (int x = 0; x < pc98::kScreenWidth; ++x, out += 4) {
      const uint32_t rgb = colours[pc98::dot_colour(screen.planes(), x, y)];
      out[0] = static_cast<uint8_t>(rgb >> 16);
      out[1] = static_cast<uint8_t>(rgb >> 8);
      out[2] = static_cast<uint8_t>(rgb);
      out[3] = 255;
    }
}

}  // extern "C"
