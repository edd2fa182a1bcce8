// The cleanup steps: run at the machine's end, the latest first, each once.
#include <gtest/gtest.h>

#include <string>

#include "pc98/machine.h"
#include "screen/cleanup.h"
#include "tests/support/harness.h"

namespace {

std::string ran;
void step_a() { ran += "a"; }
void step_b() { ran += "b"; }
void step_c() { ran += "c"; }

TEST(CleanupSteps, TheMachinesEndRunsWhatIsStillPushedLatestFirst) {
  testing_support::boot_in_process();
  ran.clear();
  ASSERT_TRUE(cleanup_push(step_a));
  ASSERT_TRUE(cleanup_push(step_b));
  ASSERT_TRUE(cleanup_push(step_c));
  cleanup_pop(step_b);  // b took its marks off itself
  pc98::Machine::shutdown();
  EXPECT_EQ(ran, "ca");
  EXPECT_EQ(cleanup_count(), 0);
  pc98::Machine::shutdown();  // the end comes once
  EXPECT_EQ(ran, "ca");
  testing_support::boot_in_process();
}

TEST(CleanupSteps, PopTakesTheLatestPushOfTheStepAndNothingElse) {
  ran.clear();
  cleanup_push(step_a);
  cleanup_push(step_b);
  cleanup_push(step_a);
  cleanup_pop(step_a);
  cleanup_pop(step_c);  // never pushed
  EXPECT_EQ(cleanup_count(), 2);
  cleanup_run();
  EXPECT_EQ(ran, "ba");
  cleanup_run();
  EXPECT_EQ(ran, "ba");
}

TEST(CleanupSteps, AFullListRefusesMore) {
  for (int i = 0; i < kCleanupSteps; ++i) ASSERT_TRUE(cleanup_push(step_a));
  EXPECT_FALSE(cleanup_push(step_b));
  EXPECT_FALSE(cleanup_push(nullptr));
  ran.clear();
  cleanup_run();
  EXPECT_EQ(ran, std::string(kCleanupSteps, 'a'));
}

}  // namespace
