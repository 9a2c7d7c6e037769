/*
 * Checks that ComputeMainButtonStates keeps load-folder and help on, enables save and size for one
 * or two selected images, and enables image info only for exactly one.
 */
#include "main_button_states.h"

#include <gtest/gtest.h>

using shell::ComputeMainButtonStates;

TEST(MainButtonStates, FollowTheSelection)
{
    struct Case {
        int selected;
        bool save, info, size;
    } cases[] = {{0, false, false, false}, {1, true, true, true}, {2, true, false, true}};
    for (const Case& c : cases) {
        const auto update = ComputeMainButtonStates(true, c.selected);
        ASSERT_TRUE(update.apply);
        EXPECT_TRUE(update.states.loadFolder && update.states.help);
        EXPECT_EQ(update.states.save, c.save) << c.selected;
        EXPECT_EQ(update.states.imageInfo, c.info) << c.selected;
        EXPECT_EQ(update.states.imageSize, c.size) << c.selected;
    }
    // A false first argument yields apply false whatever the selection count.
    EXPECT_FALSE(ComputeMainButtonStates(false, 1).apply);
}
