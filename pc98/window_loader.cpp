// The window functions of pc98/window/window.h and pc98/window_bench.h for the
// program: they open zuteku-window.so (beside the running program, or where
// the build put it) on first use and call into it. The program itself links
// no SDL2.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "pc98/machine_services.h"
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

std::string beside_program() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return kWindowModuleName;
  self[n] = '\0';
  const std::string path = self;
  return path.substr(0, path.rfind('/') + 1) + kWindowModuleName;
}

Module open_module() {
  Module m;
  std::string tried = beside_program();
  m.handle = dlopen(tried.c_str(), RTLD_NOW | RTLD_LOCAL);
#ifdef ZUTEKU_WINDOW_MODULE
  if (!m.handle) {
    tried = ZUTEKU_WINDOW_MODULE;
    m.handle = dlopen(tried.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
#endif
  if (!m.handle) {
    const char* why = dlerror();
    m.error = "cannot open the window's part " + tried + (why ? std::string(": ") + why : std::string());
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
