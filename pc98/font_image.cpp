/*
 * Tells a font ROM image from other data by its exact length, then by a few sample patterns that
 * must be blank or drawn at their places in the layout.
 */
#include "pc98/font_image.h"

namespace pc98 {
namespace {

bool blank(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

}  // namespace

bool is_font_image(const uint8_t* data, size_t n, std::string& why) {
  // Checked before any pattern is read: the offsets below need the full 6144 + 94 * 94 * 32 =
  // 288896 bytes.
  if (n != kFontImageBytes) {
    why = std::to_string(n) + " bytes, a font ROM image has " + std::to_string(kFontImageBytes);
    return false;
  }
  const uint8_t* ank8 = data + kFontAnk8At;
  const uint8_t* ank16 = data + kFontAnk16At;
  const uint8_t* kanji = data + kFontKanjiAt;
  const bool ank_ok = blank(ank8 + 8 * ' ', 8) && !blank(ank8 + 8 * 'A', 8) && blank(ank16 + 16 * ' ', 16) &&
                      !blank(ank16 + 16 * 'A', 16);
  // 0x2121 the ideographic space, 0x3021 the first kanji of level 1.
  const bool kanji_ok = blank(kanji + 32 * jis_slot(0x2121), 32) && !blank(kanji + 32 * jis_slot(0x3021), 32);
  if (!ank_ok || !kanji_ok) {
    // When both groups fail, only the single-byte one is named.
    why = std::string("its ") + (ank_ok ? "16x16 kanji" : "single-byte") +
          " patterns are not where a font ROM image has them (8x8 at 0, 8x16 at 0x800, 16x16 at 0x1800)";
    return false;
  }
  return true;
}

}  // namespace pc98
