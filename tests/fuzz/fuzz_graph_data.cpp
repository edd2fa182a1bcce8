// The graph data reader over any bytes: the column count of the first line
// is the one the splitting rule gives, every pass ends, no pass hands over
// more groups than the file has bytes to make numbers of, and the groups are
// those that C's own %lf reads from the file, number by number, up to the
// first field that does not convert or is longer than 4,096 characters.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The groups of n numbers in the file by fscanf, one number at a time: the
// reference for the reader's splitting and values.
std::vector<double> reference_groups(const std::string& path, int n) {
  static_assert(kNumberChars == 4096, "the field width below is kNumberChars + 1");
  std::vector<double> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) fail("the scratch file does not open", path);
  double group[kMaxGroup] = {};
  for (bool more = true; more;) {
    int got = 0;
    for (; got < n; ++got) {
      int from = 0, to = 0;
      double v = 0;
      if (std::fscanf(f, " %n%4097lf%n", &from, &v, &to) != 1 || to - from > kNumberChars) {
        more = false;
        break;
      }
      group[got] = v;
    }
    if (got > 0) out.insert(out.end(), group, group + n);
  }
  std::fclose(f);
  return out;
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
    std::vector<double> read;
    if (!for_each_group(path.c_str(), n, [&](const double* v) {
          ++groups;
          read.insert(read.end(), v, v + n);
        }))
      fail("a pass did not open", path);
    if (groups > size) fail("more groups than bytes", std::to_string(groups));
    // Bit for bit, so that a NaN compares as well.
    const std::vector<double> expected = reference_groups(path, n);
    if (read.size() != expected.size() ||
        (!read.empty() && std::memcmp(read.data(), expected.data(), read.size() * sizeof(double)) != 0)) {
      fail("the groups differ from fscanf's", std::to_string(read.size() / n) + " against " +
                                                  std::to_string(expected.size() / n) + " groups of " +
                                                  std::to_string(n));
    }
  }
  return 0;
}
