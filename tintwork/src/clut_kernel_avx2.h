// The CLUT kernel for 3 and 4 inputs on CPUs with AVX2, for cells whose weights fit 16 bits.
#pragma once

#include "clut_interpolation.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define TINTWORK_HAVE_AVX2_KERNEL 1
#endif

namespace tintwork {

// When the two weights of a channel add up to at most 65536 (reciprocal * width <= 65536,
// true for the usual grids of 2^k + 1 points), every weight is at most 65536, each step
// (a * w) >> 16 keeps w within 16 bits, and the sum over all corners is at most the largest
// grid value, so no sum overflows 16 bits nor reaches the final clamp. The steps can then
// run in 16-bit lanes: for a < 65536, (a * w) >> 16 is the high half of the 16-bit product,
// and for a = 65536 it is w itself.
bool weightsFitSixteenBits(const ClutCell& cell);

#ifdef TINTWORK_HAVE_AVX2_KERNEL
// The kernel for 3 or 4 inputs and 1..4 outputs with weights that fit 16 bits; null for
// other shapes. The caller checks that the CPU has AVX2.
PreparedClut::Kernel narrowAvx2Kernel(int inputs, int outputs);
#endif

} // namespace tintwork
