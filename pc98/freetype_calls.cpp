/*
 * Fills a table of function pointers from the FreeType shared library at run time, so that callers
 * reach the library through the table.
 */
#include "pc98/freetype_calls.h"

#include "pc98/shared_library.h"

namespace pc98 {
namespace {

// The && chain stops at the first step that fails, leaving the later pointers of `c` as they were,
// so the table may be used only after a true result.
bool open_freetype(FreetypeCalls& c, std::string& error) {
  SharedLibrary lib;
  return lib.open("libfreetype.so.6", "libfreetype6", error) &&
         lib.bind("FT_Init_FreeType", c.FT_Init_FreeType, error) &&
         lib.bind("FT_Done_FreeType", c.FT_Done_FreeType, error) && lib.bind("FT_New_Face", c.FT_New_Face, error) &&
         lib.bind("FT_Done_Face", c.FT_Done_Face, error) && lib.bind("FT_Set_Charmap", c.FT_Set_Charmap, error) &&
         lib.bind("FT_Get_BDF_Property", c.FT_Get_BDF_Property, error) &&
         lib.bind("FT_Get_Char_Index", c.FT_Get_Char_Index, error) &&
         lib.bind("FT_Get_First_Char", c.FT_Get_First_Char, error) &&
         lib.bind("FT_Get_Next_Char", c.FT_Get_Next_Char, error) &&
         lib.bind("FT_Load_Glyph", c.FT_Load_Glyph, error) && lib.bind("FT_Render_Glyph", c.FT_Render_Glyph, error);
}

}  // namespace

const FreetypeCalls* freetype_calls(std::string& error) { return calls_opened_once<FreetypeCalls, open_freetype>(error); }

}  // namespace pc98
