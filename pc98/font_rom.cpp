// The font ROM, filled once from a font ROM image: every pattern is copied
// into the tables here, so a font read is a table look-up.
#include "pc98/font_rom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "pc98/font_image.h"
#include "pc98/program_folder.h"

namespace pc98 {
namespace {

// The program's own image: beside the program (the build folder), where
// the install puts it from the program's folder (ZUTEKU_FONT_INSTALLED,
// relative), then where this build made it.
std::vector<std::string> own_image_places() {
#ifdef ZUTEKU_FONT_INSTALLED
  const char* installed = ZUTEKU_FONT_INSTALLED;
#else
  const char* installed = nullptr;
#endif
#ifdef ZUTEKU_FONT_IMAGE
  const char* built = ZUTEKU_FONT_IMAGE;
#else
  const char* built = nullptr;
#endif
  return part_places(kFontImageName, installed, built);
}

bool read_whole(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

bool FontRom::load(std::string& error) {
  if (const char* own = std::getenv("PC98_FONT"); own && *own) {
    if (load_image(own, error)) return true;
    std::fprintf(stderr, "pc98: PC98_FONT=%s is refused: %s; the program's own font is used\n", own, error.c_str());
  }
  std::string tried;
  for (const std::string& place : own_image_places()) {
    if (load_image(place, error)) return true;
    tried += (tried.empty() ? "" : ", ") + place;
  }
  error = "pc98: the font ROM image " + std::string(kFontImageName) + " is missing (looked for " + tried +
          "); it is made by the build";
  return false;
}

void FontRom::load_now() {
  wanted_ = false;
  std::string error;
  if (!load(error)) std::fprintf(stderr, "%s\n", error.c_str());
}

bool FontRom::load_image(const std::string& path, std::string& error) {
  loaded_ = false;
  wanted_ = false;
  for (auto& g : ank16_) g.fill(0);
  for (auto& g : ank8_) g.fill(0);
  kanji_.assign(kJisCells * kJisCells, std::array<uint8_t, 32>{});
  kanji_present_.reset();

  std::vector<uint8_t> image;
  if (!read_whole(path, image)) {
    error = "cannot read " + path;
    return false;
  }
  std::string why;
  if (!is_font_image(image.data(), image.size(), why)) {
    error = path + " is not a font ROM image (" + why + ")";
    return false;
  }
  for (int ch = 0; ch < 256; ++ch) {
    std::memcpy(ank8_[ch].data(), &image[kFontAnk8At + 8 * ch], 8);
    std::memcpy(ank16_[ch].data(), &image[kFontAnk16At + 16 * ch], 16);
  }
  for (int slot = 0; slot < kJisCells * kJisCells; ++slot) {
    std::memcpy(kanji_[slot].data(), &image[kFontKanjiAt + 32 * slot], 32);
    bool drawn = slot == jis_slot(0x2121);
    for (uint8_t b : kanji_[slot]) drawn = drawn || b != 0;
    if (drawn) kanji_present_.set(slot);
  }
  loaded_ = true;
  return true;
}

const uint8_t* FontRom::kanji16(uint16_t jis) const {
  need();
  const int slot = jis_slot(jis);
  return slot >= 0 && kanji_present_.test(static_cast<size_t>(slot)) ? kanji_[slot].data() : blank_.data();
}

bool FontRom::has_kanji(uint16_t jis) const {
  need();
  const int slot = jis_slot(jis);
  return slot >= 0 && kanji_present_.test(static_cast<size_t>(slot));
}

FontView FontRom::view() const {
  FontView v;
  v.font = this;
  v.ank16 = [](const void* f, uint8_t ch) { return static_cast<const FontRom*>(f)->ank16(ch); };
  v.kanji16 = [](const void* f, uint16_t jis) -> const uint8_t* {
    const FontRom& font = *static_cast<const FontRom*>(f);
    return font.has_kanji(jis) ? font.kanji16(jis) : nullptr;
  };
  return v;
}

int FontRom::read(uint16_t code, uint8_t* buffer) const {
  need();
  if (code < 0x1000) {
    buffer[0] = 1;  // width in units of 8 dots
    buffer[1] = 1;  // height in units of 8 dots
    std::memcpy(buffer + 2, ank8_[code & 0xFF].data(), 8);
    return 10;
  }
  if (code <= 0x8000) {
    buffer[0] = 2;
    buffer[1] = 2;
    std::memcpy(buffer + 2, kanji16(code), 32);
    return 34;
  }
  buffer[0] = 1;
  buffer[1] = 2;
  // Single-byte characters live at 0x80nn; other codes up here name no
  // character and read as blank.
  if ((code & 0xFF00) == 0x8000)
    std::memcpy(buffer + 2, ank16_[code & 0xFF].data(), 16);
  else
    std::memset(buffer + 2, 0, 16);
  return 18;
}

}  // namespace pc98
