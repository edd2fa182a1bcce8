// What the page calls to keep the picture: the screen file's mapping
// written back to the file, which the page then keeps in the browser.
#include <emscripten.h>

#include "pc98/machine.h"

extern "C" EMSCRIPTEN_KEEPALIVE void zuteku_page_sync() {
  if (pc98::Machine::booted()) pc98::Machine::get().screen().sync();
}
