// zuteku-screen convert: a picture file to sprite data in one step, byte for
// byte what load followed by sprite of the picture's region writes, and
// without the screen file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/zuteku_screen/screen_test_util.h"

using namespace testing_support;
using screen_test::busy_screen;

namespace {

// Checks convert against the two commands it stands in for. Each table picture is made by
// ImageMagick, then goes once through load and sprite, with the screen handed from one to the
// other, and once through convert; both files must match byte for byte. The other tests run
// convert where no screen file exists, and with arguments or files it must refuse. Nothing is
// shared between tests, as each works in a TempDir of its own.
struct Picture {
  const char* what;
  // The ending picks the format ImageMagick writes, so "p.gif" becomes a GIF.
  const char* file;
  const char* magick;  // ImageMagick's convert arguments before the file name
  int width, height;   // the part on the screen
};

// Line art, greys, colours, transparency, palettes, the other formats, odd
// sizes and one larger than the screen.
const Picture kPictures[] = {
    {"1-bit line art, the whole screen", "art.png",
     "-size 640x400 xc:white -fill none -stroke black -strokewidth 3 -draw 'circle 320,200 320,30' "
     "-draw 'line 0,0 639,399' -monochrome",
     640, 400},
    {"grey gradient, odd size", "grey.png", "-size 37x23 gradient:black-white -colorspace Gray", 37, 23},
    {"colours with transparency", "rgba.png",
     "-size 29x17 plasma:red-blue -alpha set -channel A -evaluate set 50% +channel "
     "-define png:color-type=6",
     29, 17},
    {"palette of 8 bits", "palette.png", "-size 33x9 plasma:green-yellow -colors 200 -define png:color-type=3", 33, 9},
    {"GIF", "p.gif", "-size 21x13 plasma:black-white", 21, 13},
    {"BMP", "p.bmp", "-size 19x11 gradient:white-black", 19, 11},
    {"JPEG", "p.jpg", "-size 24x16 plasma:black-white -quality 90", 24, 16},
    {"one dot", "dot.png", "-size 1x1 xc:black", 1, 1},
    {"larger than the screen: cut", "big.png", "-size 700x450 gradient:black-white", 640, 400},
};

TEST(ScreenConvert, TheBytesOfLoadThenSprite) {
  TempDir dir;
  // 0 and 100 are the ends of the accepted threshold range; 101 is among the refusals below. The
  // last set gives its values with "=", so both spellings are covered.
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"--threshold", "30"}, {"--threshold", "0"}, {"--threshold", "100"}, {"--light"},
      {"--transform", "rotated_cw", "--size", "2zw,1zh"}, {"--light", "--transform=mirrored", "--size=52pt,44pt"},
  };
  // Two folders let both outputs be called pic.tex. The macro in the data follows the file's name
  // (p.tex gives \P), so different names would make the bytes differ.
  ASSERT_EQ(mkdir(dir.file("direct").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("loaded").c_str(), 0755), 0);
  for (const Picture& p : kPictures) {
    SCOPED_TRACE(p.what);
    const std::string image = dir.file(p.file);
    // The arguments go to the shell unquoted because they are several words, some with quotes of
    // their own; only the path is quoted.
    ASSERT_EQ(std::system(("convert " + std::string(p.magick) + " '" + image + "'").c_str()), 0);
    for (const std::vector<std::string>& options : option_sets) {
      SCOPED_TRACE(options.empty() ? "no options" : options[0] + " " + (options.size() > 1 ? options[1] : ""));
      std::vector<std::string> load = {"load", image}, sprite = {"sprite", "0", "0"};
      std::vector<std::string> direct = {"convert", image, dir.file("direct/pic.tex")};
      // sprite takes the last dot's coordinates, not a size: 37x23 is asked for as 0 0 36 22.
      sprite.push_back(std::to_string(p.width - 1));
      sprite.push_back(std::to_string(p.height - 1));
      sprite.push_back(dir.file("loaded/pic.tex"));
      for (size_t i = 0; i < options.size(); ++i) {
        // convert gets every option, but load and sprite each get only their own. A joined word
        // such as "--size=52pt,44pt" matches neither test and goes whole to sprite.
        const bool for_load = options[i] == "--threshold" || options[i] == "--light";
        const bool with_value = options[i] == "--threshold" || options[i] == "--transform" || options[i] == "--size";
        std::vector<std::string>& to = for_load ? load : sprite;
        to.push_back(options[i]);
        direct.push_back(options[i]);
        if (with_value) {
          // Reads the value before the next line moves i onto it; the loop's own step then passes
          // it.
          to.push_back(options[i + 1]);
          direct.push_back(options[++i]);
        }
      }
      // Loading over a busy screen means any old dot left inside the region, under a transparent
      // part for example, would show as a difference.
      RunResult loaded = run_zuteku_screen(load, busy_screen());
      ASSERT_EQ(loaded.status, 0) << loaded.err;
      ASSERT_EQ(run_zuteku_screen(sprite, loaded.screen).status, 0);
      RunResult converted = run_zuteku_screen(direct, busy_screen());
      ASSERT_EQ(converted.status, 0) << converted.err;
      EXPECT_EQ(converted.err, loaded.err);  // the same warning when the picture is cut
      const std::string got = read_file(dir.file("direct/pic.tex")), want = read_file(dir.file("loaded/pic.tex"));
      // Two empty results would compare equal and prove nothing.
      EXPECT_FALSE(want.empty());
      // Told by the first difference: the files are up to a full screen.
      const auto differ = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
      // When one file is only the start of the other, the offset reported is the shorter one's
      // size.
      EXPECT_TRUE(got == want) << "sizes " << got.size() << " and " << want.size() << ", first difference at byte "
                               << (differ.first - got.begin());
      EXPECT_TRUE(converted.screen.same_picture(busy_screen())) << "convert does not touch the screen";
    }
  }
}

