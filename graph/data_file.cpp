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

bool read_group(FILE* f, int n, double* values, bool* last) {
  // The numbers split off as %lf splits them (white space skipped, then the
  // longest text that can start a number), each text read up to one
  // character past kNumberChars: scanf keeps what the field width allows.
  // A text cut at the width still converts (4,097 characters that can start
  // a number begin with one), so each number's length is known from the %n
  // around it.
  static_assert(kNumberChars == 4096, "the field widths below are kNumberChars + 1");
  double v[kMaxGroup];
  int from[kMaxGroup], to[kMaxGroup];
  int got = 0;
  switch (n) {
    case 1: got = std::fscanf(f, " %n%4097lf%n\n", &from[0], &v[0], &to[0]); break;
    case 2:
      got = std::fscanf(f, " %n%4097lf%n %n%4097lf%n\n", &from[0], &v[0], &to[0], &from[1], &v[1], &to[1]);
      break;
    case 3:
      got = std::fscanf(f, " %n%4097lf%n %n%4097lf%n %n%4097lf%n\n", &from[0], &v[0], &to[0], &from[1], &v[1], &to[1],
                        &from[2], &v[2], &to[2]);
      break;
    case 4:
      got = std::fscanf(f, " %n%4097lf%n %n%4097lf%n %n%4097lf%n %n%4097lf%n\n", &from[0], &v[0], &to[0], &from[1],
                        &v[1], &to[1], &from[2], &v[2], &to[2], &from[3], &v[3], &to[3]);
      break;
    case 5:
      got = std::fscanf(f, " %n%4097lf%n %n%4097lf%n %n%4097lf%n %n%4097lf%n %n%4097lf%n\n", &from[0], &v[0], &to[0],
                        &from[1], &v[1], &to[1], &from[2], &v[2], &to[2], &from[3], &v[3], &to[3], &from[4], &v[4],
                        &to[4]);
      break;
    default: return false;
  }
  // EOF before the first number, or a first field that is no number: a
  // read that converts nothing would convert nothing for ever.
  if (got == EOF) got = 0;
  // A number longer than kNumberChars is no number, and the data end there:
  // what the read took after it (the rest of its digits) counts for nothing.
  *last = false;
  for (int i = 0; i < got; ++i) {
    if (to[i] - from[i] > kNumberChars) {
      got = i;
      *last = true;
      break;
    }
  }
  for (int i = 0; i < got; ++i) values[i] = v[i];
  return got > 0;
}

bool for_each_group(const char* name, int n, const GroupFn& group) {
  FILE* f = open_input_file(name);
  if (f == nullptr) return false;
  double values[kMaxGroup] = {};
  bool last = false;
  while (!last && read_group(f, n, values, &last)) group(values);
  std::fclose(f);
  return true;
}
