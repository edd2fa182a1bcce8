// The sprite data reader: restore-menu entry 1.
#pragma once

void data_to_figure();
