// save: the screen as a 640x400 PNG in the colours the window shows.

#include <strings.h>

#include <cstring>
#include <vector>

#include "pc98/screen_file/planes.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/png_file.h"
#include "zuteku_screen/screen_access.h"

int command_save(int argc, char** argv) {
  if (argc != 1) refuse("save takes one file name (zuteku-screen save IMAGE.png)");
  const char* path = argv[0];
  if (path[0] == '-' && path[1] != '\0') refuse("save: unknown option %s", path);
  // The bytes are PNG whatever the name says: a name that promises another
  // format would only mislead the next program that opens it.
  const size_t len = std::strlen(path);
  if (len < 4 || strcasecmp(path + len - 4, ".png") != 0) refuse("save writes PNG: the name %s does not end in .png", path);

  open_screen_to_read();
  const uint8_t* planes = screen_planes();
  // The sixteen colour indexes of the screen as they are, four bits a dot,
  // under a palette of the screen's colours.
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = screen_colour(i);
  constexpr size_t kPitch = pc98::kScreenWidth / 2;
  std::vector<uint8_t> rows(kPitch * pc98::kScreenHeight);
  // Eight dots at a time: a byte of each plane gives four bytes of the row.
  for (int at = 0; at < pc98::kPlaneBytes; ++at) {
    uint8_t* out = rows.data() + static_cast<size_t>(at) * 4;
    for (int pair = 0; pair < 4; ++pair) {
      const int left = 7 - 2 * pair, right = left - 1;
      int hi = 0, lo = 0;
      for (int k = 0; k < pc98::kPlaneCount; ++k) {
        const uint8_t b = planes[k * pc98::kPlaneBytes + at];
        hi |= ((b >> left) & 1) << k;
        lo |= ((b >> right) & 1) << k;
      }
      out[pair] = static_cast<uint8_t>(hi << 4 | lo);
    }
  }
  PngPicture picture;
  picture.width = pc98::kScreenWidth;
  picture.height = pc98::kScreenHeight;
  picture.dots = PngDots::palette_4;
  picture.rows = rows.data();
  picture.pitch = kPitch;
  picture.palette = colours;
  picture.palette_size = 16;
  write_png_file(picture, path);
  return 0;
}
