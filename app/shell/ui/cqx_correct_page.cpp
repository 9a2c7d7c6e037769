/*
 * Constructs the correction page with a fixed object name.
 */
#include "cqx_correct_page.h"

CQXCorrectPage::CQXCorrectPage(QWidget* parent) : CQXPage(parent)
{
    setObjectName(QStringLiteral("CQXCorrectPage"));
}
