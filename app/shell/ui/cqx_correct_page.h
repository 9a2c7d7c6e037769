#pragma once
#include "cqx_page.h"

// The colour correction page. Empty until the correction engine's page arrives.
class CQXCorrectPage : public CQXPage {
    Q_OBJECT
public:
    explicit CQXCorrectPage(QWidget* parent = nullptr);
};
