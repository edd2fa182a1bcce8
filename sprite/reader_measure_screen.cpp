// The reader's drawing pass onto the machine's own graphics planes. Kept
// apart from the passes themselves, which zuteku-screen uses without the
// machine.
#include "raster/pixels.h"
#include "sprite/reader_measure_screen.h"

void draw_sprite(FILE* f, int16_t x, int16_t y) {
  draw_sprite_runs(f, x, y, kScreenW, kScreenH, [](void*, int col, int row, int n) {
    // Short runs dot by dot, long ones as a span of whole plane bytes.
    if (n < 16) {
      for (int i = 0; i < n; ++i) set_pixel(static_cast<int16_t>(col + i), static_cast<int16_t>(row), 15);
    } else {
      set_span(static_cast<int16_t>(row), static_cast<int16_t>(col), static_cast<int16_t>(col + n - 1), 15);
    }
  }, nullptr);
}
