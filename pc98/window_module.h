// The window backend lives in a shared object of its own (zuteku-window.so),
// opened when the first window opens, so that a run that never opens one
// never loads SDL2 and the libraries that come with it. The object exports
// these entry points, which the loader (pc98/window_loader.cpp) looks up,
// and imports nothing of the program: the machine reaches it as the table
// of services handed to zuteku_window_open, which stays valid for the run.
#pragma once

#include <string>

#include "pc98/backend.h"
#include "pc98/machine_services.h"
#include "pc98/window_bench.h"

extern "C" {
using ZutekuWindowOpen = pc98::Backend* (*)(const pc98::MachineServices* services, std::string* error);
using ZutekuWindowFrameInfo = void (*)(pc98::WindowFrameInfo* out);
using ZutekuWindowMovePointer = void (*)(int x, int y);
}

// The shared object's file name, looked for beside the running program.
inline constexpr const char* kWindowModuleName = "zuteku-window.so";

namespace pc98 {

// Inside the shared object: the window itself (pc98/window/window.cpp), behind the
// entry points (pc98/window_module.cpp).
Backend* open_window(const MachineServices& services, std::string& error);
WindowFrameInfo open_window_frame_info();
void move_open_window_pointer(int x, int y);

}  // namespace pc98
