// draw: sprite data onto the screen, with the reader's own measuring and
// drawing and its refusals: a picture that does not fit is not drawn.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/input_file.h"

#include "pc98/screen_file/vram.h"
#include "sprite/format/reader_measure.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"

namespace {

// A "B" dot becomes colour 15: its bit is marked in `context`, one plane's
// bytes, and later set in all four planes.
void set_run(void* context, int x, int y, int n) {
  uint8_t* dots = static_cast<uint8_t*>(context);
  for (int i = x; i < x + n; ++i) {
    dots[static_cast<size_t>(y) * 80 + static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(0x80u >> (i & 7));
  }
}

}  // namespace

int command_draw(int argc, char** argv) {
  const char* path = nullptr;
  long at_x = 0, at_y = 0;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--at") == 0) {
      if (i + 1 >= argc || !parse_pair(argv[i + 1], -100000, 100000, &at_x, &at_y)) {
        refuse("--at wants X,Y, two whole numbers (as --at 10,20)");
      }
      ++i;
    } else if (word[0] == '-' && word[1] != '\0') {
      refuse("draw: unknown option %s", word);
    } else if (path == nullptr) {
      path = word;
    } else {
      refuse("draw takes one sprite data file, not also %s", word);
    }
  }
  if (path == nullptr) refuse("draw: which sprite data file? (zuteku-screen draw FILE.tex)");

  FILE* f = open_input_file(path);
  if (f == nullptr) refuse("cannot read %s: %s", path, errno != 0 ? std::strerror(errno) : "a pipe or socket, not a file");
  int w = 0, h = 0;
  const Measure measured = measure_sprite(f, &w, &h);
  if (measured == Measure::unreadable) refuse("cannot read %s: a read error", path);
  if (measured == Measure::too_large) {
    refuse("%s is too large for the screen: pictures of up to %d dots by %d rows are drawn", path,
           kSpriteMaxWidth, kSpriteMaxHeight);
  }
  // The reader's placement box: the whole picture on the screen.
  const long right = pc98::kScreenWidth - w, bottom = pc98::kScreenHeight - h;
  if (at_x < 0 || at_y < 0 || at_x > right || at_y > bottom) {
    refuse("the picture (%d dots by %d rows) does not fit at %ld,%ld: its top left dot goes within 0..%ld, 0..%ld",
           w, h, at_x, at_y, right, bottom);
  }
  std::rewind(f);

  // The dots are found first and set in one go, so that a running zuteku
  // never shows the picture half drawn. Only their bits are written, each
  // plane byte by one atomic OR: the dots around them, which a running zuteku
  // may be drawing at the same moment, are never written.
  std::vector<uint8_t> dots(pc98::kPlaneBytes, 0);
  draw_sprite_runs(f, static_cast<int>(at_x), static_cast<int>(at_y), pc98::kScreenWidth, pc98::kScreenHeight,
                   set_run, dots.data());
  const bool read_ok = !std::ferror(f);
  std::fclose(f);
  if (!read_ok) refuse("cannot read %s", path);

  open_screen();
  claim_screen_for_change();  // refused while a running zuteku shows marks
  keep_screen_before(std::string("draw ") + path);
  uint8_t* planes = screen_planes();
  for (int k = 0; k < pc98::kPlaneCount; ++k) {
    uint8_t* plane = planes + static_cast<size_t>(k) * pc98::kPlaneBytes;
    for (int i = 0; i < pc98::kPlaneBytes; ++i) {
      if (dots[static_cast<size_t>(i)] != 0) __atomic_fetch_or(&plane[i], dots[static_cast<size_t>(i)], __ATOMIC_RELAXED);
    }
  }
  release_screen();
  return 0;
}
