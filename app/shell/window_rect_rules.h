#pragma once
#include "settings.h"

#include <vector>

namespace shell {

// A stored window rectangle is used only when it has positive width and height and, clipped
// to one of the screens, does not come out empty.
bool RectIsRestorable(const SettingsRect& rect, const std::vector<SettingsRect>& screens);

} // namespace shell
