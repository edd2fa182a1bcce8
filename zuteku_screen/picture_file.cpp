// Picture files in: read whole, checked, decoded by libpng (PNG) or by
// SDL2_image in a process of its own (the other formats).
#include "zuteku_screen/picture_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/input_file.h"
#include "zuteku_screen/arguments.h"
#include "zuteku_screen/picture_header.h"
#include "zuteku_screen/png_picture.h"
#include "zuteku_screen/sdl_image.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZUTEKU_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUTEKU_ASAN 1
#endif
#endif
#if defined(ZUTEKU_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

#if defined(ZUTEKU_ASAN)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Address space the decoding process may take beyond what it has at the
// start: enough for the largest picture that is decoded (64 million dots of
// four bytes, and a converted copy) and the decoder's own tables.
constexpr uint64_t kDecodeBudget = uint64_t{1536} << 20;
// Processor time it may take.
constexpr rlim_t kDecodeSeconds = 30;

// What the decoding process hands back, in memory shared with it: the
// outcome, the reason of a refusal, and the dots, rows one after the other:
// a picture of up to 256 colours as its palette and an index a dot (as
// SDL2_image gives it: fewer bytes to hand over), any other as 8-bit RGBA.
struct Decoded {
  bool done;  // the dots are there
  int width, height;
  bool indexed;           // one byte a dot, through palette
  int colours;            // entries of the palette
  int key;                // the transparent entry, or -1
  SDL_Color palette[256];
  char error[256];
  uint8_t dots[];  // width * height bytes (indexed) or * 4
};

// The shared memory of the last picture decoded: its surface's dots live
// there, so it is given back only when the next picture is decoded.
void* g_last_shared = nullptr;
size_t g_last_size = 0;

void bound_the_decoding() {
  struct rlimit cpu {};
  if (::getrlimit(RLIMIT_CPU, &cpu) == 0 && (cpu.rlim_cur == RLIM_INFINITY || cpu.rlim_cur > kDecodeSeconds)) {
    cpu.rlim_cur = kDecodeSeconds;
    if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_max < kDecodeSeconds) cpu.rlim_cur = cpu.rlim_max;
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  // The address sanitizer reserves far more address space than this for
  // itself: under it only the size checks guard the memory.
  if (kAddressSanitizer) return;
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  struct rlimit as {};
  if (pages <= 0 || ::getrlimit(RLIMIT_AS, &as) != 0) return;
  const uint64_t want = static_cast<uint64_t>(pages) * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) + kDecodeBudget;
  if (as.rlim_cur != RLIM_INFINITY && as.rlim_cur <= want) return;
  as.rlim_cur = want;
  ::setrlimit(RLIMIT_AS, &as);
}

// The decoding process: SDL2_image's decoder on the bytes, the dots copied
// out (see Decoded). It ends by _exit, so nothing of the parent's runs twice.
[[noreturn]] void decode_in_child(const std::string& bytes, const char* type, Decoded* out, size_t room) {
  // The decoders' own messages (libpng writes two to four lines for a
  // damaged file) go nowhere: the reason is given once, by the parent.
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) ::dup2(null, STDERR_FILENO);
  // A decoder that crashes just ends this process: no core file, and no
  // handler of the parent's (a sanitizer's or a fuzzer's) reports it as a
  // fault of the program.
  const struct rlimit no_core = {0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::signal(sig, SIG_DFL);
#if defined(ZUTEKU_ASAN)
  __sanitizer_set_death_callback(nullptr);
#endif
  bound_the_decoding();
  const SdlImage& sdl = sdl_image();
  SDL_RWops* rw = sdl.SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* image = rw != nullptr ? sdl.IMG_LoadTyped_RW(rw, 1, type) : nullptr;
  if (image == nullptr) {
    std::snprintf(out->error, sizeof out->error, "%s", sdl.SDL_GetError());
    ::_exit(1);
  }
  out->width = image->w;
  out->height = image->h;
  const uint64_t need = static_cast<uint64_t>(image->w) * static_cast<uint64_t>(image->h) * 4;
  if (image->w > kPictureMaxSide || image->h > kPictureMaxSide ||
      static_cast<long>(image->w) * image->h > kPictureMaxDots || need > room) {
    ::_exit(2);
  }
  const SDL_Palette* palette = image->format->BitsPerPixel == 8 ? image->format->palette : nullptr;
  SDL_Surface* dots = image;
  if (palette != nullptr) {
    out->indexed = true;
    out->colours = palette->ncolors < 256 ? palette->ncolors : 256;
    std::memcpy(out->palette, palette->colors, sizeof(SDL_Color) * static_cast<size_t>(out->colours));
    Uint32 key = 0;
    out->key = sdl.SDL_GetColorKey(image, &key) == 0 ? static_cast<int>(key) : -1;
  } else if (!sdl.SDL_HasColorKey(image)) {
    // Straight into the shared memory.
    sdl.SDL_LockSurface(image);
    if (sdl.SDL_ConvertPixels(image->w, image->h, image->format->format, image->pixels, image->pitch,
                              SDL_PIXELFORMAT_RGBA32, out->dots, image->w * 4) != 0) {
      std::snprintf(out->error, sizeof out->error, "%s", sdl.SDL_GetError());
      ::_exit(1);
    }
    out->done = true;
    ::_exit(0);
  } else {
    // Its transparent colour becomes alpha 0 on the way.
    dots = sdl.SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    if (dots == nullptr) {
      std::snprintf(out->error, sizeof out->error, "%s", sdl.SDL_GetError());
      ::_exit(1);
    }
  }
  sdl.SDL_LockSurface(dots);
  const size_t row = static_cast<size_t>(dots->w) * (out->indexed ? 1 : 4);
  for (int y = 0; y < dots->h; ++y) {
    std::memcpy(out->dots + row * static_cast<size_t>(y), static_cast<const uint8_t*>(dots->pixels) + y * dots->pitch,
                row);
  }
  out->done = true;
  ::_exit(0);
}

}  // namespace

