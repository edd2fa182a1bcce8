// Full-screen pictures (639 x 399 dots, the reader's largest) typeset by
// pdfLaTeX with zuteku.sty, beside the route a TeX user would take
// otherwise: the same dots as a 1-bit PNG put in with \includegraphics at
// the same size. Each figure is the median of fresh pdflatex runs; the PDF
// sizes are those of the documents as written.
//
//   one noise picture          compile time and PDF size, both routes
//   five uses of one picture   PDF size against one use
//   reading                    a document that reads the picture and uses
//                              it not, less one that only loads the package
//   20 noise pictures          in one document, with TeX's default memory
//   20 grey pictures           dithered shades, as pictures really hold
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/medians.h"
#include "bench/pseudo_random.h"

namespace {

constexpr int kWidth = 639, kHeight = 399;
constexpr int kRuns = 5;

std::string g_dir;

// A picture: true where a dot is black.
using Dots = std::vector<std::vector<bool>>;

void write(const std::string& name, const std::string& text) {
  std::ofstream(g_dir + "/" + name, std::ios::binary) << text;
}

long file_size(const std::string& name) {
  std::ifstream f(g_dir + "/" + name, std::ios::binary | std::ios::ate);
  return f ? static_cast<long>(f.tellg()) : -1;
}

// The sprite data file `name`.tex that defines \MACRO.
void write_sprite_data(const std::string& name, const std::string& macro, const Dots& d) {
  std::string data = "\\sprite{\\" + macro + "}(" + std::to_string(d.size()) + "," + std::to_string(d[0].size()) +
                     ")[1zw,1zh]\r\n";
  for (const auto& row : d) {
    data += ':';
    for (bool b : row) data += b ? 'B' : '.';
    data += "|\r\n";
  }
  write(name + ".tex", data + "\\endsprite\r\n");
}

// The same dots as `name`.png, one bit a pixel, black where they are.
bool write_png(const std::string& name, const Dots& d) {
  FILE* f = std::fopen((g_dir + "/" + name + ".png").c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  const int w = static_cast<int>(d[0].size()), h = static_cast<int>(d.size());
  png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row((w + 7) / 8);
  for (const auto& dots : d) {
    std::fill(row.begin(), row.end(), 0xff);
    for (int x = 0; x < w; ++x)
      if (dots[x]) row[x / 8] &= static_cast<png_byte>(~(0x80 >> (x % 8)));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

Dots noise(uint32_t seed) {
  PseudoRandom r(seed);
  Dots d(kHeight, std::vector<bool>(kWidth));
  for (auto& row : d)
    for (size_t x = 0; x < row.size(); ++x) row[x] = (r.next() >> 31) != 0;
  return d;
}

// Shades as a dot picture has them: a few soft discs over a slope, each
// shade an 8 x 8 ordered dither, the discs placed by the seed.
Dots grey(uint32_t seed) {
  static const int bayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  PseudoRandom r(seed);
  struct Disc {
    double x, y, radius, shade;
  };
  std::vector<Disc> discs;
  for (int i = 0; i < 6; ++i)
    discs.push_back({r.uniform() * kWidth, r.uniform() * kHeight, 40 + r.uniform() * 120, r.uniform()});
  Dots d(kHeight, std::vector<bool>(kWidth));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double shade = 0.15 + 0.5 * x / kWidth;
      for (const Disc& c : discs) {
        const double dist = std::hypot(x - c.x, y - c.y) / c.radius;
        if (dist < 1) shade = shade * dist + c.shade * (1 - dist);
      }
      d[y][x] = shade * 64 > bayer[y % 8][x % 8];
    }
  }
  return d;
}

struct Run {
  double seconds = -1;  // median wall time; negative when a run failed
  long bytes = -1;      // the PDF's size
};

// pdflatex on `name`.tex, fresh each time, kRuns times.
Run typeset(const std::string& name) {
  const std::string command = "cd '" + g_dir + "' && TEXINPUTS='" ZUTEKU_SOURCE_DIR "/tex:' pdflatex " +
                              "-interaction=batchmode " + name + ".tex >/dev/null 2>&1";
  std::vector<double> t;
  for (int i = 0; i < kRuns; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return {};
    t.push_back(ms_since(t0) / 1000);
  }
  return {median(t), file_size(name + ".pdf")};
}

// A document of the class and packages both routes share.
std::string document(const std::string& preamble, const std::string& body) {
  return "\\documentclass{article}\n\\usepackage{graphicx}\n" + preamble + "\\begin{document}\n" + body +
         "\\end{document}\n";
}

// A picture the width of the text block, the shape of the screen.
const std::string kSize = "width=12cm";

std::string ratio(const Run& ours, const Run& theirs, bool bytes) {
  if (ours.seconds < 0 || theirs.seconds < 0) return "   (failed)";
  char s[64];
  if (bytes)
    std::snprintf(s, sizeof s, "%8.1f KB  against %7.1f KB  ratio %5.2f", ours.bytes / 1024.0, theirs.bytes / 1024.0,
                  static_cast<double>(ours.bytes) / theirs.bytes);
  else
    std::snprintf(s, sizeof s, "%8.3f s   against %7.3f s   ratio %5.2f", ours.seconds, theirs.seconds,
                  ours.seconds / theirs.seconds);
  return s;
}

}  // namespace

int main() {
  if (std::system("command -v pdflatex >/dev/null") != 0) {
    std::printf("pdflatex is not installed\n");
    return 1;
  }
  g_dir = fresh_bench_dir();
  if (g_dir.empty()) return 1;

  // The pictures, each as sprite data and as a PNG.
  std::string inputs_noise, uses_noise, graphics_noise, inputs_grey, uses_grey, graphics_grey;
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::string(1, static_cast<char>('a' + i));
    const std::string macro_noise = "NOISE" + std::string(1, static_cast<char>('A' + i));
    const std::string macro_grey = "GREY" + std::string(1, static_cast<char>('A' + i));
    const Dots dn = noise(2024 + i), dg = grey(77 + i);
    write_sprite_data("noise" + n, macro_noise, dn);
    write_sprite_data("grey" + n, macro_grey, dg);
    if (!write_png("noise" + n, dn) || !write_png("grey" + n, dg)) {
      std::printf("a PNG could not be written\n");
      return 1;
    }
    inputs_noise += "\\input{noise" + n + ".tex}\n";
    uses_noise += "\\" + macro_noise + "[" + kSize + "]\n\n";
    graphics_noise += "\\includegraphics[" + kSize + "]{noise" + n + ".png}\n\n";
    inputs_grey += "\\input{grey" + n + ".tex}\n";
    uses_grey += "\\" + macro_grey + "[" + kSize + "]\n\n";
    graphics_grey += "\\includegraphics[" + kSize + "]{grey" + n + ".png}\n\n";
  }
  const std::string zk = "\\usepackage{zuteku}\n";
  const std::string one = "\\NOISEA[" + kSize + "]\n\n";
  const std::string png_one = "\\includegraphics[" + kSize + "]{noisea.png}\n\n";
  write("one.tex", document(zk + "\\input{noisea.tex}\n", one));
  write("one_png.tex", document("", png_one));
  write("five.tex", document(zk + "\\input{noisea.tex}\n", one + one + one + one + one));
  write("five_png.tex", document("", png_one + png_one + png_one + png_one + png_one));
  write("read.tex", document(zk + "\\input{noisea.tex}\n", "x\n"));
  write("read_grey.tex", document(zk + "\\input{greya.tex}\n", "x\n"));
  write("plain.tex", document(zk, "x\n"));
  write("twenty.tex", document(zk + inputs_noise, uses_noise));
  write("twenty_png.tex", document("", graphics_noise));
  write("grey.tex", document(zk + inputs_grey, uses_grey));
  write("grey_png.tex", document("", graphics_grey));

