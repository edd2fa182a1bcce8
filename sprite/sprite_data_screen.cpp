// Sprite data read from the machine's own graphics planes. Kept apart from
// the rest of the sprite data code, which zuteku-screen uses on a screen file
// it maps itself, without the machine.
#include "raster/pixels.h"
#include "sprite/sprite_data_screen.h"

std::string sprite_data(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                        SpriteTransform transform) {
  return sprite_data_by(macro, x1, y1, x2, y2, transform, pc98::gvram_plane(0));
}
