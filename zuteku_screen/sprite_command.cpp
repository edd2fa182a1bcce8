// sprite: a region of the screen as sprite data, with the writer's own bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc98/screen_file/screen_format.h"
#include "sprite/format/sprite_data.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"
#include "zuteku_screen/sprite_file.h"

// Words and options may be mixed in any order. All of them are checked before open_screen_to_read,
// which may create the screen file or take marks off it, so a bad argument changes nothing there.
int command_sprite(int argc, char** argv) {
  const char* words[5] = {};
  int n = 0;
  SpriteTransform transform = SpriteTransform::as_is;
  const char* size = kSpriteSizeOfACharacter;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    // The branch is empty because the call has already stored the option and moved i past its
    // value. In the next test a minus before a digit passes as a word, so -5 reaches the region
    // check.
    if (sprite_file_option(argc, argv, &i, &transform, &size)) {
    } else if (word[0] == '-' && !(word[1] >= '0' && word[1] <= '9')) {
      refuse("sprite: unknown option %s", word);
    } else if (n < 5) {
      words[n++] = word;
    } else {
      refuse("sprite takes X1 Y1 X2 Y2 FILE, and %s is one too many", word);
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
    // Even places are x, odd ones y: a second word of 400 is refused, as the limit there is 399.
    const long limit = i % 2 == 0 ? pc98::kScreenWidth - 1 : pc98::kScreenHeight - 1;
    if (corner[i] < 0 || corner[i] > limit) {
      refuse("the region (%ld,%ld)-(%ld,%ld) is not inside the screen (0..639, 0..399)", corner[0],
             corner[1], corner[2], corner[3]);
    }
  }
  const char* file = words[4];
  if (*file == '\0') refuse("sprite: the file name is empty");

  // Any two opposite corners will do: 100 50 20 80 becomes (20,50)-(100,80). The casts lose
  // nothing after the check above.
  int16_t x1 = static_cast<int16_t>(std::min(corner[0], corner[2]));
  int16_t x2 = static_cast<int16_t>(std::max(corner[0], corner[2]));
  int16_t y1 = static_cast<int16_t>(std::min(corner[1], corner[3]));
  int16_t y2 = static_cast<int16_t>(std::max(corner[1], corner[3]));

  open_screen_to_read();
  write_sprite_file(file, x1, y1, x2, y2, transform, screen_planes(), size);
  return 0;
}
