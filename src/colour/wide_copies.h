// SPDX-License-Identifier: MIT
#pragma once
// QUORVEL_WIDE_COPIES before a function: besides the copy built for the
// baseline processor, the compiler builds one for processors with AVX2, and
// the loader picks the one this processor runs. AVX2 brings no fused
// multiply-add, so both copies round every operation alike.
//
// Left out (the baseline copy alone) under ThreadSanitizer, where the
// clones' resolver runs while the program is being loaded, before the
// sanitizer it reports to is set up, and crashes there; and in the colour
// core's baseline build (QUORVEL_BASELINE_ONLY), whose run of the colour
// tests checks, on any processor, what one without AVX2 runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QUORVEL_COMPILER_BUILDS_WIDE_COPIES 1
#else
#define QUORVEL_COMPILER_BUILDS_WIDE_COPIES 0
#endif

#if QUORVEL_COMPILER_BUILDS_WIDE_COPIES && !defined(QUORVEL_BASELINE_ONLY)
#define QUORVEL_WIDE_COPIES __attribute__((target_clones("avx2", "default")))
#else
#define QUORVEL_WIDE_COPIES
#endif

namespace ColorModule {

// Whether this build of the colour core holds the copies for wider vectors:
// what QUORVEL_WIDE_COPIES gave its functions when they were compiled. False
// in the baseline build, whose tests must run the baseline copies alone.
bool BuiltWithWideCopies();

// Which wider instruction sets the colour core's own code was compiled for
// throughout (the compiler's __AVX__, __AVX2__ and __FMA__ where its files
// were built), as against the copies above, which the loader picks only
// where the processor has them. A build for any of them runs only on such
// processors, and one for FMA also rounds differently (a multiply and an add
// fused into one rounding), so the baseline build must hold none.
struct InstructionSets {
  bool avx = false;
  bool avx2 = false;
  bool fma = false;
};
InstructionSets CompiledFor();

}  // namespace ColorModule
