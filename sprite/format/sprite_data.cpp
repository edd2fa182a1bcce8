// The bytes of a sprite data file, and putting them on disk in one piece.
#include "sprite/format/sprite_data.h"

#include <cstring>
#include <vector>

#include "sprite/format/file_names.h"
#include "sprite/format/sprite_data_build.h"

std::string sprite_data_by(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           SpriteTransform transform, DotTest dot_set) {
  return sprite_data_build(macro, x1, y1, x2, y2, transform, dot_set);
}

std::string sprite_macro_name(const char* file_name) {
  const char* base = std::strrchr(file_name, '/');
  base = base ? base + 1 : file_name;
  std::vector<char> macro(std::strlen(base) + 1);
  strip_extension(macro.data(), base);
  upcase_ascii(macro.data());
  return macro.data();
}

bool sprite_transform_by_name(const char* name, SpriteTransform* transform) {
  static const struct { const char* name; SpriteTransform value; } kNames[] = {
      {"as_is", as_is},           {"inverted", inverted},     {"mirrored", mirrored},
      {"flipped", flipped},       {"rotated_cw", rotated_cw}, {"rotated_ccw", rotated_ccw},
  };
  for (const auto& entry : kNames) {
    if (std::strcmp(name, entry.name) == 0) {
      *transform = entry.value;
      return true;
    }
  }
  return false;
}
