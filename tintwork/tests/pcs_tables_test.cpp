/*
 * Checks the two fixed tables. Every cube-root entry is tested against an exact integer rounding
 * test. Every sine entry is tested against a floating-point formula that the table must match,
 * except for 24 entries near the peak.
 */
#include "pcs_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using tintwork::kCubeRootTable;
using tintwork::kSineTable;

TEST(PcsTables, CubeRootEntriesAreRoundedExactly)
{
    EXPECT_EQ(kCubeRootTable[8], 2048);
    EXPECT_EQ(kCubeRootTable[32768], 32768);
    EXPECT_EQ(kCubeRootTable[65535], 41285);
    // round(1024 * cbrt(i)) = n exactly when (2n - 1)^3 <= 2^33 * i < (2n + 1)^3.
    for (uint64_t i = 1; i < 65536; ++i) {
        const uint64_t n = kCubeRootTable[i];
        // Shifting by 33 keeps the rounding test in integers that fit 64 bits: i below 2^16 gives
        // a target below 2^49.
        const uint64_t target = i << 33;
        ASSERT_LE((2 * n - 1) * (2 * n - 1) * (2 * n - 1), target) << i;
        ASSERT_GT((2 * n + 1) * (2 * n + 1) * (2 * n + 1), target) << i;
    }
    // Index 0 is checked apart from the loop because n = 0 would make 2n - 1 wrap around in
    // unsigned arithmetic.
    EXPECT_EQ(kCubeRootTable[0], 0);
}

TEST(PcsTables, SineFollowsTheFormulaExceptTheRaisedShoulders)
{
    EXPECT_EQ(kSineTable[0x4000], 32767);
    EXPECT_EQ(kSineTable[0x8000], 0);
    EXPECT_EQ(kSineTable[0xC000], -32767);
    int raised = 0;
    for (int i = 0; i < 65536; ++i) {
        const long formula = static_cast<long>(std::trunc(32768.0 * std::sin(6.283184 * i / 65536.0)));
        const bool shoulder = (i >= 16291 && i <= 16302) || (i >= 16466 && i <= 16477);
        if (shoulder) {
            ASSERT_EQ(formula, 32766) << i;
            ASSERT_EQ(kSineTable[i], 32767) << i;
            ++raised;
        } else {
            ASSERT_EQ(kSineTable[i], formula > 32767 ? 32767 : formula) << i;
        }
    }
    EXPECT_EQ(raised, 24);
}

} // namespace
