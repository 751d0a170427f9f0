// SPDX-License-Identifier: MIT
#pragma once
// Two doubles side by side in the two halves of one 128-bit vector register,
// which every x86-64 processor has (elsewhere the compiler makes each
// operation two scalar ones). An operation on them is the operation on each
// lane alone, rounded as the scalar one is: two sums kept in one take their
// additions together, each in its own order, and give what each sum alone
// gives.
namespace ColorModule {

using TwoLanes = double __attribute__((vector_size(16)));

}  // namespace ColorModule
