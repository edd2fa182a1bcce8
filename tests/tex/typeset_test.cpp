// Sprite data typeset by a real TeX engine with zuteku.sty, as installed by
// the build: the pages, rasterised by poppler, hold exactly the "B" dots of
// the pictures the data was written from; malformed data stops the run with
// the package's message.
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

// The engines: pdfLaTeX and LuaLaTeX make PDF themselves, pLaTeX and
// upLaTeX a DVI file for dvipdfmx, and LuaLaTeX with LuaTeX-ja (its own
// class) PDF again. Each has its document class.
struct Engine {
  std::string program, cls;
  bool dvi;
};
Engine engine_of(const std::string& name) {
  if (name == "platex") return {"platex", "jarticle", true};
  if (name == "uplatex") return {"uplatex", "ujarticle", true};
  if (name == "lualatexja") return {"lualatex", "ltjarticle", false};
  return {name, "article", false};
}
bool japanese(const std::string& name) { return name == "platex" || name == "uplatex" || name == "lualatexja"; }

// One page of the document: the picture typeset alone with a margin of
// two dots, the page cut to fit.
std::string preamble(const Engine& e) {
  return "\\documentclass{" + e.cls + "}\n"
         "\\usepackage{zuteku}\n"
         "\\zutekuset{valign=baseline}\n"
         "\\hoffset-1in \\voffset-1in\n"
         "\\newcommand\\picturepage[1]{%\n"
         "  \\setbox0\\hbox{#1}%\n"
         "  \\ifdefined\\pagewidth \\pagewidth\\dimexpr\\wd0+4bp\\relax \\pageheight\\dimexpr\\ht0+4bp\\relax\n"
         "  \\else\\ifdefined\\pdfxform \\pdfpagewidth\\dimexpr\\wd0+4bp\\relax \\pdfpageheight\\dimexpr\\ht0+4bp\\relax\\fi\\fi\n"
         "  \\shipout\\vbox{\\special{pdf:pagesize width \\the\\dimexpr\\wd0+4bp\\relax\\space height "
         "\\the\\dimexpr\\ht0+4bp\\relax}\\kern2bp\\hbox{\\kern2bp\\box0}}}\n";
}

