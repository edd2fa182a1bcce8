// Graph data files: the fields of the first line, and the groups a pass
// reads from the file's beginning.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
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

// The numbers split and converted as C's %lf does: the longest text that
// can start a number is taken, and strtod's value of it.
TEST(GroupReading, NumbersAsPercentLfReadsThem) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::string bytes;
    Groups groups;
  } cases[] = {
      {"signs", "+1 -2\n-0 +0\n", {{1, -2}, {-0.0, 0}}},
      {"exponents", "1e3 -2.5E-2 1e+3 .5e-1\n", {{1000, -0.025}, {1000, 0.05}}},
      {"a point at either end", ".5 5.", {{0.5, 5}}},
      {"a number at the end of the file without a line end", "1 2\n3 4", {{1, 2}, {3, 4}}},
      {"vertical tab and form feed are white space", "1\v2\f3 4", {{1, 2}, {3, 4}}},
      {"a comma is no separator: the data end there", "1,2 3", {{1, 0}}},
      {"an exponent without digits is left to the number", "1e 2\n1e- 3", {{1, 2}, {1, 3}}},
      {"a second exponent is a field of its own", "1e5e5 2", {{1e5, 0}}},
      {"a second point starts the next number", "1.2.3 4", {{1.2, 0.3}, {4, 0.3}}},
      {"hexadecimal", "0x10 -0x1p-2 0x1.8p1 0X.8P1 0x1e3 0x1p", {{16, -0.25}, {3, 1}, {483, 1}}},
      {"\"0x\" alone is no number", "0x 1", {}},
      {"infinities", "inf 1 -Infinity 2 INFo", {{inf, 1}, {-inf, 2}, {inf, 2}}},
      {"an infinity spelled half", "infinite 2", {}},
      {"beyond a double's range", "1e999 -1e999 1e-999 4.9e-324 1.7976931348623159e308 2",
       {{inf, -inf}, {0, 4.9406564584124654e-324}, {inf, 2}}},
      {"rounded to the nearest double", "9007199254740993 1", {{9007199254740992.0, 1}}},
      {"a long exponent", "1e0000000000000000000000000000001 2", {{10, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(groups_of(c.bytes, 2), c.groups);
  }
  const Groups nan = groups_of("nan -NaN(2) 3", 2);
  ASSERT_EQ(nan.size(), 1u);  // the data end at the "(" after the second NaN
  EXPECT_TRUE(std::isnan(nan[0][0]) && !std::signbit(nan[0][0]));
  EXPECT_TRUE(std::isnan(nan[0][1]) && std::signbit(nan[0][1]));
}

// A field that is no number ends the data wherever it stands in a group,
// also when its first characters could have begun a number ("-", ".",
// "infin", "na"): no group is read after it.
TEST(GroupReading, AFieldThatBeginsANumberAndIsNoneEndsTheData) {
  for (const char* field : {"-", "+", ".", "-.e5", "infin", "na", "0x", "+-1"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(groups_of(std::string("1 2\n3 ") + field + " 5 6\n7 8\n", 2), (Groups{{1, 2}, {3, 2}}));
  }
}

// The file goes through a buffer of its own: numbers that straddle the
// buffer's refills, and white space longer than the buffer, are read whole.
TEST(GroupReading, NumbersAcrossTheReadsOfALargeFile) {
  std::string bytes;
  Groups expected;
  for (int i = 0; i < 40000; ++i) {
    bytes += std::to_string(i) + ".25 -" + std::to_string(i % 97) + "e-1\n";
    expected.push_back({i + 0.25, -(i % 97) / 10.0});
  }
  bytes += std::string(200000, ' ') + "\n\t" + std::string(3000, '0') + "12.5 " + std::string(100000, '\n') + "-3";
  expected.push_back({12.5, -3});
  EXPECT_EQ(groups_of(bytes, 2), expected);
}

// A number's text is read up to 4,096 characters: a longer one ends the
// data as a field that is no number does (the group it is in keeps the
// numbers of the group before for the rest).
TEST(GroupReading, ANumberOfMoreThan4096CharactersEndsTheData) {
  // n characters of a number whose value is 7: zeros, then the 7.
  auto seven = [](size_t n) { return std::string(n - 1, '0') + "7"; };
  struct Case {
    const char* what;
    std::string bytes;
    Groups groups;
  } cases[] = {
      {"4,000 characters", "1 2\n" + seven(4000) + " 8\n", {{1, 2}, {7, 8}}},
      {"4,096 characters", seven(4096) + " 8", {{7, 8}}},
      {"4,097 characters", seven(4097) + " 8", {}},
      {"5,000 characters in the middle of a group", "1 2\n3 " + seven(5000) + "\n5 6\n", {{1, 2}, {3, 2}}},
      {"5,000 characters at the start of a group", "1 2\n" + seven(5000) + " 4\n5 6\n", {{1, 2}}},
      {"sign, point and exponent count", "-" + std::string(4090, '0') + "1.5e1 2\n", {{-15, 2}}},
      {"and one more", "-" + std::string(4091, '0') + "1.5e1 2\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(groups_of(c.bytes, 2), c.groups);
  }
}

// ... and not kept while it is read: a number of 64 MB costs a pass no
// memory (measured in a process of its own, whose peak starts where this
// one's is).
TEST(GroupReading, ALongNumberIsNotKept) {
  TempDir dir;
  const std::string path = dir.file("d.txt");
  write_file(path, "1 2\n" + std::string(64 << 20, '0') + "7 8\n");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    int groups = 0;
    const bool opened = for_each_group(path.c_str(), 2, [&](const double*) { ++groups; });
    getrusage(RUSAGE_SELF, &after);
    const long grown_mb = (after.ru_maxrss - before.ru_maxrss) / 1024;
    _exit(!opened ? 3 : groups != 1 ? 2 : grown_mb >= 16 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "the file did not open";
  EXPECT_NE(WEXITSTATUS(status), 2) << "the groups after the long number were read";
  EXPECT_NE(WEXITSTATUS(status), 1) << "the number was kept: 16 MB or more taken";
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
