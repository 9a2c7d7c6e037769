#pragma once
#include "colour_choice.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace colour {

// The shared colour-matching controls (2047, 2083, 2053, 2361, 2218, 2148) over a
// ColourMatchingChoice. The preferences dialog shows 2361; the "Select Folder" dialog and the
// file-open panel leave it out and express the profile choice as list index 9.
class ColourMatchingControls : public QWidget {
    Q_OBJECT
public:
    enum class Variant { WithProfileSwitch, IndexOnly };

    ColourMatchingControls(const ColourMatchingSettings& settings, Variant variant, QWidget* parent = nullptr);

    const ColourMatchingChoice& choice() const { return choice_; }

    // Shows message 9119 and returns false when OK must be refused.
    bool confirmOk();

    // Replaces the file dialog of "Load ICC profile." (arguments: parent, start path, Qt
    // filter; result: the chosen file, empty on cancel). Tests install their own.
    using ProfileChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    static ProfileChooser SetProfileChooser(ProfileChooser chooser);

private:
    void loadProfile();
    void refresh();

    ColourMatchingChoice choice_;
    QCheckBox* matching_ = nullptr;
    QLabel* colourSpaceLabel_ = nullptr;
    QComboBox* colourSpace_ = nullptr;
    QCheckBox* useProfile_ = nullptr;
    QPushButton* loadProfile_ = nullptr;
    QLineEdit* profile_ = nullptr;
};

} // namespace colour
