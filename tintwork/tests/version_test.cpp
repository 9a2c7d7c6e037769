/*
 * Checks that the library reports the expected packed version number.
 */
#include "tintwork.h"

#include <gtest/gtest.h>

TEST(TintworkLibrary, Version)
{
    EXPECT_EQ(VCMVersion(), 0x01030201u);
}
