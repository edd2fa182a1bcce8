// F12 in the window: the screen as the window shows it, written as a PNG to
// the next free zuteku-shot-NNNN.png of the working directory.
#pragma once

#include <string>

#include "pc98/compose.h"

namespace pc98 {

// Writes the kFramePixels of `frame` (0x00RRGGBB, row after row) as an RGB
// PNG of 640x400 to a new file: the first zuteku-shot-NNNN.png, from 0001,
// that does not exist yet (made with O_EXCL, so a file there already, or one
// that another process makes meanwhile, is never written over). Its name in
// `name`, or false with the reason in `error`.
bool write_screenshot(const Pixel* frame, std::string& name, std::string& error);

}  // namespace pc98
