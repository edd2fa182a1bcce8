// Picture files in: read whole, checked, decoded quietly.
#include "zuteku_screen/picture_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zuteku_screen/arguments.h"
#include "zuteku_screen/picture_header.h"
#include "zuteku_screen/png_picture.h"
#include "zuteku_screen/sdl_image.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Address space a decoder may take beyond what the process has: enough for
// the largest picture that is decoded (64 million dots of four bytes, and a
// converted copy) and the decoder's own tables.
constexpr uint64_t kDecodeBudget = uint64_t{1536} << 20;

// While it lives, the decoders' messages go nowhere (libpng writes two to
// four lines of its own for a damaged file; the reason is given once, by
// the caller) and their memory is bounded: formats whose size is not read
// beforehand cannot ask for gigabytes. The address sanitizer reserves far
// more address space than that, so under it only the size checks guard.
class QuietDecoding {
 public:
  QuietDecoding() {
    std::fflush(stderr);
    saved_stderr_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_stderr_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
    if (kAddressSanitizer || ::getrlimit(RLIMIT_AS, &saved_limit_) != 0) return;
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    if (pages <= 0) return;
    struct rlimit bounded = saved_limit_;
    const uint64_t want = static_cast<uint64_t>(pages) * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) + kDecodeBudget;
    if (bounded.rlim_cur != RLIM_INFINITY && bounded.rlim_cur <= want) return;
    bounded.rlim_cur = want;
    limited_ = ::setrlimit(RLIMIT_AS, &bounded) == 0;
  }
  ~QuietDecoding() {
    if (limited_) ::setrlimit(RLIMIT_AS, &saved_limit_);
    std::fflush(stderr);
    if (saved_stderr_ >= 0) {
      ::dup2(saved_stderr_, STDERR_FILENO);
      ::close(saved_stderr_);
    }
  }
  QuietDecoding(const QuietDecoding&) = delete;
  QuietDecoding& operator=(const QuietDecoding&) = delete;

 private:
  int saved_stderr_ = -1;
  struct rlimit saved_limit_ {};
  bool limited_ = false;
};

}  // namespace

bool read_picture_file(const char* path, std::string& bytes, std::string& error) {
  bytes.clear();
  // Not waiting in open(): a named pipe without a writer would hold it.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file (a named pipe, a device or a socket)";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kPictureFileMaxBytes) {
    error = "it is larger than " + std::to_string(kPictureFileMaxBytes >> 20) + " MB";
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;  // it shrank while being read
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

namespace {

// The picture SDL2_image decoded, as indexes when it has a palette of up to
// 256 colours (its colour key an entry of alpha 0), as red, green, blue and
// alpha otherwise.
bool take_surface(const SdlImage& sdl, SDL_Surface* image, DecodedPicture& out, std::string& error) {
  const SDL_Palette* palette = image->format->BitsPerPixel == 8 ? image->format->palette : nullptr;
  if (palette != nullptr) {
    Uint32 key = 0;
    const bool keyed = sdl.SDL_GetColorKey(image, &key) == 0;
    out.indexed = true;
    out.colours = std::min(palette->ncolors, 256);
    for (int i = 0; i < out.colours; ++i) {
      const SDL_Color& e = palette->colors[i];
      out.palette[i] = {e.r, e.g, e.b, keyed && key == static_cast<Uint32>(i) ? uint8_t{0} : e.a};
    }
  } else {
    SDL_Surface* converted = sdl.SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    sdl.SDL_FreeSurface(image);
    if (converted == nullptr) {
      error = sdl.SDL_GetError();
      return false;
    }
    image = converted;
  }
  out.width = image->w;
  out.height = image->h;
  out.pitch = static_cast<size_t>(image->w) * (out.indexed ? 1 : 4);
  out.pixels.resize(out.pitch * static_cast<size_t>(image->h));
  sdl.SDL_LockSurface(image);
  for (int y = 0; y < image->h; ++y)
    std::memcpy(out.pixels.data() + y * out.pitch, static_cast<const uint8_t*>(image->pixels) + y * image->pitch,
                out.pitch);
  sdl.SDL_UnlockSurface(image);
  sdl.SDL_FreeSurface(image);
  return true;
}

}  // namespace

bool decode_picture(const std::string& bytes, const char* type, DecodedPicture& out, std::string& error) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const PictureHeader header = read_picture_header(data, bytes.size());
  if (!header.problem.empty()) {
    error = header.problem;
    return false;
  }
  if (header.format != nullptr && std::strcmp(header.format, "PNG") == 0) {
    // libpng's messages go to its handlers: nothing to silence.
    if (decode_png(data, bytes.size(), out, error)) return true;
    error = "it is a damaged PNG picture (" + error + ")";
    return false;
  }
  const SdlImage& sdl = sdl_image();
  SDL_Surface* image = nullptr;
  {
    QuietDecoding quiet;
    SDL_RWops* rw = sdl.SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw != nullptr) image = sdl.IMG_LoadTyped_RW(rw, 1, header.format != nullptr ? header.format : type);
  }
  if (image == nullptr) {
    error = sdl.SDL_GetError();
    if (error.empty() || error == "Unsupported image format") error = "it is not a picture of a known format";
    return false;
  }
  if (image->w > kPictureMaxSide || image->h > kPictureMaxSide ||
      static_cast<long>(image->w) * image->h > kPictureMaxDots) {
    error = picture_too_large(image->w, image->h);
    sdl.SDL_FreeSurface(image);
    return false;
  }
  if (!take_surface(sdl, image, out, error)) return false;
  return true;
}

DecodedPicture load_picture(const char* path) {
  std::string bytes, error;
  if (!read_picture_file(path, bytes, error)) refuse("cannot read the picture %s: %s", path, error.c_str());
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  const char* type = dot != nullptr && (slash == nullptr || dot > slash) ? dot + 1 : nullptr;
  DecodedPicture picture;
  if (!decode_picture(bytes, type, picture, error)) refuse("cannot read the picture %s: %s", path, error.c_str());
  return picture;
}
