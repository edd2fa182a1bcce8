// Helpers of the TeX tests: the engines and tools on PATH, the package
// installed by the build's own install rule, sprite data written by
// zuteku-screen from known pictures, and pages read back as grey pixels.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace tex_test {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScreenImage;
using testing_support::TempDir;
using testing_support::find_program;

// Runs a program (given by its full path) in dir with extra NAME=VALUE
// settings.
inline RunResult run_in(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}) {
  RunOptions o;
  o.binary = program;
  o.args = args;
  o.headless = false;
  o.cwd = dir;
  o.env = env;
  return testing_support::run_program(o);
}

// The TEXMF tree that the build's install rule fills, installed once into a
// temporary prefix for the whole test run.
inline const std::string& installed_texmf() {
  static TempDir prefix;
  static std::string tree;
  if (tree.empty()) {
    RunResult r = run_in(prefix.path(), ZUTEKU_CMAKE_COMMAND,
                         {"--install", ZUTEKU_BUILD_DIR, "--component", "tex", "--prefix", prefix.path()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    tree = prefix.path() + "/share/texmf";
    EXPECT_EQ(access((tree + "/tex/latex/zuteku/zuteku.sty").c_str(), R_OK), 0)
        << "the install rule did not put zuteku.sty under the prefix";
  }
  return tree;
}

// The settings a TeX run of the tests gets: the installed package, and a
// cache of its own (so that runs side by side never share one).
inline std::vector<std::string> tex_environment() {
  const std::string& tree = installed_texmf();
  return {"TEXMFHOME=" + tree, "TEXMFVAR=" + tree + "-var", "TEXINPUTS=.:"};
}

// A dot picture: rows of 'B' (black) and '.' (empty), all of one length.
struct Picture {
  std::vector<std::string> rows;
  int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
  int height() const { return static_cast<int>(rows.size()); }
};

inline Picture random_picture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Picture p;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += (rng() & 1) ? 'B' : '.';
    p.rows.push_back(row);
  }
  return p;
}

// The picture as the writer turns it, from the transform table: the dot
// written at row r, column c.
inline Picture transformed(const Picture& in, const std::string& transform) {
  const int w = in.width(), h = in.height();
  const bool turned = transform == "rotated_cw" || transform == "rotated_ccw";
  const int rows = turned ? w : h, cols = turned ? h : w;
  Picture out;
  for (int r = 0; r < rows; ++r) {
    std::string row;
    for (int c = 0; c < cols; ++c) {
      int x = c, y = r;  // as_is, inverted
      if (transform == "mirrored") x = w - 1 - c;
      if (transform == "flipped") y = h - 1 - r;
      if (transform == "rotated_cw") x = r, y = h - 1 - c;
      if (transform == "rotated_ccw") x = w - 1 - r, y = c;
      char mark = in.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (transform == "inverted") mark = mark == 'B' ? '.' : 'B';
      row += mark;
    }
    out.rows.push_back(row);
  }
  return out;
}

// Puts the picture on a screen at (x0, y0) (each "B" dot in an odd colour,
// each "." in an even one, so only the blue plane tells them apart) and has
// zuteku-screen write the region as the sprite data file dir/name (with
// more of its options, if any).
inline void write_sprite_data(const std::string& dir, const std::string& name, const Picture& p, int x0, int y0,
                              const std::string& transform, const std::vector<std::string>& more = {}) {
  ScreenImage screen;
  std::mt19937 rng(static_cast<unsigned>(p.width() * 7919 + p.height()));
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      const int base = static_cast<int>(rng() % 8) * 2;
      screen.set(x0 + x, y0 + y, p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'B' ? base | 1 : base);
    }
  }
  std::vector<std::string> args = {"sprite", std::to_string(x0), std::to_string(y0), std::to_string(x0 + p.width() - 1),
                                   std::to_string(y0 + p.height() - 1), name, "--transform", transform};
  args.insert(args.end(), more.begin(), more.end());
  const RunResult r = testing_support::run_zuteku_screen(args, screen, dir);
  ASSERT_EQ(r.status, 0) << r.err;
}

// A grey picture read from a binary PGM (P5, 8 bits).
struct Grey {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Grey read_pgm(const std::string& path) {
  Grey g;
  const std::string data = testing_support::read_file(path);
  size_t pos = 0;
  auto word = [&]() {
    while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  if (word() != "P5") {
    ADD_FAILURE() << path << " is no binary PGM";
    return g;
  }
  g.width = std::stoi(word());
  g.height = std::stoi(word());
  if (word() != "255") ADD_FAILURE() << path << " is not 8 bits deep";
  ++pos;  // the one blank after the header
  g.pixels.assign(data.begin() + static_cast<long>(pos), data.end());
  if (g.pixels.size() != static_cast<size_t>(g.width) * g.height) ADD_FAILURE() << path << " is cut short";
  return g;
}

}  // namespace tex_test
