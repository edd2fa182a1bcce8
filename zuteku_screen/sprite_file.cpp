/*
 * Holds what commands that write sprite files share: a step for their argument loops that takes
 * one option with its value, and the writing of a region under a macro name derived from the file
 * name. Bad values and failed writes refuse the command, while an unsuitable macro name only
 * warns.
 */
#include "zuteku_screen/sprite_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/whole_file.h"
#include "zuteku_screen/arguments.h"

// Leaves *i on the last word used, so the caller's own ++i moves on: "--size 52pt,44pt" at 3
// leaves 4. A repeated option overrides the earlier one.
bool sprite_file_option(int argc, char** argv, int* i, SpriteTransform* transform, const char** size) {
  const char* word = argv[*i];
  if (std::strcmp(word, "--size") == 0 || std::strncmp(word, "--size=", 7) == 0) {
    // Index 6 is the end of a bare "--size" or the "=" of the joined form.
    if (word[6] == '=') {
      *size = word + 7;
    } else if (*i + 1 < argc) {
      *size = argv[++*i];
    } else {
      refuse("--size wants W,H");
    }
    // Both forms are checked here; *size points into argv, not to a copy.
    if (!is_sprite_size(*size)) {
      refuse("--size wants W,H, two lengths above 0 such as 52pt,44pt or 2zw,1.7zh (units pt bp mm cm in em "
             "ex zw zh sp pc dd cc nd nc px), not %s", *size);
    }
    return true;
  }
  const char* name = nullptr;
  if (std::strcmp(word, "--transform") == 0) {
    if (*i + 1 >= argc) refuse("--transform wants a name");
    name = argv[++*i];
  } else if (std::strncmp(word, "--transform=", 12) == 0) {
    name = word + 12;
  } else {
    return false;
  }
  if (!sprite_transform_by_name(name, transform)) {
    refuse("no transform %s (as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw)", name);
  }
  return true;
}

void write_sprite_file(const char* file, int16_t x1, int16_t y1, int16_t x2, int16_t y2, SpriteTransform transform,
                       const uint8_t* planes, const char* size) {
  const std::string macro = sprite_macro_name(file);
  // TeX takes only letters for a macro name after the backslash.
  bool letters_only = !macro.empty();
  // Plain ASCII ranges, so the locale has no say: "cat2" fails at the 2.
  for (const char c : macro) letters_only = letters_only && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  if (!letters_only) {
    std::fprintf(stderr, "zuteku-screen: warning: the macro name \\%s is not letters only, which TeX cannot use as it stands; the file is written all the same\n",
                 macro.c_str());
  }
  std::string error;
  if (!save_whole_file(file, sprite_data_by(macro.c_str(), x1, y1, x2, y2, transform, planes, size), error)) {
    refuse("cannot write %s: %s", file, error.c_str());
  }
}
