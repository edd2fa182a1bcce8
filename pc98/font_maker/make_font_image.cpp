// Makes the font ROM image (pc98/font_image.h) from the free Shinonome
// bitmap fonts of Debian's xfonts-shinonome package, read through FreeType:
// the 8x16 JIS X 0201 face for the single-byte characters (their 8x8
// patterns derived from it), the 16x16 JIS X 0208 face for the rest, and
// the NEC ruled-line pieces, which the fonts lack, drawn by our own code.
// Run at build time:
//   zuteku-font-image OUTPUT [FONT_DIR]
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <cstdio>
#include <string>
#include <vector>

#include "pc98/font_image.h"
#include "pc98/ruled_pieces.h"

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/X11/misc";
constexpr const char* kAnkFile = "shnm8x16r.pcf.gz";  // JIS X 0201: roman and half-width katakana
constexpr const char* kKanjiFile = "shnmk16.pcf.gz";  // JIS X 0208, 16x16

// The font's ascent (dots above the baseline), from its properties, falling
// back to the usual 14 of a 16-dot Shinonome face.
int face_ascent(FT_Face face) {
  BDF_PropertyRec prop;
  if (FT_Get_BDF_Property(face, "FONT_ASCENT", &prop) == 0 &&
      (prop.type == BDF_PROPERTY_TYPE_INTEGER || prop.type == BDF_PROPERTY_TYPE_CARDINAL)) {
    return prop.type == BDF_PROPERTY_TYPE_INTEGER ? prop.u.integer : static_cast<int>(prop.u.cardinal);
  }
  return 14;
}

// Renders glyph `index` into a cell of `width` dots (8 or 16) by 16 rows,
// width / 8 bytes a row, MSB leftmost. False when it cannot be loaded.
bool render(FT_Face face, int ascent, FT_UInt index, int width, uint8_t* cell) {
  if (index == 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return false;
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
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
    for (unsigned c = 0; c < bm.width; ++c) {
      if (!(src[c >> 3] & (0x80 >> (c & 7)))) continue;
      const int x = left + static_cast<int>(c);
      if (x < 0 || x >= width) continue;
      dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return true;
}

FT_Face open_face(FT_Library lib, const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "zuteku-font-image: cannot read the font file %s (install the Debian package xfonts-shinonome)\n",
                 path.c_str());
    return nullptr;
  }
  // The face has one charmap, whose codes are the JIS codes of the font's
  // character set; FreeType does not select it by itself.
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  return face;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: zuteku-font-image OUTPUT [FONT_DIR]\n");
    return 2;
  }
  const std::string dir = argc == 3 ? argv[2] : kFontDir;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    std::fprintf(stderr, "zuteku-font-image: the font library could not be started\n");
    return 1;
  }
  FT_Face ank = open_face(lib, dir + "/" + kAnkFile);
  FT_Face kanji = ank ? open_face(lib, dir + "/" + kKanjiFile) : nullptr;
  if (!ank || !kanji) return 1;

  std::vector<uint8_t> image(pc98::kFontImageBytes, 0);
  uint8_t* ank8 = image.data() + pc98::kFontAnk8At;
  uint8_t* ank16 = image.data() + pc98::kFontAnk16At;
  uint8_t* kanji16 = image.data() + pc98::kFontKanjiAt;

  const int ank_ascent = face_ascent(ank);
  for (int ch = 0x01; ch <= 0xFF; ++ch)
    render(ank, ank_ascent, FT_Get_Char_Index(ank, static_cast<FT_ULong>(ch)), 8, ank16 + 16 * ch);
  // 8x8 patterns: each row is the union of two rows of the 8x16 pattern, so
  // no stroke is lost.
  for (int ch = 0; ch < 256; ++ch)
    for (int r = 0; r < 8; ++r) ank8[8 * ch + r] = static_cast<uint8_t>(ank16[16 * ch + 2 * r] | ank16[16 * ch + 2 * r + 1]);

  const int kanji_ascent = face_ascent(kanji);
  FT_UInt index = 0;
  FT_ULong code = FT_Get_First_Char(kanji, &index);
  while (index != 0) {
    const int slot = code <= 0xFFFF ? pc98::jis_slot(static_cast<uint16_t>(code)) : -1;
    if (slot >= 0) render(kanji, kanji_ascent, index, 16, kanji16 + 32 * slot);
    code = FT_Get_Next_Char(kanji, code, &index);
  }

  // The NEC rows of ruled-line pieces: half-width ones in the left half of
  // their 16x16 pattern, full-width ones across it.
  for (int i = 0; i < pc98::kRuledPieceCount; ++i) {
    uint8_t half[16];
    pc98::draw_ruled_piece(i, 8, half);
    uint8_t* half_cell = kanji16 + 32 * pc98::jis_slot(static_cast<uint16_t>(pc98::kRuledHalfFirstJis + i));
    for (int r = 0; r < 16; ++r) {
      half_cell[2 * r] = half[r];
      half_cell[2 * r + 1] = 0;
    }
    pc98::draw_ruled_piece(i, 16, kanji16 + 32 * pc98::jis_slot(static_cast<uint16_t>(pc98::kRuledFullFirstJis + i)));
  }
  FT_Done_Face(ank);
  FT_Done_Face(kanji);
  FT_Done_FreeType(lib);

  const std::string out = argv[1], tmp = out + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0 ||
      std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::perror(("zuteku-font-image: " + out).c_str());
    return 1;
  }
  return 0;
}
