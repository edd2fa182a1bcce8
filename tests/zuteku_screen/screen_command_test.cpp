// zuteku-screen on a screen file: pictures in and out, sprite data with the
// interactive writer's bytes, and refusals that leave every file alone.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc98/screen_file/vram.h"
#include "raster/pixels.h"
#include "tests/sprite/sprite_test_util.h"
#include "tests/support/harness.h"
#include "tests/zuteku_screen/screen_test_util.h"

using namespace testing_support;
using namespace sprite_test;
using screen_test::png_depth;
using screen_test::PngDepth;

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// Writes a PNG of w x h dots, given row by row.
void write_png(const std::string& path, int w, int h, const std::vector<Rgba>& dots) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& d = dots[static_cast<size_t>(y * w + x)];
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = d.r, p[1] = d.g, p[2] = d.b, p[3] = d.a;
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// Every colour somewhere, so that a dot changed by mistake shows.
ScreenImage busy_picture() {
  ScreenImage s;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) s.set(x, y, (x * 7 + y * 3 + x / 5) % 16);
  return s;
}

// The test picture's dots, one per kind of dot the two-colour load tells
// apart: black, white, transparent, greys of 40 % and 60 %, black at 40 %
// opacity over the white that transparency stands for, pure red (dark).
const std::vector<Rgba> kKinds = {{0, 0, 0, 255},     {255, 255, 255, 255}, {0, 0, 0, 0},   {102, 102, 102, 255},
                                  {153, 153, 153, 255}, {0, 0, 0, 100},       {255, 0, 0, 255}};

TEST(ScreenLoad, TwoColoursAtAnOffset) {
  TempDir dir;
  // Two rows: the kinds, then the kinds in reverse order.
  std::vector<Rgba> dots = kKinds;
  dots.insert(dots.end(), kKinds.rbegin(), kKinds.rend());
  write_png(dir.file("p.png"), 7, 2, dots);
  struct Case {
    std::vector<std::string> options;
    std::vector<int> set;  // which kinds become colour 15
  } cases[] = {
      {{}, {1, 0, 0, 1, 0, 0, 1}},
      {{"--threshold", "30"}, {1, 0, 0, 0, 0, 0, 1}},
      {{"--threshold", "70"}, {1, 0, 0, 1, 1, 1, 1}},
      {{"--light"}, {0, 1, 1, 0, 1, 1, 0}},
      {{"--threshold", "0"}, {0, 0, 0, 0, 0, 0, 0}},
  };
  const ScreenImage picture = busy_picture();
  for (const Case& c : cases) {
    std::vector<std::string> args = {"load", dir.file("p.png"), "--at", "100,50"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(c.options));
    RunResult r = run_zuteku_screen(args, picture);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ScreenImage expected = picture;
    for (int k = 0; k < 7; ++k) {
      expected.set(100 + k, 50, c.set[k] ? 15 : 0);
      expected.set(100 + k, 51, c.set[6 - k] ? 15 : 0);
    }
    EXPECT_TRUE(r.screen.same_picture(expected));
  }
}

// The picture formats users have: the same drawing as BMP, GIF and JPEG
// (lossy, but black and white stay on their side of the threshold).
TEST(ScreenLoad, OtherFormats) {
  TempDir dir;
  std::vector<Rgba> dots;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) dots.push_back(x < 4 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
  write_png(dir.file("p.png"), 8, 8, dots);
  for (const char* format : {"bmp", "gif", "jpg"}) {
    SCOPED_TRACE(format);
    const std::string file = dir.file(std::string("p.") + format);
    ASSERT_EQ(std::system(("convert '" + dir.file("p.png") + "' -quality 95 '" + file + "'").c_str()), 0);
    RunResult r = run_zuteku_screen({"load", file, "--at", "20,30"}, ScreenImage());
    EXPECT_EQ(r.status, 0) << r.err;
    ScreenImage expected;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 4; ++x) expected.set(20 + x, 30 + y, 15);
    EXPECT_TRUE(r.screen.same_picture(expected));
  }
}

