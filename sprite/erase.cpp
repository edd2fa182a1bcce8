// The erase item of the transform menu: the region goes black.
#include <string>

#include "pc98/conio.h"
#include "raster/figures.h"
#include "screen/console.h"
#include "sprite/capture.h"

void erase_region(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  rect_fill(x1, y1, x2, y2, 0);
  status_done(("erased " + std::to_string(x2 - x1 + 1) + "\xc3\x97" + std::to_string(y2 - y1 + 1)).c_str());
  // The caller removes the selection frame by drawing it once more; draw it
  // here on the black region so that the two cancel out.
  rect_xor(x1, y1, x2, y2, 6);
  clear_text();
}
