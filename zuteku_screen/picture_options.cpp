/*
 * Matches one command-line word at a time against the dot options and stores the result in the
 * caller's DotRule, stepping the index past a value; also prints the cut-picture warning.
 */
#include "zuteku_screen/picture_options.h"

#include <cstdio>
#include <cstring>

#include "zuteku_screen/arguments.h"

bool dot_rule_option(int argc, char** argv, int* i, DotRule* rule) {
  const char* word = argv[*i];
  if (std::strcmp(word, "--threshold") == 0) {
    if (*i + 1 >= argc || !parse_number(argv[*i + 1], 0, 100, &rule->threshold)) {
      refuse("--threshold wants a whole number from 0 to 100");
    }
    ++*i;
    return true;
  }
  if (std::strcmp(word, "--light") == 0 || std::strcmp(word, "--colours") == 0 || std::strcmp(word, "--colors") == 0) {
    // The third character is enough: 'l' for --light, 'c' for both spellings of colours.
    const DotMapping m = word[2] == 'l' ? DotMapping::light_set : DotMapping::colours;
    // Repeating the same option passes; only a switch between the two is refused.
    if (rule->mapping != DotMapping::dark_set && m != rule->mapping) refuse("--light and --colours exclude each other");
    rule->mapping = m;
    return true;
  }
  return false;
}

void warn_picture_cut(const DecodedPicture& image, long at_x, long at_y) {
  std::fprintf(stderr,
               "zuteku-screen: warning: the picture (%dx%d at %ld,%ld) runs past the 640x400 screen; "
               "the parts outside are cut\n",
               image.width, image.height, at_x, at_y);
}
