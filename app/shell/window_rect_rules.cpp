#include "window_rect_rules.h"

#include <algorithm>

namespace shell {

bool RectIsRestorable(const SettingsRect& rect, const std::vector<SettingsRect>& screens)
{
    // 64-bit arithmetic: stored values come from a file and may be anything.
    const int64_t width = int64_t{rect.right} - rect.left;
    const int64_t height = int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0)
        return false;
    return std::any_of(screens.begin(), screens.end(), [&](const SettingsRect& screen) {
        return std::max(rect.left, screen.left) < std::min(rect.right, screen.right) &&
               std::max(rect.top, screen.top) < std::min(rect.bottom, screen.bottom);
    });
}

} // namespace shell
