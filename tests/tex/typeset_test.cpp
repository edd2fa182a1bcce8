// Sprite data typeset by a real TeX engine with zuteku.sty, as installed by
// the build: the pages, rasterised by poppler, hold exactly the "B" dots of
// the pictures the data was written from; malformed data stops the run with
// the package's message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/tex/tex_test_util.h"

using namespace tex_test;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// One page of the document: the picture typeset alone with a margin of
// two dots, the page cut to fit.
const char kPreamble[] =
    "\\documentclass{article}\n"
    "\\usepackage{zuteku}\n"
    "\\hoffset-1in \\voffset-1in\n"
    "\\newcommand\\picturepage[1]{%\n"
    "  \\setbox0\\hbox{#1}%\n"
    "  \\ifdefined\\pagewidth \\pagewidth\\dimexpr\\wd0+4bp\\relax \\pageheight\\dimexpr\\ht0+4bp\\relax\n"
    "  \\else \\pdfpagewidth\\dimexpr\\wd0+4bp\\relax \\pdfpageheight\\dimexpr\\ht0+4bp\\relax \\fi\n"
    "  \\shipout\\vbox{\\kern2bp\\hbox{\\kern2bp\\box0}}}\n";

class Typeset : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    engine_ = find_program(GetParam());
    if (engine_.empty()) GTEST_SKIP() << GetParam() << " is not installed";
    pdftoppm_ = find_program("pdftoppm");
    ASSERT_FALSE(pdftoppm_.empty()) << "pdftoppm (poppler-utils) is not installed";
  }

  // Compiles dir/doc.tex with the installed package; the log as text.
  RunResult compile(const std::string& dir, int* status) {
    RunResult r = run_in(dir, engine_, {"-interaction=nonstopmode", "doc.tex"},
                         tex_environment());
    *status = r.status;
    r.text = read_file(dir + "/doc.log");
    return r;
  }

  // Page n of dir/doc.pdf at the given resolution, as grey pixels.
  Grey page(const std::string& dir, int n, int dpi) {
    const std::string base = dir + "/page" + std::to_string(n);
    RunResult r = run_in(dir, pdftoppm_,
                         {"-gray", "-r", std::to_string(dpi), "-f", std::to_string(n), "-l", std::to_string(n),
                          "-singlefile", "doc.pdf", base});
    EXPECT_EQ(r.status, 0) << r.err;
    return read_pgm(base + ".pgm");
  }

  std::string engine_, pdftoppm_;
};

// Counts the pixels of a page that are dark where the picture has no "B"
// or light where it has one; k pixels a dot, a margin of two dots.
int wrong_pixels(const Grey& g, const Picture& p, int k, std::string* first) {
  int wrong = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const int dx = x / k - 2, dy = y / k - 2;
      const bool black = dx >= 0 && dy >= 0 && dx < p.width() && dy < p.height() &&
                         p.rows[static_cast<size_t>(dy)][static_cast<size_t>(dx)] == 'B';
      if ((g.at(x, y) < 128) != black) {
        if (wrong++ == 0) {
          *first = "pixel " + std::to_string(x) + "," + std::to_string(y) + " (dot " + std::to_string(dx) + "," +
                   std::to_string(dy) + ") is " + std::to_string(g.at(x, y));
        }
      }
    }
  }
  return wrong;
}

// Every kind of picture in one document, one to a page, each dot 1bp: at
// 288 dpi a dot is 4 x 4 pixels, and the black pixels must be exactly the
// "B" dots of the picture the data was written from.
TEST_P(Typeset, PagesHoldExactlyTheBDots) {
  TempDir dir;
  struct Case {
    std::string name;  // file name; the macro is its upper case
    Picture picture;
    std::string transform;
    int x0, y0;
  };
  const Picture letter = random_picture(13, 9, 7);  // not symmetric either way
  std::vector<Case> cases = {
      {"zkone.tex", {{"B"}}, "as_is", 5, 5},
      {"zkrow.tex", random_picture(640, 1, 1), "as_is", 0, 399},
      {"zkcol.tex", random_picture(1, 399, 2), "as_is", 639, 0},
      {"zkrnd.tex", random_picture(100, 80, 3), "as_is", 300, 200},
      {"zkbig.tex", random_picture(639, 399, 4), "as_is", 1, 1},
  };
  for (const char* t : {"as_is", "inverted", "mirrored", "flipped", "rotated_cw", "rotated_ccw"}) {
    cases.push_back({std::string("zkt") + t + ".tex", letter, t, 20, 30});
  }
  // Macro names take letters only.
  for (Case& c : cases) std::erase(c.name, '_');

  std::string doc = kPreamble;
  doc += "\\zutekudot{1bp}\n";
  for (const Case& c : cases) {
    write_sprite_data(dir.path(), c.name, c.picture, c.x0, c.y0, c.transform);
    doc += "\\input{" + c.name + "}\n";
  }
  doc += "\\begin{document}\n";
  for (const Case& c : cases) {
    std::string macro = c.name.substr(0, c.name.find('.'));
    for (char& ch : macro) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    doc += "\\picturepage{\\" + macro + "}\n";
  }
  doc += "\\end{document}\n";
  write_file(dir.file("doc.tex"), doc);

  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.text.substr(r.text.size() > 3000 ? r.text.size() - 3000 : 0);

  const int k = 4;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const Picture expected = transformed(cases[i].picture, cases[i].transform);
    const Grey g = page(dir.path(), static_cast<int>(i) + 1, 72 * k);
    ASSERT_EQ(g.width, (expected.width() + 4) * k);
    ASSERT_EQ(g.height, (expected.height() + 4) * k);
    std::string first;
    EXPECT_EQ(wrong_pixels(g, expected, k, &first), 0) << first;
  }
}

