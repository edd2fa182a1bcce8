// The side file of the square that the magnifier's panel covers: the dots it
// showed, written beside the screen file before the journal names the
// square, so that a run that dies with the square covered gets it back.
//
// File: "ZTKSQR02", the owner word (8 bytes, least significant first), x, y
// and side (16 bits each), two spare bytes, then side * side bytes, the
// byte of dot (x, y) at (x - px) * side + (y - py), holding the dot's colour
// index 0..15 (bit k its plane k). A file of the former layout ("ZTKSQR01",
// one set bit a dot) is never restored: its dots would come back wrong.
#pragma once

#include <cstdint>
#include <string>

#include "marks/mark.h"

inline constexpr int kSquareMost = 256;  // the side of the largest square kept

// The screen file the side files go beside ("" without one: nothing kept),
// and the journals' own: "<screen file>.square" for the square of the screen
// file's journal (slot 0), "<screen file>.square2" for the side journal's.
void marks_attach(const std::string& screen_path);
std::string square_file_path(const std::string& screen_path, int slot = 0);
bool square_file_attached();

// Writes the side file of the journal in `slot` for the square; false when
// it is not written (then nothing of it is left).
bool write_square_file(int slot, uint64_t owner, int16_t px, int16_t py, int16_t side, const uint8_t* dots);
// The square of the mark, back on the picture from the side file of the
// run `owner` in `slot`; false when the file is not that square's.
// Allocates nothing.
bool restore_square_from_file(int slot, uint64_t owner, const Mark& m);
void remove_square_file(int slot);

// Puts the square back: each dot to the colour its byte holds.
void restore_square(int16_t px, int16_t py, int16_t side, const uint8_t* dots);
