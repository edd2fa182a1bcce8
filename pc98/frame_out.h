// The display's last frame as a picture file, for PC98_FRAME_OUT: what a
// window would show at the end of the run (the picture, the text screen over
// it, the mouse cursor, the blinking parts in their shown phase).
#pragma once

#include <string>

namespace pc98 {

class Machine;

// The frame as a binary PPM (P6, 640 x 400, 8 bits a sample).
std::string frame_ppm(Machine& m);

}  // namespace pc98
