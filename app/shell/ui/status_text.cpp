/*
 * Maps a widget to its status-line text by walking from it up to its window and using the first
 * numeric object name found.
 */
#include "status_text.h"

#include "string_table.h"

#include <QWidget>

int ControlId(const QWidget* widget)
{
    bool ok = false;
    const int id = widget->objectName().toInt(&ok);
    return ok ? id : 0;
}

QString StatusTextFor(const QWidget* hovered)
{
    for (const QWidget* w = hovered; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (const int id = ControlId(w))
            return id > 999 ? QString::fromStdString(resources::LoadString(id)) : QString();
    }
    return {};
}
