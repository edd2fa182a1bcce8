// load: a picture file onto the screen, as two colours or as the sixteen.

#include <cstdio>
#include <cstring>
#include <vector>

#include "pc98/screen_file/planes.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/picture_file.h"
#include "zuteku_screen/picture_options.h"
#include "zuteku_screen/screen_access.h"

namespace {

constexpr long kFarOff = 1000000;  // --at beyond this is surely a mistake

}  // namespace

int command_load(int argc, char** argv) {
  const char* image_path = nullptr;
  long at_x = 0, at_y = 0;
  DotRule rule;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--at") == 0) {
      if (i + 1 >= argc || !parse_pair(argv[i + 1], -kFarOff, kFarOff, &at_x, &at_y)) {
        refuse("--at wants X,Y, two whole numbers (as --at 10,20)");
      }
      ++i;
    } else if (dot_rule_option(argc, argv, &i, &rule)) {
    } else if (word[0] == '-' && word[1] != '\0') {
      refuse("load: unknown option %s", word);
    } else if (image_path == nullptr) {
      image_path = word;
    } else {
      refuse("load takes one picture file, not also %s", word);
    }
  }
  if (image_path == nullptr) refuse("load: which picture file? (zuteku-screen load IMAGE)");
  if (rule.mapping == DotMapping::colours && rule.threshold != 50) {
    // Harmless, but the user may think it does something.
    std::fprintf(stderr, "zuteku-screen: warning: --threshold has no effect with --colours\n");
  }

  const DecodedPicture image = load_picture(image_path);

  // The colours are the screen's, as save writes them.
  open_screen();
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = screen_colour(i);

  // Which bits of the planes the picture covers and what they become,
  // worked out before the screen is touched.
  const PictureDots placed = place_picture(image, at_x, at_y, rule.threshold, rule.mapping, colours);
  if (!placed.on_screen) {
    refuse("the picture (%dx%d at %ld,%ld) has no dot on the 640x400 screen", image.width, image.height, at_x, at_y);
  }
  const std::vector<uint8_t>& covered = placed.covered;
  const std::vector<uint8_t>& value = placed.value;

  // Only the bytes the picture covers are written, those of its edges under
  // their masks, one plane byte at a time and each change of a byte atomic:
  // the dots around it are never written, so a running zuteku that draws
  // there at the same moment loses nothing. The picture is kept for undo once
  // the journal is held, so that no band of a running zuteku is in it.
  claim_screen_for_change();
  keep_screen_before(std::string("load ") + image_path);
  uint8_t* planes = screen_planes();
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    uint8_t* plane = planes + static_cast<size_t>(k) * pc98::kPlaneBytes;
    const uint8_t* bits = value.data() + static_cast<size_t>(k) * pc98::kPlaneBytes;
    for (int i = 0; i < pc98::kPlaneBytes; ++i) {
      if (covered[i] == 0) continue;
      __atomic_fetch_and(&plane[i], static_cast<uint8_t>(~covered[i]), __ATOMIC_RELAXED);
      __atomic_fetch_or(&plane[i], bits[i], __ATOMIC_RELAXED);
    }
  }
  release_screen();

  if (placed.cut) warn_picture_cut(image, at_x, at_y);
  if (rule.mapping == DotMapping::colours) {
    // Sprite data takes only the blue plane: a picture without it there
    // would give data of nothing but "." dots.
    if (!placed.any_blue) {
      std::fprintf(stderr,
                   "zuteku-screen: warning: no dot of the picture took a colour with the blue-plane bit "
                   "(1, 3, 5, ... 15), so sprite data of it will be empty\n");
    }
  }
  return 0;
}
