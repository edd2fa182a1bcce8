#include "pc98/at_exit.h"

#include <cstdlib>

namespace pc98 {

// glibc's on_exit rather than atexit: the end path needs the exit status.
void run_at_exit(void (*fn)(int status)) {
  on_exit([](int status, void* f) { reinterpret_cast<void (*)(int)>(f)(status); }, reinterpret_cast<void*>(fn));
}

}  // namespace pc98
