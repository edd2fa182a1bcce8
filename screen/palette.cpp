// The program's sixteen colours: green, red and blue levels 0..15. On their
// own, so that a reader of the table need not bring in the graphics memory.
#include "screen/graphics.h"

const PaletteEntry kPalette[16] = {
    {0, 0, 0},    {0, 0, 12},   {0, 12, 0},  {0, 12, 12}, {12, 0, 0},  {12, 0, 12},
    {12, 12, 0},  {7, 7, 7},    {12, 12, 12}, {0, 0, 15}, {0, 15, 0},  {0, 15, 15},
    {15, 0, 0},   {15, 0, 15},  {15, 15, 0},  {15, 15, 15},
};
