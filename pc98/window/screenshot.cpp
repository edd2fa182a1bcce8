#include "pc98/window/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace pc98 {
namespace {

// The first free name, its file made; -1 with errno when none can be made.
int create_next(std::string& name) {
  for (int n = 1; n <= 9999; ++n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "zuteku-shot-%04d.png", n);
    const int fd = ::open(buf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      name = buf;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// libpng reports its errors by longjmp; the writer keeps no C++ objects
// alive across one.
bool encode(FILE* f, const std::vector<png_byte>& rgb) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * kScreenWidth * 3]));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_screenshot(const Pixel* frame, std::string& name, std::string& error) {
  std::vector<png_byte> rgb(static_cast<size_t>(kFramePixels) * 3);
  for (int i = 0; i < kFramePixels; ++i) {
    rgb[3 * i] = static_cast<png_byte>(frame[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(frame[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(frame[i]);
  }
  const int fd = create_next(name);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    error = std::strerror(errno);
    ::close(fd);
    ::unlink(name.c_str());
    return false;
  }
  const bool encoded = encode(f, rgb);
  const bool closed = std::fclose(f) == 0;
  if (!encoded || !closed) {
    // A file cut short (a full disk) is no screenshot: it goes again.
    error = encoded ? std::strerror(errno) : "the PNG could not be written";
    ::unlink(name.c_str());
    return false;
  }
  return true;
}

}  // namespace pc98
