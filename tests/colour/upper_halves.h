// SPDX-License-Identifier: MIT
#pragma once
// What code built for wider vectors leaves in the processor. Such code must
// clear the upper halves of the vector registers before it returns to code
// built for the baseline, which is all the rest of the program: left in use,
// every 128-bit and scalar instruction after it waits on them until something
// clears them, and the integrations that follow a resampling took three to
// four times as long (an import of 10,000 spectra at 10 nm up to 45 % longer)
// with the same instructions and the same cache misses. The processor says
// whether the upper halves are in use (XGETBV with ECX = 1, bit 2); where it
// cannot say, there is nothing to see.
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>

namespace ColourTest {

enum class UpperHalves { Clear, InUse, Unseen };

inline bool ProcessorHasAvx() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool osxsave = (c & (1u << 27)) != 0, avx = (c & (1u << 28)) != 0;
  if (!osxsave || !avx) return false;
  unsigned lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (lo & 0x6u) == 0x6u;  // the system saves the XMM and YMM states
}

inline void ClearUpperHalves() { asm volatile("vzeroupper" ::: "memory"); }
inline void UseUpperHalves() {
  alignas(32) static const double four[4] = {1, 2, 3, 4};
  asm volatile("vmovapd %0, %%ymm15" : : "m"(four) : "xmm15", "memory");
}

inline UpperHalves ReadUpperHalves(bool seen) {
  if (!seen) return UpperHalves::Unseen;
  unsigned lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1) : "memory");
  return (lo & 0x4u) != 0 ? UpperHalves::InUse : UpperHalves::Clear;
}

// Whether this processor reports the state, and reports it truly: clear
// after a vzeroupper, in use after a 256-bit write.
inline bool UpperHalvesSeen() {
  if (!ProcessorHasAvx()) return false;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || (a & 0x4u) == 0) return false;
  ClearUpperHalves();
  const UpperHalves cleared = ReadUpperHalves(true);
  UseUpperHalves();
  const UpperHalves used = ReadUpperHalves(true);
  ClearUpperHalves();
  return cleared == UpperHalves::Clear && used == UpperHalves::InUse;
}

// What `work` leaves: run with the upper halves clear, read straight after.
// Without AVX only the baseline copies run, and nothing can be left in use.
template <class Work>
UpperHalves UpperHalvesAfter(bool seen, Work&& work) {
  if (seen) ClearUpperHalves();
  work();
  const UpperHalves after = ReadUpperHalves(seen);
  if (seen) ClearUpperHalves();
  return after;
}

}  // namespace ColourTest

#endif
