// The picture loader of zuteku-screen load over any PNG, GIF, BMP or JPEG
// bytes: the header check, then libpng (PNG) or SDL2_image's decoders (in
// their own process) behind it. It never crashes, refuses with a reason, decodes nothing
// beyond the bounds, and never decodes a picture larger than its header
// said, so the check saw the size the decoder used.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zuteku_screen/picture_file.h"
#include "zuteku_screen/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const PictureHeader header = read_picture_header(data, size);
  // The formats whose headers are read here. Others go straight to
  // SDL2_image's decoders, in the bounded process of their own (see
  // picture_file.cpp): fuzzing those finds their faults, not ours.
  if (header.format == nullptr) return 0;
  std::string error;
  DecodedPicture image;
  if (!decode_picture(bytes, nullptr, image, error)) {
    if (error.empty()) {
      std::fprintf(stderr, "picture loader: refused without a reason\n");
      std::abort();
    }
    // Too large only by the decoder's count: the header was read wrong.
    if (header.problem.empty() && error.find("dots, larger than") != std::string::npos) {
      std::fprintf(stderr, "picture loader: %s header read as %ldx%ld, the decoder says %s\n", header.format,
                   header.width, header.height, error.c_str());
      std::abort();
    }
    return 0;
  }
  if (!header.problem.empty() || image.width > kPictureMaxSide || image.height > kPictureMaxSide) {
    std::fprintf(stderr, "picture loader: decoded what was to be refused (%dx%d)\n", image.width, image.height);
    std::abort();
  }
  if (image.width > header.width || image.height > header.height) {
    std::fprintf(stderr, "picture loader: %s decoded as %dx%d, its header said %ldx%ld\n", header.format,
                 image.width, image.height, header.width, header.height);
    std::abort();
  }
  if (image.pixels.size() < image.pitch * static_cast<size_t>(image.height)) {
    std::fprintf(stderr, "picture loader: %dx%d decoded into %zu bytes\n", image.width, image.height,
                 image.pixels.size());
    std::abort();
  }
  return 0;
}
