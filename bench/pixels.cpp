// Nanoseconds per set_pixel, xor_pixel and test_pixel, each over the whole
// 640x400 screen, several passes, on the headless machine.
#include <chrono>
#include <cstdio>

#include "pc98/machine.h"
#include "screen/graphics.h"

namespace {

constexpr int kPasses = 200;
constexpr double kCalls = 640.0 * 400.0 * kPasses;

template <typename F>
double ns_per_call(F&& pass) {
  pass();  // warm the caches and the plane pointers
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPasses; ++i) pass();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / kCalls;
}

}  // namespace

int main() {
  pc98::BootOptions options;
  options.screen_path = "-";
  options.use_script_text = true;  // headless, nothing to read
  options.hook_stdio = false;
  pc98::Machine::boot(options);

  // Figures are drawn in one colour each: white and black passes alternate.
  ColourIndex colour = 15;
  double set_ns = ns_per_call([&colour] {
    const ColourIndex c = colour;  // a drawing loop's colour is a plain value
    for (int16_t y = 0; y < 400; ++y) {
      for (int16_t x = 0; x < 640; ++x) set_pixel(x, y, c);
    }
    colour ^= 15;
  });
  double xor_ns = ns_per_call([] {
    for (int16_t y = 0; y < 400; ++y) {
      for (int16_t x = 0; x < 640; ++x) xor_pixel(x, y, 6);
    }
  });
  volatile int sink = 0;
  double test_ns = ns_per_call([&sink] {
    int set = 0;
    for (int16_t y = 0; y < 400; ++y) {
      for (int16_t x = 0; x < 640; ++x) set += test_pixel(x, y);
    }
    sink = sink + set;
  });
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kPasses; ++i) clear_planes();
  double clear_us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kPasses;

  std::printf("set_pixel   %.2f ns per dot\n", set_ns);
  std::printf("xor_pixel   %.2f ns per dot\n", xor_ns);
  std::printf("test_pixel  %.2f ns per dot\n", test_ns);
  std::printf("256000 dots: set %.3f ms, xor %.3f ms, test %.3f ms\n", set_ns * 256000 / 1e6,
              xor_ns * 256000 / 1e6, test_ns * 256000 / 1e6);
  std::printf("clear_planes %.1f us\n", clear_us);
  return 0;
}
