// The real window (SDL2): a backend that shows the machine and drives it with
// the live mouse and keyboard.
#pragma once

#include <memory>
#include <string>

#include "pc98/backend.h"

namespace pc98 {

// Opens the window. nullptr (with the reason in `error`) when no window can
// be opened, for instance without a display server.
std::unique_ptr<Backend> make_window_backend(Machine& m, std::string& error);

}  // namespace pc98
