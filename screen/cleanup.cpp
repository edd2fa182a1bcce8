// The list of cleanup steps, and its place in the machine's end path.
#include "screen/cleanup.h"

#include "pc98/services.h"

namespace {

CleanupStep steps[kCleanupSteps];
int count = 0;
CleanupStep last = nullptr;

}  // namespace

bool cleanup_push(CleanupStep step) {
  if (step == nullptr || count == kCleanupSteps) return false;
  // The machine learns of the list at the first push; no start-up step is
  // needed for it.
  pc98::set_end_hook(cleanup_run);
  steps[count++] = step;
  return true;
}

void cleanup_pop(CleanupStep step) {
  for (int i = count - 1; i >= 0; --i) {
    if (steps[i] != step) continue;
    for (int j = i; j + 1 < count; ++j) steps[j] = steps[j + 1];
    --count;
    return;
  }
}

void cleanup_run() {
  // Each step is taken off the list before it runs, so a step that ends the
  // run again is not run twice.
  while (count > 0) {
    const CleanupStep step = steps[--count];
    step();
  }
  // Whatever the steps have left behind (none when every tool has its
  // step) comes off too.
  if (last != nullptr) last();
}

void cleanup_set_last(CleanupStep step) {
  last = step;
  pc98::set_end_hook(cleanup_run);
}

int cleanup_count() { return count; }
