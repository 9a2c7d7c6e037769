/*
 * Shows a shell::Preferences record in a dialog and writes the edited values back only when OK is
 * pressed and the colour controls confirm. Check boxes store 1 or 0. Combo boxes and the
 * scan-method radio pair store indexes, and a stored index that no entry matches is kept instead
 * of being overwritten. The dialog's position is restored when it opens and saved only on OK.
 */
#include "preference_dlg.h"

#include "colour_matching_controls.h"
#include "string_table.h"
#include "window_placement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Settings row that keys the dialog's saved position.
constexpr int kPrefDlogPosRow = 19;

// Names a control by its numeric ID and uses the string-table row with that ID as its tooltip.
template <typename Widget>
Widget* withId(Widget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    widget->setToolTip(QString::fromStdString(resources::LoadString(id)));
    return widget;
}

QCheckBox* checkBox(int id, const QString& text, uint32_t value, QWidget* parent)
{
    auto* box = withId(new QCheckBox(text, parent), id);
    // Any non-zero stored value shows as checked; accept writes back 1 or 0.
    box->setChecked(value != 0);
    return box;
}

// A stored index the list does not have shows no entry and is kept unless the user picks one.
QComboBox* comboBox(int id, const QStringList& entries, uint32_t value, QWidget* parent)
{
    auto* combo = withId(new QComboBox(parent), id);
    combo->addItems(entries);
    // An index past the end selects nothing. For example, a stored 7 with the five MultiSample
    // entries gives -1.
    combo->setCurrentIndex(value < uint32_t(entries.size()) ? int(value) : -1);
    return combo;
}

uint32_t comboValue(const QComboBox* combo, uint32_t stored)
{
    // With nothing picked, the stored value is returned: a MultiSample of 7 stays 7.
    return combo->currentIndex() < 0 ? stored : uint32_t(combo->currentIndex());
}

} // namespace

CPreferenceDlg::CPreferenceDlg(shell::Preferences& preferences, QWidget* parent)
    : QDialog(parent), preferences_(preferences)
{
    setObjectName(QStringLiteral("3020"));
    setWindowTitle(tr("Preferences"));
    // The controls are filled from this read-only view, so preferences_ changes only in accept.
    const shell::Preferences& p = preferences;

    auto* colourGroup = new QGroupBox(tr("Color matching"), this);
    colour_ = new colour::ColourMatchingControls(p.colour, colour::ColourMatchingControls::Variant::WithProfileSwitch,
                                                 colourGroup);
    (new QVBoxLayout(colourGroup))->addWidget(colour_);

    auto* indexGroup = new QGroupBox(tr("Index"), this);
    mirrorVert_ = checkBox(2201, tr("Rotate all index images by 180 degrees"), p.MirrorVert, indexGroup);
    // Only the quick button gets an ID and a tooltip.
    auto* quick = withId(new QRadioButton(tr("Quick index scan"), indexGroup), 2112);
    auto* detailed = new QRadioButton(tr("Detailed index scan"), indexGroup);
    indexScanMethod_ = new QButtonGroup(this);
    indexScanMethod_->addButton(quick, 0);
    indexScanMethod_->addButton(detailed, 1);
    // Button IDs 0 and 1 are the stored scan method. Any other value leaves both buttons
    // unchecked, and accept then keeps the stored value.
    if (QAbstractButton* chosen = indexScanMethod_->button(int(p.IndexScanMethod)))
        chosen->setChecked(true);
    auto* indexLayout = new QVBoxLayout(indexGroup);
    indexLayout->addWidget(mirrorVert_);
    indexLayout->addWidget(quick);
    indexLayout->addWidget(detailed);

    auto* scanGroup = new QGroupBox(tr("Scanning"), this);
    autoRewind_ = checkBox(2011, tr("Rewind film automatically"), p.AutoRewind, scanGroup);
    aeColorPosi_ = checkBox(2059, tr("Auto exposure for slides"), p.AEColorPosi, scanGroup);
    quitAfterScan_ = checkBox(2257, tr("Quit after scanning"), p.QuitAfterScan, scanGroup);
    digitalIce_ = comboBox(2094, {tr("Off"), tr("On")}, p.DigitalICE, scanGroup);
    multiSample_ = comboBox(2205, {tr("1x"), tr("2x"), tr("4x"), tr("8x"), tr("16x")}, p.MultiSample, scanGroup);
    scanMode_ = comboBox(2286, {tr("Normal"), tr("Fine")}, p.ScanMode, scanGroup);
    auto* scanLayout = new QFormLayout(scanGroup);
    scanLayout->addRow(autoRewind_);
    scanLayout->addRow(aeColorPosi_);
    scanLayout->addRow(quitAfterScan_);
    scanLayout->addRow(tr("Dust removal:"), digitalIce_);
    scanLayout->addRow(tr("Multi sample:"), multiSample_);
    scanLayout->addRow(tr("Scan mode:"), scanMode_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferenceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferenceDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colourGroup);
    layout->addWidget(indexGroup);
    layout->addWidget(scanGroup);
    layout->addWidget(buttons);

    // Sized to its contents first, since the restore below only moves the dialog.
    adjustSize();
    shell::RestoreWindowRect(this, shell::kSettingsSection, kPrefDlogPosRow, shell::Restore::MoveOnly);
}

void CPreferenceDlg::accept()
{
    // If the colour controls do not confirm, the dialog stays open and nothing is written.
    if (!colour_->confirmOk())
        return;
    shell::Preferences& p = preferences_;
    p.colour = colour_->choice().settings();
    p.MirrorVert = mirrorVert_->isChecked() ? 1 : 0;
    p.AutoRewind = autoRewind_->isChecked() ? 1 : 0;
    p.AEColorPosi = aeColorPosi_->isChecked() ? 1 : 0;
    p.QuitAfterScan = quitAfterScan_->isChecked() ? 1 : 0;
    p.DigitalICE = comboValue(digitalIce_, p.DigitalICE);
    p.MultiSample = comboValue(multiSample_, p.MultiSample);
    p.ScanMode = comboValue(scanMode_, p.ScanMode);
    // checkedId is -1 when no radio button is checked, and then the stored method is kept.
    if (indexScanMethod_->checkedId() >= 0)
        p.IndexScanMethod = uint32_t(indexScanMethod_->checkedId());
    // The position is saved only on OK; Cancel leaves the last saved one.
    shell::SaveWindowRect(this, shell::kSettingsSection, kPrefDlogPosRow);
    QDialog::accept();
}