// The screen file is not even made when there is none.
TEST(ScreenConvert, NoScreenFileIsMade) {
  TempDir dir;
  ASSERT_EQ(std::system(("convert -size 8x8 xc:black '" + dir.file("p.png") + "'").c_str()), 0);
  // The folder "none" is missing too, so creating just the parent folder would also be noticed.
  const std::string screen = dir.file("none/screen.pc98");
  RunResult r = screen_test::zs(screen, {"convert", dir.file("p.png"), dir.file("p.tex")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(access(screen.c_str(), F_OK), 0);
  EXPECT_NE(access(dir.file("none").c_str(), F_OK), 0);
  // rfind from position 0 succeeds only at the very start, so this checks the header and first
  // row.
  EXPECT_EQ(read_file(dir.file("p.tex")).rfind("\\sprite{\\P}(8,8)[1zw,1zh]\r\n:BBBBBBBB|\r\n", 0), 0u);
}

TEST(ScreenConvert, RefusalsWriteNothing) {
  TempDir dir;
  ASSERT_EQ(std::system(("convert -size 8x8 xc:black '" + dir.file("p.png") + "'").c_str()), 0);
  // The bytes open with a real PNG signature, so looking at the first bytes alone would accept the
  // file.
  write_file(dir.file("bad.png"), "\x89PNG\r\n\x1a\n not a picture");
  // The output named in most cases; its old text must outlast each refusal.
  write_file(dir.file("old.tex"), "old sprite\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"convert", "p.png"}, "convert wants IMAGE FILE"},
      {{"convert", "p.png", "old.tex", "more"}, "one too many"},
      {{"convert", "p.png", "old.tex", "--colours"}, "two colours only"},
      {{"convert", "p.png", "old.tex", "--at", "1,1"}, "unknown option --at"},
      {{"convert", "p.png", "old.tex", "--threshold", "101"}, "--threshold wants"},
      {{"convert", "p.png", "old.tex", "--transform", "sideways"}, "no transform sideways"},
      {{"convert", "p.png", "old.tex", "--size", "big"}, "--size wants"},
      {{"convert", "missing.png", "old.tex"}, "missing.png"},
      {{"convert", "bad.png", "old.tex"}, "bad.png"},
      {{"convert", "p.png", "."}, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // The cases use relative names, so the command has to run inside the test's folder.
    RunResult r = run_zuteku_screen(c.args, busy_screen(), dir.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("old.tex")), "old sprite\r\n");
    EXPECT_TRUE(r.screen.same_picture(busy_screen()));
  }
}

}  // namespace