// Pictures of a palette with a transparent entry, as GIF and as an 8-bit
// PNG: transparent counts as light.
TEST(ScreenLoad, PaletteWithTransparency) {
  TempDir dir;
  write_png(dir.file("t.png"), 3, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}});
  for (const char* target : {"t.gif", "PNG8:t8.png"}) {
    SCOPED_TRACE(target);
    const std::string name = std::string(target).substr(std::string(target).find(':') + 1);
    const std::string prefix = std::string(target).find(':') == std::string::npos ? "" : "PNG8:";
    ASSERT_EQ(std::system(("convert '" + dir.file("t.png") + "' '" + prefix + dir.file(name) + "'").c_str()), 0);
    for (bool light : {false, true}) {
      std::vector<std::string> args = {"load", dir.file(name), "--at", "5,6"};
      if (light) args.push_back("--light");
      RunResult r = run_zuteku_screen(args, busy_picture());
      EXPECT_EQ(r.status, 0) << r.err;
      ScreenImage expected = busy_picture();
      expected.set(5, 6, light ? 0 : 15);
      expected.set(6, 6, light ? 15 : 0);
      expected.set(7, 6, light ? 15 : 0);
      EXPECT_TRUE(r.screen.same_picture(expected)) << (light ? "--light" : "");
    }
  }
}

// PNG is decoded by libpng directly, the other formats by SDL2_image: every
// kind of PNG must give the dots SDL2_image's own decoding gives, for the
// threshold, the light mapping and the colours (greys of 8 and 16 bits and
// of 1 bit, grey with alpha, RGB, RGBA, palettes with and without partial
// transparency, interlaced, a gamma of its own that is not applied).
TEST(ScreenLoad, EveryKindOfPngAsSdlImageDecodesIt) {
  TempDir dir;
  std::vector<Rgba> dots;
  uint32_t s = 99;
  const uint8_t levels[] = {0, 40, 101, 102, 127, 128, 153, 154, 200, 255};
  const uint8_t alphas[] = {0, 100, 200, 255, 255, 255};
  for (int i = 0; i < 24 * 9; ++i) {
    auto pick = [&s](int n) {
      s = s * 1103515245u + 12345u;
      return static_cast<int>((s >> 16) % static_cast<uint32_t>(n));
    };
    const uint8_t grey = levels[pick(10)];
    const bool colourful = pick(2);
    dots.push_back({grey, colourful ? levels[pick(10)] : grey, colourful ? levels[pick(10)] : grey, alphas[pick(6)]});
  }
  write_png(dir.file("base.png"), 24, 9, dots);
  const char* kinds[][2] = {
      {"rgba", "-define png:color-type=6 -define png:bit-depth=8 "},
      {"rgba16", "-define png:color-type=6 -define png:bit-depth=16 "},
      {"rgb", "-background white -alpha remove -define png:color-type=2 "},
      {"rgb16", "-background white -alpha remove -define png:color-type=2 -define png:bit-depth=16 "},
      {"palette, one clear entry", "PNG8:"},
      {"palette, partly transparent", "-type PaletteAlpha "},
      {"palette of 4 bits", "-alpha off -colors 4 -define png:color-type=3 "},
      {"grey8", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=8 "},
      {"grey16", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=16 "},
      {"grey1", "-alpha off -monochrome "},
      {"grey with alpha", "-colorspace Gray -define png:color-type=4 "},
      {"interlaced", "-interlace PNG -define png:color-type=6 "},
      {"gamma 1.0", "-set gamma 1.0 -define png:color-type=6 "},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind[0]);
    const std::string file = dir.file("kind.png");
    ASSERT_EQ(std::system(("convert '" + dir.file("base.png") + "' " + kind[1] + "'" + file + "'").c_str()), 0);
    SDL_Surface* decoded = IMG_Load(file.c_str());
    ASSERT_NE(decoded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, 24);
    auto at = [rgba](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    // Straight alpha over white, luminance against the threshold.
    auto over_white = [](int v, int a) { return a == 255 ? v : (v * a + 255 * (255 - a) + 127) / 255; };
    for (const char* option : {"30", "50", "70", "--light"}) {
      SCOPED_TRACE(option);
      std::vector<std::string> args = {"load", file, "--at", "3,4"};
      if (option[0] == '-')
        args.push_back(option);
      else
        args.insert(args.end(), {"--threshold", option});
      RunResult r = run_zuteku_screen(args, busy_picture());
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      const long below = (option[0] == '-' ? 50 : std::atol(option)) * 2550L;
      ScreenImage expected = busy_picture();
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 24; ++x) {
          const uint8_t* p = at(x, y);
          const long lum = 299L * over_white(p[0], p[3]) + 587L * over_white(p[1], p[3]) + 114L * over_white(p[2], p[3]);
          expected.set(3 + x, 4 + y, (lum < below) != (option[0] == '-') ? 15 : 0);
        }
      EXPECT_TRUE(r.screen.same_picture(expected));
    }
    SDL_FreeSurface(rgba);
  }
}

// A grey PNG with one level made transparent (tRNS): that level counts as
// laid over white, the other levels as they are. (SDL2_image's PNG reader
// took such a picture for a 16-bit one and loaded nothing but light dots.)
TEST(ScreenLoad, GreyPngWithATransparentLevel) {
  TempDir dir;
  const std::string file = dir.file("g.png");
  ASSERT_EQ(std::system(("convert -size 4x1 xc:black -fill white -draw 'point 1,0' -fill gray50 -draw 'point 2,0' "
                         "-transparent black -define png:color-type=0 '" + file + "'").c_str()),
            0);
  RunResult r = run_zuteku_screen({"load", file, "--at", "8,9"}, busy_picture());
  ASSERT_EQ(r.status, 0) << r.err;
  ScreenImage expected = busy_picture();
  const int kinds[] = {0, 0, 15, 0};  // transparent, white, grey 127 (dark at 50 %), transparent
  for (int x = 0; x < 4; ++x) expected.set(8 + x, 9, kinds[x]);
  EXPECT_TRUE(r.screen.same_picture(expected));
}

TEST(ScreenLoad, PartsOutsideTheScreenAreCut) {
  TempDir dir;
  write_png(dir.file("b.png"), 4, 3, std::vector<Rgba>(12, {0, 0, 0, 255}));
  struct Case {
    const char* at;
    std::vector<std::pair<int, int>> visible;
  } cases[] = {
      {"638,398", {{638, 398}, {639, 398}, {638, 399}, {639, 399}}},
      {"-3,-2", {{0, 0}}},
  };  // a picture with no dot on the screen is refused (see RefusalsTouchNothing)
  const ScreenImage picture = busy_picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    RunResult r = run_zuteku_screen({"load", dir.file("b.png"), "--at", c.at}, picture);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos);
    ScreenImage expected = picture;
    for (auto [x, y] : c.visible) expected.set(x, y, 15);
    EXPECT_TRUE(r.screen.same_picture(expected));
  }
}

