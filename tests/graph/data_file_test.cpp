// Graph data files: the fields of the first line, and the groups a pass
// reads from the file's beginning.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graph/data_file.h"
#include "tests/support/harness.h"

using testing_support::TempDir;
using testing_support::write_file;

namespace {

TEST(CountFields, FirstLines) {
  struct Case {
    const char* line;
    int fields;
    double x_step;
  } cases[] = {
      {"10 20\n", 2, 10.0},
      {"  1.5   2.0   3.0\n", 3, 1.5},
      {"1 2 \n", 3, 1.0},        // the line end alone is a field
      {"1 2\n", 2, 1.0},
      {"1 2", 2, 1.0},           // no line end at all
      {"10 20\r\n", 2, 10.0},    // CR LF: the CR stays on the last field
      {"1 2 \r\n", 3, 1.0},
      {"1\t2\t3\n", 1, 1.0},     // tabs do not separate
      {"\n", 1, 0.0},            // an empty line: the line end is one field
      {"1 2 3 4 5 6\n", 6, 1.0},
      {"", 0, 0.0},
      {"   ", 0, 0.0},
      {"abc 5\n", 2, 0.0},       // a first field that is no number
      {"2.5e1x 3\n", 2, 25.0},   // its longest leading number
      {"-4 1\n", 2, -4.0},
      {"\t 5 6\n", 3, 0.0},      // the first field is the tab alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\"");
    double x_step = -99.0;
    EXPECT_EQ(count_fields(c.line, &x_step), c.fields);
    EXPECT_DOUBLE_EQ(x_step, c.x_step);
  }
}

TEST(DataColumns, ReadsTheFirstLineOnly) {
  TempDir dir;
  struct Case {
    std::string bytes;
    int columns;
    double x_step;
  } cases[] = {
      {"0.5 1 2\n3 4 5 6 7 8 9\n", 3, 0.5},
      {"7 8", 2, 7.0},  // a one-line file without a final line end
      {"", 0, 0.0},     // an empty file has no fields
      {"\n1 2\n", 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    write_file(dir.file("d.txt"), c.bytes);
    double x_step = -99.0;
    EXPECT_EQ(data_columns(dir.file("d.txt").c_str(), &x_step), c.columns);
    EXPECT_DOUBLE_EQ(x_step, c.x_step);
  }
  // Only the first 644 characters are looked at: 350 fields of "1 " are
  // 700 characters, of which 322 fields are seen.
  std::string wide;
  for (int i = 0; i < 350; ++i) wide += "1 ";
  write_file(dir.file("wide.txt"), wide + "\n");
  double x_step = 0.0;
  EXPECT_EQ(data_columns(dir.file("wide.txt").c_str(), &x_step), 322);
}

using Groups = std::vector<std::vector<double>>;

Groups groups_of(const std::string& bytes, int n) {
  TempDir dir;
  write_file(dir.file("d.txt"), bytes);
  Groups got;
  EXPECT_TRUE(for_each_group(dir.file("d.txt").c_str(), n, [&](const double* v) { got.emplace_back(v, v + n); }));
  return got;
}

TEST(GroupReading, NumbersInGroupsOfN) {
  struct Case {
    const char* what;
    std::string bytes;
    int n;
    Groups groups;
  } cases[] = {
      {"pairs from a line of four, the first line included", "1 2 3 4\n", 2, {{1, 2}, {3, 4}}},
      {"CR LF lines", "1 2\r\n3 4\r\n", 2, {{1, 2}, {3, 4}}},
      {"any white space between numbers", "1\t2\n\n\n  3 \t\r\n 4\n", 2, {{1, 2}, {3, 4}}},
      {"a short last group keeps the numbers of the group before", "1 2 3\n4 5 6\n7\n", 3,
       {{1, 2, 3}, {4, 5, 6}, {7, 5, 6}}},
      {"a first group cut short counts the missing numbers as 0", "7", 2, {{7, 0}}},
      {"three columns read as pairs", "1 2 3\n4 5 6\n", 2, {{1, 2}, {3, 4}, {5, 6}}},
      {"a field that is no number ends the data", "1 2\n3 x\n5 6\n", 2, {{1, 2}, {3, 2}}},
      {"no number at all", "abc\n", 2, {}},
      {"an empty file", "", 5, {}},
      {"five columns, signs and exponents", "1 -2 +3 4e1 .5\n", 5, {{1, -2, 3, 40, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(groups_of(c.bytes, c.n), c.groups);
  }
}

TEST(GroupReading, EveryPassStartsAtTheBeginning) {
  TempDir dir;
  write_file(dir.file("d.txt"), "1 2\n3 4\n");
  for (int pass = 0; pass < 3; ++pass) {
    int count = 0;
    double first = 0.0;
    EXPECT_TRUE(for_each_group(dir.file("d.txt").c_str(), 2, [&](const double* v) {
      if (count++ == 0) first = v[0];
    }));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 1.0);
  }
}

TEST(GroupReading, AFileThatDoesNotOpenIsNoPass) {
  TempDir dir;
  bool called = false;
  EXPECT_FALSE(for_each_group(dir.file("missing.txt").c_str(), 2, [&](const double*) { called = true; }));
  EXPECT_FALSE(for_each_group(dir.path().c_str(), 2, [&](const double*) { called = true; }));  // a directory
  EXPECT_FALSE(called);
}

}  // namespace
