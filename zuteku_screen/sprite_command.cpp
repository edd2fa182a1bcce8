// sprite: a region of the screen as sprite data, with the writer's own bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/whole_file.h"
#include "pc98/screen_file/screen_format.h"
#include "sprite/format/sprite_data.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"

int command_sprite(int argc, char** argv) {
  const char* words[5] = {};
  int n = 0;
  SpriteTransform transform = SpriteTransform::as_is;
  const char* size = kSpriteSizeOfACharacter;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    const char* name = nullptr;
    if (std::strcmp(word, "--size") == 0 || std::strncmp(word, "--size=", 7) == 0) {
      if (word[6] == '=') {
        size = word + 7;
      } else if (i + 1 < argc) {
        size = argv[++i];
      } else {
        refuse("--size wants W,H");
      }
      if (!is_sprite_size(size)) {
        refuse("--size wants W,H, two lengths above 0 such as 52pt,44pt or 2zw,1.7zh (units pt bp mm cm in em "
               "ex zw zh sp pc dd cc nd nc px), not %s", size);
      }
      continue;
    }
    if (std::strcmp(word, "--transform") == 0) {
      if (i + 1 >= argc) refuse("--transform wants a name");
      name = argv[++i];
    } else if (std::strncmp(word, "--transform=", 12) == 0) {
      name = word + 12;
    } else if (word[0] == '-' && !(word[1] >= '0' && word[1] <= '9')) {
      refuse("sprite: unknown option %s", word);
    } else if (n < 5) {
      words[n++] = word;
      continue;
    } else {
      refuse("sprite takes X1 Y1 X2 Y2 FILE, and %s is one too many", word);
    }
    if (!sprite_transform_by_name(name, &transform)) {
      refuse("no transform %s (as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw)", name);
    }
  }
  if (n < 5) refuse("sprite wants X1 Y1 X2 Y2 FILE");

  long corner[4];
  for (int i = 0; i < 4; ++i) {
    if (!parse_number(words[i], -2147483647L, 2147483647L, &corner[i])) {
      refuse("%s is not a whole number", words[i]);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const long limit = i % 2 == 0 ? pc98::kScreenWidth - 1 : pc98::kScreenHeight - 1;
    if (corner[i] < 0 || corner[i] > limit) {
      refuse("the region (%ld,%ld)-(%ld,%ld) is not inside the screen (0..639, 0..399)", corner[0],
             corner[1], corner[2], corner[3]);
    }
  }
  const char* file = words[4];
  if (*file == '\0') refuse("sprite: the file name is empty");

  int16_t x1 = static_cast<int16_t>(std::min(corner[0], corner[2]));
  int16_t x2 = static_cast<int16_t>(std::max(corner[0], corner[2]));
  int16_t y1 = static_cast<int16_t>(std::min(corner[1], corner[3]));
  int16_t y2 = static_cast<int16_t>(std::max(corner[1], corner[3]));

  open_screen_to_read();
  const std::string macro = sprite_macro_name(file);
  // TeX takes only letters for a macro name after the backslash.
  bool letters_only = !macro.empty();
  for (const char c : macro) letters_only = letters_only && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  if (!letters_only) {
    std::fprintf(stderr, "zuteku-screen: warning: the macro name \\%s is not letters only, which TeX cannot use as it stands; the file is written all the same\n",
                 macro.c_str());
  }
  std::string error;
  if (!save_whole_file(file, sprite_data_by(macro.c_str(), x1, y1, x2, y2, transform, screen_planes(), size), error)) {
    refuse("cannot write %s: %s", file, error.c_str());
  }
  return 0;
}
