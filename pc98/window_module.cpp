// The entry points of zuteku-window.so (see pc98/window_module.h). The
// object is linked with -Bsymbolic, so that these reach the window's own
// functions and not the loader's of the same name in the program.
#include "pc98/window_module.h"

extern "C" {

[[gnu::visibility("default")]] pc98::Backend* zuteku_window_open(pc98::Machine& m, std::string& error) {
  return pc98::make_window_backend(m, error).release();
}

[[gnu::visibility("default")]] void zuteku_window_frame_info(pc98::WindowFrameInfo* out) {
  *out = pc98::window_frame_info();
}

[[gnu::visibility("default")]] void zuteku_window_move_pointer(int x, int y) { pc98::window_move_pointer(x, y); }

}  // extern "C"