// save writes every dot in its palette colour; loading that PNG with
// --colours gives the same planes back.
TEST(ScreenSaveLoad, SixteenColoursRoundTrip) {
  TempDir dir;
  const ScreenImage picture = busy_picture();
  RunResult saved = run_zuteku_screen({"save", dir.file("s.png")}, picture);
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_TRUE(saved.screen.same_picture(picture));
  // Four bits a dot under a palette (PNG's colour type 3): the screen's own
  // sixteen colours.
  EXPECT_EQ(png_depth(dir.file("s.png")), (PngDepth{4, 3}));

  SDL_Surface* loaded = IMG_Load(dir.file("s.png").c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(png->w, 640);
  ASSERT_EQ(png->h, 400);
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 640; x += 3) {
      const uint8_t* p = static_cast<const uint8_t*>(png->pixels) + y * png->pitch + x * 4;
      const PaletteEntry& e = kPalette[picture.colour(x, y)];
      ASSERT_EQ(p[0], e.red * 17) << x << "," << y;
      ASSERT_EQ(p[1], e.green * 17) << x << "," << y;
      ASSERT_EQ(p[2], e.blue * 17) << x << "," << y;
    }
  }
  SDL_FreeSurface(png);

  RunResult back = run_zuteku_screen({"load", dir.file("s.png"), "--colours"}, ScreenImage());
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(back.screen.same_picture(picture));
}