class Typeset : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    e_ = engine_of(GetParam());
    engine_ = find_program(e_.program);
    if (engine_.empty()) GTEST_SKIP() << GetParam() << " is not installed";
    if (e_.dvi) {
      dvipdfmx_ = find_program("dvipdfmx");
      if (dvipdfmx_.empty()) GTEST_SKIP() << "dvipdfmx is not installed";
    }
    if (GetParam() == "lualatexja" &&
        run_in("/tmp", find_program("kpsewhich"), {"luatexja.sty"}).out.empty()) {
      GTEST_SKIP() << "LuaTeX-ja is not installed";
    }
    pdftoppm_ = find_program("pdftoppm");
    ASSERT_FALSE(pdftoppm_.empty()) << "pdftoppm (poppler-utils) is not installed";
  }

  // Compiles dir/doc.tex with the installed package (and dvipdfmx after
  // the DVI engines); the log as text.
  RunResult compile(const std::string& dir, int* status, const std::string& name = "doc") {
    RunResult r = run_in(dir, engine_, {"-interaction=nonstopmode", name + ".tex"}, tex_environment());
    *status = r.status;
    if (r.status == 0 && e_.dvi) {
      RunResult d = run_in(dir, dvipdfmx_, {name + ".dvi"}, tex_environment());
      *status = d.status;
      if (d.err.find("warning") != std::string::npos) *status = 99;
      r.err += d.err;
    }
    r.text = read_file(dir + "/" + name + ".log");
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

  Engine e_;
  std::string engine_, dvipdfmx_, pdftoppm_;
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

  std::string doc = preamble(e_);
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
  ASSERT_EQ(status, 0) << r.err << r.text.substr(r.text.size() > 3000 ? r.text.size() - 3000 : 0);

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

// Rows of other lengths and characters: a row past the header's width is
// cut (its error said once), a short or empty one filled with empty dots,
// characters but "B" and "." left out, a missing last row empty; the rows
// after each keep their places. Groups of eight dots meet the width's edge.
TEST_P(Typeset, RowsOfAnyShapeKeepTheDotsInTheirPlaces) {
  TempDir dir;
  write_file(dir.file("zkodd.tex"),
             "\\sprite{\\ZKODD}(7,11)\r\n"
             ":BBBBBBBBBBBBB|\r\n"      // 13 dots: cut to 11
             ":B.B|\r\n"                // 3
             ":\r\n"                    // none, and no "|"
             ":B{x}.B B|.B\r\n"         // B . B B, after the first "|" nothing
             ":........BBBBBBBB|\r\n"   // 16: cut to 11, in the second byte
             ":BBBBBBBB|\r\n"           // a whole byte
             "\\endsprite\r\n");        // the seventh row is missing
  const Picture expected = {{"BBBBBBBBBBB", "B.B........", "...........", "B.BB.......", "........BBB",
                             "BBBBBBBB...", "..........."}};
  write_file(dir.file("doc.tex"), preamble(e_) + "\\zutekudot{1bp}\\input{zkodd.tex}\n"
             "\\begin{document}\\picturepage{\\ZKODD}\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  EXPECT_NE(status, 0);  // the long row and the missing one
  std::string log = r.text;
  for (size_t at; (at = log.find("\n")) != std::string::npos;) log.erase(at, 1);
  EXPECT_NE(log.find("zkodd.tex, line 2: this row has more than the 11 dots"), std::string::npos) << r.text;
  EXPECT_NE(log.find("the header says 7 rows, but there are 6"), std::string::npos) << r.text;
  if (e_.dvi) {
    RunResult d = run_in(dir.path(), dvipdfmx_, {"doc.dvi"}, tex_environment());
    ASSERT_EQ(d.status, 0) << d.err;
  }
  const Grey g = page(dir.path(), 1, 288);
  ASSERT_EQ(g.width, (11 + 4) * 4);
  ASSERT_EQ(g.height, (7 + 4) * 4);
  std::string first;
  EXPECT_EQ(wrong_pixels(g, expected, 4, &first), 0) << first;
}

// A row just as the writer makes it (":", the header's number of dots,
// "|") is read another way than any other line. Lines that just miss that
// shape, in a width with three dots past its last whole byte and in one
// with none, give the dots they always gave, and so do the rows after
// them; a full-screen picture with a stray character in its first row
// keeps every dot. Each small picture: a row of the writer's, the odd
// lines, a row of the writer's.
TEST_P(Typeset, LinesThatJustMissTheWritersRowsKeepTheirDots) {
  TempDir dir;
  struct Case {
    std::string name;
    std::vector<std::string> lines;  // between the two whole rows
    std::vector<std::string> rows;   // the dots they give
    bool file_ends = false;          // the odd line ends the file: no line end, no \endsprite
  };
  struct Made {
    std::string macro;
    Picture expected;
  };
  std::vector<Made> made;
  std::string inputs;
  for (const int width : {19, 16}) {
    const Picture around = random_picture(width, 2, 20 + width);
    const std::string r = random_picture(width, 1, width).rows[0], none(width, '.');
    auto pad = [&](std::string s) {
      s.resize(static_cast<size_t>(width), '.');
      return s;
    };
    const std::vector<Case> cases = {
        {"SHORT", {":" + r.substr(0, width - 1) + "|"}, {pad(r.substr(0, width - 1))}},
        {"LONG", {":" + r + "B|"}, {r}},
        {"STRAYLAST", {":" + r.substr(0, width - 2) + "x" + r.substr(width - 2) + "|"}, {r}},
        {"BLANKFIRST", {":" + r.substr(0, 2) + " " + r.substr(2) + "|"}, {r}},
        {"NOBAR", {":" + r}, {r}},
        {"AFTERBAR", {":" + r + "|B.{x}"}, {r}},
        {"EARLYBAR", {":" + r.substr(0, 8) + "|" + r.substr(8) + "|"}, {pad(r.substr(0, 8))}},
        {"EMPTY", {""}, {none}},
        {"COLON", {":"}, {none}},
        {"OVERLINES", {":" + r.substr(0, 2), "", ":" + r + "|"}, {pad(r.substr(0, 2)), none, r}},
        {"ENDS", {":" + r.substr(0, 8)}, {pad(r.substr(0, 8))}, true},  // its line end begins a group
    };
    for (const Case& c : cases) {
      const std::string macro = "ZK" + c.name + (width == 19 ? "N" : "S");
      std::string data = "\\sprite{\\" + macro + "}(" + std::to_string(c.rows.size() + 2) + "," +
                         std::to_string(width) + ")\r\n:" + around.rows[0] + "|\r\n";
      for (const std::string& line : c.lines) data += line + "\r\n";
      if (c.file_ends) {
        data.resize(data.size() - 2);
      } else {
        data += ":" + around.rows[1] + "|\r\n\\endsprite\r\n";
      }
      std::string file = macro + ".tex";
      for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      write_file(dir.file(file), data);
      inputs += "\\input{" + file + "}\n";
      Picture expected{{around.rows[0]}};
      expected.rows.insert(expected.rows.end(), c.rows.begin(), c.rows.end());
      expected.rows.push_back(c.file_ends ? none : around.rows[1]);
      made.push_back({macro, expected});
    }
  }
  Picture wide = random_picture(640, 40, 31);
  std::string data = "\\sprite{\\ZKWIDE}(40,640)\r\n";
  for (size_t y = 0; y < wide.rows.size(); ++y) {
    data += ":" + (y == 0 ? wide.rows[y].substr(0, 300) + "%" + wide.rows[y].substr(300) : wide.rows[y]) + "|\r\n";
  }
  write_file(dir.file("zkwide.tex"), data + "\\endsprite\r\n");
  inputs += "\\input{zkwide.tex}\n";
  made.push_back({"ZKWIDE", wide});

  std::string doc = preamble(e_) + "\\zutekudot{1bp}\n" + inputs + "\\begin{document}\n";
  for (const Made& m : made) doc += "\\picturepage{\\" + m.macro + "}\n";
  write_file(dir.file("doc.tex"), doc + "\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  EXPECT_NE(status, 0);  // the long rows and the files that end
  std::string log = r.text;
  for (size_t at; (at = log.find("\n")) != std::string::npos;) log.erase(at, 1);
  for (const char* message : {"zklongn.tex, line 3: this row has more than the 19 dots",
                              "zklongs.tex, line 3: this row has more than the 16 dots",
                              "zkendsn.tex ends at line 3 without \\endsprite",
                              "zkendss.tex ends at line 3 without \\endsprite"}) {
    EXPECT_NE(log.find(std::string("Package zuteku Error: ") + message), std::string::npos) << message;
  }
  size_t errors = 0;
  for (size_t at = 0; (at = log.find("! ", at)) != std::string::npos; ++at) ++errors;
  EXPECT_EQ(errors, 4u) << r.text;
  if (e_.dvi) {
    RunResult d = run_in(dir.path(), dvipdfmx_, {"doc.dvi"}, tex_environment());
    ASSERT_EQ(d.status, 0) << d.err;
  }
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].macro);
    const Grey g = page(dir.path(), static_cast<int>(i) + 1, 288);
    ASSERT_EQ(g.width, (made[i].expected.width() + 4) * 4);
    ASSERT_EQ(g.height, (made[i].expected.height() + 4) * 4);
    std::string first;
    EXPECT_EQ(wrong_pixels(g, made[i].expected, 4, &first), 0) << first;
  }
}

