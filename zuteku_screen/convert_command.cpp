// convert: a picture file straight to sprite data, as load with its top
// left dot at 0,0 and then sprite of the picture's region would write it,
// without the screen file.
#include <cstring>

#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/picture_file.h"
#include "zuteku_screen/picture_options.h"
#include "zuteku_screen/sprite_file.h"

int command_convert(int argc, char** argv) {
  const char* words[2] = {};
  int n = 0;
  DotRule rule;
  SpriteTransform transform = SpriteTransform::as_is;
  const char* size = kSpriteSizeOfACharacter;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (dot_rule_option(argc, argv, &i, &rule)) {
      // The sixteen colours are the screen's, and the screen is not read.
      if (rule.mapping == DotMapping::colours) {
        refuse("convert takes two colours only: for --colours, load the picture and write the region with sprite");
      }
    } else if (sprite_file_option(argc, argv, &i, &transform, &size)) {
    } else if (word[0] == '-' && word[1] != '\0') {
      refuse("convert: unknown option %s", word);
    } else if (n < 2) {
      words[n++] = word;
    } else {
      refuse("convert takes IMAGE FILE, and %s is one too many", word);
    }
  }
  if (n < 2) refuse("convert wants IMAGE FILE");
  const char* file = words[1];
  if (*file == '\0') refuse("convert: the file name is empty");

  const DecodedPicture image = load_picture(words[0]);
  const PictureDots placed = place_picture(image, 0, 0, rule.threshold, rule.mapping, nullptr);
  if (placed.cut) warn_picture_cut(image, 0, 0);
  write_sprite_file(file, 0, 0, static_cast<int16_t>(placed.x1 - 1), static_cast<int16_t>(placed.y1 - 1), transform,
                    placed.value.data(), size);
  return 0;
}
