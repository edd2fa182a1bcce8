// The entry points of zuteku-window.so (see pc98/window_module.h). The
// object is built with hidden visibility: these are all it exports.
#include "pc98/window_module.h"

extern "C" {

[[gnu::visibility("default")]] pc98::Backend* zuteku_window_open(const pc98::MachineServices* services,
                                                                 std::string* error) {
  return pc98::open_window(*services, *error);
}

[[gnu::visibility("default")]] void zuteku_window_frame_info(pc98::WindowFrameInfo* out) {
  *out = pc98::open_window_frame_info();
}

[[gnu::visibility("default")]] void zuteku_window_move_pointer(int x, int y) { pc98::move_open_window_pointer(x, y); }

}  // extern "C"
