// The time to load the font ROM from its image, as a run that shows text does
// (the whole boot has a budget of 30 ms).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "pc98/font_rom.h"

int main() {
  using Clock = std::chrono::steady_clock;
  const int rounds = 20;
  double best = 1e9, total = 0;
  for (int i = 0; i < rounds; ++i) {
    pc98::FontRom font;
    std::string error;
    const auto t = Clock::now();
    if (!font.load(error)) {
      std::printf("font ROM: %s\n", error.c_str());
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    best = std::min(best, ms);
    total += ms;
  }
  std::printf("font ROM load: mean %.2f ms, best %.2f ms over %d loads\n", total / rounds, best, rounds);
  return 0;
}
