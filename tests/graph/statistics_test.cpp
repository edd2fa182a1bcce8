// The scatter chart's count and correlation coefficient, and the passes
// that end the program when the data file no longer opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graph/data_file.h"
#include "graph/line_series.h"
#include "graph/scatter_passes.h"
#include "tests/graph/graph_test_util.h"
#include "tests/support/harness.h"

using testing_support::read_file;
using testing_support::sjis;
using testing_support::TempDir;
using testing_support::write_file;
using graph_test::pearson;

namespace {

ScatterStatistics statistics_of(const std::string& bytes) {
  TempDir dir;
  write_file(dir.file("d.txt"), bytes);
  return scatter_statistics(dir.file("d.txt").c_str());
}

TEST(ScatterStatistics, CountAndCoefficient) {
  const ScatterStatistics s = statistics_of("0 0\n10 5\n20 40\n50 50\n100 100\n80 20\n");
  EXPECT_EQ(s.n, 6);
  ASSERT_TRUE(s.has_r);
  EXPECT_NEAR(s.r, pearson({{0, 0}, {10, 5}, {20, 40}, {50, 50}, {100, 100}, {80, 20}}), 1e-12);
  EXPECT_NEAR(s.r, 0.756, 0.0005);

  EXPECT_NEAR(statistics_of("1 3\n2 5\n3 7\n").r, 1.0, 1e-12);
  EXPECT_NEAR(statistics_of("1 7\n2 5\n3 3\n").r, -1.0, 1e-12);
  // Three columns are pairs in stream order: (1,2) (3,4) (5,6).
  const ScatterStatistics three = statistics_of("1 2 3\n4 5 6\n");
  EXPECT_EQ(three.n, 3);
  EXPECT_NEAR(three.r, 1.0, 1e-12);
}

TEST(ScatterStatistics, NoCoefficientWhereTheDataDefineNone) {
  for (const char* bytes : {"", "abc\n", "3 4\n", "1 5\n2 5\n3 5\n", "2 1\n2 2\n2 3\n", "1 1\n2 inf\n"}) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(statistics_of(bytes).has_r);
  }
  EXPECT_EQ(statistics_of("").n, 0);
  EXPECT_EQ(statistics_of("3 4\n").n, 1);
}

TEST(ScatterStatistics, MoreGroupsThanA16BitCounter) {
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += std::to_string(i % 100) + " " + std::to_string((i * 7) % 100) + "\n";
  EXPECT_EQ(statistics_of(bytes).n, 40000);
}

// The hard ends: a file that opened at the dialogue and no longer opens.
// Each runs in a child whose standard output goes to a file.
// The child is this program started again: it finds the file's name in
// the environment that the parent set.
class HardEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* p = std::getenv(kOutVariable)) {
      out_ = p;
    } else {
      out_ = ::testing::TempDir() + "graph_hard_end_" + std::to_string(getpid());
      setenv(kOutVariable, out_.c_str(), 1);
    }
  }
  void TearDown() override { std::remove(out_.c_str()); }
  void to_file() const {
    if (std::freopen(out_.c_str(), "w", stdout) == nullptr) std::_Exit(99);
  }
  std::string printed() const { return read_file(out_); }
  static constexpr const char* kOutVariable = "ZUTEKU_GRAPH_TEST_OUT";
  std::string out_;
};

TEST_F(HardEnds, DataColumnsOfAMissingFile) {
  EXPECT_EXIT(
      {
        to_file();
        double x_step;
        data_columns("gone.txt", &x_step);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(printed(), "gone.txt " + sjis("なんて、ありませんよ。(*ﾑ*)ゞ") + "\n");
}

TEST_F(HardEnds, ScatterPassesOfAMissingFile) {
  EXPECT_EXIT(
      {
        to_file();
        scatter_statistics("gone.txt");
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(printed(), "Can't open\n");
}

TEST_F(HardEnds, LineDrawerOfAMissingFile) {
  EXPECT_EXIT(
      {
        to_file();
        plot_series(3, "gone.txt", 100, 400, 50, 300, 10, 10);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(printed(), "Can't open\n");
}

}  // namespace
