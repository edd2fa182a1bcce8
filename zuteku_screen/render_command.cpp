// render: sprite data straight to a PNG, "B" dots black on white as a page
// shows them, read with the reader's own rules but a line a row (see
// sprite_rows.h). The screen is not used.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/input_file.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/commands.h"
#include "zuteku_screen/png_file.h"
#include "zuteku_screen/sprite_rows.h"

namespace {

// The writer's largest picture is a full screen turned, 400 dots by 640
// rows; a picture file may be larger, up to this.
constexpr int kRenderMaxDots = 4096;
constexpr int kRenderMaxPixels = 16384;  // a side of the PNG

// One bit a pixel, as the PNG keeps it: 1 white, 0 black.
struct Canvas {
  std::vector<uint8_t> bits;
  size_t pitch;
  int scale;
};

// Pixels [from, to) of a row black.
void clear_bits(uint8_t* row, long from, long to) {
  if (from >= to) return;
  const long first = from >> 3, last = (to - 1) >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
  if (first == last) {
    row[first] &= static_cast<uint8_t>(~(head & tail));
    return;
  }
  row[first] &= static_cast<uint8_t>(~head);
  std::memset(row + first + 1, 0, static_cast<size_t>(last - first - 1));
  row[last] &= static_cast<uint8_t>(~tail);
}

void set_run(void* context, int x, int y, int n) {
  Canvas* c = static_cast<Canvas*>(context);
  uint8_t* first_row = c->bits.data() + static_cast<size_t>(y) * c->scale * c->pitch;
  clear_bits(first_row, static_cast<long>(x) * c->scale, static_cast<long>(x + n) * c->scale);
  for (int dy = 1; dy < c->scale; ++dy) std::memcpy(first_row + dy * c->pitch, first_row, c->pitch);
}

}  // namespace

int command_render(int argc, char** argv) {
  const char* words[2] = {};
  int n = 0;
  long scale = 1;
  for (int i = 0; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--scale") == 0) {
      if (i + 1 >= argc || !parse_number(argv[i + 1], 1, 64, &scale)) {
        refuse("--scale wants a whole number from 1 to 64");
      }
      ++i;
    } else if (word[0] == '-' && word[1] != '\0') {
      refuse("render: unknown option %s", word);
    } else if (n < 2) {
      words[n++] = word;
    } else {
      refuse("render takes FILE.tex OUT.png, and %s is one too many", word);
    }
  }
  if (n < 2) refuse("render wants FILE.tex OUT.png");
  const char* path = words[0];
  const char* out = words[1];

  FILE* f = open_input_file(path);
  if (f == nullptr) refuse("cannot read %s: %s", path, errno != 0 ? std::strerror(errno) : "a pipe or socket, not a file");
  int w = 0, h = 0;
  const Measure measured = measure_rows(f, kRenderMaxDots, kRenderMaxDots, &w, &h);
  if (measured == Measure::unreadable) refuse("cannot read %s: a read error", path);
  if (measured == Measure::too_large) refuse("%s is larger than %d dots by %d rows", path, kRenderMaxDots, kRenderMaxDots);
  if (w == 0 || h == 0) refuse("%s has no dots to render", path);
  if (w * scale > kRenderMaxPixels || h * scale > kRenderMaxPixels) {
    refuse("%d by %d dots at --scale %ld is more than %d pixels a side", w, h, scale, kRenderMaxPixels);
  }
  std::rewind(f);

  const int s = static_cast<int>(scale);
  Canvas canvas;
  canvas.scale = s;
  canvas.pitch = (static_cast<size_t>(w) * s + 7) / 8;
  canvas.bits.assign(canvas.pitch * h * s, 0xFF);
  draw_rows(f, w, h, set_run, &canvas);
  const bool read_ok = !std::ferror(f);
  std::fclose(f);
  if (!read_ok) refuse("cannot read %s: a read error", path);
  PngPicture picture;
  picture.width = w * s;
  picture.height = h * s;
  picture.dots = PngDots::grey_1;
  picture.rows = canvas.bits.data();
  picture.pitch = canvas.pitch;
  write_png_file(picture, out);
  return 0;
}
