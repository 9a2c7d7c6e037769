#pragma once
#include "cqx_page.h"

// The sharpness page. Empty until the sharpness tool arrives.
class CQXSharpPage : public CQXPage {
    Q_OBJECT
public:
    explicit CQXSharpPage(QWidget* parent = nullptr);
};
