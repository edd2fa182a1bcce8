// The font ROM, filled once at boot from the Shinonome bitmap fonts through
// FreeType. Every glyph is copied into the tables here, so a font read is a
// table look-up. The NEC ruled-line rows are drawn by ruled_pieces.cpp.
#include "pc98/font_rom.h"

#include <cstdio>
#include <cstring>

#include "pc98/freetype_calls.h"
#include "pc98/ruled_pieces.h"

namespace pc98 {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/X11/misc";
// JIS X 0201: ASCII-like roman half and the half-width katakana.
constexpr const char* kAnkFile = "shnm8x16r.pcf.gz";
// JIS X 0208, 16x16.
constexpr const char* kKanjiFile = "shnmk16.pcf.gz";

// FreeType's calls, once load_from has opened the library.
const FreetypeCalls& ft() {
  std::string opened_already;
  return *freetype_calls(opened_already);
}

struct FtLibrary {
  FT_Library lib = nullptr;
  ~FtLibrary() {
    if (lib) ft().FT_Done_FreeType(lib);
  }
};

struct FtFace {
  FT_Face face = nullptr;
  ~FtFace() {
    if (face) ft().FT_Done_Face(face);
  }
};

// The font's ascent (dots above the baseline), from its properties, falling
// back to the usual 14 of a 16-dot Shinonome face.
int face_ascent(FT_Face face) {
  BDF_PropertyRec prop;
  if (ft().FT_Get_BDF_Property(face, "FONT_ASCENT", &prop) == 0 &&
      (prop.type == BDF_PROPERTY_TYPE_INTEGER || prop.type == BDF_PROPERTY_TYPE_CARDINAL)) {
    return prop.type == BDF_PROPERTY_TYPE_INTEGER ? prop.u.integer : static_cast<int>(prop.u.cardinal);
  }
  return 14;
}

// Renders glyph `index` into a cell of `width` dots (8 or 16) by 16 rows,
// width / 8 bytes a row, MSB leftmost. False when it cannot be loaded.
bool render(FT_Face face, int ascent, FT_UInt index, int width, uint8_t* cell) {
  if (index == 0) return false;
  if (ft().FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
      ft().FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
    return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const int bytes_per_row = width / 8;
  const int top = ascent - face->glyph->bitmap_top;
  const int left = face->glyph->bitmap_left;
  for (unsigned r = 0; r < bm.rows; ++r) {
    const int y = top + static_cast<int>(r);
    if (y < 0 || y >= 16) continue;
    const uint8_t* src = bm.buffer + static_cast<int>(r) * bm.pitch;
    uint8_t* dst = cell + y * bytes_per_row;
    if (left == 0 && static_cast<int>(bm.width) <= width) {
      // The usual case: the glyph fills the cell from its left edge.
      const int bytes = (static_cast<int>(bm.width) + 7) / 8;
      for (int b = 0; b < bytes; ++b) {
        const int keep = static_cast<int>(bm.width) - 8 * b;
        const uint8_t mask = keep >= 8 ? 0xFF : static_cast<uint8_t>(0xFF00 >> keep);
        dst[b] |= static_cast<uint8_t>(src[b] & mask);
      }
      continue;
    }
    for (unsigned c = 0; c < bm.width; ++c) {
      if (!(src[c >> 3] & (0x80 >> (c & 7)))) continue;
      const int x = left + static_cast<int>(c);
      if (x < 0 || x >= width) continue;
      dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return true;
}

int kanji_slot(uint16_t jis) {
  const int row = jis >> 8, cell = jis & 0xFF;
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return -1;
  return (row - 0x21) * 94 + (cell - 0x21);
}

bool open_face(FT_Library lib, const std::string& path, FtFace& out, std::string& error) {
  if (ft().FT_New_Face(lib, path.c_str(), 0, &out.face) != 0) {
    out.face = nullptr;
    error = "pc98: cannot read the font file " + path +
            " (install the Debian package xfonts-shinonome)";
    return false;
  }
  // The face has one charmap, whose codes are the JIS codes of the font's
  // character set; FreeType does not select it by itself.
  if (out.face->num_charmaps > 0) ft().FT_Set_Charmap(out.face, out.face->charmaps[0]);
  return true;
}

}  // namespace

bool FontRom::load(std::string& error) { return load_from(kFontDir, error); }

void FontRom::load_in_background() {
  if (!wanted_ || background_) return;
  // FreeType is opened here, before the thread, so that the library's
  // loading does not overlap what the window opens meanwhile (SDL2 may fork
  // a helper then, and a fork while another thread is in the middle of
  // allocating leaves the child stuck under the address sanitizer).
  std::string opened;
  freetype_calls(opened);
  wanted_ = false;
  background_ = true;
  loader_ = std::thread([this] {
    std::string error;
    if (!load(error)) background_error_ = error;
  });
}

void FontRom::finish_background() {
  loader_.join();
  background_ = false;
  if (!background_error_.empty()) std::fprintf(stderr, "%s\n", background_error_.c_str());
  background_error_.clear();
}

FontRom::~FontRom() {
  if (loader_.joinable()) loader_.join();
}

void FontRom::load_now() {
  wanted_ = false;
  std::string error;
  if (!load(error)) std::fprintf(stderr, "%s\n", error.c_str());
}

bool FontRom::load_from(const std::string& dir, std::string& error) {
  loaded_ = false;
  wanted_ = false;
  for (auto& g : ank16_) g.fill(0);
  for (auto& g : ank8_) g.fill(0);
  kanji_.assign(94 * 94, std::array<uint8_t, 32>{});
  kanji_present_.reset();

  if (freetype_calls(error) == nullptr) return false;
  FtLibrary library;
  if (ft().FT_Init_FreeType(&library.lib) != 0) {
    library.lib = nullptr;
    error = "pc98: the font library could not be started";
    return false;
  }
  FtFace ank, kanji;
  if (!open_face(library.lib, dir + "/" + kAnkFile, ank, error)) return false;
  if (!open_face(library.lib, dir + "/" + kKanjiFile, kanji, error)) return false;

  const int ank_ascent = face_ascent(ank.face);
  for (int ch = 0x01; ch <= 0xFF; ++ch)
    render(ank.face, ank_ascent, ft().FT_Get_Char_Index(ank.face, static_cast<FT_ULong>(ch)), 8, ank16_[ch].data());

  const int kanji_ascent = face_ascent(kanji.face);
  FT_UInt index = 0;
  FT_ULong code = ft().FT_Get_First_Char(kanji.face, &index);
  while (index != 0) {
    const int slot = code <= 0xFFFF ? kanji_slot(static_cast<uint16_t>(code)) : -1;
    if (slot >= 0 && render(kanji.face, kanji_ascent, index, 16, kanji_[slot].data())) kanji_present_.set(slot);
    code = ft().FT_Get_Next_Char(kanji.face, code, &index);
  }

  // The NEC rows of ruled-line pieces: half-width ones in the left half of
  // their 16x16 pattern, full-width ones across it.
  for (int i = 0; i < kRuledPieceCount; ++i) {
    uint8_t half[16];
    draw_ruled_piece(i, 8, half);
    const int half_slot = kanji_slot(static_cast<uint16_t>(kRuledHalfFirstJis + i));
    const int full_slot = kanji_slot(static_cast<uint16_t>(kRuledFullFirstJis + i));
    kanji_[half_slot].fill(0);
    for (int r = 0; r < 16; ++r) kanji_[half_slot][r * 2] = half[r];
    draw_ruled_piece(i, 16, kanji_[full_slot].data());
    kanji_present_.set(half_slot);
    kanji_present_.set(full_slot);
  }

  // 8x8 patterns: each row is the union of two rows of the 8x16 pattern, so
  // no stroke is lost.
  for (int ch = 0; ch < 256; ++ch)
    for (int r = 0; r < 8; ++r) ank8_[ch][r] = static_cast<uint8_t>(ank16_[ch][2 * r] | ank16_[ch][2 * r + 1]);

  loaded_ = true;
  return true;
}

const uint8_t* FontRom::kanji16(uint16_t jis) const {
  need();
  const int slot = kanji_slot(jis);
  return slot >= 0 && kanji_present_.test(static_cast<size_t>(slot)) ? kanji_[slot].data() : blank_.data();
}

bool FontRom::has_kanji(uint16_t jis) const {
  need();
  const int slot = kanji_slot(jis);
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
