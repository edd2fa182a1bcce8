// The image processing submenu: the two outline filters.
#include "app/menus.h"
#include "texts/texts.h"
#include "ui/menu_loop.h"
#include "imageproc/outline.h"
#include "pc98/status.h"
#include "screen/console.h"
#include "screen/picture_change.h"

namespace {

// Horizontal is entry 1 and vertical entry 2, so a change of order here needs the same change in
// the switch below.
const char* const kItems[] = {
    texts::kImageProcessingHorizontal,
    texts::kImageProcessingVertical,
    texts::kItemBackToMenu,
    nullptr,
};

}  // namespace

void imageproc_menu() {
  run_menu({texts::kImageProcessingTitle, kItems, 1, "image processing menu"}, true, [](int entry) {
    switch (entry) {
      case 1:
        // The picture is kept first because the filter takes no copy as an argument and hands none
        // back. The status line reports the filter only after it has returned. Unlike
        // run_one_shot, this menu does not use the result of keeping.
        keep_picture_before("outline horizontal");
        outline_horizontal();
        status_done("outline horizontal");
        break;
      case 2:
        keep_picture_before("outline vertical");
        outline_vertical();
        status_done("outline vertical");
        break;
      default: break;
    }
  });
}
