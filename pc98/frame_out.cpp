/*
 * Gathers the machine's picture, text, font and mouse state into one input, composes it off
 * screen, and packs the dots into a string as header and raw bytes.
 */
#include "pc98/frame_out.h"

#include <vector>

#include "pc98/compose.h"
#include "pc98/machine.h"

namespace pc98 {

std::string frame_ppm(Machine& m) {
  FrameInput in;
  in.planes = m.screen().planes();
  in.registers = &m.screen().registers();
  in.text = &m.text();
  in.font = m.font().view();
  const MouseDriver& mouse = m.mouse();
  in.cursor = {mouse.shown, mouse.pattern.data(), mouse.hot_col, mouse.hot_row, mouse.colour, mouse.x, mouse.y};
  std::vector<Pixel> frame(kFramePixels);
  compose_frame(in, frame.data());
  std::string ppm = "P6\n" + std::to_string(kScreenWidth) + " " + std::to_string(kScreenHeight) + "\n255\n";
  ppm.reserve(ppm.size() + 3 * frame.size());
  for (Pixel p : frame) {
    // P6 wants red, green, blue; each cast keeps the low 8 bits, so 0x123456 gives 0x12, 0x34,
    // 0x56.
    ppm.push_back(static_cast<char>(p >> 16));
    ppm.push_back(static_cast<char>(p >> 8));
    ppm.push_back(static_cast<char>(p));
  }
  return ppm;
}

}  // namespace pc98
