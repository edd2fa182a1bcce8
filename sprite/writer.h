// The sprite data writer and its file-name rules.
#pragma once

#include <cstdint>
#include <cstdio>

enum SpriteTransform { as_is, inverted, mirrored, flipped, rotated_cw, rotated_ccw };

// Asks for the file name and writes the region (ordered corners).
void write_sprite(int16_t x1, int16_t y1, int16_t x2, int16_t y2, SpriteTransform transform);

int file_name_ok(const char* name);
void strip_extension(char* macro, const char* name);
void upcase_ascii(char* text);
