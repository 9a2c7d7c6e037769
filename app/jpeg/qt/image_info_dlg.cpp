/*
 * Builds the dialog from one call to readImageInformation. Each entry of the filled texts becomes
 * a selectable value label beside the caption with the same index. These rows sit under a label
 * with the file's name and above an OK button wired to accept. values_ keeps the labels so that
 * rowText can report what is shown, and every widget ends up owned by the dialog.
 */
#include "image_info_dlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The template's captions, in row order.
constexpr const char* kCaptions[InfoRowCount] = {
    "Date/Time:",      "Exposure Time:", "Exposure Program:", "Exif Version:",
    "Compression:",    "Shutter Speed:", "Aperture:",         "Exposure Compensation:",
    "Metering Mode:",  "Flash:",         "Focal Length:",     "ISO Speed:",
};

} // namespace

CImageInfoDlg::CImageInfoDlg(const QString& path, QWidget* parent, const ExifTextFormatter& formatter)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("2082"));
    setWindowTitle(QStringLiteral("Image Information"));

    ImageInformation information;
    // The labels are built whatever the result, so even a failed read leaves a label in every row
    // for rowText.
    hasInformation_ = readImageInformation(path.toStdString(), information, formatter);

    auto* name = new QLabel(QFileInfo(path).fileName(), this);
    name->setObjectName(QStringLiteral("fileName"));
    auto* rows = new QFormLayout;
    for (int row = 0; row < InfoRowCount; ++row) {
        const std::string& text = information.texts[static_cast<size_t>(row)];
        values_[static_cast<size_t>(row)] = new QLabel(QString::fromStdString(text), this);
        // Value labels are named row0, row1 and onward by row index, so each can be found by name.
        values_[static_cast<size_t>(row)]->setObjectName(QStringLiteral("row%1").arg(row));
        values_[static_cast<size_t>(row)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addRow(QString::fromLatin1(kCaptions[row]), values_[static_cast<size_t>(row)]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addLayout(rows);
    layout->addWidget(buttons);
}

QString CImageInfoDlg::rowText(int row) const
{
    // A row outside 0 to InfoRowCount - 1 gives an empty string and never indexes values_.
    if (row < 0 || row >= InfoRowCount)
        return {};
    return values_[static_cast<size_t>(row)]->text();
}
