#include "window_rect_rules.h"

#include <gtest/gtest.h>

#include <limits>

using shell::RectIsRestorable;
using shell::SettingsRect;

TEST(WindowRectRules, RestoreCases)
{
    const std::vector<SettingsRect> oneScreen{{0, 0, 1920, 1080}};
    const std::vector<SettingsRect> twoScreens{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    constexpr int32_t small = std::numeric_limits<int32_t>::min();
    struct Case {
        SettingsRect rect;
        bool onOne;
        bool onTwo;
    } cases[] = {
        {{100, 100, 720, 560}, true, true},
        {{-600, -400, 20, 60}, true, true},        // a corner still on screen
        {{1900, 10, 2500, 470}, true, true},       // across both screens
        {{2000, 10, 2620, 470}, false, true},      // on the second screen only
        {{1920, 0, 2540, 460}, false, true},       // touches the first screen's edge only
        {{-620, 0, 0, 460}, false, false},         // touches the left edge only
        {{5000, 5000, 5620, 5460}, false, false},  // far off
        {{100, 100, 100, 560}, false, false},      // no width
        {{100, 560, 720, 100}, false, false},      // negative height
        {{small, small, big, big}, true, true},    // huge but valid
        {{big, 0, small, 10}, false, false},       // overflowing width
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectIsRestorable(c.rect, oneScreen), c.onOne) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(RectIsRestorable(c.rect, twoScreens), c.onTwo) << c.rect.left << "," << c.rect.top;
    }
    EXPECT_FALSE(RectIsRestorable({0, 0, 10, 10}, {}));
}
