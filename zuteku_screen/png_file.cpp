// PNG bytes made in memory, then written as a whole file.
#include "zuteku_screen/png_file.h"

#include <string>

#include "files/whole_file.h"
#include "zuteku_screen/arguments.h"

void write_png_file(const PngPicture& picture, const char* path) {
  std::string png, error;
  if (!encode_png(picture, png, error)) refuse("cannot encode the PNG: %s", error.c_str());
  if (!save_whole_file(path, png, error)) refuse("cannot write %s: %s", path, error.c_str());
}
