// The writer: asks for the file name and writes the region as sprite data.
#include "files/whole_file.h"
#include "sprite/writer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc98/status.h"
#include "screen/console.h"
#include "sprite/sprite_data_screen.h"
#include "texts/texts.h"

namespace {

// Reads the first word of a reply line into name (kFileNameChars at most).
// A longer word is read to its end and refused: false, as for no word at
// all when the input has ended. The rest of the line goes with the word:
// what is typed after the name is no later name, and a second word never
// becomes a file at the next capture unasked.
bool read_name_word(char (&name)[kFileNameChars + 1], bool* input_ended) {
  *input_ended = false;
  if (std::scanf("%19s", name) != 1) {
    *input_ended = true;
    return false;
  }
  int ch = std::getchar();
  const bool whole_word = ch == EOF || std::isspace(ch);
  while (ch != EOF && ch != '\n') ch = std::getchar();
  return whole_word;
}

}  // namespace

void write_sprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2, SpriteTransform transform) {
  char name[kFileNameChars + 1] = {};
  // Once, before the questions: a refused name stays said while the next is asked.
  status_activity("figure to data: file name");
  for (;;) {
    clear_text();
    std::printf("%s", texts::kAskSpriteFileName);
    std::fflush(stdout);
    bool input_ended = false;
    const bool got = read_name_word(name, &input_ended);
    if (got && file_name_ok(name)) break;
    if (got) status_done((std::string("refused the name ") + name).c_str());
    if (input_ended) {
      // No keyboard left to ask: nothing is written.
      clear_text();
      return;
    }
  }

  // The name up to its first '.', upper case (strip_extension, upcase_ascii):
  // the same macro name zuteku-screen gives a file of this name.
  const std::string macro = sprite_macro_name(name);

  // The program's own message stands for every reason the write fails.
  std::string error;
  if (!save_whole_file(name, sprite_data(macro.c_str(), x1, y1, x2, y2, transform), error)) {
    std::printf("Can't open the output file!\n");
    std::fflush(stdout);
    std::exit(1);
  }
  // The size written: a turned region has its width and height swapped.
  const bool turned = transform == SpriteTransform::rotated_cw || transform == SpriteTransform::rotated_ccw;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  status_done(("wrote " + std::string(name) + " " + std::to_string(turned ? h : w) + texts::kStatusBy +
               std::to_string(turned ? w : h)).c_str());
  clear_text();
}
