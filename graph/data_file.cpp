#include "graph/data_file.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "files/input_file.h"
#include "texts/texts.h"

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

bool read_group(FILE* f, int n, double* values) {
  double* v = values;
  int got = 0;
  switch (n) {
    case 1: got = std::fscanf(f, "%lf\n", &v[0]); break;
    case 2: got = std::fscanf(f, "%lf %lf\n", &v[0], &v[1]); break;
    case 3: got = std::fscanf(f, "%lf %lf %lf\n", &v[0], &v[1], &v[2]); break;
    case 4: got = std::fscanf(f, "%lf %lf %lf %lf\n", &v[0], &v[1], &v[2], &v[3]); break;
    case 5: got = std::fscanf(f, "%lf %lf %lf %lf %lf\n", &v[0], &v[1], &v[2], &v[3], &v[4]); break;
    default: return false;
  }
  // EOF before the first number, or a first field that is no number: a
  // read that converts nothing would convert nothing for ever.
  return got != EOF && got > 0;
}

bool for_each_group(const char* name, int n, const GroupFn& group) {
  FILE* f = open_input_file(name);
  if (f == nullptr) return false;
  double values[kMaxGroup] = {};
  while (read_group(f, n, values)) group(values);
  std::fclose(f);
  return true;
}
