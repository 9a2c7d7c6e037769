/*
 * Checks ColourMatchingChoice and OutputKindForIndex without any widgets. The tests cover the
 * opening state from stored settings, the enabling rules, and the pairing of the switch with index
 * 9. They also cover the OK refusal and the values written back.
 */
#include "colour_choice.h"

#include <gtest/gtest.h>

using namespace colour;

TEST(ColourSpaceList, OutputKinds)
{
    // Index 0 and index 8 share the same kind.
    const int expected[] = {24, 18, 23, 22, 20, 17, 25, 21, 24, 1};
    for (int i = 0; i < kColourSpaceCount; ++i)
        EXPECT_EQ(OutputKindForIndex(i), expected[i]) << i;
    // Both sides just outside 0..9 give -1.
    EXPECT_EQ(OutputKindForIndex(-1), -1);
    EXPECT_EQ(OutputKindForIndex(10), -1);
}

TEST(ColourMatchingChoice, OpeningState)
{
    // Each case gives the stored settings in field order (cm, useICCProfile, cmColorSpace,
    // cmProfile) and the expected opening matching state and index.
    struct Case {
        ColourMatchingSettings stored;
        bool matching;
        int index;
    } cases[] = {
        {{0, 0, 0, ""}, false, 0},
        {{1, 0, 5, ""}, true, 5},
        {{1, 1, 3, "/p.icc"}, true, 9},  // the profile switch wins over the stored index
        {{1, 0, 9, ""}, true, 9},
        {{1, 0, 4000, ""}, true, 0},     // damaged index
    };
    for (const Case& c : cases) {
        const ColourMatchingChoice choice(c.stored);
        EXPECT_EQ(choice.matching(), c.matching);
        EXPECT_EQ(choice.index(), c.index);
        EXPECT_EQ(choice.profilePath(), c.stored.cmProfile);
    }
}

TEST(ColourMatchingChoice, Enabling)
{
    ColourMatchingChoice choice({0, 0, 2, ""});
    auto e = choice.enabling();
    // With matching off every control is disabled, whatever the index.
    EXPECT_FALSE(e.colourSpace || e.colourSpaceLabel || e.useProfileSwitch || e.loadProfile || e.profileText);

    choice.setMatching(true);
    e = choice.enabling();
    EXPECT_TRUE(e.colourSpace && e.colourSpaceLabel && e.useProfileSwitch);
    // The profile controls stay off until index 9 is chosen.
    EXPECT_FALSE(e.loadProfile || e.profileText);

    choice.setUseProfile(true);
    e = choice.enabling();
    EXPECT_TRUE(e.loadProfile && e.profileText);

    choice.setMatching(false);
    e = choice.enabling();
    // Turning matching off disables everything again, even with the profile still chosen.
    EXPECT_FALSE(e.colourSpace || e.useProfileSwitch || e.loadProfile || e.profileText);
}

TEST(ColourMatchingChoice, SwitchAndIndexNineStayTogether)
{
    ColourMatchingChoice choice({1, 0, 6, ""});
    choice.setUseProfile(true);
    EXPECT_EQ(choice.index(), 9);
    choice.setUseProfile(false);
    // Leaving the profile restores 6, which the constructor remembered from the stored index.
    EXPECT_EQ(choice.index(), 6);  // back to the colour space chosen before

    choice.setIndex(9);
    EXPECT_TRUE(choice.profileSelected());
    choice.setIndex(2);
    EXPECT_FALSE(choice.profileSelected());
    // 12 is outside 0..9, so the index stays 2.
    choice.setIndex(12);
    EXPECT_EQ(choice.index(), 2);
}

TEST(ColourMatchingChoice, OkRefusedOnlyWithSelectedProfileAndNoPath)
{
    ColourMatchingChoice choice({1, 1, 0, ""});
    EXPECT_EQ(choice.okRefusalRow(), kProfileNotLoadedRow);
    choice.setProfilePath("/usr/share/color/icc/mon.icc");
    EXPECT_EQ(choice.okRefusalRow(), 0);

    ColourMatchingChoice off({0, 1, 0, ""});
    // With matching off there is no refusal, even when the profile flag is set and the path is
    // empty.
    EXPECT_EQ(off.okRefusalRow(), 0);
    ColourMatchingChoice builtIn({1, 0, 0, ""});
    EXPECT_EQ(builtIn.okRefusalRow(), 0);
}

TEST(ColourMatchingChoice, StoresIndexNineWithTheProfileFlag)
{
    ColourMatchingChoice choice({0, 0, 0, ""});
    choice.setMatching(true);
    choice.setIndex(9);
    choice.setProfilePath("/m.icc");
    EXPECT_EQ(choice.settings(), (ColourMatchingSettings{1, 1, 9, "/m.icc"}));
    choice.setIndex(8);
    // The flag follows the index, so choosing 8 clears it; the path is kept.
    EXPECT_EQ(choice.settings(), (ColourMatchingSettings{1, 0, 8, "/m.icc"}));
}
