// Shift-JIS byte classes and the Shift-JIS to JIS code conversion: pure
// arithmetic on codes, defined here so that every part of the system (the
// machine, the program, zuteku-screen) uses the one rule without linking
// anything.
#pragma once

#include <cstdint>

namespace pc98 {

// 0x81..0x9F, 0xE0..0xFC
constexpr bool sjis_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// 0x40..0x7E, 0x80..0xFC
constexpr bool sjis_is_trail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Lead byte high, trail byte low, to JIS row high, cell low. Codes whose lead
// byte is 0xF0 or above (the user-defined area) are returned as they are.
constexpr uint16_t sjis_to_jis_code(uint16_t sjis) {
  unsigned hi = sjis >> 8, lo = sjis & 0xFF;
  if (hi >= 0xF0) return sjis;
  hi = (hi <= 0x9F ? hi - 0x71 : hi - 0xB1) * 2 + 1;
  if (lo > 0x7F) --lo;
  if (lo >= 0x9E) {
    lo -= 0x7D;
    ++hi;
  } else {
    lo -= 0x1F;
  }
  return static_cast<uint16_t>(((hi & 0xFF) << 8) | (lo & 0xFF));
}

}  // namespace pc98
