// The graph data reader over any bytes: the column count of the first line
// is the one the splitting rule gives, every pass ends, and no pass hands
// over more groups than the file has bytes to make numbers of.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graph/data_file.h"

namespace {

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "graph data: %s (%s)\n", what, detail.c_str());
  std::abort();
}

// The fields of the first line as the rule says: at most 644 characters of
// it, its line end included; runs of characters other than the space.
int reference_fields(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (line.size() == static_cast<size_t>(kFirstLineChars)) break;
    line.push_back(c);
    if (c == '\n') break;
  }
  const size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);  // the C string ends there
  int fields = 0;
  bool in_field = false;
  for (char c : line) {
    if (c == ' ') {
      in_field = false;
    } else if (!in_field) {
      in_field = true;
      ++fields;
    }
  }
  return fields;
}

// The file each input is written to, removed when the run ends.
struct ScratchFile {
  std::string path = "/tmp/zuteku-fuzz-graph-" + std::to_string(getpid()) + ".txt";
  ~ScratchFile() { unlink(path.c_str()); }
};

const std::string& scratch_file() {
  static const ScratchFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string& path = scratch_file();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) fail("cannot write the scratch file", path);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  double x_step = 0;
  const int columns = data_columns(path.c_str(), &x_step);
  if (columns != reference_fields(text)) {
    fail("the first line's fields", std::to_string(columns) + " against " + std::to_string(reference_fields(text)));
  }
  for (int n = 1; n <= kMaxGroup; ++n) {
    size_t groups = 0;
    if (!for_each_group(path.c_str(), n, [&groups](const double*) { ++groups; })) fail("a pass did not open", path);
    if (groups > size) fail("more groups than bytes", std::to_string(groups));
  }
  return 0;
}
