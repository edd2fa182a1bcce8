// Mapping the shared screen file. Writes to the mapping are seen at once by
// every process that maps the same file, a running zuteku included.
#include "zuteku_screen/screen_access.h"

#include <cstdio>
#include <string>

#include "files/picture_history.h"
#include "pc98/bios.h"
#include "pc98/planes.h"
#include "pc98/vram.h"
#include "screen/graphics.h"
#include "zuteku_screen/arguments.h"

namespace {

pc98::ScreenFile g_screen;

}  // namespace

void open_screen() {
  const std::string path = pc98::default_screen_path();
  if (path == "-") refuse("PC98_SCREEN is \"-\": there is no screen file to work on");
  std::string error;
  if (!g_screen.open(path, error)) {
    // Only the reason: this command does not go on with a screen in memory.
    error = error.substr(0, error.find("; using"));
    if (error.rfind("pc98: ", 0) == 0) error.erase(0, 6);
    refuse("%s", error.c_str());
  }
}

uint8_t* screen_planes() { return g_screen.planes(); }

const std::string& screen_path() { return g_screen.path(); }

void keep_screen_before(const std::string& what) {
  std::string error;
  if (!keep_picture(g_screen.path(), g_screen.planes(), what, error)) {
    std::fprintf(stderr, "zuteku-screen: warning: %s; the change goes ahead without it\n", error.c_str());
  }
}

uint32_t screen_colour(int index) {
  const pc98::VideoRegisters& regs = g_screen.registers();
  if (pc98::palette_loaded(regs)) return pc98::palette_colour(regs, index);
  pc98::VideoRegisters program{};
  for (int i = 0; i < 16; ++i) {
    program.palette[i][0] = kPalette[i].green;
    program.palette[i][1] = kPalette[i].red;
    program.palette[i][2] = kPalette[i].blue;
  }
  return pc98::palette_colour(program, index);
}
