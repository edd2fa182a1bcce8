// Pictures that load refuses before decoding: headers that claim more dots
// than could ever be meant, and damaged files. Each is refused with status 2
// and one line of ours (no decoder's own messages), in little memory, and the
// screen file is left as it was.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/harness.h"

using namespace testing_support;

namespace {

uint32_t crc32_of(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : s) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

void put_be32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
void put_le(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// An 8x8 picture, black on the left half, as SDL2_image writes it.
std::string small_picture(bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
  EXPECT_NE(s, nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) std::memset(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3, x < 4 ? 0 : 255, 3);
  TempDir dir;
  const std::string path = dir.file("p");
  EXPECT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  return read_file(path);
}

// The smallest GIF: 1x1, two colours, one image.
std::string tiny_gif() {
  return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                     "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                     35);
}

// An 8x8 BMP of two palette colours (1 bit a dot), black on the left.
std::string tiny_bmp() {
  std::string b(14 + 40 + 8 + 8 * 4, '\0');
  b[0] = 'B', b[1] = 'M';
  put_le(b, 2, static_cast<uint32_t>(b.size()), 4);
  put_le(b, 10, 14 + 40 + 8, 4);
  put_le(b, 14, 40, 4);
  put_le(b, 18, 8, 4);
  put_le(b, 22, 8, 4);
  put_le(b, 26, 1, 2);
  put_le(b, 28, 1, 2);
  put_le(b, 46, 2, 4);
  b[58] = b[59] = b[60] = '\xff';  // colour 1 white; colour 0 black
  for (int row = 0; row < 8; ++row) b[62 + row * 4] = '\x0f';
  return b;
}

// The PNG with its IHDR claiming w x h (its CRC made right again).
std::string png_claiming(uint32_t w, uint32_t h) {
  std::string p = small_picture(false);
  put_be32(p, 16, w);
  put_be32(p, 20, h);
  put_be32(p, 29, crc32_of(p.substr(12, 17)));
  return p;
}

std::string jpeg_claiming(uint16_t w, uint16_t h) {
  std::string j = small_picture(true);
  size_t sof = j.find("\xff\xc0");
  if (sof == std::string::npos) sof = j.find("\xff\xc2");
  EXPECT_NE(sof, std::string::npos);
  j[sof + 5] = static_cast<char>(h >> 8), j[sof + 6] = static_cast<char>(h);
  j[sof + 7] = static_cast<char>(w >> 8), j[sof + 8] = static_cast<char>(w);
  return j;
}

// zuteku-screen load of the bytes as a file of that name, its address space
// bounded so that a decoder that believes the header fails quickly instead
// of taking the machine's memory (not under the address sanitizer, which
// reserves far more than that for itself).
RunResult load_bytes(const std::string& name, const std::string& bytes, const ScreenImage& picture) {
  TempDir dir;
  write_file(dir.file(name), bytes);
  RunOptions o;
  o.binary = ZUTEKU_SCREEN_BINARY;
  o.args = {"load", dir.file(name)};
  o.headless = false;
  o.screen = &picture;
#if !defined(__SANITIZE_ADDRESS__)
  struct rlimit before;
  getrlimit(RLIMIT_AS, &before);
  struct rlimit bounded = before;
  bounded.rlim_cur = std::min<rlim_t>(before.rlim_cur, rlim_t{3} << 30);
  // Only the child runs under it: the bound is set around the fork.
  setrlimit(RLIMIT_AS, &bounded);
  RunResult r = run_program(o);
  setrlimit(RLIMIT_AS, &before);
#else
  RunResult r = run_program(o);
#endif
  return r;
}

ScreenImage some_picture() {
  ScreenImage s;
  for (int i = 0; i < 400; ++i) s.set(i, i, 1 + i % 15);
  return s;
}

TEST(ScreenLoadRefused, HeadersClaimingTooManyDots) {
  std::string gif = tiny_gif();
  put_le(gif, 6, 0xFFFF, 2);
  put_le(gif, 8, 0xFFFF, 2);
  std::string gif_frame = tiny_gif();  // a small screen, a huge image in it
  put_le(gif_frame, 24, 0xFFFF, 2);
  put_le(gif_frame, 26, 0x4000, 2);
  std::string bmp = tiny_bmp();
  put_le(bmp, 18, 30000, 4);
  put_le(bmp, 22, static_cast<uint32_t>(-30000), 4);  // rows from the top down
  struct Case {
    const char* name;
    std::string bytes;
    const char* size;
  } cases[] = {
      {"big.jpg", jpeg_claiming(65500, 65500), "65500x65500"},
      {"big.gif", gif, "65535x65535"},
      {"frame.gif", gif_frame, "65535x16384"},
      {"big.bmp", bmp, "30000x30000"},
      {"big.png", png_claiming(100000, 1), "100000x1"},
      {"wide.png", png_claiming(16385, 1), "16385x1"},
      {"many.png", png_claiming(10000, 6401), "10000x6401"},  // each side fits, 64,010,000 dots do not
  };
  const ScreenImage picture = some_picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = load_bytes(c.name, c.bytes, picture);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.size), std::string::npos) << "the line names the size: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.screen == picture) << "the screen file changed";
  }
}