// A screen whose palette registers hold a palette (as a run of zuteku
// leaves them) is saved in those colours, as the window shows it, and
// loaded back through them.
TEST(ScreenSaveLoad, ColoursComeFromThePaletteRegisters) {
  TempDir dir;
  ScreenImage picture = busy_picture();
  uint8_t* regs = picture.bytes.data() + pc98::kPlanesBytes;
  std::memcpy(regs, "PC98GVR1", 8);
  uint8_t* palette = regs + offsetof(pc98::VideoRegisters, palette);
  for (int i = 0; i < 16; ++i) {
    palette[3 * i + 0] = static_cast<uint8_t>(15 - i);  // green
    palette[3 * i + 1] = static_cast<uint8_t>(i);       // red
    palette[3 * i + 2] = static_cast<uint8_t>(i / 2);   // blue
  }
  RunResult saved = run_zuteku_screen({"save", dir.file("s.png")}, picture);
  ASSERT_EQ(saved.status, 0) << saved.err;
  SDL_Surface* loaded = IMG_Load(dir.file("s.png").c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  for (int y = 0; y < 400; y += 7) {
    for (int x = 0; x < 640; x += 3) {
      const uint8_t* p = static_cast<const uint8_t*>(png->pixels) + y * png->pitch + x * 4;
      const int c = picture.colour(x, y);
      ASSERT_EQ(p[0], c * 17) << x << "," << y;
      ASSERT_EQ(p[1], (15 - c) * 17) << x << "," << y;
      ASSERT_EQ(p[2], c / 2 * 17) << x << "," << y;
    }
  }
  SDL_FreeSurface(png);

  ScreenImage blank;
  std::memcpy(blank.bytes.data() + pc98::kPlanesBytes, regs, pc98::kRegistersBytes);
  RunResult back = run_zuteku_screen({"load", dir.file("s.png"), "--colours"}, blank);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(back.screen.same_picture(picture));
}

TEST(ScreenClear, AllDotsBlack) {
  RunResult r = run_zuteku_screen({"clear"}, busy_picture());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.screen.same_picture(ScreenImage()));
}

// zuteku-screen sprite writes what the interactive writer writes, for every
// transform, and takes the macro name from the file name alone.
TEST(ScreenSprite, SameBytesAsTheInteractiveWriter) {
  const ScreenImage picture = transform_picture();
  const char* keys[] = {"1", "2", "3", "4", "5", "6"};
  const char* transforms[] = {"as_is", "inverted", "mirrored", "flipped", "rotated_cw", "rotated_ccw"};
  TempDir interactive;
  std::string script = "key 1\n";
  for (int i = 0; i < 6; ++i) script += capture(98, 49, 104, 53, keys[i], "t" + std::to_string(i) + ".tex");
  RunOptions o;
  o.script = script + leave_capture() + "key q\n";
  o.screen = &picture;
  o.cwd = interactive.path();
  ASSERT_EQ(run_program(o).status, 0);

  TempDir batch;
  ASSERT_EQ(mkdir(batch.file("out").c_str(), 0755), 0);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(transforms[i]);
    const std::string name = "t" + std::to_string(i) + ".tex";
    const std::string expected = read_file(interactive.file(name));
    ASSERT_FALSE(expected.empty());
    RunResult r = run_zuteku_screen({"sprite", "104", "53", "98", "49", "out/" + name, "--transform", transforms[i]}, picture,
                     batch.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(batch.file("out/" + name)), expected);
    EXPECT_TRUE(r.screen.same_picture(picture));
  }
  RunResult r = run_zuteku_screen({"sprite", "98", "49", "104", "53", batch.file("d.tex")}, picture);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string as_is = read_file(interactive.file("t0.tex"));
  EXPECT_EQ(read_file(batch.file("d.tex")), as_is.replace(as_is.find("\\T0}"), 4, "\\D}"));
}

// A --colours load whose dots all take colours without the blue-plane bit
// warns that its sprite data would be empty; one with such a dot does not.
TEST(ScreenLoad, ColoursWithoutTheBluePlaneAreWarnedOf) {
  TempDir dir;
  write_png(dir.file("red.png"), 2, 2, std::vector<Rgba>(4, {255, 0, 0, 255}));
  write_png(dir.file("white.png"), 2, 2, std::vector<Rgba>(4, {255, 255, 255, 255}));
  for (const char* name : {"red.png", "white.png"}) {
    SCOPED_TRACE(name);
    RunResult r = run_zuteku_screen({"load", dir.file(name), "--colours"}, ScreenImage());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("sprite data of it will be empty") != std::string::npos, std::string(name) == "red.png")
        << r.err;
  }
}

// A macro name TeX cannot use as it stands is written all the same, with a
// warning; a name of letters gets none.
TEST(ScreenSprite, WarnsOfAMacroNameThatIsNotLettersOnly) {
  const ScreenImage picture = transform_picture();
  TempDir dir;
  for (const char* name : {"t_inv.tex", "cat2.tex", "cat.tex"}) {
    SCOPED_TRACE(name);
    const bool letters = std::string(name) == "cat.tex";
    RunResult r = run_zuteku_screen({"sprite", "98", "49", "104", "53", dir.file(name)}, picture);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(read_file(dir.file(name)).empty());
    EXPECT_EQ(r.err.find("warning: the macro name"), letters ? std::string::npos : 15u) << r.err;  // after "zuteku-screen: "
  }
}

