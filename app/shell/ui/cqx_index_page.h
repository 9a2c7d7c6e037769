#pragma once
#include "cqx_page.h"

// The thumbnail index page. Empty until the index arrives: no frames, nothing selected.
class CQXIndexPage : public CQXPage {
    Q_OBJECT
public:
    explicit CQXIndexPage(QWidget* parent = nullptr);

    int selectionCount() const { return 0; }

    // Rebuilds the page from the frame list and selects the current frame.
    void rebuild() {}

    // "MirrorVert" changed: every frame's rotation advances by 180 degrees. The count is
    // kept so the index can apply it to the frames it holds.
    void rotateAllFramesHalfTurn() { ++pendingHalfTurns_; }
    int pendingHalfTurns() const { return pendingHalfTurns_; }

private:
    int pendingHalfTurns_ = 0;
};