TEST(ScreenLoadRefused, DamagedPicturesAreNotHalfDecoded) {
  std::string crc = small_picture(false);
  crc[crc.find("IDAT") + 6] ^= 0x40;  // a flipped bit in the compressed data
  const std::string png = small_picture(false);
  const std::string gif = tiny_gif();
  std::string no_palette = tiny_bmp();
  no_palette.erase(54, 8);
  put_le(no_palette, 10, 54, 4);
  const std::string jpeg = small_picture(true);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"crc.png", crc},
      {"cut.png", png.substr(0, png.size() - 20)},
      {"cut.gif", gif.substr(0, 30)},
      {"nopalette.bmp", no_palette},
      {"cut.bmp", tiny_bmp().substr(0, 80)},
      {"cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3)},
      // Whole in its structure, but its compressed data makes SDL2_image's
      // GIF decoder crash: the crash is the decoding process's, not ours.
      {"crash.gif", std::string("GIF89a\x08\x00\x08\x00\xf0\x01\x00\x00\x00\x00\xff\xff\xff"
                                "!\xf9\x04\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x08\x00\x08\x00\x00"
                                "\x02\x0d\x84\x19\x11\xca\xba\x87|\x0eNV3m*\x00;",
                                54)},
  };
  const ScreenImage picture = some_picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = load_bytes(c.name, c.bytes, picture);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind("zuteku-screen: cannot read the picture ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "no decoder's lines: " << r.err;
    EXPECT_TRUE(r.screen == picture) << "the screen file changed";
  }
}

// A GIF whose screen and only image (as its blocks read) are 1x1, but the
// image's LZW code size is 13, past the 12 bits of GIF, so SDL2_image gives
// up on that image and goes on looking for one in the bytes after the code
// size: in the image's own data sub-block it finds a frame of w x h dots,
// with the smallest LZW data (a clear code, one dot, the end code).
std::string gif_hiding(uint16_t w, uint16_t h) {
  std::string hidden = ",";
  hidden += std::string("\x00\x00\x00\x00", 4);
  hidden += static_cast<char>(w & 0xFF), hidden += static_cast<char>(w >> 8);
  hidden += static_cast<char>(h & 0xFF), hidden += static_cast<char>(h >> 8);
  hidden += std::string("\x00\x02\x02\x44\x01\x00", 6);  // no colour table; code size 2; one sub-block
  std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
  gif += std::string(",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x0d", 11);
  gif += static_cast<char>(hidden.size());
  gif += hidden;
  gif += std::string("\x00;", 2);
  return gif;
}

// An SVG of 4000x4000 dots whose hundred overlapping discs each cost the
// rasteriser a tenth of a second or so: far more processor time than
// decoding may take, in a memory that it may.
std::string slow_svg() {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\">";
  for (int i = 0; i < 100; ++i) {
    s += "<circle cx=\"2000\" cy=\"2000\" r=\"" + std::to_string(2800 - i) + "\" fill=\"#" +
         std::to_string(100000 + i * 997 % 800000) + "\"/>";
  }
  return s + "</svg>";
}

// The most memory any child of this process has taken, in MB.
long children_peak_mb() {
  struct rusage u {};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_maxrss / 1024;
}

// Whatever its header says, decoding a picture takes at most 256 MB and 2 s
// of processor time: past them the decoding process fails or is ended, and
// the picture is refused as any other.
TEST(ScreenLoadRefused, DecodingIsBoundedWhateverTheHeaderSays) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      // 38000x38000 dots of one byte: 1.4 GB, asked for at once.
      {"hidden.gif", gif_hiding(38000, 38000), "decoding it takes more than 256 MB"},
      // Within the memory, but larger than the header said.
      {"hidden_small.gif", gif_hiding(3000, 2000), "it holds a picture of 3000x2000 dots, its header says 1x1"},
      {"slow.svg", slow_svg(), "decoding it takes more than 2 s of processor time"},
  };
  const ScreenImage picture = some_picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = load_bytes(c.name, c.bytes, picture);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.screen == picture) << "the screen file changed";
  }
  // The 1.4 GB were never taken (the bound is 256 MB beyond what the
  // process starts with; this leaves room for a sanitizer's own).
  EXPECT_LT(children_peak_mb(), 768);
}

// The same small pictures, whole, load: the checks refuse only what is wrong.
TEST(ScreenLoadRefused, TheWholePicturesLoad) {
  struct Case {
    const char* name;
    std::string bytes;
    int w, h;
  } cases[] = {
      {"p.png", small_picture(false), 4, 8},
      {"p.jpg", small_picture(true), 4, 8},
      {"p.bmp", tiny_bmp(), 4, 8},
      {"p.gif", tiny_gif(), 0, 0},  // one white dot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = load_bytes(c.name, c.bytes, ScreenImage());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ScreenImage expected;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) expected.set(x, y, 15);
    EXPECT_TRUE(r.screen.same_picture(expected));
  }
}

}  // namespace
