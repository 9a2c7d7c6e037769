#pragma once
#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn in code so they stay sharp at any size.
namespace resources {

// Icon of a main-window command button (2295, 2294, 2264, 2415, 2266, 2245, 2138) or of the
// About command (16); a null icon for other IDs.
QIcon ButtonIcon(int controlId);

// Program icon: resource 4014 (large) and 4082 (small) are the same drawing.
QIcon ProgramIcon();

// The bitmap of dialog 3000 (splash and About box).
QPixmap SplashBitmap(const QString& versionText);

} // namespace resources
