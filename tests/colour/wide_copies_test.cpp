// Which build of the colour core a test program runs. The colour tests run
// twice, on the colour core as the program has it and on its baseline build;
// the baseline run checks what a processor without AVX2 runs only if that
// build holds no copy for wider vectors, and the other run tests the wider
// copies only if its build holds them. Neither build is compiled for a wider
// instruction set throughout: the program runs on processors without one
// (that is what the copies are for), and fused multiply-adds would round
// every formula differently from the baseline.
#include <gtest/gtest.h>

#include "colour/wide_copies.h"

TEST(WideCopies, TheBaselineBuildHoldsNoneAndTheProgramsBuildHoldsThemWhereTheCompilerBuildsThem) {
#ifdef QUORVEL_BASELINE_TESTS
  EXPECT_FALSE(ColorModule::BuiltWithWideCopies());
#else
  EXPECT_EQ(ColorModule::BuiltWithWideCopies(), QUORVEL_COMPILER_BUILDS_WIDE_COPIES == 1);
#endif
}

TEST(WideCopies, NeitherBuildIsCompiledForAWiderInstructionSetThroughout) {
  const ColorModule::InstructionSets s = ColorModule::CompiledFor();
  EXPECT_FALSE(s.avx) << "the colour core was compiled with __AVX__";
  EXPECT_FALSE(s.avx2) << "the colour core was compiled with __AVX2__";
  EXPECT_FALSE(s.fma) << "the colour core was compiled with __FMA__";
}
