// The two whole-screen outline filters.
#pragma once

void outline_horizontal();
void outline_vertical();