  const Run r_one = typeset("one"), r_one_png = typeset("one_png");
  const Run r_five = typeset("five"), r_five_png = typeset("five_png");
  const Run r_read = typeset("read"), r_read_grey = typeset("read_grey"), r_plain = typeset("plain");
  const Run r_twenty = typeset("twenty"), r_twenty_png = typeset("twenty_png");
  const Run r_grey = typeset("grey"), r_grey_png = typeset("grey_png");
  std::system(("rm -rf '" + g_dir + "'").c_str());

  std::printf("pdflatex, pictures of 639 x 399 dots set 12 cm wide, median of %d fresh runs;\n", kRuns);
  std::printf("zuteku.sty against \\includegraphics of the same dots as a 1-bit PNG\n\n");
  std::printf("one noise picture, compile   %s  (target: ratio under 3)\n", ratio(r_one, r_one_png, false).c_str());
  std::printf("one noise picture, PDF       %s  (target: ratio under 3)\n", ratio(r_one, r_one_png, true).c_str());
  if (r_five.seconds >= 0 && r_one.seconds >= 0)
    std::printf("five uses against one, PDF   %8.1f KB  against %7.1f KB  ratio %5.2f  (target: under 1.2; "
                "PNG route %.2f)\n",
                r_five.bytes / 1024.0, r_one.bytes / 1024.0, static_cast<double>(r_five.bytes) / r_one.bytes,
                static_cast<double>(r_five_png.bytes) / r_one_png.bytes);
  if (r_read.seconds >= 0 && r_plain.seconds >= 0)
    std::printf("reading a picture            noise %.3f s, grey %.3f s  (%.3f / %.3f s less %.3f s without a "
                "picture; target: under 0.1 s)\n",
                r_read.seconds - r_plain.seconds, r_read_grey.seconds - r_plain.seconds, r_read.seconds,
                r_read_grey.seconds, r_plain.seconds);
  std::printf("20 noise pictures, compile   %s  %s\n", ratio(r_twenty, r_twenty_png, false).c_str(),
              r_twenty.seconds >= 0 ? "(default memory: the run succeeds)" : "(the run failed)");
  std::printf("20 noise pictures, PDF       %s\n", ratio(r_twenty, r_twenty_png, true).c_str());
  std::printf("20 grey pictures, compile    %s  (target: ratio under 5)\n", ratio(r_grey, r_grey_png, false).c_str());
  std::printf("20 grey pictures, PDF        %s\n", ratio(r_grey, r_grey_png, true).c_str());
  return 0;
}
