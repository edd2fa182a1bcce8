// The document of the README's "Putting pictures into a document", compiled
// as the README shows it, from a cat drawn in a paint program's PNG and
// turned into sprite data by the README's commands. The page it gives is
// left in the build as readme_example.png, the README's picture.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/tex/tex_test_util.h"

using namespace tex_test;
using testing_support::read_file;
using testing_support::write_file;

namespace {

const char* const kCat[] = {
    "................", ".B..........B...", ".BB........BB...", ".BBB......BBB...",
    ".BBBBBBBBBBBB...", ".BB..BBBB..BB...", ".BB.B.BB.B.BB...", ".BBBBBBBBBBBB...",
    ".BBBBB..BBBBB...", "..BBBBBBBBBB....", "...BBBBBBBB.....", "..BBBBBBBBBB..B.",
    ".BBBBBBBBBBBB.B.", ".BBBBBBBBBBBBB..", ".BBBBBBBBBBBB...", "................",
};

// The first ``` block after the heading that holds a whole document.
std::string readme_document() {
  const std::string readme = read_file(ZUTEKU_README);
  const size_t section = readme.find("## Putting pictures into a document");
  if (section == std::string::npos) return "";
  const size_t begin = readme.find("\\documentclass", section);
  const size_t end = readme.find("\\end{document}", begin);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return readme.substr(begin, end - begin + 14) + "\n";
}

TEST(ReadmeExample, TheDocumentTypesetsTheCat) {
  const std::string pdflatex = find_program("pdflatex"), pdftoppm = find_program("pdftoppm");
  if (pdflatex.empty()) GTEST_SKIP() << "pdflatex is not installed";
  ASSERT_FALSE(pdftoppm.empty());
  TempDir dir;

  // Black on white, as a paint program saves it.
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(png, nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(png->pixels) + y * png->pitch)[x] =
          kCat[y][x] == 'B' ? 0xFF000000u : 0xFFFFFFFFu;
  ASSERT_EQ(IMG_SavePNG(png, dir.file("cat.png").c_str()), 0);
  SDL_FreeSurface(png);

  // zuteku-screen load cat.png && zuteku-screen sprite 0 0 15 15 cat.tex
  const std::string screen = "PC98_SCREEN=" + dir.file("screen.pc98");
  ASSERT_EQ(run_in(dir.path(), ZUTEKU_SCREEN_BINARY, {"load", "cat.png"}, {screen}).status, 0);
  ASSERT_EQ(run_in(dir.path(), ZUTEKU_SCREEN_BINARY, {"sprite", "0", "0", "15", "15", "cat.tex"}, {screen}).status, 0);
  std::string expected = "\\sprite{\\CAT}(16,16)[1zw,1zh]\r\n";
  for (const char* row : kCat) expected += ":" + std::string(row) + "|\r\n";
  ASSERT_EQ(read_file(dir.file("cat.tex")), expected + "\\endsprite\r\n");

  const std::string doc = readme_document();
  ASSERT_NE(doc, "") << "no document in the README";
  write_file(dir.file("doc.tex"), doc);
  RunResult r = run_in(dir.path(), pdflatex, {"-interaction=nonstopmode", "doc.tex"},
                       tex_environment());
  ASSERT_EQ(r.status, 0) << read_file(dir.file("doc.log"));
  EXPECT_EQ(read_file(dir.file("doc.log")).find("Warning"), std::string::npos);

  // The page at 200 dpi, cut to what is printed on it (the page number
  // aside), as the README's picture.
  ASSERT_EQ(run_in(dir.path(), pdftoppm, {"-gray", "-r", "200", "-singlefile", "doc.pdf", "page"}).status, 0);
  const Grey g = read_pgm(dir.file("page.pgm"));
  int x0 = g.width, y0 = g.height, x1 = -1, y1 = -1;
  for (int y = 0; y < g.height * 3 / 4; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.at(x, y) < 128) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  ASSERT_GE(x1, x0) << "nothing printed";
  x0 = std::max(0, x0 - 20), y0 = std::max(0, y0 - 20), x1 = std::min(g.width - 1, x1 + 20), y1 = std::min(g.height - 1, y1 + 20);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, y1 - y0 + 1, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(out, nullptr);
  for (int y = y0; y <= y1; ++y) {
    uint8_t* row = static_cast<uint8_t*>(out->pixels) + (y - y0) * out->pitch;
    for (int x = x0; x <= x1; ++x) std::fill_n(row + (x - x0) * 3, 3, static_cast<uint8_t>(g.at(x, y)));
  }
  EXPECT_EQ(IMG_SavePNG(out, (std::string(ZUTEKU_BUILD_DIR) + "/readme_example.png").c_str()), 0);
  SDL_FreeSurface(out);
}

}  // namespace
