// Mapping the shared screen file. Writes to the mapping are seen at once by
// every process that maps the same file, a running zuteku included.
#include "zuteku_screen/screen_access.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/picture_history.h"
#include "marks/journal.h"
#include "marks/square_file.h"
#include "pc98/screen_file/planes.h"
#include "pc98/screen_file/vram.h"
#include "raster/picture_dots.h"
#include "raster/pixels.h"
#include "zuteku_screen/arguments.h"

namespace {

pc98::ScreenFile g_screen;
// The record of XOR flips that the pixel operations keep; nothing shows it here.
uint8_t g_flips[pc98::kPlanesBytes];
// The picture without marks, for the commands that only read it; empty when
// the mapping itself is worked on.
std::vector<uint8_t> g_copy;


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
  // The marks are drawn with the program's own figures, on this mapping.
  pc98::set_draw_target(g_screen.planes(), g_flips);
  marks_attach(path);
  recover_marks();
}

void open_screen_to_read() {
  const std::string path = pc98::default_screen_path();
  if (path == "-") refuse("PC98_SCREEN is \"-\": there is no screen file to work on");
  // A file this user may write is opened as for every command: made black
  // when it is not there yet, and the marks of a run that was killed taken
  // off it for good. Any other is only read.
  if (::access(path.c_str(), W_OK) == 0 || errno == ENOENT) {
    open_screen();
  } else {
    std::string error;
    if (!g_screen.open_to_read(path, error)) refuse("%s", error.c_str());
  }
  marks_attach(path);
  g_copy.assign(pc98::kScreenFileBytes, 0);
  copy_without_marks(g_screen.planes(), g_copy.data(), g_flips);
}

namespace {

[[noreturn]] void refuse_for_marks(pid_t pid) {
  refuse("zuteku (pid %d) is showing temporary marks on the screen; take them off there first (leave the "
         "tool, or turn the grid off), then try again",
         static_cast<int>(pid));
}

}  // namespace

void claim_screen_for_change() {
  if (pid_t holder = 0; !claim_marks_for_change(holder)) refuse_for_marks(holder);
}

void release_screen() { release_marks_claim(); }

uint8_t* screen_planes() { return g_copy.empty() ? g_screen.planes() : g_copy.data(); }

const std::string& screen_path() { return g_screen.path(); }

void keep_screen_before(const std::string& what) {
  std::string error;
  if (!keep_picture(g_screen.path(), g_screen.planes(), what, error)) {
    std::fprintf(stderr, "zuteku-screen: warning: %s; the change goes ahead without it\n", error.c_str());
  }
}

uint32_t screen_colour(int index) { return shown_colour(g_screen.registers(), index); }