// The size: the header's [1zw,1zh] is one em square, standing on the
// baseline; the scale and the dot size change it for all pictures, as
// options and as commands.
TEST_P(Typeset, SizesFromTheHeaderTheOptionsAndTheCommands) {
  TempDir dir;
  write_sprite_data(dir.path(), "zkcell.tex", random_picture(3, 2, 5), 0, 0, "as_is");
  write_file(dir.file("zkcm.tex"), "\\sprite{\\ZKCM}(4,2)[3cm,2cm]\r\n:B.|\r\n:.B|\r\n:BB|\r\n:..|\r\n\\endsprite\r\n");
  write_file(dir.file("doc.tex"),
             "\\documentclass{article}\n"
             "\\usepackage[scale=2,dot=1pt]{zuteku}\n"
             "\\input{zkcell.tex}\\input{zkcm.tex}\n"
             "\\newcommand\\zkcheck[2]{\\setbox0\\hbox{#1}\\typeout{CHECK #2: \\the\\wd0 \\space\\the\\ht0 \\space"
             "\\the\\dp0}}\n"
             "\\begin{document}\n"
             "\\zkcheck{\\ZKCELL}{options}\n"
             "\\zkcheck{\\zutekudot{}\\ZKCELL}{scale}\n"
             "\\zkcheck{\\zutekudot{}\\zutekuscale{1}\\ZKCELL}{cell}\n"
             "\\zkcheck{\\zutekudot{}\\zutekuscale{1}\\Huge\\ZKCELL}{huge}\n"
             "\\zkcheck{\\zutekudot{}\\zutekuscale{1}\\ZKCM}{cm}\n"
             "\\typeout{CHECK em: \\the\\dimexpr1em\\relax}\n"
             "{\\Huge\\typeout{CHECK huge em: \\the\\dimexpr1em\\relax}}\n"
             "\\typeout{CHECK 3cm: \\the\\dimexpr3cm\\relax\\space\\the\\dimexpr2cm\\relax}\n"
             "x\\ZKCELL x\n"
             "\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.text;
  auto line = [&](const std::string& what) {
    const size_t at = r.text.find("CHECK " + what + ": ");
    if (at == std::string::npos) return std::string("(missing)");
    return r.text.substr(at + what.size() + 8, r.text.find('\n', at) - at - what.size() - 8);
  };
  const std::string em = line("em");
  EXPECT_EQ(line("options"), "6.0pt 4.0pt 0.0pt");  // 3 x 2 dots of 1pt, scale 2
  EXPECT_EQ(line("cell"), em + " " + em + " 0.0pt");
  EXPECT_NE(line("huge"), line("cell"));
  EXPECT_EQ(line("huge"), line("huge em") + " " + line("huge em") + " 0.0pt");
  EXPECT_EQ(line("cm"), line("3cm") + " 0.0pt");
  // Twice the cell: within a scaled point of 2em.
  const double cell = std::stod(em), scaled = std::stod(line("scale"));
  EXPECT_NEAR(scaled, 2 * cell, 0.0001);
}

// Rows that touch leave no hairline between them in a viewer that smooths
// edges: at 1.5 pixels a dot every other row border falls inside a pixel,
// which two rules ending there would leave grey.
TEST_P(Typeset, NoHairlinesBetweenRows) {
  const std::string cairo = find_program("pdftocairo");
  ASSERT_FALSE(cairo.empty()) << "pdftocairo (poppler-utils) is not installed";
  TempDir dir;
  const Picture p = random_picture(60, 40, 9);
  write_sprite_data(dir.path(), "zkseam.tex", p, 0, 0, "as_is");
  write_file(dir.file("doc.tex"), std::string(kPreamble) +
                                      "\\zutekudot{1bp}\\input{zkseam.tex}\n"
                                      "\\begin{document}\\picturepage{\\ZKSEAM}\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.text;
  RunResult c = run_in(dir.path(), cairo, {"-gray", "-png", "-r", "108", "-singlefile", "doc.pdf", "seam"});
  ASSERT_EQ(c.status, 0) << c.err;
  RunResult pnm = run_in(dir.path(), find_program("pngtopnm"), {"seam.png"});
  ASSERT_EQ(pnm.status, 0) << pnm.err;
  write_file(dir.file("seam.pgm"), pnm.out);
  const Grey g = read_pgm(dir.file("seam.pgm"));
  ASSERT_EQ(g.width, 96);  // (60 + 4) x 1.5
  int inside = 0, grey = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      // The dots the pixel touches: [2x/3, 2(x+1)/3) in each direction.
      const int x0 = 2 * x / 3, x1 = (2 * (x + 1) + 2) / 3 - 1;
      const int y0 = 2 * y / 3, y1 = (2 * (y + 1) + 2) / 3 - 1;
      bool all_black = true;
      for (int dy = y0; dy <= y1; ++dy) {
        for (int dx = x0; dx <= x1; ++dx) {
          const int px = dx - 2, py = dy - 2;
          all_black = all_black && px >= 0 && py >= 0 && px < p.width() && py < p.height() &&
                      p.rows[static_cast<size_t>(py)][static_cast<size_t>(px)] == 'B';
        }
      }
      if (!all_black) continue;
      ++inside;
      if (g.at(x, y) > 16) ++grey;
    }
  }
  EXPECT_GT(inside, 500);
  EXPECT_EQ(grey, 0) << "of " << inside << " pixels inside black areas";
}

