// The window backend lives in a shared object of its own (zuteku-window.so),
// opened when the first window opens, so that a run that never opens one
// never loads SDL2 and the libraries that come with it. These are the entry
// points the loader (pc98/window_loader.cpp) looks up in it.
#pragma once

#include <string>

#include "pc98/window.h"

namespace pc98 {
class Machine;
}

extern "C" {
using ZutekuWindowOpen = pc98::Backend* (*)(pc98::Machine& m, std::string& error);
using ZutekuWindowFrameInfo = void (*)(pc98::WindowFrameInfo* out);
using ZutekuWindowMovePointer = void (*)(int x, int y);
}

// The shared object's file name, looked for beside the running program.
inline constexpr const char* kWindowModuleName = "zuteku-window.so";
