// The documents of the README's "Putting pictures into a document",
// compiled as the README shows them: the cat that ships with it
// (docs/cat.png) turned into sprite data by the README's commands, and a
// ring of 52 x 44 dots at the header's size and with square dots. The
// pages they give are left in the build as readme_example.png and
// square_dots.png, the README's pictures.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/tex/tex_test_util.h"

using namespace tex_test;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// The first ``` block after the heading `from` that holds a whole document.
std::string readme_document(const std::string& from) {
  const std::string readme = read_file(ZUTEKU_README);
  const size_t section = readme.find(from);
  if (section == std::string::npos) return "";
  const size_t begin = readme.find("\\documentclass", section);
  const size_t end = readme.find("\\end{document}", begin);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return readme.substr(begin, end - begin + 14) + "\n";
}

// A box around the dark pixels of the rows [y_from, y_to) and columns
// [x_from, x_to), the page's top three quarters by default (the page number
// aside); x1 < x0 when there are none.
struct Printed {
  int x0, y0, x1, y1;
};
Printed printed(const Grey& g, int x_from = 0, int x_to = -1, int y_from = 0, int y_to = -1) {
  Printed p{g.width, g.height, -1, -1};
  for (int y = y_from; y < (y_to < 0 ? g.height * 3 / 4 : y_to); ++y) {
    for (int x = x_from; x < (x_to < 0 ? g.width : x_to); ++x) {
      if (g.at(x, y) < 128) p.x0 = std::min(p.x0, x), p.y0 = std::min(p.y0, y), p.x1 = std::max(p.x1, x), p.y1 = std::max(p.y1, y);
    }
  }
  return p;
}

// What is printed, with a margin of 20 pixels, as the PNG build/name.
void save_printed(const Grey& g, const std::string& name) {
  Printed p = printed(g);
  ASSERT_GE(p.x1, p.x0) << "nothing printed";
  const int x0 = std::max(0, p.x0 - 20), y0 = std::max(0, p.y0 - 20), x1 = std::min(g.width - 1, p.x1 + 20),
            y1 = std::min(g.height - 1, p.y1 + 20);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, y1 - y0 + 1, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(out, nullptr);
  for (int y = y0; y <= y1; ++y) {
    uint8_t* row = static_cast<uint8_t*>(out->pixels) + (y - y0) * out->pitch;
    for (int x = x0; x <= x1; ++x) std::fill_n(row + (x - x0) * 3, 3, static_cast<uint8_t>(g.at(x, y)));
  }
  EXPECT_EQ(IMG_SavePNG(out, (std::string(ZUTEKU_BUILD_DIR) + "/" + name).c_str()), 0);
  SDL_FreeSurface(out);
}

// The README's document in dir, compiled by pdflatex; its page at 200 dpi.
Grey typeset_page(const TempDir& dir, const std::string& doc) {
  const std::string pdflatex = find_program("pdflatex"), pdftoppm = find_program("pdftoppm");
  EXPECT_FALSE(pdftoppm.empty());
  EXPECT_NE(doc, "") << "no document in the README";
  write_file(dir.file("doc.tex"), doc);
  RunResult r = run_in(dir.path(), pdflatex, {"-interaction=nonstopmode", "doc.tex"}, tex_environment());
  EXPECT_EQ(r.status, 0) << read_file(dir.file("doc.log"));
  EXPECT_EQ(read_file(dir.file("doc.log")).find("Warning"), std::string::npos);
  EXPECT_EQ(run_in(dir.path(), pdftoppm, {"-gray", "-r", "200", "-singlefile", "doc.pdf", "page"}).status, 0);
  return read_pgm(dir.file("page.pgm"));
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

  const Grey g = typeset_page(dir, readme_document("## Putting pictures into a document"));
  save_printed(g, "readme_example.png");
}

// A ring as round as a circle in dots, 52 x 44 of them: as the header's
// [1zw,1zh] it prints as high as it is wide (a tall oval, its dots
// stretched), with a height given or the header's 52pt,44pt it keeps the
// shape of its dots.
TEST(ReadmeExample, SquareDotsKeepTheRingRound) {
  if (find_program("pdflatex").empty()) GTEST_SKIP() << "pdflatex is not installed";
  TempDir dir;
  Picture ring;
  for (int y = 0; y < 44; ++y) {
    std::string row;
    for (int x = 0; x < 52; ++x) {
      const double r = std::hypot(x - 25.5, y - 21.5);
      row += r <= 21.5 && r >= 16 ? 'B' : '.';
    }
    ring.rows.push_back(row);
  }
  // The README's commands: zuteku-screen sprite 0 0 51 43 ring.tex, and
  // the same with --size 52pt,44pt.
  write_sprite_data(dir.path(), "ring.tex", ring, 0, 0, "as_is");
  write_sprite_data(dir.path(), "ringpt.tex", ring, 0, 0, "as_is", {"--size", "52pt,44pt"});
  const Grey g = typeset_page(dir, readme_document("### Square dots"));
  // The three rings, one a line at its start: each line is a band of rows
  // with dark pixels, and its ring the first columns with any.
  std::vector<Printed> rings;
  for (int y = 0; y < g.height * 3 / 4 && rings.size() < 3; ++y) {
    if (printed(g, 0, -1, y, y + 1).x1 < 0) continue;
    int bottom = y;
    while (bottom + 1 < g.height && printed(g, 0, -1, bottom + 1, bottom + 2).x1 >= 0) ++bottom;
    const int from = printed(g, 0, -1, y, bottom + 1).x0;
    int to = from;
    while (to + 1 < g.width && printed(g, to + 1, to + 2, y, bottom + 1).x1 >= 0) ++to;
    rings.push_back(printed(g, from, to + 1, y, bottom + 1));
    y = bottom;
  }
  ASSERT_EQ(rings.size(), 3u) << "three rings expected on the page";
  // The columns and rows the ring's dots span: round with square dots,
  // (cols/52) / (rows/44) as wide as high at the header's [1zw,1zh].
  int c0 = 52, c1 = -1, r0 = 44, r1 = -1;
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < 52; ++x) {
      if (ring.rows[y][x] == 'B') c0 = std::min(c0, x), c1 = std::max(c1, x), r0 = std::min(r0, y), r1 = std::max(r1, y);
    }
  }
  const double cols = c1 - c0 + 1, rows = r1 - r0 + 1;
  auto shape = [](const Printed& p) { return static_cast<double>(p.x1 - p.x0 + 1) / (p.y1 - p.y0 + 1); };
  EXPECT_NEAR(shape(rings[0]), (cols / 52) / (rows / 44), 0.03);  // a tall oval
  EXPECT_NEAR(shape(rings[1]), cols / rows, 0.03);                // square dots
  EXPECT_NEAR(shape(rings[2]), cols / rows, 0.03);                // the header's 52pt by 44pt
  EXPECT_NEAR(rings[2].y1 - rings[2].y0 + 1, rows * 200 / 72.27, 2);
  save_printed(g, "square_dots.png");
}

}  // namespace