// Malformed data: each file stops with the package's error naming its file
// and line, none runs away into the document, and a good picture after them
// is still defined.
TEST_P(Typeset, MalformedDataStopsWithTheLine) {
  TempDir dir;
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  } cases[] = {
      {"zkeof.tex", "\\sprite{\\ZKEOF}(2,3)[1zw,1zh]\r\n:B..|\r\n:..B|\r\n",
       "zkeof.tex ends at line 3 without \\endsprite"},
      {"zklong.tex", "\\sprite{\\ZKLONG}(3,3)[1zw,1zh]\r\n:B..|\r\n:..BB|\r\n:B...|\r\n\\endsprite\r\n",
       "zklong.tex, line 3: this row has more than the 3 dots the header says"},
      {"zkmore.tex", "\\sprite{\\ZKMORE}(2,3)\r\n:B..|\r\n:..B|\r\n:B{.|\r\n\\endsprite\r\n",
       "zkmore.tex, line 4: more rows than the 2 the header says"},
      {"zkfew.tex", "\\sprite{\\ZKFEW}(2,3)[1zw,1zh]\r\n:B..|\r\n\\endsprite\r\n",
       "zkfew.tex, line 3: the header says 2 rows, but there are 1"},
      {"zknum.tex", "\\sprite{\\ZKNUM}(2,x)[1zw,1zh]\r\n:B..|\r\n\\endsprite\r\n",
       "zknum.tex, line 1: this is not a sprite data header"},
      {"zkbrace.tex", "\\sprite{\\ZKBRACE(2,3)[1zw,1zh]\r\n:B{..|\r\n\\endsprite\r\n",
       "zkbrace.tex, line 1: this is not a sprite data header"},
      {"zksize.tex", "\\sprite{\\ZKSIZE}(1,3)[1zw,1qq]\r\n:B..|\r\n\\endsprite\r\n",
       "zksize.tex, line 1: the size [1zw,1qq] is not two lengths"},
      {"zktaken.tex", "\\sprite{\\section}(1,1)\r\n:B|\r\n\\endsprite\r\n",
       "zktaken.tex, line 3: \\section is already defined"},
  };
  std::string doc = "\\documentclass{article}\n\\usepackage{zuteku}\n";
  for (const Case& c : cases) {
    write_file(dir.file(c.file), c.text);
    doc += "\\input{" + std::string(c.file) + "}\n";
  }
  // Braces, backslashes and blanks inside rows are no dots and no error.
  write_file(dir.file("zkgood.tex"), "\\sprite{\\ZKGOOD}(3,2)\r\n:B}|\r\n\r\n  \\comment{\r\n:{.B|x\r\n  \\endsprite\r\n");
  doc += "\\input{zkgood.tex}\n\\begin{document}\n\\typeout{GOOD \\meaning\\ZKGOOD}\n\\ZKGOOD\n\\end{document}\n";
  write_file(dir.file("doc.tex"), doc);

  int status = -1;
  RunResult r = compile(dir.path(), &status);
  EXPECT_NE(status, 0);
  std::string log = r.text;
  // The log breaks lines at 79 characters.
  for (size_t at; (at = log.find("\n")) != std::string::npos;) log.erase(at, 1);
  for (const Case& c : cases) EXPECT_NE(log.find(std::string("Package zuteku Error: ") + c.message), std::string::npos) << c.message;
  EXPECT_EQ(log.find("Runaway"), std::string::npos);
  EXPECT_EQ(log.find("File ended while"), std::string::npos);
  EXPECT_NE(log.find("GOOD macro:->\\zuteku@use {ZKGOOD}"), std::string::npos);
  // Exactly one error for each malformed file.
  size_t errors = 0;
  for (size_t at = 0; (at = log.find("! ", at)) != std::string::npos; ++at) ++errors;
  EXPECT_EQ(errors, std::size(cases)) << r.text;
}

INSTANTIATE_TEST_SUITE_P(Engines, Typeset, ::testing::Values("pdflatex", "lualatex"),
                         [](const auto& info) { return info.param; });

}  // namespace
