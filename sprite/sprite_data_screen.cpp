// Sprite data read from the machine's own graphics planes. Kept apart from
// the rest of the sprite data code, which zuteku-screen uses on a screen file
// it maps itself, without the machine.
#include "screen/graphics.h"
#include "sprite/sprite_data_screen.h"
#include "sprite/format/sprite_data_build.h"

std::string sprite_data(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        SpriteTransform transform, DotTest dot_set) {
  if (dot_set != nullptr) return sprite_data_build(macro, x1, y1, x2, y2, transform, dot_set);
  return sprite_data_build(macro, x1, y1, x2, y2, transform,
                           [](int16_t x, int16_t y) { return test_pixel(x, y); });
}
