/*
 * Opening a window fails here, with a reason and no backend.
 */
#include "pc98/window.h"

namespace pc98 {

std::unique_ptr<Backend> make_window_backend(Machine&, std::string& error) {
  error = "the window is not built yet";
  return nullptr;
}

}  // namespace pc98
