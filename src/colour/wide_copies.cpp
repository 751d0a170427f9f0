// SPDX-License-Identifier: MIT
#include "colour/wide_copies.h"

namespace ColorModule {

namespace {
#define QUORVEL_SPELLED(...) #__VA_ARGS__
#define QUORVEL_SPELLED_OUT(x) QUORVEL_SPELLED(x)
// The words the functions built in copies were given: empty when they are
// built once, for the baseline processor.
constexpr char kWideCopies[] = QUORVEL_SPELLED_OUT(QUORVEL_WIDE_COPIES);
#undef QUORVEL_SPELLED_OUT
#undef QUORVEL_SPELLED
}  // namespace

bool BuiltWithWideCopies() { return sizeof kWideCopies > 1; }

// Compiled here, in the library, with the library's own options: a function
// of the header would tell the options of whoever includes it.
InstructionSets CompiledFor() {
  InstructionSets s;
#ifdef __AVX__
  s.avx = true;
#endif
#ifdef __AVX2__
  s.avx2 = true;
#endif
#ifdef __FMA__
  s.fma = true;
#endif
  return s;
}

}  // namespace ColorModule
