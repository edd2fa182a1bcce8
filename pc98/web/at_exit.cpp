// In the page: the C library has no on_exit; the status of exit() is the
// runtime's, read when the handlers run.
#include "pc98/at_exit.h"

#include <emscripten.h>

#include <cstdlib>

namespace pc98 {
namespace {

void (*g_fn)(int) = nullptr;

}  // namespace

void run_at_exit(void (*fn)(int status)) {
  g_fn = fn;
  std::atexit([] { g_fn(EM_ASM_INT({ return EXITSTATUS; })); });
}

}  // namespace pc98
