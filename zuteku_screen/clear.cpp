// clear: the whole screen to colour 0, all four planes in one go.
#include <cstring>

#include "pc98/screen_file/vram.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"

int command_clear(int argc, char** argv) {
  if (argc != 0) refuse("clear takes no arguments, not %s", argv[0]);
  open_screen();
  claim_screen_for_change();
  keep_screen_before("clear");
  std::memset(screen_planes(), 0, pc98::kPlanesBytes);
  release_screen();
  return 0;
}
