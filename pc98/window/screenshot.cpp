/*
 * Turns a composed frame into a PNG file in the working directory. The pixels are packed to three
 * bytes each and encoded in memory before a file is made, so a failed encoding leaves none behind.
 * A failed write or close removes it.
 */
#include "pc98/window/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/write_all.h"
#include "png/png_encode.h"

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
    // Only a taken name leads to the next number; other errors, such as a missing permission, end
    // the search.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool write_screenshot(const Pixel* frame, std::string& name, std::string& error) {
  std::vector<uint8_t> rgb(static_cast<size_t>(kFramePixels) * 3);
  for (int i = 0; i < kFramePixels; ++i) {
    // The casts keep the low byte: 0x00123456 becomes 0x12, 0x34, 0x56.
    rgb[3 * i] = static_cast<uint8_t>(frame[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(frame[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(frame[i]);
  }
  PngPicture picture;
  picture.width = kScreenWidth;
  picture.height = kScreenHeight;
  picture.dots = PngDots::rgb_8;
  picture.rows = rgb.data();
  picture.pitch = static_cast<size_t>(kScreenWidth) * 3;
  std::string png;
  if (!encode_png(picture, png, error)) return false;
  const int fd = create_next(name);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = write_all(fd, png.data(), png.size());
  // Kept before the close, which may change errno, so the message gives the write's own reason.
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    // A file cut short (a full disk) is no screenshot: it goes again.
    error = std::strerror(written ? errno : write_errno);
    ::unlink(name.c_str());
    return false;
  }
  return true;
}

}  // namespace pc98