// --size W,H puts another size into the header, every unit the package
// takes; the rest of the file is what the writer writes without it.
TEST(ScreenSprite, SizeIsWrittenIntoTheHeader) {
  const ScreenImage picture = transform_picture();
  TempDir dir;
  ASSERT_EQ(run_zuteku_screen({"sprite", "98", "49", "104", "53", dir.file("cat.tex")}, picture).status, 0);
  const std::string plain = read_file(dir.file("cat.tex"));
  ASSERT_EQ(plain.rfind("\\sprite{\\CAT}(5,7)[1zw,1zh]\r\n", 0), 0u) << plain;
  const std::string body = plain.substr(plain.find('\n'));
  const std::vector<std::vector<std::string>> cases = {
      {"--size", "52pt,44pt"}, {"--size=2zw,1.7zh"}, {"--size", ".5in,3.cm"}, {"--size", "10bp,10mm"},
      {"--size", "1em,2ex"},   {"--size", "65536sp,1pc"}, {"--size", "3dd,1cc"}, {"--size", "4nd,1nc"},
      {"--size", "52px,44px"}, {"--size", "1pt,1pt", "--size", "007pt,1zh"},  // the last one counts
  };
  for (const auto& options : cases) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::vector<std::string> args{"sprite", "98", "49", "104", "53", dir.file("cat.tex")};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = run_zuteku_screen(args, picture);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& last = options.back();
    const std::string size = last.substr(last.find('=') == std::string::npos ? 0 : last.find('=') + 1);
    EXPECT_EQ(read_file(dir.file("cat.tex")), "\\sprite{\\CAT}(5,7)[" + size + "]\r" + body);
  }
}

// Every refusal: status 2, one line on stderr, the screen file byte for
// byte as it was, and no file made or changed.
TEST(ScreenErrors, RefusalsTouchNothing) {
  TempDir dir;
  write_png(dir.file("ok.png"), 2, 2, std::vector<Rgba>(4, {0, 0, 0, 255}));
  write_file(dir.file("text.png"), "not a picture\n");
  write_file(dir.file("old.tex"), "old sprite\r\n");
  write_file(dir.file("old.png"), "old png");
  ASSERT_EQ(mkdir(dir.file("adir").c_str(), 0755), 0);
  // Named pipes without a reader or a writer: an open() of one would wait.
  ASSERT_EQ(mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.tex").c_str(), 0644), 0);
  const std::string ok = dir.file("ok.png");
  std::vector<std::vector<std::string>> cases = {
      {},
      {"paint"},
      {"load"},
      {"load", dir.file("missing.png")},
      {"load", dir.file("text.png")},
      {"load", dir.file("adir")},
      {"load", dir.file("pipe.png")},
      {"load", "/dev/zero"},
      {"load", ok, ok},
      {"load", ok, "--threshold", "101"},
      {"load", ok, "--threshold", "-1"},
      {"load", ok, "--threshold", "5x"},
      {"load", ok, "--threshold"},
      {"load", ok, "--at", "5"},
      {"load", ok, "--at", "a,b"},
      {"load", ok, "--at", "1,2,3"},
      {"load", ok, "--at", " 1,2"},
      {"load", ok, "--at", "99999999999999999999,0"},
      {"load", ok, "--at", "700,0"},   // no dot lands on the screen
      {"load", ok, "--at", "-2,-2"},
      {"load", ok, "--light", "--colours"},
      {"load", ok, "--bright"},
      {"save"},
      {"save", dir.file("adir")},
      {"save", dir.file("pipe.png")},
      {"save", "/dev/null"},
      {"save", dir.file("no/such/dir.png")},
      {"save", dir.file("old.png"), "extra"},
      {"save", dir.file("out.jpg")},
      {"save", dir.file("png")},
      {"clear", "now"},
      {"sprite", "0", "0", "640", "10", dir.file("old.tex")},
      {"sprite", "-1", "0", "5", "5", dir.file("old.tex")},
      {"sprite", "0", "0", "5", "400", dir.file("old.tex")},
      {"sprite", "0", "0", "5", dir.file("old.tex")},
      {"sprite", "x", "0", "5", "5", dir.file("old.tex")},
      {"sprite", "0", "0", "5", "5", dir.file("old.tex"), "--transform", "upside_down"},
      {"sprite", "0", "0", "5", "5", dir.file("old.tex"), "--transform"},
      {"sprite", "0", "0", "5", "5", dir.file("old.tex"), "more"},
      {"sprite", "0", "0", "5", "5", dir.file("adir")},
      {"sprite", "0", "0", "5", "5", dir.file("pipe.tex")},
      {"sprite", "0", "0", "5", "5", dir.file("no/such/dir.tex")},
  };
  // --size: anything but two lengths above 0, each a number and a unit.
  for (const char* size : {"52,44", "52pt", "52pt,", ",44pt", "52pt,44pt,1pt", "52PT,44pt", "52 pt,44pt",
                           "52pt, 44pt", "-1pt,2pt", "+1pt,2pt", "0pt,1pt", "1pt,0.0pt", "1.2.3pt,1pt", ".pt,1pt",
                           "1xx,1pt", "1pt,1p", "1e2pt,1pt", "\\foo,1pt", "1pt]{x},1pt", ""})
    cases.push_back({"sprite", "0", "0", "5", "5", dir.file("old.tex"), "--size", size});
  cases.push_back({"sprite", "0", "0", "5", "5", dir.file("old.tex"), "--size"});
  cases.push_back({"sprite", "0", "0", "5", "5", dir.file("old.tex"), "--size=1pt"});
  const ScreenImage picture = busy_picture();
  const std::vector<std::string> files_before = files_in(dir.path());
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult r = run_zuteku_screen(args, picture);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("zuteku-screen: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.screen == picture) << "the screen file changed";
    EXPECT_EQ(files_in(dir.path()), files_before);
    EXPECT_EQ(read_file(dir.file("old.tex")), "old sprite\r\n");
    EXPECT_EQ(read_file(dir.file("old.png")), "old png");
  }
}

// A directory as the target is named as the reason.
TEST(ScreenErrors, ADirectoryIsNamedAsTheReason) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("d.tex").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("d.png").c_str(), 0755), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"save", dir.file("d.png")}, {"sprite", "0", "0", "1", "1", dir.file("d.tex")},
        {"load", dir.file("d.tex")}}) {
    RunResult r = run_zuteku_screen(args, ScreenImage());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("directory"), std::string::npos) << r.err;
  }
}

