// The font ROM: character patterns by the codes of the BIOS font read, taken
// from the free Shinonome bitmap fonts of Debian's xfonts-shinonome package.
//   0x00nn  8x8 pattern of single-byte code nn (derived from the 8x16 one)
//   0x80nn  8x16 pattern of single-byte code nn (ASCII, half-width katakana)
//   JIS     16x16 pattern of a JIS X 0208 character (row byte high, cell low)
// The NEC ruled-line pieces, which the fonts lack, are drawn by our own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <thread>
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
  // Loads the fonts from the system font directory; on failure a message in
  // `error` naming the missing file and the package to install.
  bool load(std::string& error);
  // The same from another directory holding the two font files.
  bool load_from(const std::string& dir, std::string& error);
  // Loads the fonts from the system font directory when a pattern is first
  // asked for (a run that draws no character never reads the font files);
  // a failure is told on stderr then, once. Nothing when already loaded.
  void load_on_first_use() {
    if (!background_ && !loaded_) wanted_ = true;
  }
  // Starts that load now, on a thread of its own, when it is still to come
  // (a window about to open will want patterns for its first frame); the
  // first pattern asked for then waits for it to end.
  void load_in_background();
  ~FontRom();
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
    if (background_) [[unlikely]] const_cast<FontRom*>(this)->finish_background();
    if (wanted_) [[unlikely]] const_cast<FontRom*>(this)->load_now();
  }
  void load_now();
  void finish_background();

  // The background load: only the thread touches the patterns until
  // finish_background has joined it.
  std::thread loader_;
  bool background_ = false;
  std::string background_error_;

  bool loaded_ = false;
  bool wanted_ = false;
  std::array<std::array<uint8_t, 16>, 256> ank16_{};
  std::array<std::array<uint8_t, 8>, 256> ank8_{};
  // JIS rows and cells 0x21..0x7E, row-major: 94 x 94 patterns.
  std::vector<std::array<uint8_t, 32>> kanji_;
  std::bitset<94 * 94> kanji_present_;
  std::array<uint8_t, 32> blank_{};
};

}  // namespace pc98
