/*
 * Converts between Qt rectangles and stored rectangles, which have exclusive right and bottom
 * edges. It restores or saves a window's rectangle through the settings using these conversions.
 * Stored rectangles with no size, or lying off every screen, are refused.
 */
#include "window_placement.h"

#include "window_rect_rules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace shell {

QRect ToQRect(const SettingsRect& rect)
{
    // Stored values may be anything: the size is worked out without overflow.
    const auto extent = [](int32_t from, int32_t to) {
        // Example: left 100 and right 50 give a width of 0 rather than a negative size.
        return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, 0, std::numeric_limits<int>::max()));
    };
    return QRect(QPoint(rect.left, rect.top), QSize(extent(rect.left, rect.right), extent(rect.top, rect.bottom)));
}

SettingsRect ToSettingsRect(const QRect& rect)
{
    // right is left plus width, one past QRect::right(): a 640-wide rectangle at 0 stores 640.
    return SettingsRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

std::vector<SettingsRect> ScreenRects()
{
    std::vector<SettingsRect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.push_back(ToSettingsRect(screen->geometry()));
    return rects;
}

bool RestoreWindowRect(QWidget* window, int sectionRow, int nameRow, Restore how)
{
    SettingsRect stored;
    if (!ReadSettingRect(sectionRow, nameRow, stored) || !RectIsRestorable(stored, ScreenRects()))
        return false;
    const QRect rect = ToQRect(stored);
    if (how == Restore::MoveAndSize)
        window->setGeometry(rect);
    else
        window->setGeometry(QRect(rect.topLeft(), window->size()));
    return true;
}

bool SaveWindowRect(QWidget* window, int sectionRow, int nameRow)
{
    const bool normal = !window->isMaximized() && !window->isMinimized();
    // While maximised or minimised, geometry() is not the size to come back to, so the normal
    // rectangle is stored instead.
    return WriteSettingRect(sectionRow, nameRow, ToSettingsRect(normal ? window->geometry() : window->normalGeometry()));
}

} // namespace shell
