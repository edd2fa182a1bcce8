// A decoded picture turned into the screen's dots, as load places it: its
// colour indexes in the four planes, and which bits of the planes it
// covers. Nothing of a screen is touched.
#pragma once

#include <cstdint>
#include <vector>

#include "zuteku_screen/decoded_picture.h"

// How a dot of the picture becomes a colour index.
enum class DotMapping {
  dark_set,   // dark dots 15, light ones 0
  light_set,  // light dots 15, dark ones 0
  colours,    // the nearest of the screen's 16 colours
};

struct DotRule {
  DotMapping mapping = DotMapping::dark_set;
  long threshold = 50;                // dark below this % of white
  const uint32_t* colours = nullptr;  // the 16 colours (0xRRGGBB), for DotMapping::colours
};

// The picture with its top left dot at (at_x, at_y), cut to the screen.
struct PlacedPicture {
  long x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the dots on the screen: x0 <= x < x1, y0 <= y < y1
  bool cut = false;                     // part of it lies off the screen
  std::vector<uint8_t> covered;         // a plane's bytes: the bits the picture covers
  std::vector<uint8_t> planes;          // the four planes' bytes: its colour indexes (0 elsewhere)

  bool on_screen() const { return x0 < x1 && y0 < y1; }
};

PlacedPicture place_picture(const DecodedPicture& image, long at_x, long at_y, const DotRule& rule);

// The warning on stderr that a picture placed at (at_x, at_y) is cut.
void warn_picture_cut(const DecodedPicture& image, long at_x, long at_y);

// Reads --threshold N, --light and --colours (or --colors) at argv[*i] into
// rule, moving *i past a value; false when the word is none of them.
// Refuses a bad value and --light with --colours.
bool dot_rule_option(int argc, char** argv, int* i, DotRule* rule);
