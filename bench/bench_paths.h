// Where the benchmarks find the programs they time: beside themselves, in
// the build directory.
#pragma once

#include <unistd.h>

#include <string>

// This program's own path ("" when it cannot be read).
inline std::string own_path() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = '\0';
  return self;
}

// The program `name` in the directory of this one (just `name` when this
// one's path cannot be read).
inline std::string beside_me(const char* name) {
  const std::string self = own_path();
  if (self.empty()) return name;
  return self.substr(0, self.rfind('/') + 1) + name;
}
