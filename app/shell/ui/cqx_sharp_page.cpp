/*
 * Constructs the sharpness page with a fixed object name.
 */
#include "cqx_sharp_page.h"

CQXSharpPage::CQXSharpPage(QWidget* parent) : CQXPage(parent)
{
    setObjectName(QStringLiteral("CQXSharpPage"));
}
