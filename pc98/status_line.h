// The status line that the emulated screens have no room for: what the
// program is doing, where the pointer is, the size of a band being drawn and
// the last thing done. The window shows it as its title.
#pragma once

#include <string>

namespace pc98 {

struct StatusLine {
  std::string activity;  // "main menu", "figure to data", ...
  std::string done;      // "wrote CAT.TEX 91x166", ...
  int band_w = 0, band_h = 0;  // 0: no band shown
  int radius = 0;  // a circle's band: its radius, said in place of the size
  // The picture lives in memory only (no screen file, or one that could not
  // be used): said for the whole run, since nothing drawn in it is kept.
  bool memory_only = false;
};

// "ZUTEKU · picture in memory only — not kept · activity · (x,y) · w×h ·
// done" ("radius r" in place of w×h for a circle), leaving out what is empty; the pointer only while pointer_shown.
// The warning comes first, where a title cut short keeps it.
std::string status_title(const StatusLine& s, bool pointer_shown, int x, int y);

}  // namespace pc98
