#pragma once
#include <QString>

class QWidget;

// The status line's text for the widget under the mouse: the string whose ID equals the ID
// of the nearest control (objectName holding a number) at or above it, for IDs above 999;
// empty text otherwise.
QString StatusTextFor(const QWidget* hovered);

// The numeric ID of a control, 0 when its objectName is not a number.
int ControlId(const QWidget* widget);
