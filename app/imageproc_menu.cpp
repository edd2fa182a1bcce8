// The image processing submenu: the two outline filters.
#include "app/menus.h"
#include "ui/menu_loop.h"
#include "imageproc/outline.h"
#include "screen/console.h"
#include "screen/keep_picture.h"

namespace {

const char kTitle[] = "\x81\x73\x89\xe6\x91\x9c\x8f\x88\x97\x9d\x81\x74";  // 《画像処理》
const char* const kItems[] = {
    "1  ...\x89\xa1\x95\xfb\x8c\xfc",  // 1  ...横方向
    "2  ...\x8f\x63\x95\xfb\x8c\xfc",  // 2  ...縦方向
    "ESC...\x83\x81\x83\x6a\x83\x85\x81\x5b\x82\xd6",  // ESC...メニューへ
    nullptr,
};

}  // namespace

void imageproc_menu() {
  run_menu({kTitle, kItems, 1, "image processing menu"}, true, [](int entry) {
    switch (entry) {
      case 1:
        keep_picture_before("outline horizontal");
        outline_horizontal();
        break;
      case 2:
        keep_picture_before("outline vertical");
        outline_vertical();
        break;
      default: break;
    }
  });
}
