#pragma once
#include "settings.h"

#include <QRect>

#include <vector>

class QWidget;

namespace shell {

QRect ToQRect(const SettingsRect& rect);
SettingsRect ToSettingsRect(const QRect& rect);

// Geometry of every screen.
std::vector<SettingsRect> ScreenRects();

enum class Restore { MoveOnly, MoveAndSize };

// Applies the stored rectangle when it is usable (positive size, on some screen); false
// when nothing was applied.
bool RestoreWindowRect(QWidget* window, int sectionRow, int nameRow, Restore how);

// Stores the window's rectangle (its normal rectangle while maximised or minimised).
bool SaveWindowRect(QWidget* window, int sectionRow, int nameRow);

} // namespace shell
