// The real window (SDL2): a backend that shows the machine and drives it with
// the live mouse and keyboard. It lives in zuteku-window.so, opened when the
// first window opens (pc98/window_loader.cpp).
//
// Settings (environment of the machine): PC98_SCALE=n opens the window at n
// times 640x400 (default: the largest whole number that fits the desktop);
// PC98_ASPECT=4:3 shows the picture in the shape of a 4:3 monitor (default:
// square dots); PC98_FULLSCREEN=1 fills the screen. The picture always takes
// the largest whole scale that fits the window, centred on black.
//
// The window's own keys, never the machine's: Alt+Enter full screen and
// back, Ctrl+plus and Ctrl+minus one scale step, F12 a screenshot
// (pc98/window/screenshot.h).
#pragma once

#include <memory>
#include <string>

#include "pc98/backend.h"

namespace pc98 {

struct MachineServices;

// Opens the window, which reaches the machine through `services` only.
// nullptr (with the reason in `error`) when no window can be opened, for
// instance without a display server.
std::unique_ptr<Backend> make_window_backend(const MachineServices& services, std::string& error);

}  // namespace pc98