// The size: the header's [1zw,1zh] is one em square, standing on the
// baseline; the scale and the dot size change it for all pictures, as
// options and as commands.
TEST_P(Typeset, SizesFromTheHeaderTheOptionsAndTheCommands) {
  if (japanese(GetParam())) GTEST_SKIP() << "1zw is no em here (see JapaneseCharacterBox)";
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
// which two rules ending there would leave grey. Cairo smooths an image it
// scales by less than 4 with the two samples nearest a pixel's centre each
// way, so a pixel is looked at where those dots and the ones it touches
// are all black. Three dots in four are black, for black areas to hold
// row borders.
TEST_P(Typeset, NoHairlinesBetweenRows) {
  const std::string cairo = find_program("pdftocairo");
  ASSERT_FALSE(cairo.empty()) << "pdftocairo (poppler-utils) is not installed";
  TempDir dir;
  Picture p = random_picture(60, 40, 9);
  const Picture more = random_picture(60, 40, 10);
  for (size_t y = 0; y < p.rows.size(); ++y) {
    for (size_t x = 0; x < p.rows[y].size(); ++x) {
      if (more.rows[y][x] == 'B') p.rows[y][x] = 'B';
    }
  }
  write_sprite_data(dir.path(), "zkseam.tex", p, 0, 0, "as_is");
  write_file(dir.file("doc.tex"), preamble(e_) +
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
      // The dots the pixel touches, [2x/3, 2(x+1)/3) in each direction,
      // and the two whose centres are nearest its centre, (2x+1)/3 - 1/2.
      const int x0 = std::min(2 * x / 3, (4 * x - 1) / 6), x1 = std::max((2 * (x + 1) + 2) / 3 - 1, (4 * x - 1) / 6 + 1);
      const int y0 = std::min(2 * y / 3, (4 * y - 1) / 6), y1 = std::max((2 * (y + 1) + 2) / 3 - 1, (4 * y - 1) / 6 + 1);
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
// A picture whose header is refused is skipped to its \endsprite; a file
// without one is skipped to its end, and the document goes on after it.
TEST_P(Typeset, ARefusedPictureWithoutAnEndIsSkippedToTheEndOfItsFile) {
  TempDir dir;
  write_file(dir.file("zkbad.tex"), "\\sprite{\\ZKBAD}(2,x)\r\n:B..|\r\n:.B.|\r\n");
  write_file(dir.file("doc.tex"), "\\documentclass{" + e_.cls + "}\n\\usepackage{zuteku}\n\\input{zkbad.tex}\n"
                                  "\\typeout{AFTER THE FILE}\n\\begin{document}x\\end{document}\n");
  // Under a time limit: a reader that misses the end of the file reads on for ever.
  const RunResult r =
      run_in(dir.path(), find_program("timeout"), {"120", engine_, "-interaction=nonstopmode", "doc.tex"},
             tex_environment());
  ASSERT_NE(r.status, 124) << "the run did not end";
  const std::string log = read_file(dir.file("doc.log"));
  EXPECT_NE(log.find("zkbad.tex, line 1: this is not a sprite data header"), std::string::npos) << log;
  EXPECT_NE(log.find("AFTER THE FILE"), std::string::npos) << log;
}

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
      {"zkabc.tex", "\\sprite{\\ZKABC}(1,1)[abc,1pt]\r\n:B|\r\n\\endsprite\r\n",
       "zkabc.tex, line 1: the size [abc,1pt] is not two lengths above 0"},
      {"zkneg.tex", "\\sprite{\\ZKNEG}(1,1)[-1pt,1pt]\r\n:B|\r\n\\endsprite\r\n",
       "zkneg.tex, line 1: the size [-1pt,1pt] is not two lengths above 0"},
      {"zkblank.tex", "\\sprite{\\ZKBLANK}(1,1)[1 zw, 1zh]\r\n:B|\r\n\\endsprite\r\n",
       "zkblank.tex, line 1: the size [1 zw, 1zh] is not two lengths above 0"},
      {"zkzero.tex", "\\sprite{\\ZKZERO}(1,1)[0pt,0pt]\r\n:B|\r\n\\endsprite\r\n",
       "zkzero.tex, line 1: the size [0pt,0pt] is not two lengths above 0"},
      {"zkstray.tex", "% the header line was lost\r\n\\endsprite\r\n", "zkstray.tex, line 2: \\endsprite without \\sprite"},
      {"zkhuge.tex", "\\sprite{\\ZKHUGE}(99999,3)\r\n:B..|\r\n\\endsprite\r\n",
       "zkhuge.tex, line 3: the header says 99999 rows, but there are 1"},
      // A short row reads on into the next lines: what is said of them names
      // each its own line (the empty one is the third row).
      {"zkshortlong.tex", "\\sprite{\\ZKSHORTLONG}(3,3)\r\n:B.\r\n:..BB|\r\n:B..|\r\n\\endsprite\r\n",
       "zkshortlong.tex, line 3: this row has more than the 3 dots the header says"},
      {"zkshortmore.tex", "\\sprite{\\ZKSHORTMORE}(2,3)\r\n:B..|\r\n:B\r\n\r\n:..B|\r\n\\endsprite\r\n",
       "zkshortmore.tex, line 4: more rows than the 2 the header says"},
      {"zkshortfew.tex", "\\sprite{\\ZKSHORTFEW}(4,3)\r\n:B..|\r\n:B\r\n\\endsprite\r\n",
       "zkshortfew.tex, line 4: the header says 4 rows, but there are 2"},
      {"zkshorteof.tex", "\\sprite{\\ZKSHORTEOF}(2,3)\r\n:B..|\r\n:.B", "zkshorteof.tex ends at line 3 without \\endsprite"},
  };
  std::string doc = "\\documentclass{" + e_.cls + "}\n\\usepackage{zuteku}\n";
  for (const Case& c : cases) {
    write_file(dir.file(c.file), c.text);
    doc += "\\input{" + std::string(c.file) + "}\n";
  }
  // Braces, backslashes and blanks inside rows are no dots and no error.
  write_file(dir.file("zkgood.tex"), "\\sprite{\\ZKGOOD}(3,2)\r\n:B}|\r\n\r\n  \\comment{\r\n:{.B|x\r\n  \\endsprite % done\r\n");
  // A name TeX cannot call is a warning, and the picture is made.
  write_file(dir.file("zkt.tex"), "\\sprite{\\T1}(1,1)\r\n:B|\r\n\\endsprite\r\n");
  doc += "\\input{zkgood.tex}\\input{zkt.tex}\n\\begin{document}\n\\typeout{GOOD \\meaning\\ZKGOOD}\n\\ZKGOOD"
         "\\csname T1\\endcsname\\ZKABC\\ZKHUGE\n\\end{document}\n";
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
  EXPECT_NE(log.find("Package zuteku Warning: zkt.tex, line 1: \\T1 is not a name TeX can call"), std::string::npos);
  // Every help text names a section of the manual.
  EXPECT_NE(log.find("See section 3 of the zuteku manual (texdoc zuteku)."), std::string::npos);
  // Exactly one error for each malformed file.
  size_t errors = 0;
  for (size_t at = 0; (at = log.find("! ", at)) != std::string::npos; ++at) ++errors;
  EXPECT_EQ(errors, std::size(cases)) << r.text;
}

// The values of keys and commands: lengths and scales above 0, each
// refusal the package's error with its help, once.
TEST_P(Typeset, SizesAndScalesMustBeAboveZero) {
  TempDir dir;
  write_sprite_data(dir.path(), "zkval.tex", random_picture(3, 2, 5), 0, 0, "as_is");
  write_file(dir.file("doc.tex"), "\\documentclass{" + e_.cls + "}\n\\usepackage{zuteku}\n\\input{zkval.tex}\n"
             "\\begin{document}\n\\zutekudot{-1pt}\\zutekuscale{0}\\ZKVAL[dot=0pt]\\ZKVAL[width=-2cm]\n\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  std::string log = r.text;
  for (size_t at; (at = log.find("\n")) != std::string::npos;) log.erase(at, 1);
  EXPECT_NE(log.find("Package zuteku Error: The size of a dot must be above 0, not `-1pt'"), std::string::npos);
  EXPECT_NE(log.find("Package zuteku Error: The scale must be above 0, not `0'"), std::string::npos);
  EXPECT_NE(log.find("Package zuteku Error: The size of a dot must be above 0, not `0pt'"), std::string::npos);
  EXPECT_NE(log.find("Package zuteku Error: The width of a picture must be above 0, not `-2cm'"), std::string::npos);
  EXPECT_NE(log.find("See section 4 of the zuteku manual"), std::string::npos);
  size_t errors = 0;
  for (size_t at = 0; (at = log.find("! ", at)) != std::string::npos; ++at) ++errors;
  EXPECT_EQ(errors, 4u) << r.text;
}

// The size of the box: width or height alone keep the dots square, both
// give exactly that size; the picture is one object whatever its uses.
TEST_P(Typeset, SquareDotsAndOneObjectForEveryUse) {
  TempDir dir;
  write_sprite_data(dir.path(), "zkring.tex", random_picture(52, 44, 11), 0, 0, "as_is");
  write_sprite_data(dir.path(), "zknoise.tex", random_picture(300, 200, 12), 0, 0, "as_is");
  const std::string head = "\\documentclass{" + e_.cls + "}\n\\usepackage{zuteku}\n\\zutekuset{valign=baseline}"
                           "\\input{zkring.tex}\\input{zknoise.tex}\n"
                           "\\newcommand\\zkcheck[2]{\\setbox0\\hbox{#1}\\typeout{CHECK #2: \\the\\wd0 \\space\\the\\ht0}}\n"
                           "\\begin{document}\n";
  write_file(dir.file("doc.tex"), head +
             "\\zkcheck{\\ZKRING[width=52pt]}{width}\\zkcheck{\\ZKRING[height=22pt]}{height}"
             "\\zkcheck{\\ZKRING[width=10pt,height=20pt]}{both}\\zkcheck{\\ZKRING[dot=2pt]}{dot}"
             "\\zkcheck{\\ZKRING[width=1zw]}{zw}\\zkcheck{\\ZKRING}{header}\n\\ZKNOISE\n\\end{document}\n");
  write_file(dir.file("five.tex"), head + "\\ZKNOISE\\ZKNOISE\\ZKNOISE\n\n\\ZKNOISE\\ZKNOISE\n\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.err << r.text;
  auto line = [&](const std::string& what) {
    const size_t at = r.text.find("CHECK " + what + ": ");
    if (at == std::string::npos) return std::string("(missing)");
    return r.text.substr(at + what.size() + 8, r.text.find('\n', at) - at - what.size() - 8);
  };
  EXPECT_EQ(line("width"), "52.0pt 44.0pt");
  EXPECT_EQ(line("height"), "26.0pt 22.0pt");
  EXPECT_EQ(line("both"), "10.0pt 20.0pt");
  EXPECT_EQ(line("dot"), "104.0pt 88.0pt");
  // 1zw wide and 44/52 of it high; the header's [1zw,1zh] is square.
  const std::string zw = line("header").substr(0, line("header").find(' '));
  EXPECT_EQ(line("zw").substr(0, line("zw").find(' ')), zw);
  EXPECT_NE(line("zw"), line("header"));
  RunResult five = compile(dir.path(), &status, "five");
  ASSERT_EQ(status, 0) << five.err << five.text;
  const double one_size = static_cast<double>(read_file(dir.file("doc.pdf")).size());
  const double five_size = static_cast<double>(read_file(dir.file("five.pdf")).size());
  EXPECT_LT(five_size, 1.2 * one_size) << "five uses " << five_size << " bytes, one " << one_size;
}

// The colour of the dots, and the alt text: pdftotext finds it where the
// picture is, and a hyperref bookmark of a heading with the picture gets it.
TEST_P(Typeset, ColourAndAltText) {
  const std::string pdftotext = find_program("pdftotext");
  ASSERT_FALSE(pdftotext.empty());
  TempDir dir;
  write_sprite_data(dir.path(), "zkalt.tex", {{"BBBB", "BBBB", "BBBB", "BBBB"}}, 0, 0, "as_is");
  write_file(dir.file("doc.tex"), "\\documentclass{" + e_.cls + "}\n\\usepackage{xcolor}\\usepackage{zuteku}\n" +
             (e_.dvi ? "\\usepackage[dvipdfmx]{hyperref}\n" : "\\usepackage{hyperref}\n") +
             "\\input{zkalt.tex}\n\\begin{document}\n\\section{A \\ZKALT[alt=catpicture]}\n"
             "Before \\ZKALT[alt=smallcat, color=red, dot=20pt] after.\n\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.err << r.text;
  compile(dir.path(), &status);
  const std::string text = run_in(dir.path(), pdftotext, {"doc.pdf", "-"}).out;
  EXPECT_NE(text.find("smallcat"), std::string::npos) << text;
  EXPECT_NE(text.find("catpicture"), std::string::npos) << text;
  std::string out = read_file(dir.file("doc.out"));
  for (size_t at; (at = out.find("\\000")) != std::string::npos;) out.erase(at, 4);
  EXPECT_NE(out.find("catpicture"), std::string::npos) << out;
  // The red picture: 80 x 80 pixels at 288 dpi, red where the dots are.
  RunResult p = run_in(dir.path(), pdftoppm_, {"-r", "72", "-f", "1", "-l", "1", "-singlefile", "doc.pdf", "colour"});
  ASSERT_EQ(p.status, 0);
  const std::string ppm = read_file(dir.file("colour.ppm"));
  int red = 0;
  for (size_t i = ppm.size() % 3; i + 2 < ppm.size(); i += 3) {
    if (static_cast<unsigned char>(ppm[i]) > 200 && static_cast<unsigned char>(ppm[i + 1]) < 60 &&
        static_cast<unsigned char>(ppm[i + 2]) < 60) ++red;
  }
  EXPECT_GT(red, 70 * 70);
}

// Japanese text: the header's [1zw,1zh] picture has the box of a kanji
// beside it, its depth too; in vertical writing it stands upright in the
// column, centred on it, one dot 4 x 4 pixels.
TEST_P(Typeset, JapaneseCharacterBoxAndVerticalWriting) {
  if (!japanese(GetParam())) GTEST_SKIP() << "no Japanese characters here";
  TempDir dir;
  const Picture p = random_picture(13, 9, 7);
  write_sprite_data(dir.path(), "zkja.tex", p, 0, 0, "as_is");
  const std::string kanji = e_.dvi ? "\\char\\jis\"306C" : "\\char\"4E00";
  write_file(dir.file("doc.tex"), "\\documentclass{" + e_.cls + "}\n\\usepackage{zuteku}\n\\input{zkja.tex}\n"
             "\\begin{document}\n\\setbox0\\hbox{\\ZKJA}\\setbox2\\hbox{" + kanji + "}\n"
             "\\typeout{CHECK \\the\\wd0 \\space\\the\\ht0 \\space\\the\\dp0 \\space/ \\the\\wd2 \\space\\the\\ht2 \\space\\the\\dp2}\n"
             "\\box2\\box0\n\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.err << r.text;
  const size_t at = r.text.find("CHECK ");
  ASSERT_NE(at, std::string::npos);
  const std::string check = r.text.substr(at + 6, r.text.find('\n', at) - at - 6);
  const std::string picture = check.substr(0, check.find(" / ")), kanji_box = check.substr(check.find(" / ") + 3);
  EXPECT_EQ(picture.substr(picture.find(' ')), kanji_box.substr(kanji_box.find(' '))) << check;  // height, depth

  const std::string tate = GetParam() == "platex" ? "tarticle" : GetParam() == "uplatex" ? "utarticle" : "ltjtarticle";
  write_file(dir.file("tate.tex"), "\\documentclass{" + tate + "}\n\\usepackage{zuteku}\n\\input{zkja.tex}\n"
             "\\pagestyle{empty}\\begin{document}\n\\noindent\\ZKJA[dot=4bp]"
             "\\setbox0\\hbox{\\ZKJA[dot=4bp]}\\typeout{TATE \\the\\wd0 \\space\\the\\ht0 \\space\\the\\dp0}\n"
             // 9 rows of 4bp along the column, 13 dots of 4bp across it.
             "\\typeout{TATE \\the\\dimexpr36bp\\relax\\space\\the\\dimexpr26bp\\relax\\space\\the\\dimexpr26bp\\relax}\n"
             "\\end{document}\n");
  RunResult t = compile(dir.path(), &status, "tate");
  ASSERT_EQ(status, 0) << t.err << t.text;
  const size_t got = t.text.find("TATE "), want = t.text.find("TATE ", got + 1);
  ASSERT_NE(want, std::string::npos) << t.text;
  EXPECT_EQ(t.text.substr(got, t.text.find('\n', got) - got), t.text.substr(want, t.text.find('\n', want) - want));
  ASSERT_EQ(run_in(dir.path(), pdftoppm_, {"-gray", "-r", "72", "-singlefile", "tate.pdf", "tate"}).status, 0);
  const Grey g = read_pgm(dir.file("tate.pgm"));
  int x0 = g.width, y0 = g.height, x1 = -1, y1 = -1;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (g.at(x, y) < 128) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  ASSERT_GE(x1, x0) << "nothing printed";
  // The dots' box (the picture's outer rows and columns have black dots
  // somewhere): every dot read back at its centre, upright.
  int first_col = p.width(), last_col = -1, first_row = p.height(), last_row = -1;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      if (p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'B') {
        first_col = std::min(first_col, x), last_col = std::max(last_col, x);
        first_row = std::min(first_row, y), last_row = std::max(last_row, y);
      }
    }
  }
  // The column puts the picture anywhere on the pixel grid, and poppler
  // paints every pixel an image's edge crosses: one pixel more at most.
  const int wide = (last_col - first_col + 1) * 4, tall = (last_row - first_row + 1) * 4;
  ASSERT_GE(x1 - x0 + 1, wide);
  ASSERT_LE(x1 - x0 + 1, wide + 1);
  ASSERT_GE(y1 - y0 + 1, tall);
  ASSERT_LE(y1 - y0 + 1, tall + 1);
  int wrong = 0;
  for (int y = first_row; y <= last_row; ++y) {
    for (int x = first_col; x <= last_col; ++x) {
      const bool black = g.at(x0 + (x - first_col) * 4 + 2, y0 + (y - first_row) * 4 + 2) < 128;
      if (black != (p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'B')) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A picture taller than TeX's largest box at a big point a dot (20,000
// rows): made all the same, each dot in its place. Its left column is black
// in the upper half, its right one in the lower half; set 20pt by 40pt, at
// 72 dpi each quarter is 10 x 20 pixels.
TEST_P(Typeset, PicturesPastTheLargestBoxKeepTheirDots) {
  TempDir dir;
  std::string data = "\\sprite{\\ZKTALL}(20000,2)[20pt,40pt]\r\n";
  for (int y = 0; y < 20000; ++y) data += y < 10000 ? ":B.|\r\n" : ":.B|\r\n";
  write_file(dir.file("zktall.tex"), data + "\\endsprite\r\n");
  write_file(dir.file("doc.tex"), preamble(e_) + "\\input{zktall.tex}\n\\begin{document}\n"
             "\\picturepage{\\ZKTALL}\n\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.err << r.text;
  const Grey g = page(dir.path(), 1, 72);
  ASSERT_EQ(g.width, 24);
  ASSERT_EQ(g.height, 44);
  int wrong = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const bool inside = x >= 2 && x < 22 && y >= 2 && y < 42;
      const bool black = inside && ((y < 22) == (x < 12));
      if ((g.at(x, y) < 128) != black) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Scale: twenty full-screen pictures of noise in one pdfLaTeX document
// with TeX's default memory; a picture past the memory budget stops with
// the package's error naming it and the way out.
TEST_P(Typeset, TwentyFullScreenPicturesAndTheMemoryBudget) {
  if (GetParam() != "pdflatex") GTEST_SKIP() << "pdfTeX's fixed memory is the one measured here";
  TempDir dir;
  std::string doc = "\\documentclass{article}\n\\usepackage{zuteku}\n";
  for (int i = 0; i < 20; ++i) {
    const std::string name = std::string("zkn") + static_cast<char>('a' + i) + ".tex";
    write_sprite_data(dir.path(), name, random_picture(639, 399, 100 + i), 1, 1, "as_is");
    doc += "\\input{" + name + "}\n";
  }
  doc += "\\begin{document}\n";
  for (int i = 0; i < 20; ++i) doc += std::string("\\ZKN") + static_cast<char>('A' + i) + "\n\n";
  write_file(dir.file("doc.tex"), doc + "\\end{document}\n");
  int status = -1;
  RunResult r = compile(dir.path(), &status);
  ASSERT_EQ(status, 0) << r.text.substr(r.text.size() > 3000 ? r.text.size() - 3000 : 0);

  write_file(dir.file("budget.tex"), "\\documentclass{article}\n\\usepackage[memory=10000]{zuteku}\n"
             "\\input{zkna.tex}\n\\begin{document}\n\\ZKNA\n\\end{document}\n");
  RunResult b = compile(dir.path(), &status, "budget");
  EXPECT_NE(status, 0);
  std::string log = b.text;
  for (size_t at; (at = log.find("\n")) != std::string::npos;) log.erase(at, 1);
  EXPECT_NE(log.find("Package zuteku Error: zkna.tex, line"), std::string::npos) << b.text;
  EXPECT_NE(log.find("the picture \\ZKNA is too large for TeX's memory"), std::string::npos) << b.text;
  EXPECT_NE(log.find("Typeset the document with lualatex"), std::string::npos);
  EXPECT_EQ(log.find("TeX capacity exceeded"), std::string::npos);

  // Past the budget in a short row, which reads on into the next lines:
  // the error names the row's own line.
  const Picture rows = random_picture(640, 2, 41);
  write_file(dir.file("zkshort.tex"), "\\sprite{\\ZKSHORT}(5,640)\r\n:" + rows.rows[0] + "|\r\n:" +
                                          rows.rows[1].substr(0, 100) + "\r\n\r\n\r\n:" + rows.rows[1] +
                                          "|\r\n\\endsprite\r\n");
  write_file(dir.file("short.tex"), "\\documentclass{article}\n\\usepackage[memory=200]{zuteku}\n"
             "\\input{zkshort.tex}\n\\begin{document}\n\\ZKSHORT\n\\end{document}\n");
  RunResult s = compile(dir.path(), &status, "short");
  EXPECT_NE(status, 0);
  log = s.text;
  for (size_t at; (at = log.find("\n")) != std::string::npos;) log.erase(at, 1);
  EXPECT_NE(log.find("Package zuteku Error: zkshort.tex, line 3: the picture \\ZKSHORT is too large"),
            std::string::npos) << s.text;
}

INSTANTIATE_TEST_SUITE_P(Engines, Typeset, ::testing::Values("pdflatex", "lualatex", "platex", "uplatex", "lualatexja"),
                         [](const auto& info) { return info.param; });

}  // namespace
