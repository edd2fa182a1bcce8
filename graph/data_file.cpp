/*
 * Reads a data file in two independent ways: its first line as text split at spaces, to count the
 * columns, and its whole content as a stream of numbers cut into groups. The stream ignores line
 * ends, so the groups match the lines only when each line holds n numbers.
 */
#include "graph/data_file.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "files/input_file.h"
#include "texts/texts.h"

// "10 3 5\n" gives 3 fields and a step of 10; "10 3 \n" also gives 3, the last being the line end
// alone.
int count_fields(const char* line, double* x_step) {
  int fields = 0;
  *x_step = 0.0;
  const char* p = line;
  for (;;) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char* end = p;
    while (*end != ' ' && *end != '\0') ++end;
    if (fields == 0) {
      // Only this field: strtod would also skip white space that belongs
      // to the next one.
      *x_step = std::strtod(std::string(p, end).c_str(), nullptr);
    }
    ++fields;
    p = end;
  }
  return fields;
}

int data_columns(const char* name, double* x_step) {
  FILE* f = open_input_file(name);
  if (f == nullptr) {
    std::printf(texts::kNoSuchDataFile, name);
    std::fflush(stdout);
    std::exit(1);
  }
  char line[kFirstLineChars + 1];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  *x_step = 0.0;
  return got ? count_fields(line, x_step) : 0;
}

// With n = 3, the stream "1 2 3 4" gives 1 2 3, then 4 2 3 with *last set.
bool read_group(NumberReader& numbers, int n, double* values, bool* last) {
  double v[kMaxGroup];
  int got = 0;
  *last = false;
  while (got < n && got < kMaxGroup) {
    const NumberReader::Got r = numbers.next(&v[got]);
    if (r != NumberReader::Got::number) {
      *last = true;
      break;
    }
    ++got;
  }
  for (int i = 0; i < got; ++i) values[i] = v[i];
  return got > 0;
}

bool for_each_group(const char* name, int n, const GroupFn& group) {
  const int fd = open_input_fd(name);
  if (fd < 0) return false;
  NumberReader numbers(fd);
  // Kept outside the loop because a short group takes its missing numbers from here.
  double values[kMaxGroup] = {};
  bool last = false;
  while (!last && read_group(numbers, n, values, &last)) group(values);
  close(fd);
  return true;
}
