// A whole pdflatex run that typesets a 639x399 picture of noise (255,000
// dots, the reader's largest) with zuteku.sty, against the same run with the
// data read but not typeset and against a run without the package: the
// median of several fresh runs, as a user waits for them.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pseudo_random.h"

namespace {

constexpr int kRuns = 7;

std::string g_dir;

void write(const std::string& name, const std::string& text) {
  std::ofstream(g_dir + "/" + name, std::ios::binary) << text;
}

// Median wall time of kRuns runs of pdflatex on the document, in seconds;
// negative when a run fails.
double median_run(const std::string& doc) {
  const std::string command = "cd '" + g_dir + "' && TEXINPUTS='" ZUTEKU_SOURCE_DIR "/tex:' pdflatex " +
                              "-interaction=batchmode " + doc + " >/dev/null 2>&1";
  std::vector<double> t;
  for (int i = 0; i < kRuns; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main() {
  if (std::system("command -v pdflatex >/dev/null") != 0) {
    std::printf("pdflatex is not installed\n");
    return 1;
  }
  char tmpl[] = "/tmp/bench_tex_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  g_dir = tmpl;

  std::string data = "\\sprite{\\NOISE}(399,639)[1zw,1zh]\r\n";
  PseudoRandom r(2024);
  for (int y = 0; y < 399; ++y) {
    data += ':';
    for (int x = 0; x < 639; ++x) {
      data += (r.next() >> 31) ? 'B' : '.';
    }
    data += "|\r\n";
  }
  write("noise.tex", data + "\\endsprite\r\n");
  const std::string head = "\\documentclass{article}\n";
  write("typeset.tex", head + "\\usepackage{zuteku}\\input{noise.tex}\n\\begin{document}\\zutekuscale{20}\\NOISE\n\\end{document}\n");
  write("readonly.tex", head + "\\usepackage{zuteku}\\input{noise.tex}\n\\begin{document}x\n\\end{document}\n");
  write("plain.tex", head + "\\begin{document}x\n\\end{document}\n");

  const double typeset = median_run("typeset.tex");
  const double read_only = median_run("readonly.tex");
  const double plain = median_run("plain.tex");
  std::system(("rm -rf '" + g_dir + "'").c_str());
  if (typeset < 0 || read_only < 0 || plain < 0) {
    std::printf("a pdflatex run failed\n");
    return 1;
  }
  std::printf("pdflatex, 639x399 noise picture (255,000 dots), median of %d runs:\n", kRuns);
  std::printf("  read and typeset        %7.3f s\n", typeset);
  std::printf("  read only               %7.3f s\n", read_only);
  std::printf("  no picture, no package  %7.3f s  (read and typeset: ratio %.1f)\n", plain, typeset / plain);
  return 0;
}
