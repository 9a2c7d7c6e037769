/*
 * Constructs the index page with a fixed object name.
 */
#include "cqx_index_page.h"

CQXIndexPage::CQXIndexPage(QWidget* parent) : CQXPage(parent)
{
    setObjectName(QStringLiteral("CQXIndexPage"));
}
