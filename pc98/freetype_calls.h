// The calls of FreeType that the font ROM makes, through libfreetype opened
// when the font is first read: a run that shows no character never loads it
// (nor PNG, zlib and brotli, which come with it).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <string>

namespace pc98 {

struct FreetypeCalls {
  decltype(&::FT_Init_FreeType) FT_Init_FreeType;
  decltype(&::FT_Done_FreeType) FT_Done_FreeType;
  decltype(&::FT_New_Face) FT_New_Face;
  decltype(&::FT_Done_Face) FT_Done_Face;
  decltype(&::FT_Set_Charmap) FT_Set_Charmap;
  decltype(&::FT_Get_BDF_Property) FT_Get_BDF_Property;
  decltype(&::FT_Get_Char_Index) FT_Get_Char_Index;
  decltype(&::FT_Get_First_Char) FT_Get_First_Char;
  decltype(&::FT_Get_Next_Char) FT_Get_Next_Char;
  decltype(&::FT_Load_Glyph) FT_Load_Glyph;
  decltype(&::FT_Render_Glyph) FT_Render_Glyph;
};

// The calls, the library opened on the first use (from any thread); null,
// with the reason in `error`, when it cannot be opened.
const FreetypeCalls* freetype_calls(std::string& error);

}  // namespace pc98
