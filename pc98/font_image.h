// The font ROM image: the machine's character patterns as one file, laid out
// as a dump of the font ROM is.
//   0x0000  256 patterns of 8x8 dots, 8 bytes each (single-byte codes 00..FF)
//   0x0800  256 patterns of 8x16 dots, 16 bytes each
//   0x1800  94 x 94 patterns of 16x16 dots, 32 bytes each (2 a row, left
//           byte first), JIS row 0x21..0x7E, and in each row cell 0x21..0x7E
// Every bit is a dot, MSB leftmost. A character without a glyph is blank.
// The program's own image is made at build time (pc98/font_maker/); a dump
// of a real machine's ROM in this layout may stand in for it (PC98_FONT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc98 {

inline constexpr size_t kFontAnk8At = 0x0000;
inline constexpr size_t kFontAnk16At = 0x0800;
inline constexpr size_t kFontKanjiAt = 0x1800;
inline constexpr int kJisCells = 94;
// The program's own image's file name.
inline constexpr const char* kFontImageName = "zuteku-font.rom";

inline constexpr size_t kFontImageBytes = kFontKanjiAt + size_t{kJisCells} * kJisCells * 32;

// Index of a JIS code's 16x16 pattern among the 94 x 94, or -1 outside them.
inline int jis_slot(uint16_t jis) {
  const int row = jis >> 8, cell = jis & 0xFF;
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return -1;
  return (row - 0x21) * kJisCells + (cell - 0x21);
}

// Whether `n` bytes are a font ROM image: the size, and the patterns where
// the layout puts them (the space blank and the letter A drawn in both
// single-byte sizes, the ideographic space blank and a common kanji drawn).
// False with the reason in `why`.
bool is_font_image(const uint8_t* data, size_t n, std::string& why);

}  // namespace pc98
