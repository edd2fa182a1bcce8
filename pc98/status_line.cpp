/*
 * Builds the window title afresh on each call from the values passed in, keeping no state between
 * calls.
 */
#include "pc98/status_line.h"

namespace pc98 {

std::string status_title(const StatusLine& s, bool pointer_shown, int x, int y) {
  std::string t = "ZUTEKU";
  // The dot goes before each part, so an empty one leaves no stray separator.
  auto part = [&t](const std::string& p) {
    if (!p.empty()) t += " \xc2\xb7 " + p;  // a middle dot between the parts
  };
  if (s.memory_only) part("picture in memory only \xe2\x80\x94 not kept");  // an em dash
  part(s.activity);
  if (pointer_shown) part("(" + std::to_string(x) + "," + std::to_string(y) + ")");
  // A radius above 0 hides the band's size; a 5 by 0 band adds nothing.
  if (s.radius > 0)
    part("radius " + std::to_string(s.radius));
  else if (s.band_w > 0 && s.band_h > 0)
    part(std::to_string(s.band_w) + "\xc3\x97" + std::to_string(s.band_h));
  part(s.done);
  return t;
}

}  // namespace pc98