TEST(ScreenErrors, AScreenFileOfTheWrongSizeIsRefused) {
  TempDir dir;
  const std::string screen = dir.file("screen.pc98");
  write_file(screen, std::string(1000, '\x55'));
  RunOptions o;
  o.binary = ZUTEKU_SCREEN_BINARY;
  o.args = {"clear"};
  o.headless = false;
  o.env = {"PC98_SCREEN=" + screen};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("1000 bytes"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(read_file(screen), std::string(1000, '\x55'));
}

TEST(ScreenHelp, EverySubcommandHasIts) {
  for (const char* name : {"load", "save", "clear", "sprite", "undo", "history", "draw", "render", "convert"}) {
    SCOPED_TRACE(name);
    RunResult a = run_zuteku_screen({name, "--help"}, ScreenImage());
    RunResult b = run_zuteku_screen({"help", name}, ScreenImage());
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out.rfind(std::string("Usage: zuteku-screen ") + name, 0), 0u) << a.out;
    EXPECT_EQ(a.out, b.out);
  }
  RunResult all = run_zuteku_screen({"--help"}, ScreenImage());
  EXPECT_EQ(all.status, 0);
  for (const char* name : {"load", "save", "clear", "sprite", "undo", "history", "draw", "render", "convert", "--threshold", "--light",
                           "--colours", "--transform", "--size"})
    EXPECT_NE(all.out.find(name), std::string::npos) << name;
}

}  // namespace

// zuteku-screen works on the screen file without the machine: neither the
// window's libraries nor the font library may be among the ones it needs.
TEST(ScreenBinary, LinksNoWindowOrFontLibrary) {
  const std::string command = std::string("readelf -d '") + ZUTEKU_SCREEN_BINARY + "'";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string needed;
  char line[512];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    if (std::strstr(line, "(NEEDED)") != nullptr) needed += line;
  }
  ASSERT_EQ(pclose(p), 0);
  ASSERT_NE(needed.find("libc.so"), std::string::npos) << "no dynamic section read";
  EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libfreetype"), std::string::npos) << needed;
}
