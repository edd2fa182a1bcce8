// The live backend: the terminal the program was started from, which becomes
// the window when the program tests for the mouse.
#pragma once

#include <memory>

#include "pc98/backend.h"

namespace pc98 {

struct MachineServices;

std::unique_ptr<Backend> make_live_backend(const MachineServices& io);

}  // namespace pc98
