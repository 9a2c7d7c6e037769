/*
 * Checks that library start-up and shutdown each return 0.
 */
#include "rawforge.h"

#include <gtest/gtest.h>

TEST(RawforgeLibrary, InitAndEndSucceed)
{
    EXPECT_EQ(RawforgeInit(), 0);
    EXPECT_EQ(RawforgeEnd(), 0);
}
