// Which build of the colour core a test program runs. The colour tests run
// twice, on the colour core as the program has it and on its baseline build;
// the baseline run checks what a processor without AVX2 runs only if that
// build holds no copy for wider vectors, and the other run tests the wider
// copies only if its build holds them.
#include <gtest/gtest.h>

#include "colour/wide_copies.h"

TEST(WideCopies, TheBaselineBuildHoldsNoneAndTheProgramsBuildHoldsThemWhereTheCompilerBuildsThem) {
#ifdef QUORVEL_BASELINE_TESTS
  EXPECT_FALSE(ColorModule::BuiltWithWideCopies());
#else
  EXPECT_EQ(ColorModule::BuiltWithWideCopies(), QUORVEL_COMPILER_BUILDS_WIDE_COPIES == 1);
#endif
}
