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
  for (int y = 0; y < pc98::kScreenHeight; ++y) {
    uint8_t* row = rows.data() + y * kPitch;
    for (int x = 0; x < pc98::kScreenWidth; x += 2) {
      row[x / 2] = static_cast<uint8_t>(pc98::dot_colour(planes, x, y) << 4 | pc98::dot_colour(planes, x + 1, y));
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
