/*
 * Resolves the running executable's link in /proc and builds a part's candidate paths from its
 * folder.
 */
#include "pc98/program_folder.h"

#include <unistd.h>

namespace pc98 {

std::string program_folder() {
  char self[4096];
  // readlink adds no terminator, so one byte is kept free for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = '\0';
  const std::string path = self;
  // "/opt/x/prog" gives "/opt/x/"; without a slash, npos + 1 wraps to 0 and the result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

std::vector<std::string> part_places(const char* name, const char* installed, const char* built) {
  const std::string folder = program_folder();
  std::vector<std::string> places;
  if (!folder.empty()) {
    places.push_back(folder + name);
    if (installed) places.push_back(folder + installed);
  }
  if (built) places.push_back(built);
  return places;
}

}  // namespace pc98
