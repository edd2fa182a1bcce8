/* The floor for turning a PNG into sprite data text: plain C, libpng's
 * simplified reader to one grey byte a dot, a mark a dot (dark below half),
 * the text built in one buffer and written in one go. With --flush the text
 * is written as a whole file is written safely, with the same two flushes
 * that zuteku-screen's files take: a copy beside it flushed to the disk,
 * renamed over the name, and the folder flushed.
 *
 * Usage: png_to_text_floor [--flush] IN.png OUT.tex */
#include <fcntl.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int write_whole(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t got = write(fd, p, n);
    if (got <= 0) return 0;
    p += got;
    n -= (size_t)got;
  }
  return 1;
}

int main(int argc, char** argv) {
  const int flush = argc == 4 && strcmp(argv[1], "--flush") == 0;
  if (argc != 3 + flush) return 2;
  const char* in = argv[1 + flush];
  const char* out = argv[2 + flush];

  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, in)) return 1;
  image.format = PNG_FORMAT_GRAY;
  unsigned char* grey = malloc(PNG_IMAGE_SIZE(image));
  if (grey == NULL || !png_image_finish_read(&image, NULL, grey, 0, NULL)) return 1;

  const size_t w = image.width, h = image.height;
  char* text = malloc(64 + h * (w + 4) + 16);
  if (text == NULL) return 1;
  size_t n = (size_t)sprintf(text, "\\sprite{\\PICTURE}(%zu,%zu)[1zw,1zh]\r\n", h, w);
  for (size_t y = 0; y < h; ++y) {
    const unsigned char* row = grey + y * w;
    text[n++] = ':';
    for (size_t x = 0; x < w; ++x) text[n++] = row[x] < 128 ? 'B' : '.';
    memcpy(text + n, "|\r\n", 3);
    n += 3;
  }
  memcpy(text + n, "\\endsprite\r\n", 12);
  n += 12;

  if (!flush) {
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && write_whole(fd, text, n) && close(fd) == 0 ? 0 : 1;
  }
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.XXXXXX", out);
  const int fd = mkstemp(temp);
  if (fd < 0 || !write_whole(fd, text, n) || fsync(fd) != 0 || close(fd) != 0 || rename(temp, out) != 0) return 1;
  char dir[4096];
  snprintf(dir, sizeof dir, "%s", out);
  char* slash = strrchr(dir, '/');
  if (slash != NULL) *slash = '\0';
  const int dfd = open(slash != NULL ? dir : ".", O_RDONLY | O_DIRECTORY);
  return dfd >= 0 && fsync(dfd) == 0 && close(dfd) == 0 ? 0 : 1;
}
