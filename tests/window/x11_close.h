// Asks a window to close as a window manager does (the WM_DELETE_WINDOW
// message), for the tests that run without a window manager.
#pragma once

#include <string>

// display: the X display name (":57"); window: the X window id.
// False with the reason when the message could not be sent.
bool send_window_close(const std::string& display, unsigned long window, std::string& error);
