// The document of the README's "Putting pictures into a document", compiled
// as the README shows it, from the cat that ships with it (docs/cat.png)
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

  // zuteku-screen load docs/cat.png && zuteku-screen sprite 0 0 15 15 cat.tex,
  // with the picture that ships with the README.
  const std::string screen = "PC98_SCREEN=" + dir.file("screen.pc98");
  ASSERT_EQ(run_in(dir.path(), ZUTEKU_SCREEN_BINARY, {"load", ZUTEKU_SOURCE_DIR "/docs/cat.png"}, {screen}).status, 0);
  ASSERT_EQ(run_in(dir.path(), ZUTEKU_SCREEN_BINARY, {"sprite", "0", "0", "15", "15", "cat.tex"}, {screen}).status, 0);
  ASSERT_EQ(read_file(dir.file("cat.tex")), read_file(ZUTEKU_SOURCE_DIR "/docs/cat.dots"));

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
