// The window functions of pc98/window/window.h and pc98/window_bench.h for the
// program: they open zuteku-window.so (beside the running program, where the
// install puts it, or where the build put it) on first use and call into it. The program itself links
// no SDL2.
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pc98/machine_services.h"
#include "pc98/program_folder.h"
#include "pc98/window/window.h"
#include "pc98/window_bench.h"
#include "pc98/window_module.h"

namespace pc98 {
namespace {

struct Module {
  void* handle = nullptr;
  ZutekuWindowOpen open = nullptr;
  ZutekuWindowFrameInfo frame_info = nullptr;
  ZutekuWindowMovePointer move_pointer = nullptr;
  std::string error;
};

// Where the object may be, in the order tried: beside the program (the
// build folder, where every program and test of the build stands), then
// where the install puts it, from the program's folder (ZUTEKU_WINDOW_INSTALLED,
// relative, e.g. ../lib/zuteku/zuteku-window.so), then where this build
// made it.
std::vector<std::string> module_places() {
#ifdef ZUTEKU_WINDOW_INSTALLED
  const char* installed = ZUTEKU_WINDOW_INSTALLED;
#else
  const char* installed = nullptr;
#endif
#ifdef ZUTEKU_WINDOW_MODULE
  const char* built = ZUTEKU_WINDOW_MODULE;
#else
  const char* built = nullptr;
#endif
  return part_places(kWindowModuleName, installed, built);
}

Module open_module() {
  Module m;
  std::string tried, why;
  for (const std::string& place : module_places()) {
    m.handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m.handle) {
      tried = place;
      break;
    }
    const char* error = dlerror();
    // A file that is there but does not load says more than the places
    // where there is none.
    if (why.empty() || access(place.c_str(), F_OK) == 0) why = error ? error : place;
    tried += (tried.empty() ? "" : ", ") + place;
  }
  if (!m.handle) {
    m.error = "cannot open the window's part (looked for " + tried + "): " + why;
    return m;
  }
  m.open = reinterpret_cast<ZutekuWindowOpen>(dlsym(m.handle, "zuteku_window_open"));
  m.frame_info = reinterpret_cast<ZutekuWindowFrameInfo>(dlsym(m.handle, "zuteku_window_frame_info"));
  m.move_pointer = reinterpret_cast<ZutekuWindowMovePointer>(dlsym(m.handle, "zuteku_window_move_pointer"));
  if (!m.open || !m.frame_info || !m.move_pointer) m.error = tried + " is not the window's part of this program";
  return m;
}

// Opened once, on the first window; never closed (the window may be shut
// at the very end of the run).
Module* g_module = nullptr;

Module& module() {
  if (!g_module) g_module = new Module(open_module());
  return *g_module;
}

}  // namespace

std::unique_ptr<Backend> make_window_backend(const MachineServices& services, std::string& error) {
  // The window's first frame wants the font's patterns: they are read while
  // the window opens.
  services.load_font_soon();
  Module& w = module();
  if (!w.error.empty()) {
    error = w.error;
    return nullptr;
  }
  return std::unique_ptr<Backend>(w.open(&services, &error));
}

WindowFrameInfo window_frame_info() {
  WindowFrameInfo info;
  if (g_module && g_module->error.empty()) g_module->frame_info(&info);
  return info;
}

void window_move_pointer(int x, int y) {
  if (g_module && g_module->error.empty()) g_module->move_pointer(x, y);
}

}  // namespace pc98
