// Sprite data as bytes: the one place that turns a screen region and a
// transform into the text of a sprite data file, and that puts such a text
// on disk (files/whole_file.h). Shared by the interactive writer and by zuteku-screen; nothing
// here needs the machine.
#pragma once

#include <cstdint>
#include <string>

#include "sprite/format/transform.h"

// The file-name buffer of the writer: 19 characters and the NUL.
inline constexpr int kFileNameChars = 19;

// The text of a sprite data file for the ordered region (x1 <= x2, y1 <= y2)
// in the given transform, every line ending in CR LF: a dot is set where its
// bit in blue_plane (the 32,000 bytes of the screen's plane 0, 80 a row,
// bit 0x80 the leftmost dot) is 1, and dots off the screen are clear.
// (sprite/sprite_data_screen.h reads the machine's planes.)
// The header's size in brackets is `size` (W,H; the writer's own is one
// full-width character, which makes the picture stand in a line as one).
inline constexpr const char* kSpriteSizeOfACharacter = "1zw,1zh";
std::string sprite_data_by(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           SpriteTransform transform, const uint8_t* blue_plane,
                           const char* size = kSpriteSizeOfACharacter);

// Whether text is a size for the header, W,H: two lengths, each a number
// above 0 (digits with at most one '.') and a unit of TeX or of pTeX's (pt
// bp mm cm in em ex zw zh sp pc dd cc nd nc px), nothing else, no blanks.
bool is_sprite_size(const char* text);

// The macro name for a file name: the name up to its first '.', a..z made
// upper case. Any leading directories are dropped first.
std::string sprite_macro_name(const char* file_name);

// The transform named as in the code (as_is, inverted, ...); false for any
// other text.
bool sprite_transform_by_name(const char* name, SpriteTransform* transform);
