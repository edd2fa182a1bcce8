// draw: sprite data onto the screen, with the reader's own measuring and
// drawing and its refusals: a picture that does not fit is not drawn.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/input_file.h"

#include "pc98/screen_file/vram.h"
#include "sprite/format/reader_measure.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/screen_access.h"

namespace {

// A "B" dot becomes colour 15: its bit set in all four planes.
void set_run(void* context, int x, int y, int n) {
  uint8_t* planes = static_cast<uint8_t*>(context);
  for (int i = x; i < x + n; ++i) {
    const size_t offset = static_cast<size_t>(y) * 80 + static_cast<size_t>(i >> 3);
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (i & 7));
    for (int k = 0; k < pc98::kPlaneCount; ++k) planes[offset + static_cast<size_t>(k) * pc98::kPlaneBytes] |= mask;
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

  open_screen();
  // Drawn on a copy and put back in one go, so that a running zuteku never
  // shows the picture half drawn.
  uint8_t* planes = screen_planes();
  std::vector<uint8_t> copy(planes, planes + pc98::kPlanesBytes);
  draw_sprite_runs(f, static_cast<int>(at_x), static_cast<int>(at_y), pc98::kScreenWidth, pc98::kScreenHeight,
                   set_run, copy.data());
  const bool read_ok = !std::ferror(f);
  std::fclose(f);
  if (!read_ok) refuse("cannot read %s", path);
  std::memcpy(planes, copy.data(), copy.size());
  return 0;
}
