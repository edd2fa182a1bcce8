// PNGs out as a user waits for them, every run a fresh process on the disk:
// zuteku-screen render of 640x400 sprite data to a PNG, beside zuteku-screen
// sprite of the same region of the screen to sprite data (the same dots the
// other way, through the same whole-file writing), and save of the screen.
// The runs are interleaved, so that a busy moment of the machine falls on
// all of them; prints the medians and the ratios. Target: render within 1.5
// times sprite.
//
// Usage: bench_png_out [runs]   (zuteku-screen is taken from beside this
// program; ImageMagick's convert makes the picture)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_paths.h"
#include "bench/child_process.h"
#include "bench/medians.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  char dir_buf[] = "/tmp/zuteku-bench-XXXXXX";
  if (!mkdtemp(dir_buf)) return 1;
  const std::string dir = dir_buf;
  const std::string zs = beside_me("zuteku-screen");
  const std::vector<std::string> env = environment_with_screen(dir + "/screen.pc98");
  const std::string picture = dir + "/picture.png", data = dir + "/picture.tex";

  // Line art with a patch of noise on the screen, and its sprite data.
  if (timed_run({"convert", "-size", "640x400", "xc:white", "-fill", "none", "-stroke", "black", "-strokewidth", "3",
                 "-draw", "circle 320,200 320,30", "-draw", "line 0,0 639,399", "(", "-size", "160x100", "xc:",
                 "+noise", "Random", "-colorspace", "Gray", "-threshold", "50%", ")", "-geometry", "+400+260",
                 "-composite", "-monochrome", picture},
                environment_without_pc98()) < 0 ||
      timed_run({zs, "load", picture}, env) < 0 || timed_run({zs, "sprite", "0", "0", "639", "399", data}, env) < 0) {
    std::printf("cannot make the picture and its data (ImageMagick's convert, %s)\n", zs.c_str());
    return 1;
  }

  std::vector<double> render, sprite, save;
  for (int i = 0; i < runs; ++i) {
    render.push_back(timed_run({zs, "render", data, dir + "/rendered.png"}, env));
    sprite.push_back(timed_run({zs, "sprite", "0", "0", "639", "399", dir + "/again.tex"}, env));
    save.push_back(timed_run({zs, "save", dir + "/saved.png"}, env));
  }
  for (const auto* times : {&render, &sprite, &save}) {
    if (std::count_if(times->begin(), times->end(), [](double t) { return t < 0; })) {
      std::printf("a run of %s failed\n", zs.c_str());
      return 1;
    }
  }
  const double r = median(render), s = median(sprite), v = median(save);
  std::printf("640x400 dots, fresh processes on the disk, median of %d interleaved runs:\n", runs);
  std::printf("  zuteku-screen render FILE OUT.png    %7.2f ms   (ratio to sprite %.2f; target at most 1.5: %s)\n", r,
              r / s, r <= 1.5 * s ? "met" : "MISSED");
  std::printf("  zuteku-screen sprite 0 0 639 399     %7.2f ms\n", s);
  std::printf("  zuteku-screen save OUT.png           %7.2f ms   (ratio to sprite %.2f)\n", v, v / s);
  timed_run({"rm", "-rf", dir}, environment_without_pc98());
  return r <= 1.5 * s ? 0 : 1;
}
