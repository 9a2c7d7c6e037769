#pragma once
#include <QWidget>

// A page of the main window's tab control. The pages arrive with their own work; until then
// they answer the main window's questions with the behaviour of an empty page.
class CQXPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A command routed to the page; true when the page took it.
    virtual bool handleCommand(int /*commandId*/) { return false; }

    // Asked before the main window closes.
    virtual bool canClose() { return true; }

    // The page is about to be shown (tab change) or must redraw its image.
    virtual void refresh() {}
};
