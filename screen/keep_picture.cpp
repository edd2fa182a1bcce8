/*
 * Saves the planes to the history ahead of a change; a failed save is reported but does not stop
 * the caller.
 */
#include "screen/keep_picture.h"

#include <cstdio>
#include <string>

#include "files/picture_history.h"
#include "pc98/services.h"
#include "pc98/screen_file/vram.h"

// keep_picture gets a bare pointer with no length, so both sizes must agree.
static_assert(kHistoryPlanesBytes == pc98::kPlaneBytes * pc98::kPlaneCount);

bool keep_picture_before(const char* what) {
  const std::string path = pc98::gvram_file_path();
  if (path.empty()) return false;
  std::string error;
  if (keep_picture(path, pc98::gvram_plane(0), what, error)) return true;
  std::fprintf(stderr, "zuteku: warning: %s; the change goes ahead without it\n", error.c_str());
  return false;
}

void say_how_to_get_it_back() {
  std::fprintf(stderr, "zuteku: the picture before is kept; `zuteku-screen undo` brings it back\n");
}
