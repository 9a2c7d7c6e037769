/*
 * Builds the shared colour-matching widgets and keeps them in step with a ColourMatchingChoice.
 * Each widget signal first updates the choice and then calls refresh, which rewrites every
 * widget's value and enabled state from the choice. The choice is therefore the single source of
 * truth, and the widgets only mirror it. The profile switch exists only in the WithProfileSwitch
 * variant, so every use checks useProfile_ for null. The Load button goes through a replaceable
 * file chooser that is held in a function-local static.
 */
#include "colour_matching_controls.h"

#include "file_filter.h"
#include "message_box.h"
#include "string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace colour {
namespace {

QString rowText(int row)
{
    // Looks the row up in the string table and converts it to a QString.
    return QString::fromStdString(resources::LoadString(row));
}

template <typename Widget>
Widget* withId(Widget* widget, int id)
{
    // The object name is the control ID in decimal, for example "2053" for the list, and the
    // tooltip is string-table row 2053.
    widget->setObjectName(QString::number(id));
    widget->setToolTip(rowText(id));
    return widget;
}

ColourMatchingControls::ProfileChooser& profileChooser()
{
    // Initialised once on first use; the default opens a file dialog titled with row 2218 of the
    // string table.
    static ColourMatchingControls::ProfileChooser chooser = [](QWidget* parent, const QString& start,
                                                               const QString& filter) {
        return QFileDialog::getOpenFileName(parent, rowText(kLoadProfileButton), start, filter);
    };
    return chooser;
}

} // namespace

ColourMatchingControls::ColourMatchingControls(const ColourMatchingSettings& settings, Variant variant,
                                               QWidget* parent)
    : QWidget(parent), choice_(settings)
{
    matching_ = withId(new QCheckBox(tr("Color matching"), this), kMatchingCheck);
    colourSpaceLabel_ = withId(new QLabel(tr("Color space:"), this), kColourSpaceLabel);
    colourSpace_ = withId(new QComboBox(this), kColourSpaceCombo);
    for (int i = 0; i < kColourSpaceCount; ++i)
        colourSpace_->addItem(rowText(kFirstColourSpaceRow + i));
    colourSpaceLabel_->setBuddy(colourSpace_);
    // In the IndexOnly variant useProfile_ stays null, and the profile is chosen as list entry 9.
    if (variant == Variant::WithProfileSwitch)
        useProfile_ = withId(new QCheckBox(tr("Use ICC profile"), this), kUseProfileCheck);
    loadProfile_ = withId(new QPushButton(tr("Load ICC Profile..."), this), kLoadProfileButton);
    // Keeps Enter in the enclosing dialog from pressing this button.
    loadProfile_->setAutoDefault(false);
    profile_ = withId(new QLineEdit(this), kProfileText);
    profile_->setReadOnly(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(matching_, 0, 0, 1, 2);
    grid->addWidget(colourSpaceLabel_, 1, 0);
    grid->addWidget(colourSpace_, 1, 1);
    // The Load row moves up to row 2 when there is no switch.
    int row = 2;
    if (useProfile_)
        grid->addWidget(useProfile_, row++, 0, 1, 2);
    grid->addWidget(loadProfile_, row, 0);
    grid->addWidget(profile_, row, 1);
    grid->setColumnStretch(1, 1);

    connect(matching_, &QCheckBox::toggled, this, [this](bool on) {
        choice_.setMatching(on);
        refresh();
    });
    // The index is -1 when the list is cleared, and setIndex ignores it.
    connect(colourSpace_, &QComboBox::currentIndexChanged, this, [this](int index) {
        choice_.setIndex(index);
        refresh();
    });
    if (useProfile_) {
        connect(useProfile_, &QCheckBox::toggled, this, [this](bool on) {
            choice_.setUseProfile(on);
            refresh();
        });
    }
    connect(loadProfile_, &QPushButton::clicked, this, &ColourMatchingControls::loadProfile);
    // Sets the opening values and enabled states before any signal has fired.
    refresh();
}

bool ColourMatchingControls::confirmOk()
{
    // A non-zero row is both the refusal and the message to show.
    if (const int row = choice_.okRefusalRow()) {
        resources::ShowMessage(row);
        return false;
    }
    return true;
}

ColourMatchingControls::ProfileChooser ColourMatchingControls::SetProfileChooser(ProfileChooser chooser)
{
    // Returns the previous chooser so that a test can put it back afterwards.
    return std::exchange(profileChooser(), std::move(chooser));
}

void ColourMatchingControls::loadProfile()
{
    const QString filter = QString::fromStdString(resources::QtNameFilters(resources::LoadString(kProfileFilterRow)));
    const QString chosen = profileChooser()(this, QString::fromStdString(choice_.profilePath()), filter);
    // An empty result (cancel) keeps the current path.
    if (chosen.isEmpty())
        return;
    choice_.setProfilePath(chosen.toStdString());
    refresh();
}

void ColourMatchingControls::refresh()
{
    // Blocking stops setChecked and setCurrentIndex from firing the handlers above, which would
    // call refresh again from inside refresh.
    const QSignalBlocker blockMatching(matching_);
    const QSignalBlocker blockList(colourSpace_);
    matching_->setChecked(choice_.matching());
    colourSpace_->setCurrentIndex(choice_.index());
    if (useProfile_) {
        const QSignalBlocker blockSwitch(useProfile_);
        useProfile_->setChecked(choice_.profileSelected());
    }
    profile_->setText(QString::fromStdString(choice_.profilePath()));

    const ColourControlsEnabling e = choice_.enabling();
    colourSpace_->setEnabled(e.colourSpace);
    colourSpaceLabel_->setEnabled(e.colourSpaceLabel);
    if (useProfile_)
        useProfile_->setEnabled(e.useProfileSwitch);
    loadProfile_->setEnabled(e.loadProfile);
    profile_->setEnabled(e.profileText);
}

} // namespace colour
