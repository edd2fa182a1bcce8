// Sprite data as bytes: the one place that turns a screen region and a
// transform into the text of a sprite data file, and that puts such a text
// on disk. Shared by the interactive writer and by zuteku-screen; nothing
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
std::string sprite_data_by(const char* macro, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                           SpriteTransform transform, const uint8_t* blue_plane);

// The macro name for a file name: the name up to its first '.', a..z made
// upper case. Any leading directories are dropped first.
std::string sprite_macro_name(const char* file_name);

// Puts bytes into the file at path so that the file is either left as it
// was or holds all of them: they go to a new file beside it (".NAME.XXXXXX"),
// which is flushed to the disk and renamed over the old one. An existing
// file keeps its permissions; a symbolic link keeps pointing at the file it
// named, which is the one replaced; a file with several hard links is
// written over in place from the finished copy, so that all its names keep
// it. Only a regular file or a new name is written: a directory, a named
// pipe, a device or a socket is refused at once. Copies left by a writer
// that was killed are removed. Returns false when anything fails (nothing
// is left behind then), with the reason in error.
bool save_whole_file(const char* path, const std::string& bytes, std::string& error);

// The transform named as in the code (as_is, inverted, ...); false for any
// other text.
bool sprite_transform_by_name(const char* name, SpriteTransform* transform);
