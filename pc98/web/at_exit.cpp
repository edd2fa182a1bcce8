// In the page: the C library has no on_exit, and the runtime runs the
// atexit handlers only when nothing keeps it alive, which a run resumed from
// a wait may not see. So exit() itself is wrapped (the page's build links
// with --wrap=exit): the handler runs first, with the status, then the
// runtime's exit. A run that returns from main ends through atexit.
#include "pc98/at_exit.h"
#include "pc98/web/exit_status.h"

#include <emscripten.h>

#include <cstdlib>

namespace pc98 {
namespace {

void (*g_fn)(int) = nullptr;
int g_status = 0;

void run_once(int status) {
  g_status = status;
  if (void (*fn)(int) = g_fn) {
    g_fn = nullptr;
    fn(status);
  }
}

}  // namespace

int exit_status_now() { return g_status; }

void run_at_exit(void (*fn)(int status)) {
  g_fn = fn;
  std::atexit([] { run_once(EM_ASM_INT({ return EXITSTATUS; })); });
}

}  // namespace pc98

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
  pc98::run_once(status);
  __real_exit(status);
}
