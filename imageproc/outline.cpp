// The outline filters: not built yet, they leave the picture as it is.
#include "imageproc/outline.h"

void outline_horizontal() {}
void outline_vertical() {}
