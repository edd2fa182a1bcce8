// The erase item of the transform menu: the region goes black.
#include <string>

#include "marks/handle.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "raster/figures.h"
#include "screen/console.h"
#include "screen/picture_change.h"
#include "sprite/capture.h"
#include "texts/texts.h"

void erase_region(MarkHandle& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The selection frame lies on the region's outline: it is taken off before
  // the region goes black and drawn again after, so that the journal of marks
  // holds the truth at every moment.
  const Mark shown = frame.mark();
  frame.off();
  PictureChange change;
  rect_fill(x1, y1, x2, y2, 0);
  change.finish("erased region " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                std::to_string(y2));
  status_done(("erased " + std::to_string(x2 - x1 + 1) + texts::kStatusBy + std::to_string(y2 - y1 + 1)).c_str());
  frame = mark_on(shown);
  clear_text();
}
