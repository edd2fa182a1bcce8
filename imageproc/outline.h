// The two whole-screen outline filters. Both keep the first and last dot of
// every run of set dots along their scan as white (15) and make the rest
// black (0), in place on the graphics planes.
#pragma once

// Down each column: the top and bottom edges of the figures remain.
void outline_horizontal();
// Along each row: the left and right edges of the figures remain.
void outline_vertical();
