// The transform menu: one key chooses how the region is written, or erases it.
#include "sprite/transform_menu.h"

#include <cstdio>

#include "ui/menu.h"
#include "ui/settings.h"
#include "pc98/conio.h"
#include "pc98/status.h"
#include "screen/console.h"
#include "sprite/capture.h"
#include "sprite/writer.h"
#include "texts/texts.h"

namespace {

// Shows a list of choices, waits for one key and hands the region to write_sprite or erase_region,
// or just clears the text. The entries are matched to the switch by position, so a reordered list
// needs its case numbers changed too: the third text, mirrored, is case 3.
const char* const kItems[] = {
    texts::kTransformAsIs,
    texts::kTransformInverted,
    texts::kTransformMirrored,
    texts::kTransformFlipped,
    texts::kTransformRotatedCw,
    texts::kTransformRotatedCcw,
    texts::kTransformErase,
    texts::kTransformCancel,
    nullptr,
};

}  // namespace

void transform_menu(MarkHandle& frame, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  status_activity("transform menu");
  menu_box(settings.menu_col, settings.menu_row, texts::kTransformTitle, kItems, 1);
  // Text still buffered in stdout would stay unseen while getch waits.
  std::fflush(stdout);
  const int key = getch();
  switch (menu_entry_number(key)) {
    // write_sprite clears the text itself before it returns, and ends the program if the file
    // can't be written.
    case 1: write_sprite(x1, y1, x2, y2, SpriteTransform::as_is); break;
    case 2: write_sprite(x1, y1, x2, y2, SpriteTransform::inverted); break;
    case 3: write_sprite(x1, y1, x2, y2, SpriteTransform::mirrored); break;
    case 4: write_sprite(x1, y1, x2, y2, SpriteTransform::flipped); break;
    case 5: write_sprite(x1, y1, x2, y2, SpriteTransform::rotated_cw); break;
    case 6: write_sprite(x1, y1, x2, y2, SpriteTransform::rotated_ccw); break;
    case 7: erase_region(frame, x1, y1, x2, y2); break;
    // The eighth entry, cancel, has no case of its own and lands here.
    default: clear_text(); break;  // ESC, Q and every other key cancel
  }
}
