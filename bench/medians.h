// The medians the benchmarks print: of a list of timings, and of batches of
// an operation timed inside this process.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Milliseconds from t0 until now.
inline double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The middle one of the timings (the upper middle of an even number).
inline double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Microseconds of one `op`: the median over `batches` batches, each timing
// `per_batch` calls in a row, after one call that warms the caches and the
// plane pointers.
template <typename F>
double median_us(int batches, int per_batch, F&& op) {
  op();
  std::vector<double> t;
  for (int b = 0; b < batches; ++b) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < per_batch; ++i) op();
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / per_batch);
  }
  return median(t);
}
