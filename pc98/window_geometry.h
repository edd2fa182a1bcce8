// Where the 640x400 picture lies in the window: a whole-number scale, square
// dots or the 4:3 shape of the old monitors, centred on black; and the way
// back from a pointer position in the window to a screen dot.
#pragma once

namespace pc98 {

struct PictureRect {
  int x = 0, y = 0, w = 640, h = 400;
};

// Height of the picture at scale 1: 400 for square dots, 480 shown as 4:3.
int picture_height(bool four_by_three);

// The largest whole scale at which the picture fits an area of w x h pixels;
// at least 1.
int fit_scale(int w, int h, bool four_by_three);

// The picture at the largest scale that fits the output, centred in it.
PictureRect picture_rect(int out_w, int out_h, bool four_by_three);

// Output pixel (ox, oy) to the screen dot under it. Positions beside the
// picture give dots outside 0..639 x 0..399; the mouse driver clamps them.
void output_to_dot(const PictureRect& r, double ox, double oy, int& x, int& y);

}  // namespace pc98
