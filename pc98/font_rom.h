// The font ROM: character patterns by the codes of the BIOS font read, read
// from a font ROM image (pc98/font_image.h): the program's own, made at build
// time from the free Shinonome fonts, or the dump of a real machine's ROM
// that PC98_FONT names.
//   0x00nn  8x8 pattern of single-byte code nn
//   0x80nn  8x16 pattern of single-byte code nn (ASCII, half-width katakana)
//   JIS     16x16 pattern of a JIS X 0208 character (row byte high, cell low)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <bitset>
#include <vector>

namespace pc98 {

// The patterns the display draws characters with, as plain functions over
// a font (what the window is handed in its frame). Null functions: no
// font, blank characters.
struct FontView {
  const void* font = nullptr;
  // 8x16 pattern of a single-byte character (16 bytes, MSB leftmost).
  const uint8_t* (*ank16)(const void* font, uint8_t ch) = nullptr;
  // 16x16 pattern of a JIS code (32 bytes, 2 a row), or null when the font
  // has no glyph for it.
  const uint8_t* (*kanji16)(const void* font, uint16_t jis) = nullptr;
};

class FontRom {
 public:
  // Loads the image that PC98_FONT names, or else the program's own (beside
  // the program, where the install puts it, or where the build made it); on
  // failure a message in `error`. A PC98_FONT file that is not a font ROM
  // image is refused in one line on stderr, and the program's own is read.
  bool load(std::string& error);
  // The same from the image file at `path`.
  bool load_image(const std::string& path, std::string& error);
  // Loads the image when a pattern is first asked for (a run that draws no
  // character never reads it); a failure is told on stderr then, once.
  // Nothing when already loaded.
  void load_on_first_use() {
    if (!loaded_) wanted_ = true;
  }
  bool loaded() const {
    need();
    return loaded_;
  }

  // The BIOS font read: two size bytes, then the pattern; returns the number
  // of bytes written (10, 34 or 18), buffer must hold 34.
  int read(uint16_t code, uint8_t* buffer) const;

  // 8x16 pattern of a single-byte character (16 bytes, MSB leftmost).
  const uint8_t* ank16(uint8_t ch) const {
    need();
    return ank16_[ch].data();
  }
  // 8x8 pattern of a single-byte character (8 bytes).
  const uint8_t* ank8(uint8_t ch) const {
    need();
    return ank8_[ch].data();
  }
  // 16x16 pattern of a JIS code (32 bytes, 2 a row, left byte first); a
  // blank pattern for codes without a glyph.
  const uint8_t* kanji16(uint16_t jis) const;
  // Whether a JIS code has a glyph (for the text screen's replacement).
  bool has_kanji(uint16_t jis) const;
  // The font as the display reads it.
  FontView view() const;

 private:
  void need() const {
    if (wanted_) [[unlikely]] const_cast<FontRom*>(this)->load_now();
  }
  void load_now();

  bool loaded_ = false;
  bool wanted_ = false;
  std::array<std::array<uint8_t, 16>, 256> ank16_{};
  std::array<std::array<uint8_t, 8>, 256> ank8_{};
  // JIS rows and cells 0x21..0x7E, row-major: 94 x 94 patterns; present
  // are those with a dot set, and the ideographic space.
  std::vector<std::array<uint8_t, 32>> kanji_;
  std::bitset<94 * 94> kanji_present_;
  std::array<uint8_t, 32> blank_{};
};

}  // namespace pc98
