// The numbers the benchmarks fill their pictures and data files with: a
// linear congruential sequence, the same on every run and every machine.
#pragma once

#include <cstdint>

class PseudoRandom {
 public:
  explicit PseudoRandom(uint32_t seed) : s_(seed) {}
  // The next 32 bits (the high ones are the most random).
  uint32_t next() {
    s_ = s_ * 1664525u + 1013904223u;
    return s_;
  }
  // The next number in [0, 1), from the top 24 bits.
  double uniform() { return (next() >> 8) / 16777216.0; }

 private:
  uint32_t s_;
};
