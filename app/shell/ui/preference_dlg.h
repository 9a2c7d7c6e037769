#pragma once
#include "preferences.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace colour {
class ColourMatchingControls;
}

// Dialog 3020 (command 2245): shows the preferences object and, on OK, writes every control
// back to it and stores the dialog's position in "PrefDlogPos". The settings file itself is
// written when the main window is destroyed.
class CPreferenceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreferenceDlg(shell::Preferences& preferences, QWidget* parent = nullptr);

    void accept() override;

private:
    shell::Preferences& preferences_;
    colour::ColourMatchingControls* colour_ = nullptr;
    QCheckBox* mirrorVert_ = nullptr;
    QCheckBox* autoRewind_ = nullptr;
    QCheckBox* aeColorPosi_ = nullptr;
    QCheckBox* quitAfterScan_ = nullptr;
    QComboBox* digitalIce_ = nullptr;
    QComboBox* multiSample_ = nullptr;
    QComboBox* scanMode_ = nullptr;
    QButtonGroup* indexScanMethod_ = nullptr;
};
