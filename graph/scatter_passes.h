// The three passes of the scatter chart over its data file, taken as pairs
// (x, y) in stream order whatever the number of columns.
#pragma once

#include <string>

#include "graph/axis.h"

// Pass 1: every pair as a dot in colour 15 where it maps to, inside the
// frame or not. false when the file does not open.
bool scatter_dots(const char* name, const ChartArea& area);

struct ScatterStatistics {
  long n = 0;           // the number of pairs
  bool has_r = false;   // false when r is undefined: fewer than two pairs,
                        // a column of equal values, values beyond a double
  double r = 0.0;       // Pearson's correlation coefficient
};

// Passes 2 (the means) and 3 (the deviations from them). A file that no
// longer opens ends the program ("Can't open", status 1).
ScatterStatistics scatter_statistics(const char* name);

// The two figures for the window's title, where they are seen however far
// below the frame the chart writes them: "n 120 · r 0.996" (r to three
// decimals, "r ---" where it is undefined).
std::string scatter_summary(const ScatterStatistics& s);