bool read_picture_file(const char* path, std::string& bytes, std::string& error) {
  bytes.clear();
  int fd = -1;
  if (!open_regular_fd(path, fd, error)) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > kPictureFileMaxBytes) {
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
  } else if (image->format->format != SDL_PIXELFORMAT_RGBA32) {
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

namespace {

// The decoders of SDL2_image run in a process of their own, bounded in
// memory and time: one that crashes on a damaged file (SDL2_image's GIF
// decoder does on some), loops, or believes a size in a format whose
// headers are not read here, costs that process only, and the picture is
// refused. The surface lies over the shared dots (valid until the next call).
SDL_Surface* decode_in_a_process_of_its_own(const std::string& bytes, const char* type, const PictureHeader& header,
                                            std::string& error) {
  const SdlImage& sdl = sdl_image();  // opened here, not in each child
  const uint64_t dots = header.format != nullptr ? static_cast<uint64_t>(header.width) * header.height
                                                 : static_cast<uint64_t>(kPictureMaxDots);
  const size_t room = static_cast<size_t>(dots * 4);
  const size_t size = sizeof(Decoded) + room;
  if (g_last_shared != nullptr) ::munmap(g_last_shared, g_last_size);
  g_last_shared = nullptr;
  void* shared = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (shared == MAP_FAILED) {
    error = std::strerror(errno);
    return nullptr;
  }
  auto* out = static_cast<Decoded*>(shared);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::strerror(errno);
    ::munmap(shared, size);
    return nullptr;
  }
  if (pid == 0) decode_in_child(bytes, type, out, room);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  SDL_Surface* image = nullptr;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && out->done) {
    // A surface over the shared dots themselves: nothing is copied again.
    const int depth = out->indexed ? 8 : 32;
    image = sdl.SDL_CreateRGBSurfaceWithFormatFrom(out->dots, out->width, out->height, depth,
                                                   out->width * (depth / 8),
                                                   out->indexed ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGBA32);
    if (image != nullptr && out->indexed) {
      if (sdl.SDL_SetPaletteColors(image->format->palette, out->palette, 0, out->colours) != 0 ||
          (out->key >= 0 && sdl.SDL_SetColorKey(image, SDL_TRUE, static_cast<Uint32>(out->key)) != 0)) {
        sdl.SDL_FreeSurface(image);
        image = nullptr;
      }
    }
    if (image == nullptr) {
      error = sdl.SDL_GetError();
    } else {
      g_last_shared = shared;
      g_last_size = size;
      return image;
    }
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
    error = picture_too_large(out->width, out->height);
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
    error.assign(out->error, strnlen(out->error, sizeof out->error));
    if (error.empty() || error == "Unsupported image format") error = "it is not a picture of a known format";
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
    error = "decoding it takes more than " + std::to_string(kDecodeSeconds) + " s";
  } else {
    error = "it is damaged (its decoder failed on it)";
  }
  ::munmap(shared, size);
  return nullptr;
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
    // libpng itself, in this process: its headers and every chunk's CRC are
    // checked above, its messages go to its handlers.
    if (decode_png(data, bytes.size(), out, error)) return true;
    error = "it is a damaged PNG picture (" + error + ")";
    return false;
  }
  if (header.format != nullptr) type = header.format;
  SDL_Surface* image = decode_in_a_process_of_its_own(bytes, type, header, error);
  return image != nullptr && take_surface(sdl_image(), image, out, error);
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
