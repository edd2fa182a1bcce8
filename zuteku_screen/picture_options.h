// The options that say how load and convert turn a picture into dots, and
// the warning that a picture is cut.
#pragma once

#include "raster/decoded_picture.h"
#include "raster/picture_dots.h"

struct DotRule {
  DotMapping mapping = DotMapping::dark_set;
  long threshold = 50;  // dark below this % of white
};

// Reads --threshold N, --light and --colours (or --colors) at argv[*i] into
// rule, moving *i past a value; false when the word is none of them.
// Refuses a bad value and --light with --colours.
bool dot_rule_option(int argc, char** argv, int* i, DotRule* rule);

// The warning on stderr that a picture placed at (at_x, at_y) is cut.
void warn_picture_cut(const DecodedPicture& image, long at_x, long at_y);
